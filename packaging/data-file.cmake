# SPDX-License-Identifier: MIT
# Gives FILE mode 0644, whatever the umask and whatever the tool that wrote
# it: the module is data that a runtime loads, not a program the system
# starts, and strip keeps the linker's executable mode.
file(CHMOD "${FILE}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

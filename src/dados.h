// SPDX-License-Identifier: MIT
#pragma once

#include "es/es.h"

// Runs the whole dialogue and report on the given descriptors and returns
// the exit status: 0 once the report is written, 1 otherwise.
int dados(Es& es);

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the Windows zip's HTML manual: it says its language, carries its
stylesheet, has a title a person reads, and gives examples for cmd and
PowerShell, none for a Unix shell; it speaks of Windows in Windows' own
words, keys as Windows writes them, and names no cause that cannot happen
there; its manual page is clean for mandoc -Tlint -W style and groff -ww.
Where Chromium is installed, a screenshot of the page is kept beside it
(dados.html.png), to be looked at.

usage: manual_html.py DADOS_HTML DADOS_1 STYLESHEET
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# What only a Unix shell does: none of it may stand in the Windows page.
UNIX_ONLY = ["printf", "/dev/full", "/dev/null", "ulimit", "iconv", "LC_ALL", "$ "]
# Words that are not Windows', with why; and words the page must say.
NOT_WINDOWS = [(r"\bExplorer\b", "Windows in Portuguese says Explorador de Arquivos"),
               (r"Ctrl(-|&#x2010;|&#x2212;)", "Windows writes Ctrl+"),
               (r"bloqueante", "no non-blocking mode on Windows"),
               (r"<title>[^<]*\(1\)", "a title for a person, not the page's name")]
WINDOWS = ["Explorador de Arquivos", "Ctrl+C", "Ctrl+Z", "STATUS_CONTROL_C_EXIT", "UTF-16",
           "<title>Manual do dados"]


def problems(html, page, style):
    found = []
    if '<html lang="pt-BR">' not in html:
        found.append('no <html lang="pt-BR">')
    if f"<style>\n{style}</style>" not in html:
        found.append("the stylesheet is not inlined")
    found += [f"a Unix-only example: {w!r}" for w in UNIX_ONLY if w in html]
    for w in [".\\dados.exe", "Get-Content", "%ERRORLEVEL%"]:
        if w not in html:
            found.append(f"no {w!r}")
    flat = " ".join(html.split())  # a phrase may cross a line end
    found += [f"{pattern!r}: {why}" for pattern, why in NOT_WINDOWS if re.search(pattern, flat)]
    found += [f"no {w!r}" for w in WINDOWS if w not in flat]
    lint = subprocess.run(["mandoc", "-Tlint", "-W", "style", page], capture_output=True,
                          text=True)
    if lint.returncode != 0 or lint.stdout or lint.stderr:
        found.append(f"mandoc -Tlint: {lint.stdout}{lint.stderr}")
    if shutil.which("groff"):
        groff = subprocess.run(["groff", "-man", "-ww", "-z", page], capture_output=True,
                               text=True)
        if groff.returncode != 0 or groff.stderr:
            found.append(f"groff -ww: {groff.stderr}")
    return found


def screenshot(html_path):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        return "no Chromium, so no screenshot"
    png = html_path + ".png"
    with tempfile.TemporaryDirectory() as profile:
        options = ["--headless", "--disable-gpu", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--no-first-run",
                   f"--user-data-dir={profile}", "--window-size=1000,3000",
                   f"--screenshot={png}", "file://" + os.path.abspath(html_path)]
        if os.geteuid() == 0:
            options.insert(0, "--no-sandbox")
        subprocess.run([browser, *options], capture_output=True, timeout=120)
    return f"screenshot in {png}" if os.path.exists(png) else "Chromium made no screenshot"


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    html_path, page, style_path = sys.argv[1:]
    html = open(html_path, encoding="utf-8").read()
    found = problems(html, page, open(style_path, encoding="utf-8").read())
    if found:
        print(f"FAIL {html_path}: " + "; ".join(found))
        return 1
    print(f"ok   {html_path}: lang pt-BR, its stylesheet, examples for cmd and PowerShell; "
          + screenshot(html_path))
    return 0


if __name__ == "__main__":
    sys.exit(main())

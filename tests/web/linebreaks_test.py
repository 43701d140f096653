#!/usr/bin/env python3
"""Line breaks in the browser build are the desktop's: tools/linebreaks, built for both, lays
out the same table of texts (its own hard cases and every text of resources/) at several
widths, the desktop program natively and the browser one under node; the two outputs must be
the same line for line.

usage: linebreaks_test.py DESKTOP_PROGRAM WEB_PROGRAM.js RESOURCES_DIR
"""
import difflib
import subprocess
import sys
from pathlib import Path


def texts(resources):
    """The game's text files, in a fixed order."""
    files = [p for p in resources.rglob("*") if p.suffix in (".json", ".txt") and p.is_file()]
    return [str(p) for p in sorted(files)]


def run(command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        sys.exit(f"linebreaks: {command[0]} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout.splitlines()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    desktop, web, resources = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    files = texts(resources)
    native = run([desktop, *files])
    browser = run(["node", "--no-experimental-fetch", web, *files])
    cases = sum(1 for line in native if line.startswith("== "))
    if native == browser:
        print(f"linebreaks: the browser build breaks {cases} layouts ({len(files)} files) "
              "as the desktop does")
        return 0
    diff = difflib.unified_diff(native, browser, "desktop", "browser", lineterm="", n=2)
    print("\n".join(list(diff)[:80]))
    print("linebreaks: the browser build breaks lines differently from the desktop")
    return 1


if __name__ == "__main__":
    sys.exit(main())

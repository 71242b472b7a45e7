#!/usr/bin/env python3
"""The gtest program given as --program, on this test's display (with openbox managing its windows,
as for the program): an X event that a call waiting for the X server's answer has read into Xlib's
queue is still handled, the window log names a window only once it is painted on screen, and the
accessibility bus's calls on real windows' handlers get their answers and errors."""

import subprocess

import harness
from harness import check


def body(s):
    done = subprocess.run([s.program], env=s.env(), capture_output=True, text=True, timeout=120)
    print(done.stdout + done.stderr, end="")
    check(done.returncode == 0, f"the display tests failed ({done.returncode})")


if __name__ == "__main__":
    harness.main("display", body)

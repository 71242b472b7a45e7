#!/usr/bin/env python3
"""An X event that a call waiting for the X server's answer has read into Xlib's queue, with
nothing more to come on the socket, is still handled: the gtest program given as --program makes
that happen to a window of its own on this test's display (with openbox managing it, as for the
program)."""

import subprocess

import harness
from harness import check


def body(s):
    done = subprocess.run([s.program], env=s.env(), capture_output=True, text=True, timeout=120)
    print(done.stdout + done.stderr, end="")
    check(done.returncode == 0, f"the display tests failed ({done.returncode})")


if __name__ == "__main__":
    harness.main("queued_x_events", body)

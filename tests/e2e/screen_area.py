"""Pixels of a part of the program's window, read from a screenshot, with the pointer parked where
it highlights nothing."""

import subprocess

from harness import run
from wizard_steps import park_mouse


def pixels(s, window, bounds, label="area"):
    """The raw RGB bytes of `bounds` (x, y, width, height, in the window's own coordinates)."""
    park_mouse(s)
    shot = s.path(f"{label}.png")
    run(["import", "-window", "root", shot], s.env(), timeout=20)
    info = s.info(window)
    x, y, w, h = bounds
    return subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{info['x'] + x}+{info['y'] + y}", "rgb:-"],
                          capture_output=True, timeout=20, check=True).stdout

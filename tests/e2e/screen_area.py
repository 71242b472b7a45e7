"""Pixels of a part of the program's window, read from a screenshot, with the pointer parked where
it highlights nothing."""

import subprocess

from harness import run

# Bare surface of the editor, right of "Save File": nothing there reacts to the pointer. (Parking it
# outside the window makes JUCE drop the next combo box list's keys.)
PARKING = (965, 460)


def park_mouse(s, window, spot=PARKING):
    run(["xdotool", "mousemove", "--window", str(window), str(spot[0]), str(spot[1])], s.env())


def pixels(s, window, bounds, label="area", spot=PARKING):
    """The raw RGB bytes of `bounds` (x, y, width, height, in the window's own coordinates), with
    the pointer at `spot`."""
    park_mouse(s, window, spot)
    shot = s.path(f"{label}.png")
    run(["import", "-window", "root", shot], s.env(), timeout=20)
    info = s.info(window)
    x, y, w, h = bounds
    return subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{info['x'] + x}+{info['y'] + y}", "rgb:-"],
                          capture_output=True, timeout=20, check=True).stdout

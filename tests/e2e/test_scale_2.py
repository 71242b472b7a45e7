#!/usr/bin/env python3
"""The program on a desktop of scale 2 (GNOME's Gdk/WindowScalingFactor 2, published over XSETTINGS
by xsettingsd): the window takes 1958 x 946 device pixels, and the knob on screen is the knob
artwork made at twice the resolution, pixel for pixel, not the normal picture stretched."""

import os
import subprocess

import harness
from harness import check

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
SCALE = 2
# The knob's upper half in the editor (pixels), as the panel places it.
KNOB_UPPER = (84, 69, 76, 39)


def rgba(args):
    return subprocess.run(["convert", *args, "-depth", "8", "rgba:-"], capture_output=True, timeout=20,
                          check=True).stdout


def mean_difference(screen, picture):
    """Mean difference per colour channel over the pixels the picture covers entirely."""
    total, count = 0, 0
    for i in range(0, len(picture), 4):
        if picture[i + 3] == 255:
            total += sum(abs(screen[i + c] - picture[i + c]) for c in range(3))
            count += 3
    check(count > 1000, f"only {count // 3} opaque pixels to compare")
    return total / count


def body(s):
    window = s.launch()
    info = s.info(window)
    check((info["width"], info["height"]) == (1958, 946), f"window of {info['width']} x {info['height']}")
    shot = s.screenshot("scale-2")

    x, y, w, h = (v * SCALE for v in KNOB_UPPER)
    screen = rgba([shot, "-crop", f"{w}x{h}+{info['x'] + x}+{info['y'] + y}", "+repage"])
    doubled = rgba([os.path.join(RESOURCES, "knoNor_2x.png")])
    stretched = rgba([os.path.join(RESOURCES, "knoNor.png"), "-resize", "200%"])
    check(len(screen) == len(doubled) == len(stretched), "the pictures differ in size")

    sharp, soft = mean_difference(screen, doubled), mean_difference(screen, stretched)
    print(f"knob: {sharp:.3f} per channel from the 2x artwork, {soft:.3f} from the 1x one stretched")
    check(sharp < 1.0, f"the knob on screen differs from the 2x artwork by {sharp:.2f} per channel")
    check(soft > 4 * sharp + 1.0, f"the stretched knob is as close ({soft:.2f}) as the 2x one ({sharp:.2f})")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("scale-2", body, window_scale=SCALE)

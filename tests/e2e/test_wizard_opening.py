#!/usr/bin/env python3
"""The wizard opens at its full size, centred on the editor, every time: opened and closed 30 times
in a row, each time its window is checked from the moment it is mapped until it is closed."""

import harness
import wizard_steps as w
from harness import check, wait_until

OPENINGS = 30
PLACE_TOLERANCE = 2  # px, for rounding when JUCE centres an odd size
# px: before the window manager has told JUCE the size of its frame (the first opening), JUCE
# centres the window with its title bar; later openings centre the content itself.
TITLE_BAR_ALLOWANCE = 24


def centre_of(info):
    return info["x"] + info["width"] / 2, info["y"] + info["height"] / 2


def body(s):
    window = s.launch()
    editor = s.info(window)
    expected_centre = centre_of(editor)

    for opening in range(1, OPENINGS + 1):
        s.activate(window)
        box = s.click_to_open(window, w.FIRMWARE_UPGRADE, w.HUB_WARNING)
        w.confirm(s, box, w.HUB_WARNING)

        # The first look at the mapped window counts: it must not show at another size or place first.
        def mapped():
            for candidate in s.find_windows(w.WIZARD):
                info = s.info(candidate)
                if info and info["viewable"]:
                    return candidate, info
            return None

        wizard, first = wait_until(f"the wizard, opening {opening}", mapped, timeout=15)
        for when, info in (("as mapped", first), ("a moment later", s.info(wizard))):
            if (info["width"], info["height"]) != w.WIZARD_SIZE:
                s.screenshot(f"opening{opening}-wrong-size")
            check((info["width"], info["height"]) == w.WIZARD_SIZE,
                  f"opening {opening}: the wizard {when} measures {info['width']} x {info['height']}, "
                  f"not {w.WIZARD_SIZE[0]} x {w.WIZARD_SIZE[1]}")
            cx, cy = centre_of(info)
            centred = (abs(cx - expected_centre[0]) <= PLACE_TOLERANCE
                       and 0 <= cy - expected_centre[1] <= TITLE_BAR_ALLOWANCE)
            if not centred:
                s.screenshot(f"opening{opening}-wrong-place")
            check(centred, f"opening {opening}: the wizard {when} is centred at ({cx}, {cy}), "
                           f"the editor at {expected_centre}")

        if opening == 1:
            s.screenshot("first-opening")
        w.close_wizard(s, wizard)

    check(s.app.poll() is None, "the program ended")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_opening", body)

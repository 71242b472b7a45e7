#!/usr/bin/env python3
"""The wizard opens at its full size, centred on the editor, every time, and so does its port picker,
centred on the wizard: the wizard opened, its picker opened and cancelled, the wizard closed, 30
times in a row; each window is checked from the moment it is mapped."""

import harness
import wizard_steps as w
from editor_layout import picker_cancel
from harness import check, wait_until

OPENINGS = 30
PLACE_TOLERANCE = 2  # px, for rounding when JUCE centres an odd size
# px: before the window manager has told JUCE the size of its frame (the first opening), JUCE
# centres the window with its title bar; later openings centre the content itself.
TITLE_BAR_ALLOWANCE = 24
PICKER_SIZE = (300, 200)


def centre_of(info):
    return info["x"] + info["width"] / 2, info["y"] + info["height"] / 2


def check_mapped_whole(s, title, size, expected_centre, opening):
    """The first look at the mapped window counts: it must not show at another size or place first.
    Returns the window."""

    def mapped():
        for candidate in s.find_windows(title):
            info = s.info(candidate)
            if info and info["viewable"]:
                return candidate, info
        return None

    window, first = wait_until(f'the window "{title}", opening {opening}', mapped)
    for when, info in (("as mapped", first), ("a moment later", s.info(window))):
        if (info["width"], info["height"]) != size:
            s.screenshot(f"opening{opening}-wrong-size")
        check((info["width"], info["height"]) == size,
              f'opening {opening}: "{title}" {when} measures {info["width"]} x {info["height"]}, '
              f"not {size[0]} x {size[1]}")
        cx, cy = centre_of(info)
        centred = (abs(cx - expected_centre[0]) <= PLACE_TOLERANCE
                   and -PLACE_TOLERANCE <= cy - expected_centre[1] <= TITLE_BAR_ALLOWANCE)
        if not centred:
            s.screenshot(f"opening{opening}-wrong-place")
        check(centred, f'opening {opening}: "{title}" {when} is centred at ({cx}, {cy}), not at {expected_centre}')
    return window


def body(s):
    window = s.launch()
    editor = s.info(window)
    expected_centre = centre_of(editor)

    for opening in range(1, OPENINGS + 1):
        s.activate(window)
        box = s.click_to_open(window, w.FIRMWARE_UPGRADE, w.HUB_WARNING)
        w.confirm(s, box, w.HUB_WARNING)

        wizard = check_mapped_whole(s, w.WIZARD, w.WIZARD_SIZE, expected_centre, opening)
        s.activate(wizard)
        s.click_to_open(wizard, w.step_button(1), w.DEVICE_PICKER)
        picker = check_mapped_whole(s, w.DEVICE_PICKER, PICKER_SIZE, centre_of(s.info(wizard)), opening)
        s.repeat_until(f'the window "{w.DEVICE_PICKER}" to close',
                       lambda: s.click_centre(picker, picker_cancel(*PICKER_SIZE)),
                       lambda: not s.find_windows(w.DEVICE_PICKER))

        if opening == 1:
            s.screenshot("first-opening")
        w.close_wizard(s, wizard)

    check(s.app.poll() is None, "the program ended")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_opening", body)

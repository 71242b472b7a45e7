#!/usr/bin/env python3
"""Undo and redo on screen: with the keyboard selected, channel "16" is chosen in the channel box;
Ctrl+Z gives back the window as it was (the box, the panel, everything) and "Send Data" sends the
factory keyboard record again; Ctrl+Shift+Z brings the edit back, and the dump with it; after a
last Ctrl+Z the settings written at quit hold channel 1."""

import harness
import settings_file
from editor_layout import CHANNEL_BOX, KEYBOARD
from harness import check
from screen_area import differing, pixels
from test_send import send_and_expect_done

EDITOR_AREA = (0, 0, 979, 473)
# The pointer rests on the channel box's caption, where the next click goes anyway.
REST = (CHANNEL_BOX[0] + CHANNEL_BOX[2] // 2, CHANNEL_BOX[1] - 10)


def wait_for_window_as(s, window, expected, other, what):
    """Waits until the channel box and the whole window look like `expected` rather than like
    `other` (byte-equal they need not be: edges drawn over what was there before may differ by a
    few anti-aliased pixels)."""

    seen = []

    def closer():
        seen.clear()
        for area, want in expected:
            now = pixels(s, window, area, "editor", REST)
            seen.append((area, differing(now, want), differing(now, dict(other)[area])))
        return all(to_expected < to_other for _, to_expected, to_other in seen)

    try:
        harness.wait_until(what, closer, timeout=10)
    except harness.TestFailure:
        raise harness.TestFailure(f"{what}: bytes differing from the expected and the other look per area: {seen}")


def looks(s, window):
    return [(area, pixels(s, window, area, "editor", REST)) for area in (CHANNEL_BOX, EDITOR_AREA)]


def body(s):
    window = s.launch()
    s.activate(window)
    empty = pixels(s, window, CHANNEL_BOX, "box", REST)
    s.click_centre(window, KEYBOARD)
    harness.wait_until("the keyboard's channel in the box",
                       lambda: pixels(s, window, CHANNEL_BOX, "box", REST) != empty)
    harness.wait_until_stable("the window to settle", lambda: pixels(s, window, EDITOR_AREA, "editor", REST), hold=1.0)
    before = looks(s, window)

    # "1" -> "16"; a list whose keys were lost under load leaves "1", so the choice is made again.
    s.repeat_until("the channel box to show the choice", lambda: s.choose_in_box(window, CHANNEL_BOX, 15),
                   lambda: pixels(s, window, CHANNEL_BOX, "box", REST) != dict(before)[CHANNEL_BOX])
    edited = looks(s, window)
    check(dict(edited)[CHANNEL_BOX] != dict(before)[CHANNEL_BOX], "choosing channel 16 left the box as it was")
    s.screenshot("channel-16")

    s.activate(window)
    s.key("ctrl+z")
    wait_for_window_as(s, window, before, edited, "Ctrl+Z to give back the window as before the edit")
    s.screenshot("after-ctrl-z")
    dump = send_and_expect_done(s, window, 0)
    check(dump["piano"] == "90 08 08 00 F0", f"after Ctrl+Z the keyboard record sent is {dump['piano']}")

    s.activate(window)
    s.key("ctrl+shift+z")
    wait_for_window_as(s, window, edited, before, "Ctrl+Shift+Z to bring the edit back")
    s.screenshot("after-ctrl-shift-z")
    dump = send_and_expect_done(s, window, 1)
    check(dump["piano"] == "9F 08 08 00 F0", f"after Ctrl+Shift+Z the keyboard record sent is {dump['piano']}")

    s.activate(window)
    s.key("ctrl+z")
    wait_for_window_as(s, window, before, edited, "the last Ctrl+Z")
    s.quit_with_escape(window)
    keyboard = settings_file.control(settings_file.read_modes(s.settings_file()), "Nuendo", 1)
    check(keyboard["chan"] == "1", f"saved keyboard {keyboard}")


if __name__ == "__main__":
    harness.main("undo", body)

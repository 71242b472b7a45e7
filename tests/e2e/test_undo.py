#!/usr/bin/env python3
"""Undo and redo on screen: with the keyboard selected, channel "16" is chosen in the channel box;
Ctrl+Z gives the box back its channel "1" and "Send Data" sends the factory keyboard record again;
Ctrl+Shift+Z brings the edit back, on screen and in the dump; after a last Ctrl+Z the settings
written at quit hold channel 1."""

import harness
import settings_file
from editor_layout import CHANNEL_BOX, KEYBOARD
from harness import check
from screen_area import pixels
from test_send import send_and_expect_done

# The pointer rests where the click that selected the keyboard left it.
REST = (KEYBOARD[0] + KEYBOARD[2] // 2, KEYBOARD[1] + KEYBOARD[3] // 2)


def box(s, window):
    return pixels(s, window, CHANNEL_BOX, "box", REST)


def press_in_editor(s, window, keys):
    """Gives the keyboard element the focus again (the message box took it) and presses `keys`."""
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    s.key(keys)


def differing(a, b):
    return sum(1 for x, y in zip(a, b) if x != y) + abs(len(a) - len(b))


def looks_like(s, window, wanted, other):
    """The box is closer to `wanted` than to `other` (a few anti-aliased pixels may differ from
    an earlier drawing of the same text)."""
    now = box(s, window)
    return differing(now, wanted) < differing(now, other)


def body(s):
    window = s.launch()
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    s.choose_in_box(window, CHANNEL_BOX, 15)  # "1" -> "16"
    dump = send_and_expect_done(s, window, 0)
    check(dump["piano"] == "9F 08 08 00 F0", f"channel 16 sent as {dump['piano']}")
    edited = box(s, window)
    s.screenshot("channel-16")

    press_in_editor(s, window, "ctrl+z")
    harness.wait_until("Ctrl+Z to change the channel box back", lambda: box(s, window) != edited)
    undone = box(s, window)
    s.screenshot("after-ctrl-z")
    dump = send_and_expect_done(s, window, 1)
    check(dump["piano"] == "90 08 08 00 F0", f"after Ctrl+Z the keyboard record sent is {dump['piano']}")

    press_in_editor(s, window, "ctrl+shift+z")
    harness.wait_until("Ctrl+Shift+Z to bring the edit back", lambda: looks_like(s, window, edited, undone))
    s.screenshot("after-ctrl-shift-z")
    dump = send_and_expect_done(s, window, 2)
    check(dump["piano"] == "9F 08 08 00 F0", f"after Ctrl+Shift+Z the keyboard record sent is {dump['piano']}")

    press_in_editor(s, window, "ctrl+z")
    harness.wait_until("the last Ctrl+Z", lambda: looks_like(s, window, undone, edited))
    s.quit_with_escape(window)
    keyboard = settings_file.control(settings_file.read_modes(s.settings_file()), "Nuendo", 1)
    check(keyboard["chan"] == "1", f"saved keyboard {keyboard}")


if __name__ == "__main__":
    harness.main("undo", body)

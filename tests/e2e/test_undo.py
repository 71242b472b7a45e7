#!/usr/bin/env python3
"""Undo and redo on screen: with the keyboard selected, channel "16" is chosen in the channel box;
Ctrl+Z gives back the window as it was (the box, the panel, everything) and "Send Data" sends the
factory keyboard record again; Ctrl+Shift+Z brings the edit back, and the dump with it; after a
last Ctrl+Z the settings written at quit hold channel 1."""

import harness
import settings_file
from editor_layout import CHANNEL_BOX, KEYBOARD
from harness import check
from screen_area import pixels
from test_send import send_and_expect_done

EDITOR_AREA = (0, 0, 979, 473)


def wait_for_window_as(s, window, expected, what):
    harness.wait_until(what, lambda: pixels(s, window, EDITOR_AREA, "editor") == expected, timeout=10)


def body(s):
    window = s.launch()
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    before = pixels(s, window, EDITOR_AREA, "editor")

    s.choose_in_box(window, CHANNEL_BOX, 15)  # "1" -> "16"
    edited = pixels(s, window, EDITOR_AREA, "editor")
    check(edited != before, "choosing channel 16 changed nothing on screen")
    s.screenshot("channel-16")

    s.activate(window)
    s.key("ctrl+z")
    wait_for_window_as(s, window, before, "Ctrl+Z to give back the window as before the edit")
    s.screenshot("after-ctrl-z")
    dump = send_and_expect_done(s, window, 0)
    check(dump["piano"] == "90 08 08 00 F0", f"after Ctrl+Z the keyboard record sent is {dump['piano']}")

    s.activate(window)
    s.key("ctrl+shift+z")
    wait_for_window_as(s, window, edited, "Ctrl+Shift+Z to bring the edit back")
    s.screenshot("after-ctrl-shift-z")
    dump = send_and_expect_done(s, window, 1)
    check(dump["piano"] == "9F 08 08 00 F0", f"after Ctrl+Shift+Z the keyboard record sent is {dump['piano']}")

    s.activate(window)
    s.key("ctrl+z")
    wait_for_window_as(s, window, before, "the last Ctrl+Z")
    s.quit_with_escape(window)
    keyboard = settings_file.control(settings_file.read_modes(s.settings_file()), "Nuendo", 1)
    check(keyboard["chan"] == "1", f"saved keyboard {keyboard}")


if __name__ == "__main__":
    harness.main("undo", body)

#!/usr/bin/env python3
"""The control mode is in sight and chosen by mouse and by keyboard: the dump follows the choice. A
map saved under a typed name without ".tesk" gets the extension, and the next file dialog opens in
the folder it was saved in."""

import os

import harness
from editor_layout import LOAD_FILE, MOD_WHEEL, MODE_BOX, SAVE_FILE
from editor_steps import send
from harness import check

# The mode index a dump carries is the mode id plus one.
LOGIC, SAMPLITUDE = 3, 4


def body(s):
    window = s.launch()
    s.screenshot("mode-box")

    s.choose_in_box(window, MODE_BOX, 2)  # "1) Nuendo (MCP)" -> "3) Logic Pro (MCP)"
    s.screenshot("logic-chosen")
    dump = send(s, window)
    check(dump["modeIndex"] == LOGIC, f"the mouse's choice is sent: mode index {dump['modeIndex']}")

    # The box keeps the keyboard focus after its list closed (here on the mode it showed): an arrow
    # key takes the next mode.
    s.choose_in_box(window, MODE_BOX, 0)
    s.key("Down")
    s.screenshot("samplitude-by-key")
    dump = send(s, window)
    check(dump["modeIndex"] == SAMPLITUDE, f"the arrow key's choice is sent: mode index {dump['modeIndex']}")

    maps = s.path("maps")
    os.makedirs(maps)
    s.activate(window)
    s.click_centre(window, MOD_WHEEL)
    s.click_to_open(window, SAVE_FILE, "Save Mapping")
    s.choose_file("Save Mapping", os.path.join(maps, "studio-b"))
    saved = os.path.join(maps, "studio-b.tesk")
    harness.wait_until("the map saved with its extension", lambda: os.path.exists(saved))
    check(not os.path.exists(os.path.join(maps, "studio-b")), "no file without the extension")

    # The load dialog opens in that folder: the bare file name finds the file there.
    s.choose_in_box(window, MODE_BOX, 1)
    s.click_to_open(window, LOAD_FILE, "Load Mapping")
    s.screenshot("load-dialog-in-maps")
    # A bare name is taken at the first Return only in the folder the chooser shows; a second
    # Return would reach the editor.
    chooser = s.wait_for_window("Load Mapping")
    s.activate(chooser)
    size = s.info(chooser)
    s.click(chooser, size["width"] // 2, size["height"] - 63)
    s.type_text("studio-b.tesk")
    s.key("Return")
    harness.wait_until("the load chooser to close", lambda: chooser not in s.find_windows("Load Mapping"))
    dump = send(s, window)
    check(dump["modeIndex"] == SAMPLITUDE, f"the saved Samplitude map loaded again: mode index {dump['modeIndex']}")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("mode_and_save", body)

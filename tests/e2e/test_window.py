#!/usr/bin/env python3
"""The main window: its title, fixed size and place, that it cannot be resized, the about box on
F1 and on a click on the maker logo, and that Escape quits and leaves the four default maps in the
settings file."""

import harness
import settings_file
from editor_layout import KEYBOARD, MAKER_LOGO
from harness import EDITOR_SIZE, SCREEN, check

ABOUT_TITLE = "About Dravin Quib Tesk"


def is_centred(geometry):
    centre_x = geometry["x"] + geometry["width"] / 2
    centre_y = geometry["y"] + geometry["height"] / 2
    return abs(centre_x - SCREEN[0] / 2) <= 1 and abs(centre_y - SCREEN[1] / 2) <= 1


def check_fixed_size(s, window):
    geometry = s.info(window)
    check((geometry["width"], geometry["height"]) == EDITOR_SIZE, f"window size {geometry}")
    # The window manager may map the window at its own place first and then take the program's.
    try:
        harness.wait_until("the editor to sit centred", lambda: is_centred(s.info(window)))
    except harness.TestFailure:
        check(False, f"the editor is not centred on the screen: {s.info(window)}")

    actions = harness.run(["xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS"], s.env())
    for allowed in ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"):
        check(allowed in actions, f"{allowed} missing from {actions}")
    for refused in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"):
        check(refused not in actions, f"{refused} offered: {actions}")

    # Ask for another size. A resize may show for a moment before the program undoes it, so wait
    # until the editor's size has held for a second.
    harness.run(["xdotool", "windowsize", str(window), "1200", "700"], s.env())
    harness.wait_until_stable("the window to keep the editor's size",
                              lambda: (s.info(window)["width"], s.info(window)["height"]) == EDITOR_SIZE)
    s.screenshot("after-resize-attempt")


def open_and_close_about(s, window, open_it, label):
    before = len(s.windows_logged())
    about = s.repeat_until(f'the window "{ABOUT_TITLE}"', open_it, lambda: s.find_windows(ABOUT_TITLE))[0]
    # The program logs its windows on a timer, so the entry can come a moment after the window.
    harness.wait_until("the about box in the window log",
                       lambda: any(e["title"] == ABOUT_TITLE for e in s.windows_logged()[before:]))
    s.screenshot(label)

    def escape_in_about_box():
        s.activate(about)
        s.key("Escape")

    s.repeat_until(f'the window "{ABOUT_TITLE}" to close', escape_in_about_box,
                   lambda: not s.find_windows(ABOUT_TITLE))
    check(s.app.poll() is None and s.find_windows(harness.MAIN_TITLE) == [window],
          "Escape in the about box touched the main window")
    s.activate(window)


def body(s):
    window = s.launch()
    s.screenshot("main-window")
    check(s.find_windows(harness.MAIN_TITLE) == [window], "expected exactly one main window")
    check_fixed_size(s, window)

    # Keys reach the editor once the focus is inside it: select the keyboard first.
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    open_and_close_about(s, window, lambda: s.key("F1"), "about-from-F1")
    open_and_close_about(s, window, lambda: s.click_centre(window, MAKER_LOGO), "about-from-logo")

    # JUCE probes at start-up whether the settings file can be written by saving it as it is;
    # the maps go into it only at quit.
    check("modes" not in settings_file.read_properties(s.settings_file()), "maps were saved before quitting")
    s.quit_with_escape(window)

    modes = settings_file.read_modes(s.settings_file())
    check(settings_file.map_modes(modes) == ["Nuendo", "Cubase", "Logic", "Samplitude"],
          f"maps in the settings: {settings_file.map_modes(modes)}")
    check(modes.get("current") == "Nuendo", f"current mode {modes.get('current')}")
    check(modes.get("pid") == "143", f"product id {modes.get('pid')} (the simulated Dravin 5 Quib is 143)")


if __name__ == "__main__":
    harness.main("window", body)

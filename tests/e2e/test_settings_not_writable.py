#!/usr/bin/env python3
"""A settings file that cannot be written at quit (here: a folder stands where it belongs) is told at
start-up, with a message box over the main window, instead of losing the run's changes silently;
the program still starts with the default maps and quits cleanly, leaving the folder as it was."""

import os

import harness
from harness import check


def body(s):
    root = s.path("settings-folder-in-the-way")
    path = s.settings_file(root)
    os.makedirs(path)
    with open(os.path.join(path, "kept.txt"), "w", encoding="utf-8") as f:
        f.write("mine")

    window = s.launch(settings_root=root)
    text = s.wait_for_message_box("Settings")
    check("cannot be saved in " + os.path.dirname(path) in text, f"message: {text!r}")
    check('use "Save File" to keep a map' in text, f"message: {text!r}")
    s.close_message_box("Settings", screenshot_label="settings-not-writable")
    s.quit_with_escape(window)

    check(os.path.isdir(path), "the folder in the way was removed")
    with open(os.path.join(path, "kept.txt"), encoding="utf-8") as f:
        check(f.read() == "mine", "the folder's content changed")


if __name__ == "__main__":
    harness.main("settings-not-writable", body)

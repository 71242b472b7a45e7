#!/usr/bin/env python3
"""The wizard's port picker dismissed within its cancel delay: "Cancel" and then at once Escape, or
"Cancel" and then the window manager's close (the close box): the picker goes, the program and the
wizard stay, and the step ends as a cancel (no box, the title unchanged). The picker's window is as
large as its content. Step 4's file chooser is the program's own window even where zenity is
installed (a chooser process of its own would outlive a closed wizard)."""

import os

import harness
import wizard_steps as w
from editor_layout import picker_cancel
from harness import check, run, wait_until

PICKER_SIZE = (300, 200)


def cancel_then(s, wizard, keys, label):
    s.click_to_open(wizard, w.step_button(1), w.DEVICE_PICKER)
    # A new window can first show at 1 x 1; a picker that keeps a blank band measures 302 x 228.
    picker = s.wait_for_window(w.DEVICE_PICKER, PICKER_SIZE, timeout=10)
    s.screenshot(f"picker-before-{label}")
    x, y, bw, bh = picker_cancel(*PICKER_SIZE)
    # The click and the key in one xdotool run, so the key comes well within the 300 ms delay.
    run(["xdotool", "mousemove", "--window", str(picker), str(x + bw // 2), str(y + bh // 2),
         "click", "1", "key", keys], s.env())
    s.wait_until_gone(w.DEVICE_PICKER)


def fake_zenity(s):
    """A zenity that only notes that it ran; returns the folder to put before PATH and the note."""
    folder = s.path("fake-bin")
    os.makedirs(folder, exist_ok=True)
    ran = s.path("zenity-ran")
    with open(os.path.join(folder, "zenity"), "w") as f:
        f.write(f"#!/bin/sh\necho \"$@\" >> '{ran}'\nexit 1\n")
    os.chmod(os.path.join(folder, "zenity"), 0o755)
    return folder, ran


def body(s):
    fake_bin, zenity_ran = fake_zenity(s)
    window, wizard, _ = w.open_offline_wizard(s, PATH=fake_bin + os.pathsep + s.env()["PATH"])
    logged = len(s.windows_logged())

    cancel_then(s, wizard, "Escape", "escape")
    # The picker opens again only once the first click's delay is over and the loop is back.
    cancel_then(s, wizard, "alt+F4", "close-box")
    s.screenshot("after-both")

    check(s.app.poll() is None, "the program ended")
    check(wizard in w.wizard_windows(s), "the wizard went away")
    w.wait_for_title(s, wizard, "Firmware Upgrade")  # a cancelled step 1 clears the title
    check(s.find_windows(harness.MAIN_TITLE) == [window], "the main window went away")
    check([e for e in s.windows_logged()[logged:] if e.get("kind") == "messageBox"] == [],
          f"a box followed the cancel: {s.windows_logged()[logged:]}")

    w.connect_and_erase(s, wizard)
    w.activate(s, wizard)
    chooser = s.click_to_open(wizard, w.step_button(4), w.FILE_CHOOSER)
    s.screenshot("own-file-chooser")
    check(not os.path.exists(zenity_ran), "zenity ran for the file chooser")
    s.activate(chooser)
    s.key("Escape")
    s.wait_until_gone(w.FILE_CHOOSER)

    w.close_wizard(s, wizard)
    wait_until("the main window active again", lambda: s.app.poll() is None and s.find_windows(harness.MAIN_TITLE))
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("picker_dismiss", body)

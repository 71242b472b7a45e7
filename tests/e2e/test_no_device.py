#!/usr/bin/env python3
"""With no model connected, "Send Data" reports "No device selected" in "Send Mapping", nothing is
sent, and "Connect" opens the device picker with nothing to choose; Escape closes it. The title
bar's close button quits the program, which saves its settings."""

import harness
import settings_file
from editor_layout import CONNECT, SEND_DATA
from harness import check

PICKER_TITLE = "Select your device"


def body(s):
    window = s.launch(no_device=True)
    s.activate(window)

    s.click_to_open(window, SEND_DATA, "Send Mapping")
    message = s.wait_for_message_box("Send Mapping")
    check(message == "No device selected", f'"Send Mapping" says "{message}"')
    s.close_message_box("Send Mapping", "no-device-selected")

    s.activate(window)
    picker = s.click_to_open(window, CONNECT, PICKER_TITLE)
    s.screenshot("empty-device-picker")
    s.activate(picker)
    s.key("Escape")
    s.wait_until_gone(PICKER_TITLE)

    # openbox's close button sits at the right end of the title bar, above the window's corner.
    geometry = s.info(window)
    harness.run(["xdotool", "mousemove", str(geometry["x"] + geometry["width"] - 10), str(geometry["y"] - 10),
                 "click", "1"], s.env())
    code = s.wait_for_exit(s.app, "the program after its close button")
    check(code == 0, f"the program ended with code {code}")
    check(settings_file.map_modes(settings_file.read_modes(s.settings_file())) ==
          ["Nuendo", "Cubase", "Logic", "Samplitude"], "no maps saved at quit")
    check(s.dumps() == [], f"something was sent: {s.dumps()}")


if __name__ == "__main__":
    harness.main("no-device", body)

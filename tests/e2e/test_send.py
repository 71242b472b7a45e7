#!/usr/bin/env python3
"""Editing and sending: select the keyboard, choose channel 16 and octave "+1", "Send Data": the
simulated controller receives the keyboard record 9F 09 08 00 F0 and "Send Mapping" says "Done!".
"Connect" opens the device picker, whose "Connect" chooses the simulated device. At quit the
settings keep the edit."""

import harness
import settings_file
from editor_layout import CHANNEL_BOX, CONNECT, KEYBOARD, OCTAVE_BOX, SEND_DATA, picker_connect
from harness import check

PICKER_TITLE = "Select your device"


def send_and_expect_done(s, window, dumps_before):
    logged = len(s.windows_logged())
    s.click_to_open(window, SEND_DATA, "Send Mapping")
    dumps = s.wait_for_dumps(dumps_before + 1)
    message = s.wait_for_message_box("Send Mapping", since=logged)
    check(message == "Done!", f'"Send Mapping" says "{message}"')
    s.close_message_box("Send Mapping", "send-mapping-done")
    return dumps[-1]


def body(s):
    window = s.launch()
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    s.choose_in_box(window, CHANNEL_BOX, 15)  # "1" -> "16"
    s.choose_in_box(window, OCTAVE_BOX, 1)  # "0" -> "+1"
    s.screenshot("keyboard-channel-16-octave-plus-1")

    dump = send_and_expect_done(s, window, 0)
    check(dump["piano"] == "9F 09 08 00 F0", f"keyboard record {dump['piano']}")
    check(dump["productId"] == 143 and dump["modeIndex"] == 1,
          f"dump for product {dump['productId']} with mode index {dump['modeIndex']}, not 143 with 1 (Nuendo)")
    check(dump["faults"] == [] and dump["dataMessages"] == 37, f"malformed dump: {dump}")

    logged = len(s.windows_logged())
    picker = s.click_to_open(window, CONNECT, PICKER_TITLE)
    check(any(e["title"] == PICKER_TITLE for e in s.windows_logged()[logged:]), "the picker was not logged")
    s.screenshot("device-picker")
    size = s.info(picker)
    s.click_centre(picker, picker_connect(size["width"], size["height"]))
    s.wait_until_gone(PICKER_TITLE)

    dump = send_and_expect_done(s, window, 1)
    check(dump["piano"] == "9F 09 08 00 F0", f"keyboard record after Connect {dump['piano']}")

    s.quit_with_escape(window)
    keyboard = settings_file.control(settings_file.read_modes(s.settings_file()), "Nuendo", 1)
    check(keyboard["chan"] == "16" and keyboard["octave"] == "9", f"saved keyboard {keyboard}")


if __name__ == "__main__":
    harness.main("send", body)

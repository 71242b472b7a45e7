#!/usr/bin/env python3
""""Cancel" in the output device picker closes it and nothing else: no message box follows, the
main window stays, and the program goes on working ("Send Data" still reaches the controller)."""

import harness
from editor_layout import CONNECT, SEND_DATA, picker_cancel
from harness import check

PICKER_TITLE = "Select your device"


def body(s):
    window = s.launch()
    s.activate(window)

    picker = s.click_to_open(window, CONNECT, PICKER_TITLE)
    s.screenshot("device-picker")
    logged = len(s.windows_logged())
    size = s.info(picker)
    s.repeat_until(f'the window "{PICKER_TITLE}" to close',
                   lambda: s.click_centre(picker, picker_cancel(size["width"], size["height"])),
                   lambda: not s.find_windows(PICKER_TITLE))
    check(s.app.poll() is None and s.find_windows(harness.MAIN_TITLE) == [window], "Cancel touched the main window")

    s.activate(window)
    s.click_to_open(window, SEND_DATA, "Send Mapping")
    check(s.wait_for_message_box("Send Mapping", since=logged) == "Done!", "the send after Cancel failed")
    check([e["title"] for e in s.windows_logged()[logged:]] == ["Send Mapping"],
          f"windows after Cancel: {s.windows_logged()[logged:]}")
    s.close_message_box("Send Mapping")
    check(len(s.dumps()) == 1, f"dumps at the controller: {s.dumps()}")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("picker-cancel", body)

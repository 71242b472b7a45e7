#!/usr/bin/env python3
"""A controller that falls silent mid-upload (TESK_SIM_UPGRADE_FAULT=silent-at-write:5): the wizard
reports "Could not write new firmware" under "Firmware Upgrade Error" and goes back to its start,
with only "Connect" enabled."""

import harness
import wizard_steps as w
from harness import check


def body(s):
    image_path = s.path("dravin_5_quib_2.0.bin")
    w.write_image(image_path, 8 * 512)

    window, wizard, initial_buttons = w.open_offline_wizard(s, TESK_SIM_UPGRADE_FAULT="silent-at-write:5")
    w.through_step4_with_file(s, wizard, image_path)

    logged = w.upgrade(s, wizard, initial_buttons)
    message = s.wait_for_message_box("Firmware Upgrade Error", since=logged, timeout=w.UPLOAD_S)
    check(message == "Could not write new firmware", f'the error box says "{message}"')
    check(all(e["title"] != "Firmware Upgrade Success" for e in s.windows_logged()[logged:]),
          "a success box was shown")
    s.screenshot("could-not-write")
    w.confirm(s, s.wait_for_window("Firmware Upgrade Error"), "Firmware Upgrade Error")

    harness.wait_until("only Connect enabled", lambda: w.button_pixels(s, wizard) == initial_buttons)
    s.screenshot("only-connect-enabled")
    report = w.upgrade_report(s)
    check(report.get("packetsWritten") == 6,
          f"the controller took {report.get('packetsWritten')} packets, not 6 (the sixth unanswered)")

    w.close_wizard(s, wizard)
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_silent", body)

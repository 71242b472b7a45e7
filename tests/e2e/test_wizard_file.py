#!/usr/bin/env python3
"""The firmware upgrade from a local file: "Firmware Upgrade" in the editor, the hub warning, then
the wizard's five steps with M switching step 4 to the file chooser (JUCE's own, driven by typing a
path). The upload ends with "Your firmware has been upgraded!", and the simulated controller holds
exactly the image and is back in its ordinary mode."""

import os

import harness
import wizard_steps as w
from harness import check, wait_until


def body(s):
    image_path = s.path("dravin_5_quib_1.3.bin")
    image = w.write_image(image_path, 3000)

    window = s.launch()
    s.activate(window)
    wizard = w.open_wizard(s, window)
    s.screenshot("wizard-opened")
    initial_buttons = w.button_pixels(s, wizard)

    s.key("m")
    w.wait_for_title(s, wizard, "Firmware Upgrade [M]")

    w.connect_and_erase(s, wizard)
    w.activate(s, wizard)

    s.click_to_open(wizard, w.step_button(4), w.FILE_CHOOSER)
    s.screenshot("step4-file-chooser")
    s.choose_file(w.FILE_CHOOSER, image_path)
    s.screenshot("step4-file-loaded")

    logged = w.upgrade(s, wizard, initial_buttons)
    message = s.wait_for_message_box("Firmware Upgrade Success", since=logged, timeout=30)
    check(message == "Your firmware has been upgraded!", f'the success box says "{message}"')
    s.close_message_box("Firmware Upgrade Success", "upgraded")

    report = wait_until("the controller back in ordinary mode",
                        lambda: (r := w.upgrade_report(s)).get("mode") == "ordinary" and r.get("resets") and r,
                        timeout=10)
    check(report["flashSha256"] == w.sha256_of(image_path) and report["flashBytes"] == len(image),
          f"the controller holds {report.get('flashBytes')} bytes, not the {len(image)} of the image")
    check(report["faults"] == [], f"the controller saw faults: {report['faults']}")

    wait_until("only Connect enabled again", lambda: w.button_pixels(s, wizard) == initial_buttons, timeout=5)
    s.screenshot("wizard-back-at-start")
    w.close_wizard(s, wizard)
    s.quit_with_escape(window)
    check(os.path.exists(image_path), "the image file is still there")


if __name__ == "__main__":
    harness.main("wizard_file", body)

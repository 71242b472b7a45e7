#!/usr/bin/env python3
"""The firmware upgrade from a local file: "Firmware Upgrade" in the editor, the hub warning, then
the wizard's five steps with M switching step 4 to the file chooser (JUCE's own, driven by typing a
path). The upload ends with "Your firmware has been upgraded!", and the simulated controller holds
exactly the image and is back in its ordinary mode."""

import harness
import wizard_steps as w


def body(s):
    image_path = s.path("dravin_5_quib_1.3.bin")
    w.write_image(image_path, 3000)

    window, wizard, initial_buttons = w.open_offline_wizard(s)
    s.screenshot("wizard-opened")
    w.through_step4_with_file(s, wizard, image_path)
    s.screenshot("step4-file-loaded")
    w.expect_upgraded(s, wizard, initial_buttons, image_path)

    w.close_wizard(s, wizard)
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_file", body)

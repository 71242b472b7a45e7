#!/usr/bin/env python3
"""The firmware upgrade through the firmware server's version list: a loopback server
(tools/fwserver/fwserver.py) serves firmware.xml and the image, the simulator is pointed at it with
TESK_FIRMWARE_SERVER. Step 4 offers the Dravin 5 Quib's versions, downloads the chosen one
(checked against its sha256), and the upload ends with "Your firmware has been upgraded!" with
exactly that image in the simulated controller."""

import harness
import wizard_steps as w
from editor_layout import picker_connect
from harness import check, wait_until


def body(s):
    base, image_path = w.serve_firmware(s)

    window = s.launch(TESK_FIRMWARE_SERVER=base)
    s.activate(window)
    wizard = w.open_wizard(s, window)
    initial_buttons = w.first_button_pixels(s, wizard)
    w.connect_and_erase(s, wizard)
    w.activate(s, wizard)

    picker = s.click_to_open(wizard, w.step_button(4), w.VERSION_PICKER)
    s.screenshot("step4-version-picker")
    size = s.info(picker)
    s.click_centre(picker, picker_connect(size["width"], size["height"]))
    s.wait_until_gone(w.VERSION_PICKER)
    wait_until("the image downloaded",
               lambda: "GET /dravin_5_quib_1.4.bin" in open(s.path("requests.log")).read())

    w.expect_upgraded(s, wizard, initial_buttons, image_path)
    requests = open(s.path("requests.log")).read().split("\n")
    check(all("127.0.0.1" not in r and (r == "" or r.startswith("GET /")) for r in requests), f"requests {requests}")

    w.close_wizard(s, wizard)
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_server", body)

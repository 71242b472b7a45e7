#!/usr/bin/env python3
"""The firmware upgrade through the firmware server's version list: a loopback server
(tools/fwserver/fwserver.py) serves firmware.xml and the image, the simulator is pointed at it with
TESK_FIRMWARE_SERVER. Step 4 offers the Dravin 5 Quib's versions, downloads the chosen one
(checked against its sha256), and the upload ends with "Your firmware has been upgraded!" with
exactly that image in the simulated controller."""

import os
import subprocess
import sys

import harness
import wizard_steps as w
from editor_layout import picker_connect
from harness import check, wait_until

FWSERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fwserver", "fwserver.py")


def start_server(s, root):
    port_file = s.path("fwserver.port")
    log = open(s.path("fwserver.log"), "ab")
    server = subprocess.Popen([sys.executable, FWSERVER, "--root", root, "--port-file", port_file,
                               "--log", s.path("requests.log")],
                              stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT, cwd=s.work,
                              start_new_session=True)
    log.close()
    s.processes.append(server)
    port = wait_until("the firmware server's port",
                      lambda: os.path.exists(port_file) and open(port_file).read().strip())
    return f"http://127.0.0.1:{port}/"


def body(s):
    root = s.path("server")
    os.makedirs(root)
    image_path = os.path.join(root, "dravin_5_quib_1.4.bin")
    w.write_image(image_path, 5000)
    with open(os.path.join(root, "firmware.xml"), "w") as f:
        f.write('<firmwares>'
                '<firmware pid="142" name="Dravin 4 Quib" version="1.4" fw="dravin_4_quib_1.4.bin"/>'
                f'<firmware pid="143" name="Dravin 5 Quib" version="1.4" fw="dravin_5_quib_1.4.bin" '
                f'sha256="{w.sha256_of(image_path)}"/>'
                '<firmware pid="143" name="Dravin 5 Quib" version="1.3" fw="dravin_5_quib_1.3.bin"/>'
                '</firmwares>\n')
    base = start_server(s, root)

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

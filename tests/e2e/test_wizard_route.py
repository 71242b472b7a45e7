#!/usr/bin/env python3
"""The firmware wizard says where it stands. The fourth step's button and description follow the
route, M switches it and names itself in their tooltip, and "Connect" keeps it. With the firmware
server unreachable (a closed loopback port), "Select Version" says so in the heading, offers the
local file and switches the route to it. A 100-byte image is refused when chosen, with the reason
that `tesk check` gives; "Load File" then takes another, the heading names the image and its size,
and the upgrade writes exactly that image."""

import json
import os
import socket

import harness
import wizard_steps as w
from harness import check, wait_until

ONLINE = {
    "step4": "Select Version",
    "step4Text": "Click \"Select Version\", the process will automatically search for the most up to date "
                 "firmware for your device at our website.",
    "step4Tip": "Press M to load a firmware file from this computer instead.",
}
OFFLINE = {
    "step4": "Load File",
    "step4Text": "Download the latest firmware on \"www.vorla-audio.com\", then click the \"Load File\" "
                 "button to browse the firmware file.",
    "step4Tip": "Press M to search for the firmware at our website instead.",
}
UNREACHABLE = "The firmware server cannot be reached: choose a firmware file"


def closed_port_url():
    """A loopback address where nothing listens: a port the system just gave out, closed again."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    return f"http://127.0.0.1:{port}/"


def wizard_state(s):
    """What the wizard says now (TESK_WIZARD_LOG: its last line)."""
    try:
        with open(s.path("wizard.log"), encoding="utf-8") as f:
            lines = [line for line in f if line.strip()]
    except FileNotFoundError:
        return {}
    return json.loads(lines[-1]) if lines else {}


def wait_for_state(s, what, **expected):
    def holds():
        state = wizard_state(s)
        return all(state.get(k) == v for k, v in expected.items()) and state

    try:
        return wait_until(what, holds)
    except harness.TestFailure as failure:
        raise harness.TestFailure(f"{failure} (the wizard says {wizard_state(s)})") from None


def press_m(s, wizard):
    s.activate(wizard)
    s.key("m")


def body(s):
    small = s.path("dravin_5_quib_1.3.bin")
    w.write_image(small, 100)
    good = s.path("dravin_5_quib_1.4.bin")
    w.write_image(good, 3000)

    window = s.launch(TESK_FIRMWARE_SERVER=closed_port_url(), TESK_WIZARD_LOG=s.path("wizard.log"))
    s.activate(window)
    wizard = w.open_wizard(s, window)
    wait_for_state(s, "the server route", heading="Upgrade Progress", **ONLINE)

    w.switch_to_local_file(s, wizard)
    wait_for_state(s, "the local file route", title="Firmware Upgrade [M]", **OFFLINE)
    s.screenshot("route-local-file")
    # The upgrade below ends on this route, with these buttons.
    initial_buttons = w.first_button_pixels(s, wizard)
    w.pick_first_port(s, wizard, 1)
    w.wait_for_title(s, wizard, "Firmware Upgrade: Dravin 5 Quib")
    wait_for_state(s, "the local file route kept by Connect", **OFFLINE)
    press_m(s, wizard)
    wait_for_state(s, "the server route again", **ONLINE)
    w.park_mouse(s)
    s.screenshot("route-server")

    s.click_centre(wizard, w.step_button(2))
    w.activate(s, wizard)
    chooser = s.click_to_open(wizard, w.step_button(4), w.FILE_CHOOSER)
    wait_for_state(s, "the unreachable server said", heading=UNREACHABLE, **OFFLINE)
    s.screenshot("server-unreachable-chooser")
    s.activate(chooser)
    s.key("Escape")
    s.wait_until_gone(w.FILE_CHOOSER)
    wait_for_state(s, "the heading kept after the chooser", heading=UNREACHABLE, **OFFLINE)
    w.park_mouse(s)
    s.screenshot("server-unreachable")

    s.click_to_open(wizard, w.step_button(4), w.FILE_CHOOSER)
    logged = len(s.windows_logged())
    s.choose_file(w.FILE_CHOOSER, small)
    message = s.wait_for_message_box("Load File", since=logged)
    check(message == "dravin_5_quib_1.3.bin: 100 bytes; a firmware image has 512 to 63487 bytes",
          f'the refusal says "{message}"')
    wait_for_state(s, "the refusal in the heading",
                   heading="dravin_5_quib_1.3.bin cannot be written: choose another firmware file")
    s.screenshot("small-image-refused")
    w.confirm(s, s.wait_for_window("Load File"), "Load File")

    s.click_to_open(wizard, w.step_button(4), w.FILE_CHOOSER)
    s.choose_file(w.FILE_CHOOSER, good)
    wait_for_state(s, "the image named before Upgrade",
                   heading="Ready to write dravin_5_quib_1.4.bin (3000 bytes): click \"Upgrade\"")
    w.park_mouse(s)
    s.screenshot("ready-to-write")
    w.expect_upgraded(s, wizard, initial_buttons, good)

    w.close_wizard(s, wizard)
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_route", body)

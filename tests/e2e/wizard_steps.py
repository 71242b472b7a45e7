"""The firmware upgrade wizard on screen: where its controls sit and the steps a user takes."""

import hashlib
import json
import os
import shutil
import subprocess
import sys

from editor_layout import picker_connect
from harness import PATIENCE_S, TestFailure, check, run, wait_until

FIRMWARE_UPGRADE = (65, 440, 94, 23)  # the editor's "Firmware Upgrade" button
HUB_WARNING = "Firmware Upgrader about to start"
WIZARD = "Firmware Upgrade"
WIZARD_SIZE = (514, 491)
DEVICE_PICKER = "Choose Your Vorla Device"
VERSION_PICKER = "Firmware Version"
FILE_CHOOSER = "Choose The Firmware File"
# The limit of a whole upload, paced in real time, in the sanitizer build on a busy machine.
UPLOAD_S = 180
STOP_QUESTION = "Stop Upgrade"  # the box that closing the wizard during an upload shows

FWSERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fwserver", "fwserver.py")


def start_server(s, root):
    """The loopback firmware server (tools/fwserver) on the files in `root`; returns its address."""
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


def serve_firmware(s):
    """A loopback firmware server whose list offers the Dravin 5 Quib version 1.4 (with its sha256)
    and 1.3; returns its address and the path of the 1.4 image it serves."""
    root = s.path("server")
    os.makedirs(root)
    image_path = os.path.join(root, "dravin_5_quib_1.4.bin")
    write_image(image_path, 5000)
    with open(os.path.join(root, "firmware.xml"), "w") as f:
        f.write('<firmwares>'
                '<firmware pid="142" name="Dravin 4 Quib" version="1.4" fw="dravin_4_quib_1.4.bin"/>'
                f'<firmware pid="143" name="Dravin 5 Quib" version="1.4" fw="dravin_5_quib_1.4.bin" '
                f'sha256="{sha256_of(image_path)}"/>'
                '<firmware pid="143" name="Dravin 5 Quib" version="1.3" fw="dravin_5_quib_1.3.bin"/>'
                '</firmwares>\n')
    return start_server(s, root), image_path


def step_button(step):
    """The button of a step (1 to 5) in the wizard: five columns 96 apart from x 17, at y 92."""
    return (17 + 96 * (step - 1), 92, 90, 20)


def window_name(s, window):
    return run(["xdotool", "getwindowname", str(window)], s.env(), check_rc=False).strip()


def wait_for_title(s, window, title, timeout=PATIENCE_S):
    try:
        wait_until(f'the wizard titled "{title}"', lambda: window_name(s, window) == title, timeout=timeout)
    except TestFailure as failure:
        raise TestFailure(f'{failure} (now "{window_name(s, window)}")') from None


def open_wizard(s, window):
    """From the editor's "Firmware Upgrade" through the hub warning to the wizard, on screen and
    painted; returns its id."""
    box = s.click_to_open(window, FIRMWARE_UPGRADE, HUB_WARNING)
    s.screenshot("hub-warning")
    logged = len(s.windows_logged())
    confirm(s, box, HUB_WARNING)
    wizard = s.wait_for_window(WIZARD, WIZARD_SIZE)
    s.wait_for_logged("window", WIZARD, since=logged)
    s.activate(wizard)
    return wizard


def park_mouse(s):
    """Moves the pointer where it highlights nothing of the wizard."""
    run(["xdotool", "mousemove", "5", "795"], s.env())


def pick_first_port(s, wizard, step):
    """Opens a step's port picker and confirms its first port."""
    picker = s.click_to_open(wizard, step_button(step), DEVICE_PICKER)
    s.screenshot(f"step{step}-port-picker")
    size = s.info(picker)
    # A click that comes while the picker is still taking the focus can be lost; it is repeated
    # only while the picker stays.
    s.repeat_until(f'the window "{DEVICE_PICKER}" to close',
                   lambda: s.click_centre(picker, picker_connect(size["width"], size["height"])),
                   lambda: not s.find_windows(DEVICE_PICKER))


def connect_and_erase(s, wizard):
    """Steps 1 and 2: the simulated 'Dravin 5 Quib' is recognised and restarts into upgrade mode."""
    pick_first_port(s, wizard, 1)
    wait_for_title(s, wizard, "Firmware Upgrade: Dravin 5 Quib")
    s.screenshot("step1-connected")
    s.click_centre(wizard, step_button(2))


def activate(s, wizard):
    """Step 3: once the device shows its upgrade port (the erase step waits 1.3 s with its
    buttons dropping clicks), the picker takes it."""
    pick_first_port(s, wizard, 3)


def upgrade(s, wizard, initial_buttons):
    """Step 5, once its button is enabled (it looks other than in `initial_buttons`, the wizard
    as opened, where it is disabled); returns the number of windows logged before the click."""
    wait_until("the Upgrade button enabled", lambda: button_pixels(s, wizard)[4] != initial_buttons[4])
    logged = len(s.windows_logged())
    s.click_centre(wizard, step_button(5))
    park_mouse(s)
    return logged


def button_pixels(s, wizard):
    """The five step buttons as raw pixels from a screenshot, with the pointer parked away."""
    park_mouse(s)
    shot = s.path("step-buttons.png")
    run(["import", "-window", "root", shot], s.env())
    info = s.info(wizard)
    crops = []
    for step in range(1, 6):
        x, y, w, h = step_button(step)
        crops.append(subprocess.run(
            ["convert", shot, "-crop", f"{w}x{h}+{info['x'] + x}+{info['y'] + y}", "rgb:-"],
            capture_output=True, timeout=PATIENCE_S, check=True).stdout)
    return crops


def first_button_pixels(s, wizard):
    """The step buttons as the wizard first shows them, the baseline of the waits on the buttons;
    the picture they come from is kept as step-buttons-first.png in the work folder."""
    crops = button_pixels(s, wizard)
    shutil.copyfile(s.path("step-buttons.png"), s.path("step-buttons-first.png"))
    return crops


def upgrade_report(s):
    """The simulated controller's upgrade facts from its report (TESK_SIM_REPORT)."""
    try:
        with open(s.report_file, encoding="utf-8") as f:
            return json.load(f).get("upgrade") or {}
    except (FileNotFoundError, json.JSONDecodeError):
        return {}


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_image(path, size):
    data = bytes((i * 37 + 11) & 0xFF for i in range(size))
    with open(path, "wb") as f:
        f.write(data)
    return data


def close_wizard(s, wizard):
    """Escape in the wizard; waits until its window is gone."""
    s.activate(wizard)
    s.key("Escape")
    wait_until("the wizard to close", lambda: wizard not in wizard_windows(s))


def wizard_windows(s):
    out = run(["xdotool", "search", "--onlyvisible", "--name", "^Firmware Upgrade"], s.env(), check_rc=False)
    return [int(x) for x in out.split()]


def switch_to_local_file(s, wizard):
    """M in a wizard just opened on the server route: the title and the fourth step's button
    ("Load File") show the local file route."""
    before = button_pixels(s, wizard)
    s.activate(wizard)
    s.key("m")
    wait_for_title(s, wizard, "Firmware Upgrade [M]")
    wait_until('the fourth button to read "Load File"', lambda: button_pixels(s, wizard)[3] != before[3])


def open_offline_wizard(s, **env):
    """Starts the program and opens the wizard, switched with M to a local file in step 4; returns
    the main window, the wizard and its step buttons as shown then (only "Connect" enabled)."""
    window = s.launch(**env)
    s.activate(window)
    wizard = open_wizard(s, window)
    switch_to_local_file(s, wizard)
    return window, wizard, first_button_pixels(s, wizard)


def through_step4_with_file(s, wizard, image_path):
    """Steps 1 to 4, step 4 through the file chooser."""
    connect_and_erase(s, wizard)
    activate(s, wizard)
    s.click_to_open(wizard, step_button(4), FILE_CHOOSER)
    s.screenshot("step4-file-chooser")
    s.choose_file(FILE_CHOOSER, image_path)


def expect_upgraded(s, wizard, initial_buttons, image_path):
    """Step 5 ends with the success box, and the controller, back in ordinary mode, holds exactly
    the image."""
    logged = upgrade(s, wizard, initial_buttons)
    expect_success(s, wizard, initial_buttons, image_path, logged)


def expect_success(s, wizard, initial_buttons, image_path, logged):
    """Step 5, started after `logged` windows were logged, ends with the success box, and the
    controller, back in ordinary mode, holds exactly the image."""
    message = s.wait_for_message_box("Firmware Upgrade Success", since=logged, timeout=UPLOAD_S)
    check(message == "Your firmware has been upgraded!", f'the success box says "{message}"')
    s.screenshot("upgraded")
    confirm(s, s.wait_for_window("Firmware Upgrade Success"), "Firmware Upgrade Success")

    controller_holds(s, image_path)
    wait_until("only Connect enabled again", lambda: button_pixels(s, wizard) == initial_buttons)
    s.screenshot("wizard-back-at-start")


def controller_holds(s, image_path):
    """The simulated controller, back in ordinary mode, holds exactly the image and saw no fault."""
    report = wait_until("the controller back in ordinary mode",
                        lambda: (r := upgrade_report(s)).get("mode") == "ordinary" and r.get("resets") and r)
    with open(image_path, "rb") as f:
        image = f.read()
    padded = image + bytes(-len(image) % 512)  # the last packet is filled with zeros
    check(report["flashSize"] == len(padded) and report["flashHex"] == padded.hex(),
          f"the controller holds {report['flashSize']} bytes, not the image's {len(image)} in whole packets")
    check(report["faults"] == [], f"the controller saw faults: {report['faults']}")


def confirm(s, box, title):
    """Return in a message box (its default button), repeated if the key was lost while the box
    was taking the focus."""

    def press():
        s.activate(box)
        s.key("Return")

    s.repeat_until(f'the box "{title}" to close', press, lambda: box not in s.find_windows(title))

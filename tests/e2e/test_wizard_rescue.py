#!/usr/bin/env python3
"""A controller left in firmware upgrade mode by a stopped upgrade, taken to a working one by the
wizard. The upgrade is stopped during the write ("Stop" in the closing question); the simulated
controller, its flash erased, restarts in upgrade mode after the closing reset and again after it
is unplugged and plugged in. In the wizard opened anew, "Connect" on its upgrade port gives the
box "already in firmware upgrade mode", whose "Upgrade It Now" asks for the model (the editor's
comes preselected) and goes on at "Activate": the progress bar, the buttons and the title say so.
"Load File" with the demo image and "Upgrade" leave the controller holding the image byte for
byte, back in ordinary mode, and the editor's connection line shows it again."""

import os
import signal

import harness
import wizard_steps as w
from editor_layout import picker_connect
from harness import check, wait_until
from screen_area import pixels
from test_plug import CONNECTION_LINE, wait_for_dot

ALREADY_IN_UPGRADE_MODE = ("It looks like your device is already in firmware upgrade mode. \n"
                           "Please turn off and turn on the device and try again.")
MODEL_PICKER = "Choose Your Device Model"
PROGRESS_BAR = (40, 36, 434, 24)
BARE = (5, 485)  # the wizard's bottom left corner, where the pointer highlights nothing


def open_offline(s, window):
    """The wizard, switched with M to a local file in step 4."""
    wizard = w.open_wizard(s, window)
    w.switch_to_local_file(s, wizard)
    return wizard


def stop_during_write(s, window):
    """Starts an upgrade of a large image and stops it once a few packets are written; returns
    the step buttons as the wizard first showed them."""
    image_path = s.path("dravin_5_quib_3.0.bin")
    w.write_image(image_path, 63487)
    wizard = open_offline(s, window)
    initial_buttons = w.first_button_pixels(s, wizard)
    w.through_step4_with_file(s, wizard, image_path)
    w.upgrade(s, wizard, initial_buttons)
    wait_until("the upload under way", lambda: w.upgrade_report(s).get("packetsWritten", 0) >= 3)
    s.activate(wizard)
    s.key("Escape")
    box = s.wait_for_window(w.STOP_QUESTION)
    s.activate(box)
    s.key("s")
    wait_until("the wizard to close", lambda: wizard not in w.wizard_windows(s), timeout=10)
    return initial_buttons


def wait_for_controller(s, mode):
    return wait_until(f"the controller in {mode} mode", lambda: (r := w.upgrade_report(s)).get("mode") == mode and r)


def body(s):
    demo_image = os.path.join(s.work, "..", "..", "demo-firmware", "dravin_5_quib_1.2.bin")
    check(os.path.isfile(demo_image), f"no demo image at {demo_image}")
    window = s.launch()
    s.activate(window)
    present = wait_for_dot(s, window, True, "controller-present")

    initial_buttons = stop_during_write(s, window)
    report = wait_for_controller(s, "upgrade")
    check(report["erased"] and 0 < report["packetsWritten"] < 124, f"after the stop: {report}")
    s.screenshot("stopped-controller-in-upgrade-mode")

    os.kill(s.app.pid, signal.SIGUSR1)
    wait_for_controller(s, "absent")
    os.kill(s.app.pid, signal.SIGUSR2)
    report = wait_for_controller(s, "upgrade")
    check(report["erased"], f"plugged in again: {report}")
    wait_for_dot(s, window, False, "editor-sees-no-controller")

    s.activate(window)
    wizard = open_offline(s, window)
    empty_bar = pixels(s, wizard, PROGRESS_BAR, "progress", spot=BARE)
    logged = len(s.windows_logged())
    w.pick_first_port(s, wizard, 1)
    message = s.wait_for_message_box("Firmware Upgrade", since=logged)
    check(message == ALREADY_IN_UPGRADE_MODE, f'the box says "{message}"')
    box = s.wait_for_window("Firmware Upgrade")
    s.screenshot("already-in-upgrade-mode-box")
    s.repeat_until("the model picker", lambda: (s.activate(box), s.key("u")), lambda: s.find_windows(MODEL_PICKER))
    picker = s.wait_for_window(MODEL_PICKER)
    s.screenshot("model-picker")
    size = s.info(picker)
    s.repeat_until(f'the window "{MODEL_PICKER}" to close',
                   lambda: s.click_centre(picker, picker_connect(size["width"], size["height"])),
                   lambda: not s.find_windows(MODEL_PICKER))

    w.wait_for_title(s, wizard, "Firmware Upgrade: Dravin 5 Quib in firmware upgrade mode")
    at_activate = w.button_pixels(s, wizard)
    s.screenshot("wizard-at-activate")
    check(at_activate[2] != initial_buttons[2] and at_activate[3] == initial_buttons[3],
          "\"Activate\" is not the next step")
    check(at_activate[1] == initial_buttons[1], "\"Erase\" is enabled for a device in upgrade mode")
    check(pixels(s, wizard, PROGRESS_BAR, "progress", spot=BARE) != empty_bar, "the progress bar did not move")

    w.activate(s, wizard)
    s.click_to_open(wizard, w.step_button(4), w.FILE_CHOOSER)
    s.choose_file(w.FILE_CHOOSER, os.path.abspath(demo_image))
    w.expect_upgraded(s, wizard, initial_buttons, demo_image)
    w.close_wizard(s, wizard)

    report = wait_for_controller(s, "ordinary")
    check(not report["erased"], f"after the upgrade: {report}")
    back = wait_for_dot(s, window, True, "editor-sees-the-controller-again")
    differing = sum(1 for a, b in zip(back, present) if a != b)
    check(differing < len(present) // 100, f"the connection line reads unlike at start ({differing} bytes)")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_rescue", body)

#!/usr/bin/env python3
"""One upgrade at a time on the computer: while `tesk upgrade` (its simulator build, with a
controller of its own) upgrades a device, the wizard's "Erase" is refused with a box naming it and
sends nothing; the companion's upgrade ends byte for byte. Once it has ended, "Erase" goes
through, and closing the wizard brings its device back with the closing reset."""

import json
import os

import harness
import wizard_steps as w
from harness import check, wait_until


def tesk_report(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f).get("upgrade") or {}
    except (FileNotFoundError, json.JSONDecodeError):
        return {}


def log_text(s, name):
    try:
        with open(s.path(name + ".log"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def body(s):
    tesk_sim = os.path.join(os.path.dirname(s.program), "tesk_sim")
    image_path = s.path("dravin_5_quib_3.0.bin")
    image = w.write_image(image_path, 16384)
    report = s.path("tesk-report.json")

    window, wizard, _ = w.open_offline_wizard(s)
    w.pick_first_port(s, wizard, 1)
    w.wait_for_title(s, wizard, "Firmware Upgrade: Dravin 5 Quib")

    # The session's upgrade lock, the program's too: only the lock is shared.
    tesk = s.spawn([tesk_sim, "upgrade", image_path, "Dravin 5 Quib"], "tesk",
                   env=s.env(TESK_SIM_REPORT=report, TESK_SIM_ANSWER_DELAY_MS="300"))
    wait_until("tesk's upload under way", lambda: "Installing..." in log_text(s, "tesk"), timeout=30)

    logged = len(s.windows_logged())
    s.click_centre(wizard, w.step_button(2))
    message = s.wait_for_message_box("Firmware Upgrade", since=logged)
    check(f"(tesk upgrade, process {tesk.pid})" in message, f'the box says "{message}"')
    check(tesk.poll() is None, "tesk's upload ended before the box came")
    s.close_message_box("Firmware Upgrade", "erase-refused")
    check(w.upgrade_report(s).get("upgradeRequests", 0) == 0, "the wizard's request went out")

    check(s.wait_for_exit(tesk, "tesk's upgrade", timeout=120) == 0, f"tesk failed: {log_text(s, 'tesk')}")
    upgraded = tesk_report(report)
    padded = image + bytes(-len(image) % 512)
    check(upgraded.get("flashHex") == padded.hex(), "tesk's device does not hold the image")
    check(upgraded.get("faults") == [] and upgraded.get("resets") == 1, f"tesk's device: {upgraded}")

    s.click_centre(wizard, w.step_button(2))
    wait_until("the wizard's device in upgrade mode",
               lambda: w.upgrade_report(s).get("mode") == "upgrade", timeout=15)
    w.close_wizard(s, wizard)
    wait_until("the wizard's device back in ordinary mode",
               lambda: (r := w.upgrade_report(s)).get("mode") == "ordinary" and r.get("resets", 0) >= 1, timeout=15)
    check(s.app.poll() is None, "the program ended")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_beside_tesk", body)

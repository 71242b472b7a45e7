#!/usr/bin/env python3
"""Closing the wizard mid-upload with Escape: the wizard asks first, and once told to stop the upload
stops at once, no message box follows, the program keeps running, and after the closing reset the
simulated controller, its flash erased, restarts in firmware upgrade mode."""

import harness
import wizard_steps as w
from harness import check, wait_until


def body(s):
    image_path = s.path("dravin_5_quib_3.0.bin")
    w.write_image(image_path, 63487)

    window, wizard, initial_buttons = w.open_offline_wizard(s)
    w.through_step4_with_file(s, wizard, image_path)

    logged = w.upgrade(s, wizard, initial_buttons)
    wait_until("the upload under way", lambda: w.upgrade_report(s).get("packetsWritten", 0) >= 3)
    s.screenshot("mid-upload")
    s.activate(wizard)
    s.key("Escape")
    box = s.wait_for_window(w.STOP_QUESTION)
    s.screenshot("stop-question")
    s.activate(box)
    s.key("s")
    wait_until("the wizard to close", lambda: wizard not in w.wizard_windows(s), timeout=10)
    s.screenshot("wizard-closed")

    report = wait_until("the controller restarted in upgrade mode",
                        lambda: (r := w.upgrade_report(s)).get("mode") == "upgrade" and r.get("resets") and r)
    check(report["erased"], "the controller has firmware after a stopped write")
    check(report["packetsWritten"] < 124, "the upload ran to its end")
    check(s.app.poll() is None, "the program ended")
    boxes = [e for e in s.windows_logged()[logged:] if e.get("kind") == "messageBox"]
    check([e.get("title") for e in boxes] == [w.STOP_QUESTION],
          f"a message box other than the question came with the closing: {s.windows_logged()[logged:]}")

    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("wizard_close", body)

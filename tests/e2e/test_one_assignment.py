#!/usr/bin/env python3
"""What the editor shows, saves, restores and sends is one assignment. Three ways it could drift,
each seen by a user of an earlier release:

- a fresh map saved with "Save File" and loaded again with "Load File" sends the modulation wheel
  as before (CC 1), and the saved file says CC 1;
- the modulation wheel set to channel 3, the program quit and started again: "Send Data" sends
  channel 3, as the box showed before the restart;
- a loaded file whose sustain polarity is "by loosening" is sent with that polarity.
"""

import xml.etree.ElementTree as ElementTree

import harness
from editor_layout import CHANNEL_BOX, MOD_WHEEL, SAVE_FILE
from editor_steps import load, send
from harness import check

MOD_WHEEL_RECORD = 3
SUSTAIN_RECORD = 0


def save(s, window, path):
    s.activate(window)
    s.click_to_open(window, SAVE_FILE, "Save Mapping")
    s.choose_file("Save Mapping", path)
    harness.wait_until("the saved file", lambda: harness.os.path.exists(path))
    return {c.get("id"): c.attrib for c in ElementTree.parse(path).getroot().iter("control")}


def saved_then_loaded(s, window):
    before = send(s, window)["suExPiMo"][MOD_WHEEL_RECORD]
    check(before.startswith("0B B0 01"), f"a fresh start sends the wheel as CC 1 on channel 1: {before}")

    controls = save(s, window, s.path("fresh.tesk"))
    check(controls["5"].get("value") == "1", f"the saved file says what was sent: {controls['5']}")
    load(s, window, s.path("fresh.tesk"))
    after = send(s, window)["suExPiMo"][MOD_WHEEL_RECORD]
    check(after == before, f"the file loaded again sends what was sent before: {after}, was {before}")


def wheel_on_channel_3(s, window):
    s.activate(window)
    s.click_centre(window, MOD_WHEEL)
    s.choose_in_box(window, CHANNEL_BOX, 2)  # "1" -> "3"
    sent = send(s, window)["suExPiMo"][MOD_WHEEL_RECORD]
    check(sent.startswith("0B B2 01"), f"the wheel on channel 3: {sent}")
    return sent


def after_a_restart(s, window, sent):
    s.quit_with_escape(window)
    window = s.launch()
    s.screenshot("restarted")
    again = send(s, window)["suExPiMo"][MOD_WHEEL_RECORD]
    check(again == sent, f"after the restart the wheel is sent as before it: {again}, was {sent}")
    controls = save(s, window, s.path("restarted.tesk"))
    check(controls["5"].get("chan") == "3" and controls["5"].get("value") == "1",
          f"and saved as sent: {controls['5']}")
    return window


def sustain_by_loosening(s, window):
    path = s.path("loosening.tesk")
    root = ElementTree.parse(s.path("restarted.tesk")).getroot()
    sustain = next(c for c in root.iter("control") if c.get("id") == "2")
    sustain.set("sustain", "1")
    ElementTree.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)

    load(s, window, path)
    s.screenshot("loosening-loaded")
    sent = send(s, window)["suExPiMo"][SUSTAIN_RECORD]
    check(sent == "0B B0 40 7F 00 F0", f"the file's polarity is sent: {sent}")


def body(s):
    window = s.launch()
    saved_then_loaded(s, window)
    sent = wheel_on_channel_3(s, window)
    window = after_a_restart(s, window, sent)
    sustain_by_loosening(s, window)
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("one_assignment", body)

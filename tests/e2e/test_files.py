#!/usr/bin/env python3
"""Mapping files through JUCE's own file chooser: "Save File" writes the current map; "Load File"
of another mode's map makes it current and the next dump carries it; a file that is no mapping,
and hostile ones (200,000 nested elements, channel 99), give "Load Mapping" with "Could not load
mapping data" and leave the editor working."""

import xml.etree.ElementTree as ElementTree

import harness
from editor_layout import KEYBOARD, OCTAVE_BOX, SAVE_FILE
from editor_steps import load, send
from harness import check

HOSTILE_FILES = {
    "not-a-mapping.tesk": "this is not a mapping\n",
    "deeply-nested.tesk": '<?xml version="1.0" encoding="UTF-8"?>\n<map mode="Nuendo" name="Nuendo (MCP)">'
    + "<controls>" * 200000,
    "channel-99.tesk": None,  # made from the saved file below
}


def keyboard_of(path):
    root = ElementTree.parse(path).getroot()
    return root, next(c for c in root.iter("control") if c.get("id") == "1")


def body(s):
    window = s.launch()
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    s.choose_in_box(window, OCTAVE_BOX, 2)  # "0" -> "+2"

    saved = s.path("saved.tesk")
    s.click_to_open(window, SAVE_FILE, "Save Mapping")
    s.choose_file("Save Mapping", saved)
    harness.wait_until("the saved file", lambda: harness.os.path.exists(saved))
    root, keyboard = keyboard_of(saved)
    check(root.tag == "map" and root.get("mode") == "Nuendo", f"saved map {root.tag} {root.attrib}")
    check(keyboard.get("octave") == "10", f"saved keyboard {keyboard.attrib}")

    # The same map as Logic Pro's, keyboard on channel 5: loading it makes Logic current.
    root.set("mode", "Logic")
    keyboard.set("chan", "5")
    logic = s.path("logic.tesk")
    ElementTree.ElementTree(root).write(logic, encoding="UTF-8", xml_declaration=True)
    load(s, window, logic)
    s.screenshot("logic-loaded")
    dump = send(s, window)
    check(dump["modeIndex"] == 3 and dump["piano"] == "94 0A 08 00 F0",
          f"after loading Logic: mode index {dump['modeIndex']}, keyboard {dump['piano']}")

    keyboard.set("chan", "99")
    HOSTILE_FILES["channel-99.tesk"] = ElementTree.tostring(root, encoding="unicode")
    for name, text in HOSTILE_FILES.items():
        with open(s.path(name), "w", encoding="utf-8") as f:
            f.write(text)
        logged = len(s.windows_logged())
        load(s, window, s.path(name))
        message = s.wait_for_message_box("Load Mapping", since=logged)
        check(message == "Could not load mapping data", f'{name}: "Load Mapping" says "{message}"')
        s.screenshot("refused-" + name.replace(".tesk", ""))
        s.close_message_box("Load Mapping")

    dump = send(s, window)
    check(dump["modeIndex"] == 3 and dump["piano"] == "94 0A 08 00 F0",
          f"the refused files changed the mapping: mode index {dump['modeIndex']}, keyboard {dump['piano']}")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("files", body)

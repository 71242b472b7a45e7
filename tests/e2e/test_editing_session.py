#!/usr/bin/env python3
"""A whole editing session: "Connect" through the device picker; every control of the panel
selected and a value chosen in each of its enabled boxes, each control on a channel of its own;
the model box set to "Dravin 8Quib"; "Send Data" before and after; "Save File" of the factory map
and of the edited one; "Load File" of both; "Firmware Upgrade" opened and closed; the about box by
F1 and by the maker logo; then Escape. The dumps carry every choice byte for byte, the saved file
holds them as attributes, loading the factory file brings the record back, and the settings keep
the edited map that was loaded last."""

import os
import xml.etree.ElementTree as ElementTree

import harness
import settings_file
import wizard_steps
from editor_layout import (CHANNEL_BOX, CONNECT, EXPRESSION_INPUT, KEYBOARD, KNOB_LOWER, KNOB_UPPER, MAKER_LOGO,
                           MOD_WHEEL, MODEL_BOX, OCTAVE_BOX, PITCH_WHEEL, SAVE_FILE, SUS_BOX, SUSTAIN_INPUT, TYPE_BOX,
                           picker_connect)
from harness import check
from test_files import load
from test_send import PICKER_TITLE, send_and_expect_done
from test_window import open_and_close_about

VALUE_BOX = OCTAVE_BOX  # the keyboard's octave, every other control's message value

# Per control: where it sits, the boxes chosen in (steps down from the factory selection) and the
# attributes the choices give. Every control starts on channel 1.
EDITS = [
    (1, "keyboard", KEYBOARD, [(TYPE_BOX, 2), (CHANNEL_BOX, 3), (VALUE_BOX, 1), (SUS_BOX, 2)],
     {"chan": "4", "curve": "2", "octave": "9", "transposition": "10"}),
    (2, "sustain-input", SUSTAIN_INPUT, [(CHANNEL_BOX, 1), (VALUE_BOX, 2), (SUS_BOX, 1)],
     {"chan": "2", "value": "66", "sustain": "1"}),
    (3, "expression-input", EXPRESSION_INPUT, [(CHANNEL_BOX, 4), (VALUE_BOX, 3)], {"chan": "5", "value": "14"}),
    (4, "pitch-wheel", PITCH_WHEEL, [(CHANNEL_BOX, 5)], {"chan": "6"}),
    (5, "mod-wheel", MOD_WHEEL, [(CHANNEL_BOX, 6), (VALUE_BOX, 5)], {"chan": "7", "value": "6"}),
    (6, "knob-upper", KNOB_UPPER, [(CHANNEL_BOX, 7), (VALUE_BOX, 4)], {"chan": "8", "value": "11"}),
    (7, "knob-lower", KNOB_LOWER, [(CHANNEL_BOX, 8), (VALUE_BOX, 6)], {"chan": "9", "value": "16"}),
]

FACTORY_RECORD = {
    "piano": "90 08 08 00 F0",
    "suExPiMo": ["0B B0 40 00 7F F0", "0B B0 0B 00 7F F0", "0E E0 01 00 00", "0B B0 01 00 00"],
    "ud": ["0B B0 07 40 00", "0B B0 0A 40 00"],
}
EDITED_RECORD = {
    "piano": "93 09 0A 02 F0",
    "suExPiMo": ["0B B1 42 7F 00 F0", "0B B4 0E 00 7F F0", "0E E5 01 00 00", "0B B6 06 00 00"],
    "ud": ["0B B7 0B 40 00", "0B B8 10 40 00"],
}
PRODUCT_8QUIB = 145


def check_record(dump, expected, when):
    for field, value in expected.items():
        got = dump[field] if field == "piano" else dump[field][:len(value)]
        check(got == value, f"{when}: {field} is {got}, not {value}")
    check(dump["faults"] == [] and dump["dataMessages"] == 37, f"{when}: malformed dump {dump}")


def controls_of(root):
    return {int(c.get("id")): dict(c.attrib) for c in root.iter("control")}


def save(s, window, path):
    s.activate(window)
    s.click_to_open(window, SAVE_FILE, "Save Mapping")
    s.choose_file("Save Mapping", path)
    harness.wait_until(f"the saved file {path}", lambda: os.path.exists(path))
    return ElementTree.parse(path).getroot()


def connect(s, window):
    picker = s.click_to_open(window, CONNECT, PICKER_TITLE)
    s.screenshot("device-picker")
    size = s.info(picker)
    s.click_centre(picker, picker_connect(size["width"], size["height"]))
    s.wait_until_gone(PICKER_TITLE)
    s.activate(window)


def edit_every_control(s, window):
    for _, name, control, boxes, _ in EDITS:
        s.click_centre(window, control)
        for box, steps in boxes:
            s.choose_in_box(window, box, steps)
        s.screenshot("edited-" + name)
    s.choose_in_box(window, MODEL_BOX, 2)  # "Dravin 5Quib" -> "Dravin 8Quib"
    s.screenshot("model-8quib")


def firmware_upgrade_opened_and_closed(s, window):
    wizard = wizard_steps.open_wizard(s, window)
    s.screenshot("wizard")
    wizard_steps.close_wizard(s, wizard)
    s.activate(window)


def body(s):
    window = s.launch()
    s.activate(window)
    connect(s, window)

    factory = send_and_expect_done(s, window, 0)
    check_record(factory, FACTORY_RECORD, "before editing")
    factory_file = s.path("factory.tesk")
    check(controls_of(save(s, window, factory_file))[1]["chan"] == "1", "the factory map's keyboard is not on 1")

    edit_every_control(s, window)
    edited = send_and_expect_done(s, window, 1)
    check_record(edited, EDITED_RECORD, "after editing")
    check(edited["productId"] == PRODUCT_8QUIB and edited["modeIndex"] == factory["modeIndex"],
          f"edited dump for product {edited['productId']}, mode index {edited['modeIndex']}")

    edited_file = s.path("edited.tesk")
    saved = controls_of(save(s, window, edited_file))
    for cid, name, _, _, attributes in EDITS:
        got = {k: saved[cid].get(k) for k in attributes}
        check(got == attributes, f"saved {name}: {got}, not {attributes}")

    # Loading a file rewrites the record from its attributes: the factory file puts every control
    # back on channel 1, the edited file brings back every byte of the edit.
    load(s, window, factory_file)
    reloaded = send_and_expect_done(s, window, 2)
    statuses = [reloaded["piano"].split()[0]] + [r.split()[1] for r in reloaded["suExPiMo"] + reloaded["ud"][:2]]
    check(all(b[1] == "0" for b in statuses), f"after loading the factory file the channels are {statuses}")
    load(s, window, edited_file)
    s.screenshot("edited-file-loaded")
    check_record(send_and_expect_done(s, window, 3), EDITED_RECORD, "after loading the edited file")

    firmware_upgrade_opened_and_closed(s, window)
    s.click_centre(window, KEYBOARD)
    open_and_close_about(s, window, lambda: s.key("F1"), "about-from-F1")
    open_and_close_about(s, window, lambda: s.click_centre(window, MAKER_LOGO), "about-from-logo")
    s.quit_with_escape(window)

    modes = settings_file.read_modes(s.settings_file())
    check(modes.get("current") == "Nuendo" and modes.get("pid") == str(PRODUCT_8QUIB),
          f"settings: current {modes.get('current')}, product id {modes.get('pid')}")
    for cid, name, _, _, attributes in EDITS:
        kept = settings_file.control(modes, "Nuendo", cid)
        got = {k: kept.get(k) for k in ("chan", "value")}
        want = {k: saved[cid].get(k) for k in ("chan", "value")}
        check(got == want, f"settings keep {name} as {got}, not as saved {want}")


if __name__ == "__main__":
    harness.main("editing_session", body)

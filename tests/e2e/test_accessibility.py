#!/usr/bin/env python3
"""The program on the accessibility bus (AT-SPI), read and driven by an accessibility client
alone, with no coordinates and no keys except where the keyboard is what is tested.

The tree: the application is listed by name; its frame holds the model box, the seven controls of
the device picture, the attribute boxes named by their labels, the buttons, the connection line
with its description and the line of what the controller sends. A whole edit: the modulation
wheel is chosen, given a message and channel 2 through the selection interface, and "Send Data"
is pressed: the simulated controller receives it. Events: the focus follows Tab; playing the
controller changes the heard line's text and unplugging it the connection line's description, and
both say so. Keys: a key a client takes from the registry (as a screen reader takes its commands)
does not reach the program. Lifetime: a client holding an
object of a message box that has closed gets errors and the program goes on."""

import json
import os
import signal
import subprocess
import sys

import harness
from atspi_view import (events, flatten, focus_after_key, frame_of, named, one, start_listener, unknown_roles,
                        wait_for_event)
from harness import APP_NAME, ATSPI_CLIENT, ATSPI_PYTHON, check

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import play_pipe  # noqa: E402

SEVEN_CONTROLS = ["Keyboard", "Sustain pedal input", "Expression pedal input", "Pitch wheel", "Modulation wheel",
                  "Knob, upper half", "Knob, lower half"]
ATTRIBUTE_BOXES = ["Control mode", "Message", "Channel", "Message type", "Sustain"]
BUTTONS = ["Send Data", "Connect"]


def check_tree(s):
    tree = s.wait_for_accessible_application()
    check(tree["name"] == APP_NAME and tree["role"] == "application", f"the application is {tree['name']!r}")
    frame = frame_of(tree)
    one(frame, "Model", "combo box")
    for name in SEVEN_CONTROLS:
        check(named(frame, name), f"no control {name!r} in {[e['name'] for e in flatten(frame)]}")
    for name in ATTRIBUTE_BOXES:
        one(frame, name, "combo box")
    for name in BUTTONS:
        button = one(frame, name, "push button")
        check("click" in button["actions"], f"{name!r} cannot be pressed: {button['actions']}")
    line = one(frame, "Controller", "label")
    check(line["description"].endswith("is connected."), f"the connection line says {line['description']!r}")
    heard = one(frame, "Heard from the controller", "label")
    check("Text" in heard["interfaces"], "the heard line has no text")
    check(not unknown_roles(tree), f"objects of no known role: {unknown_roles(tree)}")
    return frame


def send_by_atspi(s):
    s.atspi("do", APP_NAME, "Send Data", "push button", "click")
    dumps = s.wait_for_dumps(1)
    box = harness.wait_until('the box "Send Mapping" on the bus',
                             lambda: [c for c in s.atspi_tree()["children"] if c["name"] == "Send Mapping"])
    check(box[0]["role"] == "dialog", f'"Send Mapping" is a {box[0]["role"]}')
    return dumps[-1]


def body(s):
    window = s.launch(TESK_SIM_PLAY=s.path("play.pipe"))
    frame = check_tree(s)

    start_listener(s)

    # The whole edit through the bus.
    wheel = named(frame, "Modulation wheel")[0]
    check("checkable" in wheel["states"], f"the modulation wheel is not read as chosen or not: {wheel['states']}")
    s.atspi("do", APP_NAME, "Modulation wheel", wheel["role"], "click")
    harness.wait_until("the modulation wheel to be chosen",
                       lambda: "checked" in named(frame_of(s.atspi_tree()), "Modulation wheel")[0]["states"])
    message_items = [c["name"] for c in one(s.atspi_tree(), "Message", "combo box")["children"]]
    cc74 = next((i for i, name in enumerate(message_items) if "74" in name), None)
    check(cc74 is not None, f"the message box offers no CC 74: {message_items}")
    s.atspi("select", APP_NAME, "Message", str(cc74))
    s.atspi("select", APP_NAME, "Channel", "1")
    harness.wait_until("the channel box to read 2",
                       lambda: [c for c in one(s.atspi_tree(), "Channel", "combo box")["children"]
                                if c["name"] == "2" and "selected" in c["states"]])
    s.screenshot("modulation-wheel-cc74-channel-2")
    dump = send_by_atspi(s)
    print("mod wheel record:", dump["suExPiMo"][3], "message items:", message_items[cc74])

    # Lifetime: hold the message box's button, close the box, then call the held object.
    holder = subprocess.Popen([ATSPI_PYTHON, ATSPI_CLIENT, "hold", APP_NAME, "OK", "push button",
                               s.path("held.json")], env=s.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    s.processes.append(holder)
    check(holder.stdout.readline().strip() == "holding", "the client found no OK button to hold")
    s.atspi("do", APP_NAME, "OK", "push button", "click")
    s.wait_until_gone("Send Mapping")
    holder.communicate("closed\n", timeout=harness.PATIENCE_S)
    with open(s.path("held.json"), encoding="utf-8") as f:
        held = json.load(f)
    check(all("error" in outcome for outcome in held.values()), f"calls on the closed box answered {held}")
    check(s.app.poll() is None, "the program ended after calls on a closed box")
    check(frame_of(s.atspi_tree()), "the program's tree is gone")

    # Focus follows Tab.
    s.activate(window)
    first = focus_after_key(s, "Tab")
    second = focus_after_key(s, "Tab")
    check(first != second, f"Tab left the focus on {first!r}")

    # A key that an assistive tool takes, as a screen reader takes its commands, does not reach the
    # program: "r" resets the current map, which gives the modulation wheel its channel 1 back.
    def channel():
        box = one(frame_of(s.atspi_tree()), "Channel", "combo box")
        return next((c["name"] for c in box["children"] if "selected" in c["states"]), None)

    taken = s.path("taken.jsonl")
    taker = s.spawn([ATSPI_PYTHON, ATSPI_CLIENT, "take", "r", taken], "taker")
    harness.wait_until("the key taker", lambda: os.path.exists(taken) or taker.poll() is not None)
    check(taker.poll() is None, "the key taker ended")
    s.key("r")
    harness.wait_until("the taker to take r", lambda: '"pressed": false' in open(taken, encoding="utf-8").read())
    check(channel() == "2", f"a key the taker took reset the map (channel {channel()})")
    taker.terminate()
    taker.wait(timeout=harness.PATIENCE_S)
    s.key("r")
    harness.wait_until("r to reset the map", lambda: channel() == "1")

    # Playing the controller changes the heard line's text and says so.
    since = len(events(s))
    play_pipe.play(s.path("play.pipe"), "mod 100")
    heard = wait_for_event(s, "the heard line's text to change",
                           lambda e: e["type"].startswith("object:text-changed")
                           and e["name"] == "Heard from the controller", since)
    text = one(frame_of(s.atspi_tree()), "Heard from the controller", "label")["text"]
    check("value 100" in text, f"the heard line says {text!r}")
    print("text event:", heard)

    # Unplugging the controller changes the connection line's description.
    since = len(events(s))
    os.kill(s.app.pid, signal.SIGUSR1)
    change = wait_for_event(s, "the connection line's new description",
                            lambda e: e["type"] == "object:property-change:accessible-description"
                            and e["name"] == "Controller", since)
    line = one(frame_of(s.atspi_tree()), "Controller", "label")
    check(line["description"].endswith("is not connected."), f"unplugged, the line says {line['description']!r}")
    print("description event:", change)

    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("accessibility", body, accessibility=True)

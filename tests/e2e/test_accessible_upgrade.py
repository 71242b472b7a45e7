#!/usr/bin/env python3
"""A whole firmware upgrade through the accessibility bus alone, with no coordinates and no keys:
"Firmware Upgrade" in the editor, the hub warning's button, then in the wizard each step's button
and the pickers' "Select", against the simulated controller and a loopback firmware server. Step by
step the client reads the wizard's heading and its bar's value; the bar's changes arrive as value
events, and the controller ends up holding exactly the image the server offered. Then a client
holding a button of the wizard while the wizard closes (Escape) gets errors, and the program goes on
(also as a leak run in the sanitizer build)."""

import json
import subprocess

import harness
import wizard_steps as w
from atspi_view import events, flatten, named, start_listener, unknown_roles
from harness import APP_NAME, ATSPI_CLIENT, ATSPI_PYTHON, MAIN_TITLE, check

SUCCESS = "Firmware Upgrade Success"


def windows(s):
    return {c["name"]: c for c in s.atspi_tree()["children"]}


def press(s, name, window):
    s.atspi("do", APP_NAME, name, "push button", "click", window)


def press_to_open(s, name, window, title):
    """Presses `name` until the window `title` is on the bus: the wizard drops presses during its
    pauses, as it drops clicks."""
    s.repeat_until(f"the window {title!r} after {name!r}", lambda: press(s, name, window),
                   lambda: title in windows(s))


def wizard(s):
    """The wizard as the bus shows it; its title changes once a controller is connected."""
    found = [c for c in s.atspi_tree()["children"]
             if c["name"].startswith(w.WIZARD) and c["name"] not in (w.HUB_WARNING, SUCCESS)]
    check(len(found) == 1, f"{len(found)} wizards on the bus")
    return found[0]


def bar_value(s):
    bars = [e for e in flatten(wizard(s)) if e["role"] == "progress bar"]
    check(len(bars) == 1 and bars[0]["name"] == "Upgrade Progress", f"the wizard's bars: {bars}")
    return bars[0]["value"]


def step(s, name, to_value, picker=None, confirm="Select"):
    """Presses the wizard's button `name` (and the button `confirm` of the picker it opens); waits
    until the bar reads `to_value`."""
    title = wizard(s)["name"]
    if picker:
        press_to_open(s, name, title, picker)
        press(s, confirm, picker)
    else:
        press(s, name, title)
    harness.wait_until(f"the bar at {to_value:.0%} after {name!r}", lambda: bar_value(s) >= to_value - 1e-6)
    check(not unknown_roles(wizard(s)), f"objects of no known role in the wizard: {unknown_roles(wizard(s))}")
    print(f"{name}: {wizard(s)['name']!r}, bar {bar_value(s):.0%}")


def body(s):
    base, image_path = w.serve_firmware(s)
    s.launch(TESK_FIRMWARE_SERVER=base)
    s.wait_for_accessible_application()
    start_listener(s)

    press_to_open(s, "Firmware Upgrade", MAIN_TITLE, w.HUB_WARNING)
    press(s, "OK", w.HUB_WARNING)
    harness.wait_until("the wizard on the bus", lambda: w.WIZARD in windows(s))
    heading = named(wizard(s), "Upgrade Progress", "label")
    check(heading and heading[0]["text"] == "Upgrade Progress", f"the wizard's heading: {heading}")
    check(bar_value(s) == 0, f"the bar starts at {bar_value(s)}")
    erase = named(wizard(s), "Erase", "push button")
    check(erase and "enabled" not in erase[0]["states"], f"the wizard's Erase before step 1: {erase}")

    step(s, "Connect", 0.2, w.DEVICE_PICKER)
    harness.wait_until("the wizard to name the controller",
                       lambda: wizard(s)["name"] == "Firmware Upgrade: Dravin 5 Quib")
    step(s, "Erase", 0.4)
    step(s, "Activate", 0.6, w.DEVICE_PICKER)
    step(s, "Select Version", 0.8, w.VERSION_PICKER, "Load")
    since = len(events(s))
    press(s, "Upgrade", wizard(s)["name"])
    box = harness.wait_until("the success box on the bus", lambda: windows(s).get(SUCCESS), timeout=w.UPLOAD_S)
    said = [e.get("text", "") for e in flatten(box) if e["role"] == "label"]
    check(any("Your firmware has been upgraded!" in text for text in said), f"the success box says {said}")
    check(round(bar_value(s), 2) == 1, f"behind the success box the bar reads {bar_value(s)}")
    press(s, "OK", SUCCESS)
    w.controller_holds(s, image_path)
    values = [e["any_data"] for e in events(s)[since:]
              if e["type"] == "object:property-change:accessible-value" and e["role"] == "progress bar"]
    check(len(values) >= 2, f"the bar sent {values} as values during the upload")
    print("bar values sent during the upload:", values)

    # Lifetime: a client holding a button of the wizard while the wizard closes gets errors.
    holder = subprocess.Popen([ATSPI_PYTHON, ATSPI_CLIENT, "hold", APP_NAME, "Upgrade", "push button",
                               s.path("held.json")], env=s.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    s.processes.append(holder)
    check(holder.stdout.readline().strip() == "holding", "the client found no Upgrade button to hold")
    w.close_wizard(s, w.wizard_windows(s)[0])
    holder.communicate("closed\n", timeout=harness.PATIENCE_S)
    with open(s.path("held.json"), encoding="utf-8") as f:
        held = json.load(f)
    check(all("error" in outcome for outcome in held.values()), f"calls on the closed wizard answered {held}")
    check(s.app.poll() is None, "the program ended after calls on the closed wizard")


if __name__ == "__main__":
    harness.main("accessible_upgrade", body, accessibility=True)

#!/usr/bin/python3
"""An accessibility client for the on-screen tests, on Debian's python3-pyatspi (run with the
system's Python, which has it). It speaks to the program only over the accessibility bus.

  atspi_client.py tree APP               the application's objects as JSON, depth first
  atspi_client.py do APP NAME ROLE ACTION [WINDOW]
                                         does the named action of the first such object (in the
                                         window of that title, if given)
  atspi_client.py select APP NAME INDEX  selects the child at INDEX of the named combo box
  atspi_client.py listen OUT             writes each event it hears to OUT, one JSON line each,
                                         until ended
  atspi_client.py hold APP NAME ROLE OUT holds the object, and after the window closes (a line
                                         on standard input) writes what its calls return to OUT
  atspi_client.py take KEY OUT           takes every press and release of the key (by its keysym
                                         name) from the program, as a screen reader takes its
                                         commands, and writes each to OUT, until ended

Objects are found by name and role name; a missing one, or a call that fails, ends the client
with a message and code 1.
"""

import json
import sys

import pyatspi
from gi.repository import Atspi

MAX_DEPTH = 12


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    sys.exit(f"no application named {name!r} on the bus")


def describe(acc, depth=0):
    entry = {
        "name": acc.name,
        "role": acc.getRoleName(),
        "description": acc.description,
        "states": sorted(Atspi.StateType(int(s)).value_nick for s in acc.getState().getStates()),
        "interfaces": list(acc.get_interfaces()),
        "children": [],
    }
    if "Text" in entry["interfaces"]:
        entry["text"] = acc.queryText().getText(0, -1)
    if "Action" in entry["interfaces"]:
        action = acc.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    if "Value" in entry["interfaces"]:
        entry["value"] = acc.queryValue().currentValue
    if depth < MAX_DEPTH:
        entry["children"] = [describe(child, depth + 1) for child in acc if child is not None]
    return entry


def find(root, name, role):
    found = pyatspi.findDescendant(root, lambda a: a.name == name and a.getRoleName() == role)
    if found is None:
        sys.exit(f"no {role} named {name!r}")
    return found


def window(app, title):
    for child in app:
        if child is not None and child.name == title:
            return child
    sys.exit(f"no window titled {title!r}")


def do(app, name, role, action_name):
    acc = find(app, name, role)
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == action_name:
            if not action.doAction(i):
                sys.exit(f"the {role} {name!r} refused {action_name}")
            return
    sys.exit(f"the {role} {name!r} has no action {action_name}")


def select(app, name, index):
    box = find(app, name, "combo box")
    if not box.querySelection().selectChild(index):
        sys.exit(f"the combo box {name!r} refused to select child {index}")


def listen(out):
    def heard(event):
        source = event.source
        with open(out, "a", encoding="utf-8") as f:
            f.write(json.dumps({"type": str(event.type), "detail1": event.detail1,
                                "any_data": event.any_data if isinstance(event.any_data, (str, int, float)) else None,
                                "role": source.getRoleName() if source is not None else None,
                                "name": source.name if source is not None else None}) + "\n")

    for kind in ("object:state-changed:focused", "object:property-change:accessible-description",
                 "object:property-change:accessible-name", "object:property-change:accessible-value",
                 "object:text-changed", "window:create",
                 "window:destroy", "window:activate"):
        pyatspi.Registry.registerEventListener(heard, kind)
    with open(out, "a", encoding="utf-8") as f:
        f.write(json.dumps({"type": "listening"}) + "\n")
    pyatspi.Registry.start()


def take(key, out):
    def heard(event):
        if event.event_string != key:
            return False
        with open(out, "a", encoding="utf-8") as f:
            f.write(json.dumps({"key": event.event_string, "pressed": event.type == pyatspi.KEY_PRESSED_EVENT}) + "\n")
        return True

    pyatspi.Registry.registerKeystrokeListener(heard, mask=pyatspi.allModifiers(),
                                               kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                               synchronous=True, preemptive=True)
    with open(out, "a", encoding="utf-8") as f:
        f.write(json.dumps({"listening": True}) + "\n")
    pyatspi.Registry.start()


def hold(app, name, role, out):
    acc = find(app, name, role)
    print("holding", flush=True)
    sys.stdin.readline()
    outcome = {}
    # Calls whose answers the client library never keeps and whose errors it passes on: each goes to
    # the program. (pyatspi turns a failed GetAttributes into an empty list, so it cannot tell.)
    for what, call in (("extents", lambda: acc.queryComponent().getExtents(0)),
                       ("contains", lambda: acc.queryComponent().contains(0, 0, 0)),
                       ("press", lambda: acc.queryAction().doAction(0))):
        try:
            outcome[what] = {"value": str(call())}
        except Exception as failure:  # the error the program sent back, as pyatspi reports it
            outcome[what] = {"error": str(failure)}
    with open(out, "w", encoding="utf-8") as f:
        json.dump(outcome, f)


def main(args):
    command = args[0]
    if command == "tree":
        print(json.dumps(describe(application(args[1]))))
    elif command == "do":
        app = application(args[1])
        do(window(app, args[5]) if len(args) > 5 else app, args[2], args[3], args[4])
    elif command == "select":
        select(application(args[1]), args[2], int(args[3]))
    elif command == "listen":
        listen(args[1])
    elif command == "hold":
        hold(application(args[1]), args[2], args[3], args[4])
    elif command == "take":
        take(args[1], args[2])
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv[1:])

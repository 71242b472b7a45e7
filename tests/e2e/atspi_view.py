"""What the accessibility client sees of the program: objects of its tree by name and role, and the
events a listener (atspi_client.py listen) wrote, waited for within the harness's bounds."""

import json

import harness
from harness import ATSPI_CLIENT, ATSPI_PYTHON, MAIN_TITLE, check

EVENTS_FILE = "events.jsonl"


def flatten(entry):
    yield entry
    for child in entry["children"]:
        yield from flatten(child)


def unknown_roles(tree):
    """What on the bus has no role a screen reader knows: (name, parent's name) of each."""
    found = []

    def walk(entry, parent):
        if entry["role"] == "unknown":
            found.append((entry["name"], parent))
        for child in entry["children"]:
            walk(child, entry["name"])

    walk(tree, None)
    return found


def named(tree, name, role=None):
    return [e for e in flatten(tree) if e["name"] == name and (role is None or e["role"] == role)]


def one(tree, name, role):
    found = named(tree, name, role)
    check(len(found) == 1, f"{len(found)} objects named {name!r} with the role {role}")
    return found[0]


def window_of(tree, title, role="frame"):
    windows = [c for c in tree["children"] if c["name"] == title]
    check(len(windows) == 1 and windows[0]["role"] == role,
          f"the windows {[(c['name'], c['role']) for c in tree['children']]} hold no {role} {title!r}")
    return windows[0]


def frame_of(tree):
    return window_of(tree, MAIN_TITLE)


def start_listener(s):
    """Starts a client that writes every event it hears to the test's events file."""
    listener = s.spawn([ATSPI_PYTHON, ATSPI_CLIENT, "listen", s.path(EVENTS_FILE)], "listener")
    harness.wait_until("the listener", lambda: events(s) or listener.poll() is not None)
    check(listener.poll() is None, "the listener ended")
    return listener


def events(s):
    try:
        with open(s.path(EVENTS_FILE), encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def wait_for_event(s, what, match, since):
    return harness.wait_until(what, lambda: next((e for e in events(s)[since:] if match(e)), None))


def is_focus(event):
    return event["type"] == "object:state-changed:focused" and event["detail1"] == 1


def focus_after_key(s, *keys):
    """Presses the keys and returns the name of the object that took the focus after them."""
    since = len(events(s))
    s.key(*keys)
    return wait_for_event(s, f"a focus event after {' '.join(keys)}", is_focus, since)["name"]

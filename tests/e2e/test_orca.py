#!/usr/bin/env python3
"""Orca, Debian's screen reader, reads the editor: with Orca running (it switches accessibility on
by itself, as on a desktop) and logging what it would say (--debug-file), Tab moves the focus
through the editor and, Tab by Tab, Orca's log speaks the name of what got the focus (the focus
changes come from the accessibility bus; Orca writes its log line by line here, see
orca_log/sitecustomize.py). Orca hears the program's keys (the program offers them to the
accessibility registry, as toolkits do), so it echoes them and says "selected" when Space chooses a
control of the picture, which it reads as a radio button. The transcript is kept beside the
screenshots (orca-speech.txt)."""

import os
import re

import harness
from atspi_view import focus_after_key, frame_of, named, start_listener
from harness import check, run

LINE_LOG_SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_log")
SPEECH = re.compile(r"SPEECH OUTPUT: '([^']*)'")


def spoken(s):
    try:
        with open(s.path("orca.out"), encoding="utf-8", errors="replace") as f:
            return SPEECH.findall(f.read())
    except FileNotFoundError:
        return []


def focus_listeners(s):
    """How many listeners for focus changes the accessibility registry has."""
    address = run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                   "--method", "org.a11y.Bus.GetAddress"], s.env()).strip().strip("(),'")
    registered = run(["gdbus", "call", "--address", address, "--dest", "org.a11y.atspi.Registry", "--object-path",
                      "/org/a11y/atspi/registry", "--method", "org.a11y.atspi.Registry.GetRegisteredEvents"],
                     s.env())
    return registered.count("Focus")


def body(s):
    window = s.launch()
    os.makedirs(s.path("orca-prefs"))
    log = s.path("orca.out")
    s.spawn(["orca", "-u", s.path("orca-prefs"), f"--debug-file={log}", "-d", "speech"], "orca",
            env=s.env(PYTHONPATH=LINE_LOG_SITE, ORCA_LINE_LOG=log))
    s.wait_for_accessible_application()
    harness.wait_until("Orca to listen for focus changes", lambda: focus_listeners(s) > 0, timeout=harness.START_S)
    start_listener(s)
    s.activate(window)
    try:
        for _ in range(6):
            before = len(spoken(s))
            name = focus_after_key(s, "Tab")
            harness.wait_until(f"Orca to say {name!r}", lambda: any(name in p for p in spoken(s)[before:]))
        # Orca hears the keys pressed in the program's window (it echoes each key by default).
        check(spoken(s).count("tab ") >= 6, "Orca did not hear the Tab keys")

        # A control of the picture is one of a group, chosen with Space.
        harness.wait_until("Tab to reach the modulation wheel", lambda: focus_after_key(s, "Tab") == "Modulation wheel")
        harness.wait_until("Orca to read the modulation wheel as not chosen",
                           lambda: "not selected radio button" in spoken(s)[-2:])
        before = len(spoken(s))
        s.key("space")
        harness.wait_until("Orca to say the modulation wheel is chosen", lambda: "selected" in spoken(s)[before:])
        check("checked" in named(frame_of(s.atspi_tree()), "Modulation wheel")[0]["states"],
              "the modulation wheel is not chosen")
        # Orca drops a focus event that a newer one follows closely, and says nothing when the focus
        # comes back to what it last read: the wheel is read again only after Orca read the control
        # Shift+Tab went to.
        before = len(spoken(s))
        name = focus_after_key(s, "shift+Tab")
        harness.wait_until(f"Orca to say {name!r}", lambda: any(name in p for p in spoken(s)[before:]))
        before = len(spoken(s))
        check(focus_after_key(s, "Tab") == "Modulation wheel", "Tab did not go back to the modulation wheel")
        harness.wait_until("Orca to read the modulation wheel as chosen",
                           lambda: "selected radio button" in spoken(s)[before:])
    finally:
        with open(os.path.join(s.shots, "orca-speech.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(spoken(s)) + "\n")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("orca", body, accessibility=True, switched_on=False, programs=("orca",))

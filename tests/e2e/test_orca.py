#!/usr/bin/env python3
"""Orca, Debian's screen reader, reads the editor: with Orca running (it switches accessibility on
by itself, as on a desktop) and logging what it would say (--debug-file), Tab moves the focus
through the editor and Orca's log speaks the names of what gets the focus. The transcript is kept
beside the screenshots (orca-speech.txt)."""

import os
import re

import harness
from harness import check

# Names of the editor's controls; Tab reaches some of them first.
OUR_NAMES = ("Model", "Control mode", "Message", "Channel", "Message type", "Sustain", "Send Data", "Connect",
             "Keyboard", "Modulation wheel", "Pitch wheel", "Load File", "Save File")
SPEECH = re.compile(r"SPEECH OUTPUT: '([^']*)'")


def spoken(s):
    try:
        with open(s.path("orca.out"), encoding="utf-8", errors="replace") as f:
            return SPEECH.findall(f.read())
    except FileNotFoundError:
        return []


def body(s):
    window = s.launch()
    os.makedirs(s.path("orca-prefs"))
    s.spawn(["orca", "-u", s.path("orca-prefs"), f"--debug-file={s.path('orca.out')}", "-d", "speech"], "orca")
    harness.wait_until("Orca to speak", lambda: spoken(s), timeout=harness.START_S)
    s.activate(window)
    heard = []
    for _ in range(6):
        before = len(spoken(s))
        s.key("Tab")
        harness.wait_until("Orca to speak after Tab", lambda: len(spoken(s)) > before)
        heard += spoken(s)[before:]
    with open(os.path.join(s.shots, "orca-speech.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(spoken(s)) + "\n")
    ours = [phrase for phrase in heard if any(name in phrase for name in OUR_NAMES)]
    check(len(ours) >= 3, f"Orca said {heard} while Tab moved through the editor")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("orca", body, accessibility=True, switched_on=False, programs=("orca",))

#!/usr/bin/env python3
"""The program left alone sleeps: with the controller plugged in, the main window active and the
pointer resting over the editor, it makes no request to the X server for ten seconds (no paint,
no question for the pointer's place or the focus) but JUCE's own look at which window is active.
A tip still shows where there is one: over the about box's link."""

import time

import harness
import xrequests
from editor_layout import KEYBOARD, MAKER_LOGO
from harness import check
from test_play import wait_for_editor

ABOUT_TITLE = "About Dravin Quib Tesk"
ABOUT_LINK = (393, 242, 94, 24)  # "About Us", in the about box's content
ABOUT_CONTENT_HEIGHT = 278
TOOLTIP_TITLE = "tooltip"
# How long the program may take to finish what its start and the pointer's arrival set going.
SETTLE_S = 30
# JUCE lets a window's backing image go (FreeGC, ShmDetach) three seconds after the last paint, as
# its clock is next read, here at its next look at the active window (up to 1.7 s later): the
# program is settled once that much time has passed without a request.
QUIET_MS = 5000
IDLE_S = 10
GET_PROPERTY = 20
# JUCE's top-level windows ask for a window's state (a GetProperty) every 1,731 ms, as a bare
# JUCE window does.
JUCES_OWN_LOOKS = IDLE_S * 1000 // 1731 + 1


def program_requests(log, launched, since_ms=0):
    return xrequests.requests_of(log.open_connections_since(launched), since_ms=since_ms)


def idle_with_the_pointer_over_the_editor(s, log):
    launched = xrequests.now_ms()
    # The on-screen tests' window log looks at every window's state 50 times a second.
    window = s.launch(TESK_WINDOW_LOG=None, TESK_EDITOR_LOG=s.path("editor.jsonl"))
    s.activate(window)
    # The editor listens to the controller once JUCE has seen its window become active.
    wait_for_editor(s, "the editor to listen to the controller", lambda e: e.get("listening") and e.get("line"))
    x, y = harness.centre(KEYBOARD)
    harness.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y)], s.env())
    harness.wait_until("the program to have one X connection (the tools the test ran have gone)",
                       lambda: len(log.open_connections_since(launched)) == 1)

    def quiet():
        made = [r for r in program_requests(log, launched) if r[1] != GET_PROPERTY]
        return not made or xrequests.now_ms() - made[-1][0] >= QUIET_MS

    try:
        harness.wait_until("the program to stop talking to the X server", quiet, timeout=SETTLE_S)
    except harness.TestFailure:
        recent = program_requests(log, launched, since_ms=xrequests.now_ms() - 5000)
        check(False, f"the idle program never stops talking to the X server: {xrequests.describe(recent)} "
                     f"in the last 5 s")
    since = xrequests.now_ms()
    time.sleep(IDLE_S)  # the span measured, not a wait for a condition
    made = program_requests(log, launched, since_ms=since)
    looks = [r for r in made if r[1] == GET_PROPERTY]
    others = [r for r in made if r[1] != GET_PROPERTY]
    check(not others and len(looks) <= JUCES_OWN_LOOKS,
          f"the idle program made {len(made)} X requests in {IDLE_S} s: {xrequests.describe(made)}")
    s.screenshot("idle")
    return window


def tip_over_the_about_link(s, window):
    about = s.click_to_open(window, MAKER_LOGO, ABOUT_TITLE)
    # The box's title bar, which JUCE draws, sits above its content.
    x, y = harness.centre(ABOUT_LINK)
    y += s.info(about)["height"] - ABOUT_CONTENT_HEIGHT
    harness.run(["xdotool", "mousemove", "--window", str(about), str(x), str(y)], s.env())
    s.wait_for_window(TOOLTIP_TITLE)
    s.screenshot("about-link-tip")
    s.activate(about)
    s.key("Escape")
    s.wait_until_gone(ABOUT_TITLE)
    s.wait_until_gone(TOOLTIP_TITLE)


def body(s):
    log = xrequests.RequestLog(s)
    window = idle_with_the_pointer_over_the_editor(s, log)
    tip_over_the_about_link(s, window)
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("idle", body)

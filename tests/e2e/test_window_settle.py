#!/usr/bin/env python3
"""The main window leaves the user alone as soon as it is on screen: a move made right after the
window appears is kept, and a window minimised right after it appears is not watched by the
program until it is restored. The program keeps one connection to the X server. The window keeps
its size limits after a pause in painting (JUCE then sets the window's bounds again)."""

import time

import harness
import xrequests
from editor_layout import KEYBOARD
from harness import EDITOR_SIZE, check

# Far from the centre where the window opens.
MOVED_TO = (40, 30)
# How long the program may go on watching the window after it is minimised (JUCE reads the
# window's new state; on a busy machine that takes a while), and for how long it must then have
# left the window alone. A program that keeps watching never gets there.
SETTLE_S = 20
QUIET_MS = 1000
# JUCE lets a window's backing image go after three seconds without painting. Nothing on screen
# or in the X requests tells when (the image lives in the program), so the test lets at least
# that long pass; a busy machine only makes the pause longer.
PAINT_PAUSE_S = 3.5


def position(s, window):
    info = s.info(window)
    return (info["x"], info["y"]) if info else None


def move_right_after_showing(s):
    window = s.launch()
    harness.run(["xdotool", "windowmove", str(window), str(MOVED_TO[0]), str(MOVED_TO[1])], s.env())

    def moved():
        place = position(s, window)
        return place if place and abs(place[0] - MOVED_TO[0]) <= 50 and abs(place[1] - MOVED_TO[1]) <= 50 else None

    place = harness.wait_until("the window to go where it was moved", moved)
    try:
        harness.wait_until_stable(f"the window to stay at {place}", lambda: position(s, window) == place, hold=2.0)
    except harness.TestFailure:
        check(False, f"the window moved from {place} to {position(s, window)}")
    s.screenshot("moved-right-after-showing")
    keeps_place_and_limits_after_a_pause(s, window, place)
    s.quit_with_escape(window)


def limits_written(s, window):
    hints = harness.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], s.env())
    size = f"{EDITOR_SIZE[0]} by {EDITOR_SIZE[1]}"
    return f"minimum size: {size}" in hints and f"maximum size: {size}" in hints


def keeps_place_and_limits_after_a_pause(s, window, place):
    check(limits_written(s, window), "the window has no size limits")
    # Nothing has painted the window for a while (the wait above); let the pause run out.
    time.sleep(PAINT_PAUSE_S)
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    try:
        harness.wait_until_stable("the size limits to hold after a repaint", lambda: limits_written(s, window))
    except harness.TestFailure:
        hints = harness.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], s.env())
        check(False, f"the size limits are gone after a pause in painting: {hints}")
    check(position(s, window) == place, f"the repaint after a pause moved the window from {place} to "
                                        f"{position(s, window)}")
    harness.run(["xdotool", "windowsize", str(window), "1200", "700"], s.env())
    harness.wait_until_stable("the window to keep the editor's size",
                              lambda: (s.info(window)["width"], s.info(window)["height"]) == EDITOR_SIZE)


def minimise_right_after_showing(s, log):
    launched = xrequests.now_ms()
    window = s.launch()
    harness.run(["xdotool", "windowminimize", str(window)], s.env())
    harness.wait_until("the window to be minimised", lambda: not s.info(window)["viewable"])
    minimised = xrequests.now_ms()

    connections = log.open_connections_since(launched)
    harness.wait_until("the program to have one X connection (the tools the test ran have gone)",
                       lambda: len(log.open_connections_since(launched)) == 1)

    # JUCE itself polls the server all the time (the pointer, the window's state), but it does not
    # look at the window's attributes or place, nor move it, once the window manager has it.
    def left_alone():
        watching = xrequests.requests_of(log.open_connections_since(launched), xrequests.WATCHING_THE_WINDOW)
        return not watching or xrequests.now_ms() - watching[-1][0] >= QUIET_MS

    try:
        harness.wait_until("the program to leave the minimised window alone", left_alone, timeout=SETTLE_S)
    except harness.TestFailure:
        late = xrequests.requests_of(log.open_connections_since(launched), xrequests.WATCHING_THE_WINDOW,
                                     since_ms=minimised)
        check(False, f"the program still watches the minimised window {SETTLE_S} s on: "
                     f"{xrequests.describe(late)} since it was minimised")

    harness.run(["xdotool", "windowactivate", "--sync", str(window)], s.env())
    s.wait_for_main_window()
    s.quit_with_escape(window)


def body(s):
    log = xrequests.RequestLog(s)
    move_right_after_showing(s)
    minimise_right_after_showing(s, log)


if __name__ == "__main__":
    harness.main("window_settle", body)

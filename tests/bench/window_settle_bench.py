#!/usr/bin/env python3
"""How long the program (simulator build) keeps working on its main window once it has shown it,
on a private X server with openbox, seen from the X server (X RECORD, tesk_xrequest_log).

For each run, with fresh settings:
- left alone: from the program's last MapWindow request to the last request with which it looks
  at, moves or writes a property of a window (GetWindowAttributes, TranslateCoordinates,
  ConfigureWindow, ChangeProperty) before a second without one: the window has settled; and
  those requests in between;
- minimised right after it shows: those requests in the three seconds after the window is seen
  minimised, and the program's X connections.
Prints min, median and max, and the requests by kind. A benchmark, not a test: it passes or fails
on nothing.

    python3 tests/bench/window_settle_bench.py --program build/bin/DravinQuibTeskSim --build-dir build [--runs 5]
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import bench_runs  # noqa: E402
import harness  # noqa: E402
import xrequests  # noqa: E402

QUIET_MS = 1000
MINIMISED_S = 3
# What a program does that watches or places its window: look at it, move it, write its hints.
SETTLING = xrequests.WATCHING_THE_WINDOW | {xrequests.CHANGE_PROPERTY}


def settling_requests(log, launched):
    return xrequests.requests_of(log.open_connections_since(launched), SETTLING)


def left_alone(session, log, number):
    launched = xrequests.now_ms()
    session.app = session.start_app(settings_root=session.path(f"settings-alone-{number}"))
    window = session.wait_for_main_window()

    def settled():
        requests = settling_requests(log, launched)
        return requests and xrequests.now_ms() - requests[-1][0] >= QUIET_MS and requests

    requests = harness.wait_until("the window to settle", settled, timeout=30)
    connections = log.open_connections_since(launched)
    shown = max(ms for ms, opcode in xrequests.requests_of(connections, {xrequests.MAP_WINDOW}))
    after = [r for r in requests if r[0] > shown]
    session.quit_with_escape(window)
    return (after[-1][0] - shown if after else 0), after


def minimised_at_once(session, log, number):
    launched = xrequests.now_ms()
    session.app = session.start_app(settings_root=session.path(f"settings-minimised-{number}"))
    window = session.wait_for_main_window()
    harness.run(["xdotool", "windowminimize", str(window)], session.env())
    harness.wait_until("the window to be minimised", lambda: not session.info(window)["viewable"], timeout=5)
    minimised = xrequests.now_ms()
    time.sleep(MINIMISED_S)  # the span measured
    connections = log.open_connections_since(launched)
    requests = xrequests.requests_of(connections, SETTLING, since_ms=minimised)
    harness.run(["xdotool", "windowactivate", "--sync", str(window)], session.env())
    session.wait_for_main_window()
    session.quit_with_escape(window)
    return len(connections), requests


def main():
    args = bench_runs.arguments(5)

    session = harness.Session("window-settle-bench", args.program, args.build_dir)
    try:
        session.start_display()
        log = xrequests.RequestLog(session)
        alone = [left_alone(session, log, n) for n in range(args.runs)]
        minimised = [minimised_at_once(session, log, n) for n in range(args.runs)]
    finally:
        session.stop_all()

    print(f"main window of {os.path.basename(args.program)}, {args.runs} runs under Xvfb + openbox")
    print(bench_runs.summary("shown to settled", "ms", [a[0] for a in alone]))
    print(bench_runs.summary("settling X requests after the window shows", "", [len(a[1]) for a in alone]))
    print(f"  by kind, all runs: {xrequests.describe([r for a in alone for r in a[1]])}")
    print(bench_runs.summary(f"settling X requests in the {MINIMISED_S} s after minimising", "", [len(m[1]) for m in minimised]))
    print(f"  by kind, all runs: {xrequests.describe([r for m in minimised for r in m[1]])}")
    print(bench_runs.summary("X connections of the program", "", [m[0] for m in minimised]))


if __name__ == "__main__":
    main()

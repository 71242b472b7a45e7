#!/usr/bin/env python3
"""Start-up benchmark of the program (simulator build) beside a bare JUCE window of the same title
and size with one line of text (tesk_bench_bare_window), on one private X server with openbox, in
one run; the runs of the two alternate.

For each run, with fresh settings:
- first frame: from just before the process is started to the moment the main window is first
  painted (the program writes the wall-clock time when JUCE paints the window's first frame,
  TESK_FIRST_PAINT; the frame then goes to the X server);
- RSS: the resident memory of the process (VmRSS) once its 979 x 473 main window is on screen.
The program runs twice in each round: on the display alone, and on a session bus where the
accessibility bus runs and no client has switched accessibility on ("a11y bus").
Prints min, median and max of both, for each, and the machine's load before and after. A benchmark, not a test: it passes or fails on nothing.

    python3 tests/bench/startup_bench.py --program build/bin/DravinQuibTeskSim --build-dir build [--runs 7] [--previous OTHER_BUILD]
"""

import os
import statistics
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import bench_runs  # noqa: E402
import harness  # noqa: E402


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmRSS")


a11y_bus = None


def one_run(session, args, number, which):
    stamp = session.path(f"first-paint-{number}-{which}.txt")
    root = session.path(f"settings-{number}-{which}")
    started_ms = time.time() * 1000
    if which == "bare":
        bench_runs.start_bare_window(session, args.build_dir, TESK_FIRST_PAINT=stamp)
    else:
        session.program = os.path.abspath(args.previous if which == "previous" else args.program)
        session.session_bus = a11y_bus if which == "a11y bus" else None
        session.app = session.start_app(settings_root=root, TESK_FIRST_PAINT=stamp)
        session.session_bus = None
    window = session.wait_for_main_window()
    painted = harness.wait_until("the first frame", lambda: os.path.exists(stamp) and open(stamp).read().strip())
    rss = rss_mb(session.app.pid)
    session.quit_with_escape(window)
    return int(painted) - started_ms, rss


def main():
    args = bench_runs.arguments(7)

    session = harness.Session("startup-bench", args.program, args.build_dir)
    names = {"bare": "bare JUCE window", "program": args.program,
             "a11y bus": f"{args.program} with the accessibility bus running and no client",
             "previous": f"previous build {args.previous}"}
    kinds = ["bare", "program", "a11y bus"] + (["previous"] if args.previous else [])
    results = {k: [] for k in kinds}
    load_before = bench_runs.machine_load()
    try:
        session.start_display()
        global a11y_bus
        session.start_accessibility(switched_on=False)
        a11y_bus, session.session_bus = session.session_bus, None
        for n in range(args.runs):
            for which in kinds:
                results[which].append(one_run(session, args, n, which))
    finally:
        session.stop_all()

    print(f"start-up, {args.runs} runs each under Xvfb + openbox")
    print(f"machine {load_before} before the runs, {bench_runs.machine_load()} after")
    for which in kinds:
        print(f"{names[which]}:")
        print("  " + bench_runs.summary("launch to first painted frame", "ms", [r[0] for r in results[which]]))
        print("  " + bench_runs.summary_precise("RSS with the main window on screen", "MB",
                                                [r[1] for r in results[which]]))
    for which in kinds[1:]:
        for i, name in enumerate(("first frame", "RSS")):
            ratio = statistics.median(r[i] for r in results[which]) / statistics.median(r[i] for r in results["bare"])
            print(f"{name}: median of the {which} {ratio:.2f} x the bare window's")


if __name__ == "__main__":
    main()

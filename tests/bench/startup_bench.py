#!/usr/bin/env python3
"""Start-up benchmark of the program (simulator build) on a private X server with openbox.

For each run, with fresh settings:
- first frame: from just before the process is started to the moment the main window is first
  painted (the program writes the wall-clock time when JUCE paints the window's first frame,
  TESK_FIRST_PAINT; the frame then goes to the X server);
- RSS: the resident memory of the process (VmRSS) once its 979 x 473 main window is on screen.
Prints min, median and max of both. A benchmark, not a test: it passes or fails on nothing.

    python3 tests/bench/startup_bench.py --program build/bin/DravinQuibTeskSim --build-dir build [--runs 7]
"""

import os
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


def one_run(session, number):
    stamp = session.path(f"first-paint-{number}.txt")
    root = session.path(f"settings-{number}")
    started_ms = time.time() * 1000
    session.app = session.start_app(settings_root=root, TESK_FIRST_PAINT=stamp)
    window = session.wait_for_main_window()
    painted = harness.wait_until("the first frame", lambda: os.path.exists(stamp) and open(stamp).read().strip())
    rss = rss_mb(session.app.pid)
    session.quit_with_escape(window)
    return int(painted) - started_ms, rss


def main():
    args = bench_runs.arguments(7)

    session = harness.Session("startup-bench", args.program, args.build_dir)
    try:
        session.start_display()
        results = [one_run(session, n) for n in range(args.runs)]
    finally:
        session.stop_all()

    print(f"start-up of {os.path.basename(args.program)}, {args.runs} runs under Xvfb + openbox")
    print(bench_runs.summary("launch to first painted frame", "ms", [r[0] for r in results]))
    print(bench_runs.summary("RSS with the main window on screen", "MB", [r[1] for r in results]))


if __name__ == "__main__":
    main()

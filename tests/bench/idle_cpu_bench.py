#!/usr/bin/env python3
"""Idle CPU of the program (simulator build) with and without the editor's watch on the MIDI
outputs, on a private X server with openbox.

Each run starts the program with fresh settings and the simulated controller plugged in, waits
for its main window, lets it settle for 2 s, then reads the CPU time the process used (user +
system, /proc/<pid>/stat) over 60 s with nobody touching it, and quits it. "Without" sets
TESK_SIM_NO_PORT_WATCH=1: the editor then looks at the outputs only when a command runs. Prints
the CPU time per minute and as a share of one core, min, median and max over the runs. A
benchmark, not a test: it passes or fails on nothing.

    python3 tests/bench/idle_cpu_bench.py --program build/bin/DravinQuibTeskSim --build-dir build [--runs 3]
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import bench_runs  # noqa: E402
import harness  # noqa: E402

SETTLE_S = 2
IDLE_S = 60


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def one_run(session, label, watch):
    root = session.path(f"settings-{label}")
    session.app = session.start_app(settings_root=root, TESK_SIM_NO_PORT_WATCH=None if watch else "1")
    window = session.wait_for_main_window()
    time.sleep(SETTLE_S)  # the measured span, not a wait for a condition
    start = cpu_seconds(session.app.pid)
    time.sleep(IDLE_S)
    used = cpu_seconds(session.app.pid) - start
    session.quit_with_escape(window)
    return used * 1000  # ms per IDLE_S


def main():
    args = bench_runs.arguments(3)

    session = harness.Session("idle-cpu-bench", args.program, args.build_dir)
    results = {True: [], False: []}
    try:
        session.start_display()
        for n in range(args.runs):
            for watch in (True, False):
                results[watch].append(one_run(session, f"{n}-{'watch' if watch else 'none'}", watch))
    finally:
        session.stop_all()

    print(f"idle CPU of {os.path.basename(args.program)} over {IDLE_S} s, {args.runs} runs each, "
          f"under Xvfb + openbox")
    for watch in (True, False):
        name = "with the port watch" if watch else "without the port watch"
        values = results[watch]
        print(bench_runs.summary(f"{name}: CPU time per {IDLE_S} s", "ms", values))
        print(f"    = {100 * min(values) / (IDLE_S * 1000):.3f} % to {100 * max(values) / (IDLE_S * 1000):.3f} % "
              f"of one core")
    print(f"the watch costs about {(sum(results[True]) - sum(results[False])) / args.runs / IDLE_S:.2f} ms of CPU "
          f"per second (median difference: see the lines above)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Idle CPU and wake-ups of the program (simulator build) beside a bare JUCE window of the same
title and size with one line of text (tesk_bench_bare_window), on one private X server with
openbox, in one run.

Each run starts, in turn, the bare window, the program, the program without the editor's watch on
the MIDI outputs (TESK_SIM_NO_PORT_WATCH=1: the editor then looks at the outputs only when a
command runs) and, with --previous, another build of the program to compare with, each with fresh settings and the simulated controller plugged in and without
the on-screen tests' report and window log; and the program on a session bus where the accessibility bus
runs and no client has switched accessibility on (what a desktop without a screen reader has). It waits for the main window, lets it settle for 2 s,
then reads over 30 s with nobody touching it the CPU time the process used (user + system,
/proc/<pid>/stat) and its wake-ups: the voluntary context switches of all its threads
(/proc/<pid>/task/*/status), and quits it. Prints both per second, min, median and max over the
runs, and the machine's load before and after. A benchmark, not a test: it passes or fails on
nothing.

    python3 tests/bench/idle_cpu_bench.py --program build/bin/DravinQuibTeskSim --build-dir build [--runs 3] [--previous OTHER_BUILD]
"""

import glob
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import bench_runs  # noqa: E402
import harness  # noqa: E402

SETTLE_S = 2
IDLE_S = 30
BARE, PROGRAM, WITHOUT_WATCH, BESIDE_A11Y_BUS, PREVIOUS = (
    "bare JUCE window", "program", "program without the port watch",
    "program on a session with the accessibility bus running and no client",
    "previous build of the program (--previous)")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def wake_ups(pid):
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


a11y_bus = None


def one_run(session, args, label, configuration):
    root = session.path(f"settings-{label}")
    if configuration == BARE:
        bench_runs.start_bare_window(session, args.build_dir)
    else:
        session.program = os.path.abspath(args.previous if configuration == PREVIOUS else args.program)
        session.session_bus = a11y_bus if configuration == BESIDE_A11Y_BUS else None
        session.app = session.start_app(settings_root=root, TESK_SIM_REPORT=None, TESK_WINDOW_LOG=None,
                                        TESK_SIM_NO_PORT_WATCH="1" if configuration == WITHOUT_WATCH else None)
        session.session_bus = None
    window = session.wait_for_main_window()
    time.sleep(SETTLE_S)  # the measured span, not a wait for a condition
    pid = session.app.pid
    cpu, wakes = cpu_seconds(pid), wake_ups(pid)
    time.sleep(IDLE_S)
    cpu, wakes = cpu_seconds(pid) - cpu, wake_ups(pid) - wakes
    session.quit_with_escape(window)
    return 100 * cpu / IDLE_S, wakes / IDLE_S


def main():
    args = bench_runs.arguments(3)

    session = harness.Session("idle-cpu-bench", args.program, args.build_dir)
    configurations = [BARE, PROGRAM, WITHOUT_WATCH, BESIDE_A11Y_BUS] + ([PREVIOUS] if args.previous else [])
    results = {c: [] for c in configurations}
    load_before = bench_runs.machine_load()
    try:
        session.start_display()
        global a11y_bus
        session.start_accessibility(switched_on=False)
        a11y_bus, session.session_bus = session.session_bus, None
        for n in range(args.runs):
            for i, configuration in enumerate(configurations):
                results[configuration].append(one_run(session, args, f"{n}-{i}", configuration))
    finally:
        session.stop_all()

    print(f"idle CPU and wake-ups over {IDLE_S} s, {args.runs} runs each, under Xvfb + openbox")
    print(f"machine {load_before} before the runs, {bench_runs.machine_load()} after")
    for configuration in configurations:
        values = results[configuration]
        print(f"{configuration}:")
        print("  " + bench_runs.summary_precise("CPU", "% of a core", [v[0] for v in values]))
        print("  " + bench_runs.summary("wake-ups", "a second", [v[1] for v in values]))


if __name__ == "__main__":
    main()

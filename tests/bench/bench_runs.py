"""What the on-screen benchmarks share: their command line and how they print a series of figures."""

import argparse
import os
import statistics

import harness


def arguments(default_runs):
    """Parses --program, --build-dir and --runs."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--runs", type=int, default=default_runs)
    parser.add_argument("--previous", help="another build of the program, measured in the same run for comparison")
    args = parser.parse_args()
    return args


def summary(name, unit, values):
    return (f"{name}: min {min(values):.0f} {unit}, median {statistics.median(values):.0f} {unit}, "
            f"max {max(values):.0f} {unit}  ({', '.join(f'{v:.0f}' for v in values)})")


def bare_window(build_dir):
    """The bare JUCE window the benchmarks compare the program with (target tesk_bench_bare_window)."""
    return os.path.abspath(os.path.join(build_dir, "tests", "bench", "tesk_bench_bare_window"))


def start_bare_window(session, build_dir, **extra_env):
    """Starts the bare window with the main window's title; returns its process, as session.app."""
    session.app = session.spawn([bare_window(build_dir), harness.MAIN_TITLE], "bare",
                                env=session.env(**extra_env))
    return session.app


def machine_load():
    """The machine's load averages (1, 5, 15 min), as `uptime` prints them."""
    return "load average: " + ", ".join(f"{v:.2f}" for v in os.getloadavg())


def summary_precise(name, unit, values):
    """As summary(), with two decimals."""
    return (f"{name}: min {min(values):.2f} {unit}, median {statistics.median(values):.2f} {unit}, "
            f"max {max(values):.2f} {unit}  ({', '.join(f'{v:.2f}' for v in values)})")

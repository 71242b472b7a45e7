"""What the on-screen benchmarks share: their command line and how they print a series of figures."""

import argparse
import statistics
import sys

import harness


def arguments(default_runs):
    """Parses --program, --build-dir and --runs; stops when another copy of the program holds the
    single-instance lock the runs need."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--runs", type=int, default=default_runs)
    args = parser.parse_args()
    if harness.another_instance_running():
        sys.exit("another copy of the program is running; it holds the single-instance lock")
    return args


def summary(name, unit, values):
    return (f"{name}: min {min(values):.0f} {unit}, median {statistics.median(values):.0f} {unit}, "
            f"max {max(values):.0f} {unit}  ({', '.join(f'{v:.0f}' for v in values)})")

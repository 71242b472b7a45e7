#!/usr/bin/env python3
"""When another copy of the program holds the single-instance lock, an on-screen test says so and
is skipped; under CI=true it fails instead. The lock here is a file of the test's own, so that the
check touches neither the machine-wide lock nor a running copy of the program."""

import fcntl
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Runs an on-screen test whose body would fail at once, against the given lock file.
PROBE = """
import sys
import harness
harness.JUCE_LOCK_FILE = sys.argv[1]
sys.argv = ["probe", "--program", "/nonexistent", "--build-dir", sys.argv[2]]
def body(_session):
    raise harness.TestFailure("the body ran")
harness.main("probe", body)
"""

# (CI variable, exit code, the line the test prints)
CASES = [
    (None, 77, "probe: SKIPPED: another copy of the program is running"),
    ("false", 77, "probe: SKIPPED: another copy of the program is running"),
    ("true", 1, "probe: FAILED: another copy of the program is running"),
    ("1", 1, "under CI=true a test that cannot run fails"),
]


def run_probe(lock_file, work, ci):
    env = {k: v for k, v in os.environ.items() if k != "CI"}
    if ci is not None:
        env["CI"] = ci
    env["PYTHONPATH"] = HERE
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    return subprocess.run([sys.executable, "-c", PROBE, lock_file, work], env=env, capture_output=True,
                          text=True, timeout=60)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        lock_file = os.path.join(work, "lock")
        with open(lock_file, "wb") as held:
            fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            for ci, code, line in CASES:
                done = run_probe(lock_file, work, ci)
                if done.returncode != code or line not in done.stdout:
                    failures.append(f"CI={ci}: exit {done.returncode}, output {done.stdout!r} {done.stderr!r}; "
                                    f"expected exit {code} and {line!r}")
    for failure in failures:
        print(failure)
    print("lock outcome: " + ("FAILED" if failures else "passed"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

"""The companion's simulator build given, where it reads a file, one that is not a regular file: a
FIFO that no one writes (which would block a reader for ever) and a link to /dev/zero (which would
be read until memory runs out). Each command ends at once with a line that says so."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from companion_home import CompanionHome  # noqa: E402

BOUND_S = 20

SPECIAL = {
    "a FIFO": lambda path: os.mkfifo(path, 0o600),
    "a link to /dev/zero": lambda path: os.symlink("/dev/zero", path),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    with CompanionHome(args.program, "tesk-special-") as companion:
        work = companion.work
        firmware = "dravin_5_quib_3.0.bin"
        cases = [
            (["send", "x.tesk", "Dravin 5 Quib"], "x.tesk", 3, "tesk: x.tesk: not a regular file\n"),
            (["monitor", "--map", "x.tesk", "Dravin 5 Quib"], "x.tesk", 3,
             "tesk: x.tesk: not a regular file\n"),
            (["decode", "x.mid", "out.tesk"], "x.mid", 3,
             "tesk: x.mid: not a mapping dump: not a regular file\n"),
            (["check", "--pid", "143", firmware], firmware, 1, f"tesk: {firmware}: not a regular file\n"),
            (["upgrade", firmware, "Dravin 5 Quib"], firmware, 3, f"tesk: {firmware}: not a regular file\n"),
        ]
        failures = []
        for kind, make in SPECIAL.items():
            for argv, name, code, line in cases:
                path = os.path.join(work, name)
                make(path)
                try:
                    run = companion.run(*argv, timeout=BOUND_S, stdin=subprocess.DEVNULL)
                    got = (run.returncode, run.stdout, run.stderr)
                except subprocess.TimeoutExpired:
                    got = f"still running after {BOUND_S} s"
                if got != (code, "", line):
                    failures.append(f"{' '.join(argv)} with {kind}: {got!r}")
                os.unlink(path)
                if os.path.exists(os.path.join(work, "out.tesk")):
                    failures.append(f"{' '.join(argv)} with {kind}: wrote out.tesk")
        assert not failures, "\n".join(failures)
        assert os.listdir(work) == [], os.listdir(work)
    print("files that are not regular files are refused at once")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Ctrl-C while `tesk upgrade --server` reads a firmware list that trickles in for ever: the
companion ends at once with the interruption's exit code, long before the list's deadline."""

import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from companion_home import CompanionHome  # noqa: E402

FWSERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fwserver", "fwserver.py")
LIST = '<firmwares><firmware pid="143" name="x" version="3.0" fw="x.bin"/></firmwares>\n'
# The list's own deadline is 30 s; an interrupted fetch must end far sooner.
ENDS_WITHIN_SECONDS = 10.0


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return condition()


def requests_in(log):
    try:
        with open(log, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()

    with CompanionHome(args.program, "tesk-server-interrupt-") as companion:
        home = companion.home
        server = proc = None
        try:
            root = os.path.join(home, "served")
            os.mkdir(root)
            with open(os.path.join(root, "firmware.xml"), "w", encoding="utf-8") as f:
                f.write(LIST)
            port_file = os.path.join(home, "port")
            log = os.path.join(home, "requests.log")
            server = subprocess.Popen([sys.executable, FWSERVER, "--root", root, "--port-file", port_file, "--log", log],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
            assert wait_until(lambda: os.path.exists(port_file), 30), "the firmware server did not start"
            with open(port_file, encoding="utf-8") as f:
                port = int(f.read())

            env = dict(companion.env, TESK_FIRMWARE_SERVER=f"http://127.0.0.1:{port}/trickle/")
            proc = subprocess.Popen([companion.program, "upgrade", "--server", "Dravin 5 Quib"], cwd=companion.work,
                                    env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

            # The reachability test, then the read that trickles.
            assert wait_until(lambda: len(requests_in(log)) >= 2, 30), requests_in(log)
            assert proc.poll() is None, "tesk ended before the interruption"
            started = time.monotonic()
            proc.send_signal(signal.SIGINT)
            _, err = proc.communicate(timeout=60)
            seconds = time.monotonic() - started
            assert (proc.returncode, err) == (130, "tesk: upgrade interrupted\n"), (proc.returncode, err)
            assert seconds < ENDS_WITHIN_SECONDS, f"ended {seconds:.2f} s after Ctrl-C"
            print(f"[  figure  ] list fetch interrupted: tesk ended {seconds:.2f} s after Ctrl-C")
        finally:
            for child in (proc, server):
                if child is not None and child.poll() is None:
                    child.kill()
                    child.wait()
    print("Ctrl-C ends the list fetch")
    return 0


if __name__ == "__main__":
    sys.exit(main())

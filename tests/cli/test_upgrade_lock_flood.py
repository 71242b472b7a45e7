#!/usr/bin/env python3
"""The upgrade lock under pressure: while `tesk upgrade` (the companion's simulator build, with a
lock name of its own) holds the lock with no file descriptor to spare (prlimit), a flood of
connections and of other `tesk upgrade` runs comes at once. Every refusal says that an upgrade runs
or may run, and none advises ending a process; connections are still answered, and the answering
thread does not spin. Prints how the refusals were told."""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from test_process import read_line_until

RAW_CONNECTIONS = 300
UPGRADES = 20
PATIENCE_S = 60


def answering_thread(pid):
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/comm", encoding="utf-8") as f:
            if f.read().strip() == "upgrade lock":
                return tid
    raise AssertionError("no answering thread")


def cpu_ticks(pid, tid):
    with open(f"/proc/{pid}/task/{tid}/stat", encoding="utf-8") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    program = os.path.abspath(parser.parse_args().program)

    home = tempfile.mkdtemp(prefix="tesk-lock-flood-")
    holder = None
    try:
        name = "dravin-quib-tesk-upgrade " + home
        env = dict(os.environ, HOME=home, TESK_UPGRADE_LOCK=name, TESK_SIM_REPORT=os.path.join(home, "report.json"))
        with open(os.path.join(home, "dravin_5_quib_3.0.bin"), "wb") as f:
            f.write(os.urandom(63487))
        holder = subprocess.Popen([program, "upgrade", "dravin_5_quib_3.0.bin", "Dravin 5 Quib"], cwd=home,
                                  env=dict(env, TESK_SIM_ANSWER_DELAY_MS="300"), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        assert read_line_until(holder, "Installing...", PATIENCE_S), "the holder's upload did not get under way"
        thread = answering_thread(holder.pid)

        # Not one descriptor to spare.
        open_now = len(os.listdir(f"/proc/{holder.pid}/fd"))
        subprocess.run(["prlimit", f"--pid={holder.pid}", f"--nofile={open_now}:{open_now}"], check=True)

        address = "\0" + name
        raw = []
        for _ in range(RAW_CONNECTIONS):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.setblocking(False)
            try:
                s.connect(address)
            except BlockingIOError:
                pass
            raw.append(s)
        runs = [subprocess.Popen([program, "upgrade", "dravin_5_quib_3.0.bin", "Dravin 5 Quib"], cwd=home, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) for _ in range(UPGRADES)]
        told = {}
        for run in runs:
            _, err = run.communicate(timeout=PATIENCE_S)
            assert run.returncode == 6, (run.returncode, err)
            assert "end its process" not in err and "end that process" not in err, err
            kind = ("named" if "another firmware upgrade is running on this computer (tesk upgrade, process" in err
                    else "busy" if "too busy to answer, which may be a firmware upgrade" in err else err)
            assert kind in ("named", "busy"), err
            told[kind] = told.get(kind, 0) + 1
        for s in raw:
            s.close()

        # Out of descriptors, a caller is still answered, and nothing spins afterwards.
        caller = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        caller.settimeout(PATIENCE_S)
        caller.connect(address)
        answer = caller.recv(256)
        caller.close()
        assert answer.startswith(b"Dravin Quib Tesk upgrade lock: tesk upgrade"), answer
        queued = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        queued.connect(address)
        before, start = cpu_ticks(holder.pid, thread), time.monotonic()
        time.sleep(1.0)  # the span over which the answering thread's processor time is measured
        used = (cpu_ticks(holder.pid, thread) - before) / os.sysconf("SC_CLK_TCK")
        elapsed = time.monotonic() - start
        queued.close()
        assert used < 0.2 * elapsed, f"the answering thread used {used:.2f} s of {elapsed:.2f} s"
        print(f"{UPGRADES} refused upgrades beside {RAW_CONNECTIONS} connections, the holder with no descriptor "
              f"to spare: {told.get('named', 0)} named the running upgrade, {told.get('busy', 0)} found it too busy "
              f"to answer; the answering thread used {used * 1000:.0f} ms of processor time in {elapsed:.1f} s")
    finally:
        if holder is not None:
            holder.kill()
            holder.wait()
        shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Runs the companion's simulator build as a process of its own: exit codes, the lines on stderr,
what the simulated controller received, Ctrl-C in the middle of an upload, and that the windowed
program's settings stay untouched."""

import argparse
import json
import os
import selectors
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from companion_home import EARLIER_CUBASE_MAP, CompanionHome  # noqa: E402


SETTINGS_FILES = ["/var/VorlaAudio/Mirn/Mirn.conf"]


def stat_of(path):
    try:
        st = os.stat(path)
        return (st.st_size, st.st_mtime_ns)
    except FileNotFoundError:
        return None


def read_line_until(proc, wanted, seconds):
    """Reads the process's output lines until one starts with `wanted`; False when none came in time."""
    selector = selectors.DefaultSelector()
    selector.register(proc.stdout, selectors.EVENT_READ)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if selector.select(timeout=deadline - time.monotonic()):
            line = proc.stdout.readline()
            if not line:
                return False
            if line.startswith(wanted):
                return True
    return False


def start_upgrade(companion, size, **slow):
    """Starts `tesk upgrade` of a random image of `size` bytes with the simulator slowed as asked."""
    with open(os.path.join(companion.work, "dravin_5_quib_3.0.bin"), "wb") as f:
        f.write(os.urandom(size))
    return subprocess.Popen([companion.program, "upgrade", "dravin_5_quib_3.0.bin", "Dravin 5 Quib"], cwd=companion.work,
                            env=dict(companion.env, **slow), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def interrupt_upload(companion):
    proc = start_upgrade(companion, 63487, TESK_SIM_ANSWER_DELAY_MS="40")
    try:
        assert read_line_until(proc, "Installing... 2", 60), "the upload did not get under way"
        proc.send_signal(signal.SIGINT)
        _, err = proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    assert (proc.returncode, err) == (130, "tesk: upgrade interrupted; the device was sent the closing reset\n"), \
        (proc.returncode, err)

    with open(companion.report, encoding="utf-8") as f:
        upgrade = json.load(f)["upgrade"]
    assert 0 < upgrade["packetsWritten"] < 124, upgrade["packetsWritten"]
    assert upgrade["faults"] == [], "the upload ended inside a packet: " + str(upgrade["faults"])
    assert upgrade["resets"] == 1, "no closing reset reached the device"
    assert upgrade["erased"] and upgrade["mode"] in ("restarting", "upgrade"), \
        "a stopped write left the device with firmware: " + str(upgrade)
    os.remove(os.path.join(companion.work, "dravin_5_quib_3.0.bin"))


def padded(image):
    return image + bytes(-len(image) % 512)  # the last packet is filled with zeros


def two_upgrades_at_once(companion):
    """Two upgrades started together, each with a controller of its own but one machine (one lock
    name): exactly one upgrades its device byte for byte, the other is refused at once and never
    touches its device."""
    program, work, env = companion.program, companion.work, companion.env
    image = os.urandom(20000)
    with open(os.path.join(work, "dravin_5_quib_3.1.bin"), "wb") as f:
        f.write(image)
    lock = "dravin-quib-tesk-upgrade " + work
    runs = []
    try:
        for i in range(2):
            run_env = dict(env, TESK_SIM_REPORT=os.path.join(work, f"report{i}.json"), TESK_UPGRADE_LOCK=lock,
                           TESK_SIM_ANSWER_DELAY_MS="5", TESK_SIM_RESTART_DELAY_MS="3000")
            runs.append(subprocess.Popen([program, "upgrade", "dravin_5_quib_3.1.bin", "Dravin 5 Quib"], cwd=work,
                                         env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True))
        errs = [p.communicate(timeout=120)[1] for p in runs]
    finally:
        for p in runs:
            if p.poll() is None:
                p.kill()
                p.wait()
    codes = [p.returncode for p in runs]
    assert sorted(codes) == [0, 6], (codes, errs)
    done, refused = (0, 1) if codes[0] == 0 else (1, 0)
    assert errs[done] == "", errs
    assert errs[refused].startswith("tesk: upgrade: another firmware upgrade is running on this computer "
                                    f"(tesk upgrade, process {runs[done].pid})"), errs[refused]
    reports = []
    for i in range(2):
        with open(os.path.join(work, f"report{i}.json"), encoding="utf-8") as f:
            reports.append(json.load(f)["upgrade"])
        os.remove(os.path.join(work, f"report{i}.json"))
    assert bytes.fromhex(reports[done]["flashHex"]) == padded(image), "the upgraded device does not hold the image"
    assert reports[done]["faults"] == [] and reports[done]["resets"] == 1, reports[done]
    assert (reports[refused]["upgradeRequests"], reports[refused]["resets"], reports[refused]["packetsWritten"]) \
        == (0, 0, 0), reports[refused]
    os.remove(os.path.join(work, "dravin_5_quib_3.1.bin"))


def interrupt_restart(companion, twice):
    """Ctrl-C while the device restarts into upgrade mode: once, and the companion waits for the
    upgrade port, resets it and says so; twice, and it ends at once, saying the device may be left
    in upgrade mode (it is: the run ended before the port came)."""
    proc = start_upgrade(companion, 4096, TESK_SIM_RESTART_DELAY_MS="4000")
    try:
        assert read_line_until(proc, "Restarting...", 30), "the request did not go out"
        proc.send_signal(signal.SIGINT)
        if twice:
            assert read_line_until(proc, "Interrupted: waiting for the device", 30), "the first Ctrl-C was not seen"
            proc.send_signal(signal.SIGINT)
        _, err = proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    with open(companion.report, encoding="utf-8") as f:
        upgrade = json.load(f)["upgrade"]
    if twice:
        assert (proc.returncode, err) == (
            130, "tesk: upgrade interrupted again; the device may be left in firmware upgrade mode\n"), \
            (proc.returncode, err)
        assert upgrade["mode"] != "ordinary" and upgrade["resets"] == 0, upgrade
    else:
        assert (proc.returncode, err) == (
            130, "tesk: upgrade interrupted before the upload; the device was reset and keeps its firmware\n"), \
            (proc.returncode, err)
        # Reset in upgrade mode; with the slow restart it may still be on its way back at exit.
        assert upgrade["mode"] in ("ordinary", "restarting") and upgrade["resets"] == 1, upgrade
        assert upgrade["connects"] == 0 and upgrade["packetsWritten"] == 0, upgrade
    os.remove(os.path.join(companion.work, "dravin_5_quib_3.0.bin"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()

    with CompanionHome(args.program, "tesk-cli-") as companion:
        run = companion.run
        companion.write("cubase.tesk", EARLIER_CUBASE_MAP)
        settings_before = [stat_of(p) for p in SETTINGS_FILES]

        sent = run("send", "cubase.tesk", "Dravin 5 Quib")
        assert (sent.returncode, sent.stdout, sent.stderr) == (0, "", ""), sent
        with open(companion.report, encoding="utf-8") as f:
            dumps = json.load(f)["dumps"]
        assert len(dumps) == 1, dumps
        assert dumps[0]["faults"] == [], dumps[0]
        assert dumps[0]["productId"] == 143 and dumps[0]["modeIndex"] == 2, dumps[0]
        assert dumps[0]["suExPiMo"][0] == "0B B0 00 7F 00 F0", dumps[0]["suExPiMo"]

        # Each mistake as the process reports it: the exit code of the manual page, nothing on stdout and
        # one line on stderr.
        for argv, code, line in [
            (("send", "cubase.tesk", "Nowhere"), 4,
             "tesk: Nowhere: device does not exist; the only MIDI output is \"Dravin 5 Quib\"\n"),
            (("send", "gone.tesk", "Dravin 5 Quib"), 3, "tesk: gone.tesk: no such file\n"),
            (("sned", "cubase.tesk", "Dravin 5 Quib"), 2, "tesk: unknown command sned; did you mean send?\n"),
            (("send", "cubase.tesk"), 2, "tesk: send: missing argument PORT; see tesk send --help\n"),
            (("send", "--pid", "146", "cubase.tesk", "Dravin 5 Quib"), 2,
             "tesk: send: --pid 146: not a Dravin Quib model; the Dravin Quib models are 141 (Dravin 3 Quib) to "
             "145 (Dravin 8 Quib)\n"),
            (("monitor", "--mode", "Cubace", "Dravin 5 Quib"), 2,
             "tesk: monitor: --mode Cubace: no such mode; did you mean \"Cubase\"? the modes are \"Nuendo\", "
             "\"Cubase\", \"Logic\", \"Samplitude\", \"Ableton Live\", \"Pro Tools\", \"User Defined\", "
             "\"Reaper\", \"Studio One\", \"Reason\" and \"Bitwig\"\n"),
        ]:
            failed = run(*argv)
            assert (failed.returncode, failed.stdout, failed.stderr) == (code, "", line), failed

        # A port name in another letter case, the help of one command, and "-" for standard output.
        sent = run("send", "cubase.tesk", "dravin 5 QUIB")
        assert (sent.returncode, sent.stdout, sent.stderr) == (0, "", ""), sent
        for argv in (("help", "send"), ("send", "--help")):
            shown = run(*argv)
            assert shown.returncode == 0 and shown.stdout.startswith("Usage: tesk send [--pid ID] FILE PORT\n"), shown
        exported = run("export", "--pid", "143", "cubase.tesk", "-", text=False)
        assert exported.returncode == 0 and exported.stdout.startswith(b"MThd") and exported.stderr == b"", exported

        interrupt_upload(companion)
        interrupt_restart(companion, twice=False)
        interrupt_restart(companion, twice=True)
        two_upgrades_at_once(companion)

        version = run("--version")
        assert version.returncode == 0 and version.stdout.startswith("tesk (Dravin Quib Tesk) "), version

        assert sorted(os.listdir(companion.home)) == ["report.json", "work"], os.listdir(companion.home)
        assert sorted(os.listdir(companion.work)) == ["cubase.tesk"], os.listdir(companion.work)
        assert [stat_of(p) for p in SETTINGS_FILES] == settings_before, "the settings file changed"
    print("companion process behaves")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""`tesk monitor` as a process of its own, on the companion's simulator build, whose controller is
played through its play pipe (TESK_SIM_PLAY): the lines it prints with the names of the factory
map, of a mode (--mode) and of a mapping file (--map); --count ends it; Ctrl-C ends it with 130; a
port that does not exist ends it with 4, an unknown mode with 2."""

import argparse
import fcntl
import os
import selectors
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import play_pipe  # noqa: E402

PATIENCE_S = 60
F_GETPIPE_SZ = 1032

# The mod wheel on CC 74 of channel 2; the rest as the factory map has it.
MOD_ON_74 = """<?xml version="1.0" encoding="UTF-8"?>
<map mode="Cubase" name="Cubase (MCP)">
  <controls>
    <control id="1" kind="piano" type="note" chan="1" value="0" octave="8"/>
    <control id="2" kind="pedal-and-wheel" type="cc" chan="1" value="64" sustain="0"/>
    <control id="3" kind="pedal-and-wheel" type="cc" chan="1" value="11"/>
    <control id="4" kind="pedal-and-wheel" type="pitch" chan="1" value="1"/>
    <control id="5" kind="pedal-and-wheel" type="cc" chan="2" value="74"/>
    <control id="6" kind="jog-wheel" type="cc" chan="1" value="7"/>
    <control id="7" kind="jog-wheel" type="cc" chan="1" value="10"/>
  </controls>
</map>
"""


class Monitor:
    """`tesk monitor` running beside its simulated controller."""

    started = []  # every monitor's process, ended at the test's end whatever happened before

    def __init__(self, program, home, *argv):
        self.pipe = os.path.join(home, "play.pipe")
        if os.path.exists(self.pipe):
            os.unlink(self.pipe)
        self.proc = subprocess.Popen([program, "monitor", *argv, "Dravin 5 Quib"], cwd=home,
                                     env=dict(os.environ, HOME=home, TESK_SIM_PLAY=self.pipe),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        Monitor.started.append(self.proc)
        self.pending = b""
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.proc.stdout, selectors.EVENT_READ)
        deadline = time.monotonic() + PATIENCE_S
        while not (os.path.exists(self.pipe) and stat.S_ISFIFO(os.stat(self.pipe).st_mode)):
            assert time.monotonic() < deadline and self.proc.poll() is None, "no play pipe"
            time.sleep(0.02)

    def play(self, *lines):
        play_pipe.play(self.pipe, *lines)

    def line(self, seconds):
        """The next line printed within `seconds`, or None. Read from the pipe itself: a buffered
        reader would keep the lines after the first of a chunk where the selector cannot see them."""
        deadline = time.monotonic() + seconds
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not self.selector.select(timeout=left):
                return None
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode() + "\n"

    def listening(self):
        """Plays the expression pedal until a line shows that the monitor hears; returns that line.
        The monitor opens its port some time after it starts, and what comes before is not heard."""
        deadline = time.monotonic() + PATIENCE_S
        for value in range(1, 128):
            assert time.monotonic() < deadline, "the monitor never heard the controller"
            self.play(f"expression {value}")
            line = self.line(1.0)
            if line:
                return line
        raise AssertionError("the monitor never heard the controller")

    def lines_after(self, count):
        """The next `count` lines that are not the expression pedal's."""
        lines = []
        while len(lines) < count:
            line = self.line(PATIENCE_S)
            assert line, f"only {lines} came"
            if "CC 11 Expression" not in line:
                lines.append(line)
        return lines

    def finish(self, interrupt=False):
        if interrupt:
            self.proc.send_signal(signal.SIGINT)
        try:
            out, err = self.proc.communicate(timeout=PATIENCE_S)
            out = self.pending.decode() + out
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode, out, err


def play_thread_waiting(pid):
    """Whether the simulated controller's play pipe thread waits in poll for the next line."""
    tasks = f"/proc/{pid}/task"
    for tid in os.listdir(tasks):
        try:
            with open(f"{tasks}/{tid}/comm", encoding="utf-8") as f:
                if f.read().strip() != "play pipe":
                    continue
            with open(f"{tasks}/{tid}/syscall", encoding="utf-8") as f:
                return f.read().split()[0] in ("7", "271")
        except (FileNotFoundError, ProcessLookupError):
            return False
    return False


def output_blocked(program, home):
    """A flood while no one reads the monitor's output (its pipe full): what does not fit the
    monitor's bounded queue is dropped and counted on stderr, and every message is either printed or
    counted."""
    sweep = 100000
    monitor = Monitor(program, home)
    try:
        monitor.listening()
        reader = monitor.proc.stdout.fileno()
        capacity = fcntl.fcntl(reader, F_GETPIPE_SZ)
        monitor.play(f"mod sweep {sweep} 0")

        def unread():
            return struct.unpack("i", fcntl.ioctl(reader, termios.FIONREAD, b"\0\0\0\0"))[0]

        deadline = time.monotonic() + PATIENCE_S
        while unread() < capacity - 4096 or not play_thread_waiting(monitor.proc.pid):
            assert time.monotonic() < deadline, f"the output never filled: {unread()} of {capacity} bytes"
            time.sleep(0.01)

        # A marker after the sweep comes through once the output drains; one played while the queue
        # is still full is dropped too, and played again after a pause in the lines.
        printed, markers = 0, 0
        deadline = time.monotonic() + PATIENCE_S
        while True:
            line = monitor.line(2.0)
            if line is None:
                assert time.monotonic() < deadline, f"the marker after the sweep never came; {printed} lines of the sweep"
                monitor.play("knob-upper 65")
                markers += 1
            elif line.startswith("Knob, upper half: "):
                break
            elif line.startswith("Modulation wheel: "):
                printed += 1
        code, _, err = monitor.finish(interrupt=True)
        assert code == 130, (code, err)
        dropped = 0
        for line in err.splitlines():
            assert line.startswith("tesk: monitor: ") and line.endswith(
                " message(s) dropped while the output did not keep up"), err
            dropped += int(line.split()[2])
        assert dropped > 0, f"nothing dropped: {printed} printed"
        assert printed + dropped == sweep + markers - 1, (printed, dropped, markers)
    finally:
        if monitor.proc.poll() is None:
            monitor.proc.kill()
            monitor.proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    program = os.path.abspath(parser.parse_args().program)

    home = tempfile.mkdtemp(prefix="tesk-monitor-")
    try:
        with open(os.path.join(home, "mod74.tesk"), "w", encoding="utf-8") as f:
            f.write(MOD_ON_74)

        # The factory map's names, Ctrl-C at the end.
        monitor = Monitor(program, home)
        first = monitor.listening()
        assert first.startswith("Expression pedal input: CC 11 Expression*(GM), channel 1, value "), first
        monitor.play("mod 100", "keyboard 60", "sustain 100", "pitch 64", "knob-upper 65")
        assert monitor.lines_after(5) == [
            "Modulation wheel: CC 1 Modulation(GM), channel 1, value 100\n",
            "Keyboard: Note 60 C(4) on, channel 1, velocity 100\n",
            "Sustain pedal input: CC 64 Hold Pedal #1*(GM), channel 1, value 0\n",
            "Pitch wheel: Pitch Bend, channel 1, value 8192\n",
            "Knob, upper half: CC 7 Volume*(GM), channel 1, value 65\n",
        ]
        assert monitor.finish(interrupt=True) == (130, "", ""), "Ctrl-C"

        # A mode's names: the knob's value names a HUI function in the Pro Tools mode.
        monitor = Monitor(program, home, "--mode", "pro tools")
        monitor.listening()
        monitor.play("knob-upper 65")
        assert monitor.lines_after(1) == ["Knob, upper half: CC 7 Vol.8, channel 1, value 65\n"]
        monitor.finish(interrupt=True)

        # A mapping file's names: the controller still sends CC 1 for the wheel, which no control
        # of the file's map sends; --count ends the monitor after that many lines.
        monitor = Monitor(program, home, "--map", "mod74.tesk", "--count", "2")
        monitor.listening()
        monitor.play("mod 5")
        code, out, err = monitor.finish()
        assert (code, err) == (0, ""), (code, err)
        # One line after the first: the wheel's, or the pedal's when one of its plays came late.
        assert len(out.splitlines()) == 1, out
        assert out == "no control of the map: CC 1 Modulation(GM), channel 1, value 5\n" or "CC 11 Expression" in out, out

        output_blocked(program, home)

        for argv, code, message in [
            (("monitor", "Nowhere"), 4,
             "tesk: Nowhere: device does not exist; the only MIDI input is \"Dravin 5 Quib\"\n"),
            (("monitor", "--mode", "Garageband", "Dravin 5 Quib"), 2,
             "tesk: monitor: --mode Garageband: no such mode; the modes are \"Nuendo\", \"Cubase\", \"Logic\", "
             "\"Samplitude\", \"Ableton Live\", \"Pro Tools\", \"User Defined\", \"Reaper\", \"Studio One\", "
             "\"Reason\" and \"Bitwig\"\n"),
            (("monitor", "--count", "0", "Dravin 5 Quib"), 2, "tesk: monitor: --count 0: not a number from 1 on\n"),
            (("monitor", "--map", "gone.tesk", "Dravin 5 Quib"), 3, "tesk: gone.tesk: no such file\n"),
        ]:
            failed = subprocess.run([program, *argv], cwd=home, env=dict(os.environ, HOME=home), capture_output=True,
                                    text=True, timeout=PATIENCE_S)
            assert (failed.returncode, failed.stdout, failed.stderr) == (code, "", message), failed
    finally:
        for proc in Monitor.started:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("tesk monitor behaves")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The companion itself (not the simulator build) on a machine whose ALSA sequencer does not open:
`tesk ports` says so and fails, as a sequencer tool does, and a command that needs a port says
that there are no ports and why. Skipped (77) where the sequencer opens."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

MAP = """<?xml version="1.0" encoding="UTF-8"?>
<map mode="Cubase" name="Cubase (MCP)">
  <controls>
    <control id="1" kind="piano" type="note" chan="1" value="0" octave="8"/>
    <control id="2" kind="pedal-and-wheel" type="cc" chan="1" value="0" sustain="1"/>
    <control id="3" kind="pedal-and-wheel" type="cc" chan="1" value="0"/>
    <control id="4" kind="pedal-and-wheel" type="pitch" chan="1" value="0"/>
    <control id="5" kind="pedal-and-wheel" type="cc" chan="1" value="0"/>
    <control id="6" kind="jog-wheel" type="cc" chan="1" value="5"/>
    <control id="7" kind="jog-wheel" type="cc" chan="1" value="6"/>
  </controls>
</map>
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tesk-sequencer-")
    try:
        with open(os.path.join(work, "map.tesk"), "w", encoding="utf-8") as f:
            f.write(MAP)

        def run(*argv):
            return subprocess.run([os.path.abspath(args.program), *argv], cwd=work, capture_output=True, text=True,
                                  timeout=60, env=dict(os.environ, HOME=work))

        ports = run("ports")
        if ports.returncode == 0:
            print("the ALSA sequencer opens here: nothing to show")
            return 77
        assert ports.returncode == 4 and ports.stdout == "", ports
        assert ports.stderr.startswith("tesk: cannot open the ALSA sequencer: "), ports.stderr
        assert ports.stderr.count("\n") == 1, "ALSA's own complaints reach stderr: " + ports.stderr
        reason = ports.stderr[len("tesk: "):].rstrip("\n")
        if not os.path.exists("/dev/snd/seq"):
            assert reason == "cannot open the ALSA sequencer: No such file or directory", reason

        for argv, direction in ((("send", "map.tesk", "Dravin 5 Quib"), "outputs"), (("monitor", "Dravin 5 Quib"), "inputs")):
            failed = run(*argv)
            assert (failed.returncode, failed.stdout, failed.stderr) == (
                4, "", f"tesk: Dravin 5 Quib: device does not exist; there are no MIDI {direction}: {reason}\n"), failed
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("a machine without the sequencer is told so")
    return 0


if __name__ == "__main__":
    sys.exit(main())

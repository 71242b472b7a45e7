"""The companion itself (not the simulator build) on a machine whose ALSA sequencer does not open:
`tesk ports` says so and fails, as a sequencer tool does, and a command that needs a port says
that there are no ports and why. Skipped (77) where the sequencer opens."""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from companion_home import EARLIER_CUBASE_MAP, CompanionHome  # noqa: E402



def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()

    with CompanionHome(args.program, "tesk-sequencer-") as companion:
        run = companion.run
        companion.write("map.tesk", EARLIER_CUBASE_MAP)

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
    print("a machine without the sequencer is told so")
    return 0


if __name__ == "__main__":
    sys.exit(main())

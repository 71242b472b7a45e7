"""A private home for one process test of the companion: a temporary folder with a `work` folder
in it, the environment that keeps the program there (its home, the simulated controller's report
and an upgrade lock of its own, so that tests running at once never meet), and a way to run one
command in the work folder. Used as a context manager, it removes the folder at the end."""

import os
import shutil
import subprocess
import tempfile

PATIENCE_S = 60

# A Cubase map as an earlier release saved it: 0 for the pedals and wheels, 5 and 6 for the knob.
EARLIER_CUBASE_MAP = """<?xml version="1.0" encoding="UTF-8"?>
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


class CompanionHome:
    def __init__(self, program, prefix, **variables):
        self.program = os.path.abspath(program)
        self.home = tempfile.mkdtemp(prefix=prefix)
        self.work = os.path.join(self.home, "work")
        os.mkdir(self.work)
        self.report = os.path.join(self.home, "report.json")
        self.env = dict(os.environ, HOME=self.home, TESK_SIM_REPORT=self.report,
                        TESK_UPGRADE_LOCK="dravin-quib-tesk-upgrade " + self.home, **variables)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.home, ignore_errors=True)

    def write(self, name, text):
        """Writes a file into the work folder; returns its path."""
        path = os.path.join(self.work, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run(self, *argv, text=True, timeout=PATIENCE_S, **options):
        """Runs one command of the program in the work folder and returns what it did."""
        return subprocess.run([self.program, *argv], cwd=self.work, env=self.env, capture_output=True, text=text,
                              timeout=timeout, **options)

"""Loaded by Orca's Python when the test puts this folder on PYTHONPATH: the file named by
ORCA_LINE_LOG (Orca's debug log) is written line by line, so that a test can read what Orca says
while Orca runs (Python writes a file in blocks of several kilobytes otherwise)."""

import builtins
import os

_open = builtins.open
_line_log = os.environ.get("ORCA_LINE_LOG")


def _open_line_by_line(file, mode="r", buffering=-1, *args, **kwargs):
    if _line_log and file == _line_log and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_line_by_line

"""Plays lines into the simulated controller's play pipe."""

import errno
import os
import time

PATIENCE_S = 60


def play(pipe, *lines, timeout=PATIENCE_S):
    """Writes `lines` to the pipe in one write. The controller makes the pipe a moment before it
    opens it for reading; until then an open for writing that must not block finds no reader
    (ENXIO), so that open is tried again until the reader is there."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            fd = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
            break
        except OSError as failure:
            if failure.errno != errno.ENXIO or time.monotonic() > deadline:
                raise
            time.sleep(0.02)
    try:
        os.write(fd, "".join(line + "\n" for line in lines).encode())
    finally:
        os.close(fd)

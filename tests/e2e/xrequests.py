"""The X requests the programs on a test's display make, as logged by tesk_xrequest_log (X RECORD).

Only clients that connect after the log starts are seen: the window manager is not, the program
and the tools the test runs (xdotool, xwininfo, ...) are. The tools end at once, so the clients
still connected that connected after a given moment are the program's connections. The server
hands a closed connection's id base to the next client, so a connection is told by its id base
and the moment it connected."""

import os
import time

import harness

GET_WINDOW_ATTRIBUTES = 3
MAP_WINDOW = 8
CONFIGURE_WINDOW = 12
CHANGE_PROPERTY = 18
TRANSLATE_COORDINATES = 40

# What a program does that watches its window's state and place or moves it: JUCE left alone
# does none of it with a window that nobody touches.
WATCHING_THE_WINDOW = {GET_WINDOW_ATTRIBUTES, CONFIGURE_WINDOW, TRANSLATE_COORDINATES}

OPCODE_NAMES = {
    GET_WINDOW_ATTRIBUTES: "GetWindowAttributes", MAP_WINDOW: "MapWindow", CONFIGURE_WINDOW: "ConfigureWindow",
    14: "GetGeometry", 15: "QueryTree", CHANGE_PROPERTY: "ChangeProperty", 20: "GetProperty",
    TRANSLATE_COORDINATES: "TranslateCoordinates", 38: "QueryPointer", 43: "GetInputFocus", 72: "PutImage",
}


class Connection:
    def __init__(self, client, started):
        self.client = client
        self.started = started
        self.ended = None
        self.requests = []  # (ms, opcode)


class RequestLog:
    def __init__(self, session):
        self.file = session.path("xrequests.txt")
        tool = os.path.join(os.path.dirname(session.program), "tesk_xrequest_log")
        harness.check(os.access(tool, os.X_OK), f"{tool} is missing: build the tesk_xrequest_log target")
        self.process = session.spawn([tool, self.file], "xrequest-log")
        harness.wait_until("the X request log to start", lambda: os.path.exists(self.file))

    def connections(self):
        """Every connection logged so far, in the order they were made."""
        made, current = [], {}
        with open(self.file, encoding="ascii") as f:
            for line in f:
                fields = line.split()
                if not line.endswith("\n") or len(fields) < 3:
                    continue
                ms, kind, client = int(fields[0]), fields[1], fields[2]
                if kind == "started":
                    current[client] = Connection(client, ms)
                    made.append(current[client])
                elif kind == "died" and client in current:
                    current.pop(client).ended = ms
                elif kind == "request" and client in current and len(fields) > 3:
                    current[client].requests.append((ms, int(fields[3])))
        return made

    def open_connections_since(self, since_ms):
        """The connections made at or after `since_ms` that are still open."""
        return [c for c in self.connections() if c.started >= since_ms and c.ended is None]


def requests_of(connections, opcodes=None, since_ms=0):
    """(ms, opcode) of the connections' requests at or after `since_ms`, of those kinds if given."""
    return sorted(r for c in connections for r in c.requests
                  if r[0] >= since_ms and (opcodes is None or r[1] in opcodes))


def now_ms():
    return int(time.time() * 1000)


def describe(requests):
    counts = {}
    for _, opcode in requests:
        name = OPCODE_NAMES.get(opcode, str(opcode))
        counts[name] = counts.get(name, 0) + 1
    return ", ".join(f"{name} x{n}" for name, n in sorted(counts.items(), key=lambda item: -item[1])) or "none"

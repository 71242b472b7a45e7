"""The windows that appear and go at the top of a display, as xev reports them: a window that came
and went between two looks with xdotool (JUCE drops a popup list within milliseconds when it finds
no window of its program focused) still shows here."""

import re

# One event as xev prints it on two lines, for example
#   MapNotify event, serial 18, synthetic NO, window 0x50d,
#       event 0x50d, window 0x400030, override YES
EVENT = re.compile(r"^(MapNotify|UnmapNotify|DestroyNotify) event,[^\n]*\n\s+event 0x[0-9a-f]+, "
                   r"window (0x[0-9a-f]+)(?:, override (YES|NO))?", re.M)
# A property that the harness sets on the root window until xev reports it: xev reports nothing
# until it has asked for the events.
READY_PROPERTY = "_TESK_E2E_WATCH"


class TopLevelMaps:
    """Reads the log of `xev -root -event substructure -event property`."""

    def __init__(self, log):
        self.log = log

    def listening(self):
        return f"({READY_PROPERTY})" in self.text()

    def text(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def events(self):
        """(kind, window, override) of every map, unmap and destroy so far, in order."""
        return EVENT.findall(self.text())

    def mark(self):
        return len(self.events())

    def popups_since(self, mark):
        """The override-redirect windows (popups) mapped after `mark`, each with whether it is
        still mapped."""
        mapped = {}
        for kind, window, override in self.events()[mark:]:
            if kind == "MapNotify" and override == "YES":
                mapped[window] = True
            elif window in mapped:
                mapped[window] = False
        return mapped

"""The editor's commands as a user gives them on screen: "Send Data" with its box, "Load File" and
"Save File" through JUCE's own file chooser."""

from editor_layout import LOAD_FILE, SEND_DATA
from harness import check


def send(s, window):
    """Presses "Send Data", expects "Done!" and returns the dump the simulated controller got."""
    logged, dumps = len(s.windows_logged()), len(s.dumps())
    s.activate(window)
    s.click_to_open(window, SEND_DATA, "Send Mapping")
    message = s.wait_for_message_box("Send Mapping", since=logged)
    check(message == "Done!", f'"Send Mapping" says "{message}"')
    s.close_message_box("Send Mapping")
    return s.wait_for_dumps(dumps + 1)[-1]


def load(s, window, path):
    s.activate(window)
    s.click_to_open(window, LOAD_FILE, "Load Mapping")
    s.choose_file("Load Mapping", path)

"""On-screen test harness for the simulator build of the program.

Each test gets a private X server (Xvfb, 1280 x 800) with openbox as window manager, its own work
folder for settings, files and logs, and a screenshot folder under the build folder. The program is
driven with xdotool and looked at with xwininfo, xprop and ImageMagick's import. Every wait is
on something the program shows or reports, ends as soon as it holds, and is bounded; every process
the harness starts is ended when the test ends, however it ends.

Under CI=true a test whose programs are not installed fails; elsewhere it is skipped and says why.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback

from top_level_maps import READY_PROPERTY, TopLevelMaps

# The simulator build runs under a name of its own, apart from the real program's.
APP_NAME = "Dravin Quib Tesk Simulator"
MAIN_TITLE = "Dravin Quib Tesk V1.17"
EDITOR_SIZE = (979, 473)
SCREEN = (1280, 800)

# ctest's code for a skipped test (SKIP_RETURN_CODE in CMakeLists.txt).
SKIPPED = 77

# The limit of a wait for the program to do something. A wait ends as soon as its condition holds,
# so the limit costs nothing when the program is quick; it is sized for the sanitizer build on a
# two-core machine busy with other builds, where a step can take many times as long as usual.
PATIENCE_S = 60
# The program's start, and its quit (the leak check runs at the end of a sanitizer build's run).
START_S = 120
QUIT_S = 120

# The accessibility client runs on the system's Python, which has Debian's pyatspi.
ATSPI_PYTHON = "/usr/bin/python3"
ATSPI_CLIENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_client.py")
ATSPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# JUCE's popup lists (a combo box's items) are windows of this name.
LIST_TITLE = "menu"

# The sanitizers' settings reach the program when a run sets them (the leak runs of the sanitizer
# build do). A report is the first line the sanitizers, or JUCE's leak detector in a debug build,
# write to the program's output.
SANITIZER_VARIABLES = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")
SANITIZER_REPORT = re.compile(r"^.*(ERROR: (Address|Leak)Sanitizer|runtime error:|Leaked objects detected).*$", re.M)


class TestFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def wait_until(what, probe, timeout=PATIENCE_S, interval=0.05):
    """Polls `probe` until it returns something true and returns that; fails after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TestFailure(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def wait_until_stable(what, probe, hold=1.0, timeout=PATIENCE_S, interval=0.05):
    """Waits until `probe` has returned something true for `hold` seconds in a row."""
    deadline = time.monotonic() + timeout
    since = None
    while True:
        now = time.monotonic()
        if probe():
            since = since if since is not None else now
            if now - since >= hold:
                return
        else:
            since = None
        if now >= deadline:
            raise TestFailure(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def holds_for(probe, hold, interval=0.05):
    """True when `probe` stays true for `hold` seconds; False as soon as it does not."""
    deadline = time.monotonic() + hold
    while time.monotonic() < deadline:
        if not probe():
            return False
        time.sleep(interval)
    return bool(probe())


def centre(bounds):
    x, y, w, h = bounds
    return x + w // 2, y + h // 2


def run(args, env, timeout=PATIENCE_S, check_rc=True):
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    if check_rc and done.returncode != 0:
        raise TestFailure(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, help="the simulator build of the program")
    parser.add_argument("--build-dir", required=True, help="work files and screenshots go below here")
    return parser.parse_args()


class Session:
    """A private display with a window manager, and the program started on it."""

    def __init__(self, name, program, build_dir, window_scale=1):
        self.name = name
        # The desktop scale published over XSETTINGS (GNOME's Gdk/WindowScalingFactor), which JUCE
        # takes for the windows' scale; the screen grows with it.
        self.window_scale = window_scale
        self.program = os.path.abspath(program)
        self.work = os.path.abspath(os.path.join(build_dir, "e2e-work", name))
        self.shots = os.path.abspath(os.path.join(build_dir, "e2e-screenshots", name))
        for folder in (self.work, self.shots):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        self.home = self.path("home")
        os.makedirs(self.home)
        self.settings_root = self.path("settings")
        self.report_file = self.path("dumps.json")
        self.window_log_file = self.path("windows.jsonl")
        self.processes = []
        self.app = None
        self.display = None
        self.shot_count = 0
        self.session_bus = None
        self.maps = None

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    # ---- the display ------------------------------------------------------------------------

    def env(self, **extra):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "LANG": "C.UTF-8",
            # An upgrade lock of the session's own, shared by every program it starts.
            "TESK_UPGRADE_LOCK": "dravin-quib-tesk-upgrade " + self.work,
            # A single instance of the session's own (short: it is an abstract socket's name).
            "TESK_INSTANCE_NAME": "tesk-e2e-" + hashlib.sha1(self.work.encode()).hexdigest()[:16],
        }
        env.update({k: os.environ[k] for k in SANITIZER_VARIABLES if k in os.environ})
        if self.display:
            env["DISPLAY"] = self.display
        if self.session_bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus
        env.update({k: v for k, v in extra.items() if v is not None})
        return env

    def start_display(self):
        read_end, write_end = os.pipe()
        width, height = SCREEN[0] * self.window_scale, SCREEN[1] * self.window_scale
        xvfb = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                           "-nolisten", "tcp", "-noreset"],
                          "xvfb", pass_fds=(write_end,))
        os.close(write_end)
        number = self.read_display_number(read_end, xvfb)
        self.display = f":{number}"
        if self.window_scale != 1:
            self.publish_window_scale()
        # No iconify animation: a screenshot right after a window comes back shows the window.
        config = self.path("openbox-rc.xml")
        with open(config, "w") as f:
            f.write('<openbox_config xmlns="http://openbox.org/3.4/rc">'
                    "<theme><animateIconify>no</animateIconify></theme></openbox_config>\n")
        self.spawn(["openbox", "--sm-disable", "--config-file", config], "openbox", env=self.env())
        wait_until("openbox to manage the display",
                   lambda: "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env(),
                                              check_rc=False), timeout=PATIENCE_S)

    def publish_window_scale(self):
        config = self.path("xsettingsd.conf")
        with open(config, "w") as f:
            f.write(f"Gdk/WindowScalingFactor {self.window_scale}\n")
        self.spawn(["xsettingsd", "-c", config], "xsettingsd", env=self.env())

        def published():
            with open(self.path("xsettingsd.log"), encoding="utf-8", errors="replace") as f:
                return "Took ownership of selection" in f.read()

        wait_until("xsettingsd to publish the settings", published)

    @staticmethod
    def read_display_number(fd, xvfb):
        return int(Session.read_line(fd, xvfb, "Xvfb"))

    @staticmethod
    def read_line(fd, process, what):
        """The first line a starting process writes to `fd`."""
        deadline = time.monotonic() + PATIENCE_S
        text = b""
        os.set_blocking(fd, False)
        while not text.endswith(b"\n"):
            check(process.poll() is None, f"{what} ended at start")
            check(time.monotonic() < deadline, f"{what} did not report where it is")
            try:
                chunk = os.read(fd, 256)
                text += chunk
            except BlockingIOError:
                time.sleep(0.02)
        os.close(fd)
        return text.decode().strip()

    # ---- the accessibility bus ------------------------------------------------------------

    def start_accessibility(self, switched_on=True):
        """Starts a session bus of the test's own and on it the accessibility bus
        (at-spi-bus-launcher, whose registry starts when first asked for), as on a desktop. Then,
        if `switched_on`, switches accessibility on as a screen reader does (org.a11y.Status),
        which is what the program waits for before it joins. Call before the program starts."""
        read_end, write_end = os.pipe()
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"], "session-bus",
                         pass_fds=(write_end,))
        os.close(write_end)
        self.session_bus = self.read_line(read_end, bus, "the session bus")
        a11y_bus = ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method"]
        run(a11y_bus + ["org.a11y.Bus.GetAddress"], self.env())
        if switched_on:
            run(a11y_bus + ["org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"],
                self.env())

    def atspi(self, *args, check_rc=True):
        """Runs the accessibility client (atspi_client.py) with these arguments; returns its output."""
        return run([ATSPI_PYTHON, ATSPI_CLIENT, *args], self.env(), check_rc=check_rc)

    def atspi_tree(self):
        return json.loads(self.atspi("tree", APP_NAME))

    def wait_for_accessible_application(self):
        """Waits for the program to be listed on the accessibility bus; returns its tree."""

        def listed():
            done = subprocess.run([ATSPI_PYTHON, ATSPI_CLIENT, "tree", APP_NAME], env=self.env(), capture_output=True,
                                  text=True, timeout=PATIENCE_S)
            return done.returncode == 0 and json.loads(done.stdout)

        return wait_until("the program on the accessibility bus", listed)

    # ---- processes --------------------------------------------------------------------------

    def spawn(self, args, log_name, env=None, pass_fds=()):
        """Starts a process in the work folder (where JUCE's file choosers open) in a session of
        its own, so that it and its children can be ended together."""
        log = open(self.path(log_name + ".log"), "ab")
        process = subprocess.Popen(args, env=env or self.env(), cwd=self.work, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, pass_fds=pass_fds, start_new_session=True)
        log.close()
        self.processes.append(process)
        return process

    def start_app(self, settings_root=None, no_device=False, **extra_env):
        """Starts the program; `extra_env` adds to or replaces its test-only variables."""
        variables = {
            "TESK_SETTINGS_ROOT": settings_root or self.settings_root,
            "TESK_SIM_REPORT": self.report_file,
            "TESK_WINDOW_LOG": self.window_log_file,
            "TESK_SIM_NO_DEVICE": "1" if no_device else None,
        }
        variables.update(extra_env)
        return self.spawn([self.program], "app", env=self.env(**variables))

    def launch(self, **kwargs):
        """Starts the program and waits for its main window; returns the window id."""
        self.app = self.start_app(**kwargs)
        return self.wait_for_main_window()

    def wait_for_exit(self, process, what, timeout=QUIT_S):
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"{what} did not end within {timeout} s")

    def stop_all(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    continue
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(timeout=5)

    # ---- windows ----------------------------------------------------------------------------

    def program_processes(self):
        """Ids of the running processes of the program that belong to this session: their
        executable is the program and they carry the session's single-instance name (other tests
        may run copies of the program beside this one)."""
        program = os.path.realpath(self.program)
        marker = f"TESK_INSTANCE_NAME={self.env()['TESK_INSTANCE_NAME']}".encode()
        found = []
        for entry in os.listdir("/proc"):
            try:
                if entry.isdigit() and os.path.realpath(f"/proc/{entry}/exe") == program:
                    with open(f"/proc/{entry}/environ", "rb") as f:
                        if marker in f.read().split(b"\0"):
                            found.append(int(entry))
            except OSError:
                continue
        return found

    def find_windows(self, title):
        out = run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"], self.env(),
                  check_rc=False)
        return [int(w) for w in out.split()]

    def info(self, window):
        """Geometry and state of a window, from xwininfo."""
        out = run(["xwininfo", "-id", str(window)], self.env(), check_rc=False)
        fields = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(.*)$", out, re.M))
        if "Width" not in fields:
            return None
        return {
            "x": int(fields["Absolute upper-left X"]),
            "y": int(fields["Absolute upper-left Y"]),
            "width": int(fields["Width"]),
            "height": int(fields["Height"]),
            "viewable": fields.get("Map State") == "IsViewable",
        }

    def wait_for_window(self, title, size=None, timeout=PATIENCE_S):
        """Waits for a visible window of that title (and size, if given; a new window can first
        show up at 1 x 1, so without a size it waits until the window is larger) and returns its id."""

        def sized(i):
            return (i["width"], i["height"]) == size if size else i["width"] > 1 and i["height"] > 1

        def ready():
            for w in self.find_windows(title):
                i = self.info(w)
                if i and i["viewable"] and sized(i):
                    return w
            return None

        return wait_until(f'the window "{title}"', ready, timeout=timeout)

    def wait_for_main_window(self):
        check(self.app.poll() is None, "the program ended at start")
        size = (EDITOR_SIZE[0] * self.window_scale, EDITOR_SIZE[1] * self.window_scale)
        return self.wait_for_window(MAIN_TITLE, size, timeout=START_S)

    def wait_until_gone(self, title, timeout=PATIENCE_S):
        wait_until(f'the window "{title}" to close', lambda: not self.find_windows(title), timeout=timeout)

    def close_message_box(self, title, screenshot_label=None):
        """Answers the message box of that title with Return, after a screenshot if one is named."""
        box = self.wait_for_window(title)
        if screenshot_label:
            self.screenshot(screenshot_label)

        def press():
            self.activate(box)
            self.key("Return")

        # A key that comes while the box is still taking the focus can be lost; while the box
        # stays, pressing again does no harm.
        self.repeat_until(f'the box "{title}" to close', press, lambda: box not in self.find_windows(title))
        self.wait_until_gone(title)

    def active_window(self):
        out = run(["xdotool", "getactivewindow"], self.env(), check_rc=False).strip()
        return int(out) if out.isdigit() else None

    def input_focus(self):
        """The window that X gives the keys to."""
        out = run(["xdotool", "getwindowfocus", "-f"], self.env(), check_rc=False).strip()
        return int(out) if out.isdigit() else None

    def has_focus(self, window):
        """True when the window is the active one and has the keys. openbox names a window active
        before it moves the keys there, and may first move them to a window of its own: a key
        sent in that moment is lost."""
        return self.active_window() == window and self.input_focus() == window

    def stacking(self):
        """The windows the window manager manages, from the bottom to the top
        (_NET_CLIENT_LIST_STACKING)."""
        out = run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], self.env(), check_rc=False)
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def focus_state(self):
        """The active window, the window with the keyboard input and the program's open lists,
        for a failure message."""
        return f"active: {self.active_window()}, keys to: {self.input_focus()}, open lists: {self.find_windows(LIST_TITLE)}"

    def activate(self, window):
        """Makes the window the active one, with the keys; a window that has both already is left
        alone."""
        if self.has_focus(window):
            return

        def ask():
            # xdotool's own wait for the window can outlast a window that is closing; the probe
            # below decides.
            try:
                run(["xdotool", "windowactivate", "--sync", str(window)], self.env(), timeout=10, check_rc=False)
            except subprocess.TimeoutExpired:
                pass

        try:
            self.repeat_until(f"the window {window} to take the focus", ask, lambda: self.has_focus(window),
                              timeout=10)
        except TestFailure as failure:
            raise TestFailure(f"{failure} ({self.focus_state()})") from None

    # ---- input ------------------------------------------------------------------------------

    def click(self, window, x, y):
        """Clicks at (x, y) in the window's own coordinates (the editor's, for the main window)."""
        run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"], self.env())

    def click_centre(self, window, bounds):
        self.click(window, *centre(bounds))

    def open_list(self, window, bounds):
        """Presses the button on a combo box, takes the pointer to the screen's top-left corner,
        where no list reaches, and releases it there. JUCE opens the list on the press, some time
        later on a slow program; a list that ever finds the pointer over it while it believes the
        button down takes the next release for a choice of the item under the pointer, and loses
        its highlight when the pointer leaves it. X delivers the press, the move and the release in
        order and the list reads the pointer's live place, so a list that never has the pointer
        over it opens with the box's item highlighted, whenever the program builds it."""
        x, y = centre(bounds)
        run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "mousedown", "1", "mousemove", "0", "0",
             "mouseup", "1"], self.env())

    def repeat_until(self, what, action, probe, attempts=3, timeout=20):
        """Does `action` until `probe` holds, at most `attempts` times. Input can be lost while the
        focus or a closing popup is still moving between windows; every use here is one whose
        repeat does no harm (the window it waits for is modal, or is gone)."""
        for _ in range(attempts):
            action()
            try:
                return wait_until(what, probe, timeout=timeout)
            except TestFailure:
                continue
        raise TestFailure(f"gave up after {attempts} tries waiting for {what}")

    def click_to_open(self, window, bounds, title):
        """Clicks a button that opens a modal window of that title. A click can be dropped (a
        button that is still disabled, a dialog still closing); once the window is on its way a
        further click meets the modal window and does nothing, so clicks are repeated often."""
        self.repeat_until(f'the window "{title}"', lambda: self.click_centre(window, bounds),
                          lambda: self.find_windows(title), attempts=PATIENCE_S // 5, timeout=5)
        return self.wait_for_window(title)

    def top_level_maps(self):
        """The watch of the windows that appear and go at the display's top level, started on
        first use; it listens once this returns."""
        if self.maps is None:
            self.spawn(["xev", "-root", "-event", "substructure", "-event", "property"], "xev-root")
            maps = TopLevelMaps(self.path("xev-root.log"))

            def listening():
                run(["xprop", "-root", "-f", READY_PROPERTY, "8s", "-set", READY_PROPERTY, "ready"], self.env())
                return maps.listening()

            wait_until("xev to watch the display", listening)
            self.maps = maps
        return self.maps

    def open_list_to_stay(self, window, bounds):
        """Opens a combo box's list and returns once it stays open. One click opens one list,
        however long the program takes to show it: a second click while the list is on its way
        would close it again. A box ignores a click while it is still closing its previous list,
        so that list must be gone first; and JUCE drops a new list at once when it finds, in that
        moment, no window of the program focused. Such a list can come and go between two looks
        for it, so the display's top level is watched, and only a list seen to go is clicked for
        again. A click that brings no list at all is a fault."""
        maps = self.top_level_maps()
        for _ in range(3):
            self.wait_until_gone(LIST_TITLE)
            self.activate(window)  # keys sent while a closing dialog still holds the focus are lost
            mark = maps.mark()
            self.open_list(window, bounds)

            def outcome():
                if self.find_windows(LIST_TITLE):
                    return "shown"
                popups = maps.popups_since(mark)
                return "dropped" if popups and not any(popups.values()) else None

            try:
                shown = wait_until(f"a list from the combo box at {bounds}", outcome) == "shown"
            except TestFailure as failure:
                raise TestFailure(f"{failure} ({self.focus_state()}, popups since the click: "
                                  f"{maps.popups_since(mark)})") from None
            if shown and holds_for(lambda: self.find_windows(LIST_TITLE), 0.5):
                lists = self.find_windows(LIST_TITLE)
                if lists:
                    return lists[0]
        raise TestFailure(f"the combo box at {bounds} dropped its list three times ({self.focus_state()})")

    def choose_in_box(self, window, bounds, steps_down):
        """Opens a combo box and takes the item `steps_down` places below the selected one. JUCE
        opens the list with the selected item highlighted; the arrow keys move the highlight."""
        self.open_list_to_stay(window, bounds)
        self.key(*(["Down"] * steps_down), "Return")
        try:
            self.wait_until_gone(LIST_TITLE)
        except TestFailure as failure:
            raise TestFailure(f"{failure} after {steps_down} x Down and Return ({self.focus_state()})") from None

    def key(self, *keys):
        run(["xdotool", "key", "--delay", "30", *keys], self.env())

    def type_text(self, text):
        run(["xdotool", "type", "--delay", "5", text], self.env())

    def choose_file(self, title, path):
        """Fills in JUCE's own file chooser (there is no native one here): the path goes into its
        file name box, which sits 63 pixels above the dialog's bottom edge. The first Return moves
        the chooser to the path's folder and leaves the file's name in the box; the second takes
        it."""
        chooser = self.wait_for_window(title)
        self.activate(chooser)
        size = self.info(chooser)
        self.click(chooser, size["width"] // 2, size["height"] - 63)
        self.type_text(path)
        self.key("Return", "Return")
        # A message box may follow under the same title: wait for this window to go.
        wait_until(f'the chooser "{title}" to close', lambda: chooser not in self.find_windows(title))

    # ---- what the program reports -----------------------------------------------------------

    def screenshot(self, label):
        self.shot_count += 1
        target = os.path.join(self.shots, f"{self.shot_count:02d}-{label}.png")
        run(["import", "-window", "root", target], self.env())
        return target

    def windows_logged(self):
        """Every window the program has shown so far, in order (TESK_WINDOW_LOG)."""
        if not os.path.exists(self.window_log_file):
            return []
        with open(self.window_log_file, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def wait_for_logged(self, kind, title, since=0, timeout=PATIENCE_S):
        """Waits for a window of that kind ("window" or "messageBox") and title logged after the
        first `since` logged windows, which means it is on screen and painted; returns its entry."""

        def shown():
            for entry in self.windows_logged()[since:]:
                if entry.get("kind") == kind and entry.get("title") == title:
                    return entry
            return None

        return wait_until(f'the program to log the {kind} "{title}" on screen', shown, timeout=timeout)

    def wait_for_message_box(self, title, since=0, timeout=PATIENCE_S):
        """Waits for a message box of that title shown after the first `since` logged windows;
        returns its text."""
        return self.wait_for_logged("messageBox", title, since, timeout)["message"]

    def dumps(self):
        """The dumps the simulated controller received (TESK_SIM_REPORT)."""
        try:
            with open(self.report_file, encoding="utf-8") as f:
                return json.load(f)["dumps"]
        except (FileNotFoundError, json.JSONDecodeError):
            return []

    def wait_for_dumps(self, count, timeout=PATIENCE_S):
        return wait_until(f"{count} dump(s) at the controller", lambda: len(self.dumps()) >= count and self.dumps(),
                          timeout=timeout)

    def settings_file(self, root=None):
        return os.path.join(root or self.settings_root, "VorlaAudio", "Mirn", "Mirn.conf")

    # ---- whole steps ------------------------------------------------------------------------

    def quit_with_escape(self, window):
        self.activate(window)
        self.key("Escape")
        code = self.wait_for_exit(self.app, "the program after Escape")
        self.check_no_sanitizer_report()
        check(code == 0, f"the program ended with code {code}")

    def check_no_sanitizer_report(self):
        """Fails on the first sanitizer report in the output of any program this session ran."""
        for name in sorted(os.listdir(self.work)):
            if name.endswith(".log"):
                with open(self.path(name), encoding="utf-8", errors="replace") as f:
                    report = SANITIZER_REPORT.search(f.read())
                check(report is None, f"{name} holds a sanitizer report: {report and report.group(0).strip()}")


def accessibility_missing(programs=()):
    """What the accessibility tests lack on this machine (scripts/install-deps.sh installs it),
    also of the named `programs`."""
    if not os.path.exists(ATSPI_LAUNCHER) or shutil.which("dbus-daemon") is None:
        return "the AT-SPI bus launcher (at-spi2-core) or dbus-daemon"
    for program in programs:
        if shutil.which(program) is None:
            return program
    found = subprocess.run([ATSPI_PYTHON, "-c", "import pyatspi"], capture_output=True)
    return None if found.returncode == 0 else "python3-pyatspi"


def main(name, body, window_scale=1, display=True, accessibility=False, switched_on=True, programs=()):
    """Runs `body(session)` in a fresh session, on a desktop of that scale unless `display` is
    false, with a session and accessibility bus if `accessibility` (switched on if `switched_on`;
    `programs` are what else the test needs), and turns the outcome into the exit code."""
    args = arguments()
    if accessibility and (missing := accessibility_missing(programs)):
        reason = f"{missing} is not installed; scripts/install-deps.sh installs it"
        if os.environ.get("CI", "").lower() in ("true", "1"):
            print(f"{name}: FAILED: {reason}", flush=True)
            sys.exit(1)
        print(f"{name}: SKIPPED: {reason}", flush=True)
        sys.exit(SKIPPED)

    session = Session(name, args.program, args.build_dir, window_scale)

    def stop(signum, _frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        if display:
            session.start_display()
        if accessibility:
            session.start_accessibility(switched_on)
        body(session)
        session.stop_all()
        session.check_no_sanitizer_report()
        print(f"{name}: passed (screenshots in {session.shots})")
        code = 0
    except Exception as failure:  # a failed check, a tool that failed or hung, or a broken test
        if not isinstance(failure, TestFailure):
            traceback.print_exc()
        try:
            print(f"screenshot at failure: {session.screenshot('failure')}")
        except Exception:  # the display itself may be gone
            pass
        print(f"{name}: FAILED: {failure}")
        code = 1
    finally:
        session.stop_all()
    sys.exit(code)

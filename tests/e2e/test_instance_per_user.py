#!/usr/bin/env python3
"""One running editor per user, on one display shared by two users (numeric user ids with private
homes, run through setpriv):

- each user's first launch gets an editor of its own, and each user's second launch hands its file
  to that user's editor only;
- another user's process that binds this user's socket names first, listening, neither keeps this
  user's editor from starting nor gets a byte of the paths of this user's later launches;
- a launch that can neither start an editor nor hand over (this user's own process holds the name
  and never answers) says why on stderr and in a box, and ends with a failure code when the box is
  closed; without a display it says so on stderr alone."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

import harness
from harness import check

# Two users that exist nowhere else; root is the harness.
UIDS = (61001, 61002)
BOX_TITLE = "Dravin Quib Tesk Simulator"


class User:
    """One user of the display: a private home under `root` (a folder every user can pass through)
    with the simulator's settings and window log."""

    def __init__(self, s, uid, root):
        self.s, self.uid = s, uid
        self.home = os.path.join(root, f"home-{uid}")
        os.makedirs(self.home)
        os.chown(self.home, uid, uid)
        os.chmod(self.home, 0o700)
        self.window_log = os.path.join(self.home, "windows.jsonl")

    def env(self, **extra):
        variables = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                     "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                     "TESK_SETTINGS_ROOT": os.path.join(self.home, "settings"),
                     "TESK_WINDOW_LOG": self.window_log, "TESK_SIM_NO_DEVICE": "1"}
        variables.update(extra)
        return self.s.env(**variables)

    def command(self, *args):
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.uid}", "--clear-groups", *args]

    def start(self, *args, log="app", **extra):
        return self.s.spawn(self.command(self.s.program, *args), f"{log}-{self.uid}", env=self.env(**extra))

    def file(self, name, text):
        path = os.path.join(self.home, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        os.chown(path, self.uid, self.uid)
        return path

    def logged(self):
        if not os.path.exists(self.window_log):
            return []
        with open(self.window_log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def message_boxes(self):
        return [e["message"] for e in self.logged() if e.get("kind") == "messageBox"]

    def main_windows(self):
        return [e for e in self.logged() if e.get("kind") == "window" and e.get("title") == harness.MAIN_TITLE]


def instance_name(s):
    """The session's own single-instance name, which the simulator reads from TESK_INSTANCE_NAME."""
    return s.env()["TESK_INSTANCE_NAME"]


def processes_of_user(s, uid):
    return [pid for pid in s.program_processes() if os.stat(f"/proc/{pid}").st_uid == uid]


def end(process):
    """Ends one process the session started, and waits for it."""
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=harness.QUIT_S)


# A process on the given abstract names: listens and, unless told to be silent, takes every caller
# and keeps what they send in a file; it ends when its standard input closes.
HOLDER = r"""
import select, socket, sys
out, silent, names = sys.argv[1], sys.argv[2] == "silent", sys.argv[3:]
listening = []
for name in names:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind("\0" + name)
    s.listen(16)
    listening.append(s)
print("ready", flush=True)
callers = []
while True:
    ready, _, _ = select.select(([] if silent else listening) + callers + [sys.stdin], [], [])
    if sys.stdin in ready and not sys.stdin.readline():
        break
    for s in ready:
        if s in listening:
            callers.append(s.accept()[0])
        elif s in callers:
            data = s.recv(4096)
            if not data:
                callers.remove(s)
                s.close()
            with open(out, "ab") as f:
                f.write(data)
"""


def hold_names(s, user, names, silent=False):
    """Starts a process of `user` that holds `names`; returns it and the file of what it got."""
    received = os.path.join(user.home, "received")
    holder = subprocess.Popen(user.command(sys.executable, "-c", HOLDER, received, "silent" if silent else "taking",
                                           *names), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              env=user.env(), cwd=user.home, start_new_session=True)
    s.processes.append(holder)
    check(holder.stdout.readline().strip() == b"ready", "the holder did not bind the names")
    return holder, received


def two_users_each_get_their_own(s, alice, bob):
    first = alice.start()
    harness.wait_until("alice's editor", lambda: alice.main_windows(), timeout=harness.START_S)
    second = bob.start()
    harness.wait_until("bob's editor beside alice's", lambda: bob.main_windows(), timeout=harness.START_S)
    check(first.poll() is None and second.poll() is None, "an editor ended")
    harness.wait_until("two main windows on the display", lambda: len(s.find_windows(harness.MAIN_TITLE)) == 2)
    s.screenshot("two-users-two-editors")

    # Each user's later launch goes to that user's editor, and to no one else's.
    for user, editor in ((alice, first), (bob, second)):
        notes = user.file("notes.txt", "not a map\n")
        later = user.start(notes, log="later")
        code = s.wait_for_exit(later, f"the later launch of user {user.uid}")
        check(code == 0, f"the later launch of user {user.uid} ended with {code}")
        harness.wait_until(f"the box in user {user.uid}'s editor", lambda: user.message_boxes())
        check(user.message_boxes() == [notes + '\nis not a mapping file: mapping files end in ".tesk".'],
              f"user {user.uid}'s editor showed {user.message_boxes()}")
        check(processes_of_user(s, user.uid) == [editor.pid], f"user {user.uid} runs more than one editor")
        s.close_message_box("Load Mapping")
    check(len(alice.message_boxes()) == 1 and len(bob.message_boxes()) == 1,
          "a launch reached another user's editor")
    end(first)
    end(second)


def another_users_names_stop_nothing(s, alice, bob):
    first = f"{instance_name(s)}-instance-{alice.uid}"
    squatter, received = hold_names(s, bob, [first, first + "-1", first + "-2"])

    editor = alice.start()
    harness.wait_until("alice's editor although bob holds her first names", lambda: alice.main_windows(),
                       timeout=harness.START_S)
    secret = alice.file("secret-project-2.tesk", "<map/>")
    later = alice.start(secret, log="secret")
    code = s.wait_for_exit(later, "alice's launch with her secret file")
    check(code == 0, f"alice's launch with her secret file ended with {code}")
    check(processes_of_user(s, alice.uid) == [editor.pid], "alice runs more than one editor")
    s.screenshot("squatter-passed-over")
    squatter.stdin.close()
    squatter.wait(timeout=harness.PATIENCE_S)
    got = open(received, "rb").read() if os.path.exists(received) else b""
    check(got == b"", f"bob's process got {got!r} from alice's launches")
    end(editor)


def a_launch_that_cannot_go_on_says_why(s, alice):
    # Alice's own process holds her name and never answers.
    holder, _ = hold_names(s, alice, [f"{instance_name(s)}-instance-{alice.uid}"], silent=True)

    launch = alice.start(log="refused")
    s.wait_for_window(BOX_TITLE)
    s.screenshot("refused-box")
    check(launch.poll() is None, "the refused launch ended before its box was closed")
    s.close_message_box(BOX_TITLE)
    code = s.wait_for_exit(launch, "the refused launch")
    with open(s.path(f"refused-{alice.uid}.log"), encoding="utf-8", errors="replace") as f:
        said = f.read()
    check(code == 1 and "did not take this launch" in said, f"the refused launch: {code}, {said!r}")
    check(not alice.main_windows(), "the refused launch opened an editor")

    # Without a display it says so on stderr alone, and ends.
    # A display that nothing serves: an unset DISPLAY means ":0.0", which may be this very test's.
    env = alice.env()
    env["DISPLAY"] = ":64999"
    bare = s.spawn(alice.command(s.program), f"refused-bare-{alice.uid}", env=env)
    code = s.wait_for_exit(bare, "the refused launch without a display", timeout=harness.PATIENCE_S)
    with open(s.path(f"refused-bare-{alice.uid}.log"), encoding="utf-8", errors="replace") as f:
        said = f.read()
    check(code == 1 and "did not take this launch" in said, f"without a display: {code}, {said!r}")
    holder.stdin.close()
    holder.wait(timeout=harness.PATIENCE_S)


def body(s):
    # The session's work folder may lie in a folder private to root (a fresh clone in a private
    # temporary folder does): the users' homes go where they can reach them.
    root = tempfile.mkdtemp(prefix="tesk-instance-per-user-")
    os.chmod(root, 0o755)
    try:
        alice, bob = User(s, UIDS[0], root), User(s, UIDS[1], root)
        two_users_each_get_their_own(s, alice, bob)
        for user in (alice, bob):
            os.remove(user.window_log)
        another_users_names_stop_nothing(s, alice, bob)
        os.remove(alice.window_log)
        a_launch_that_cannot_go_on_says_why(s, alice)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("instance-per-user: SKIPPED: needs root, to run the program as two other users")
        sys.exit(harness.SKIPPED)
    harness.main("instance-per-user", body)

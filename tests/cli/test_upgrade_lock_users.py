#!/usr/bin/env python3
"""The upgrade lock on a computer shared with other users: `tesk upgrade` (the companion's simulator
build, with the program's own lock name) runs as an ordinary user while another user has planted a
FIFO, a hard or symbolic link to the first user's file, or a locked file of their own at the path
of the old lock file in /var/tmp. None of them jams the upgrade or is written through. While
another user's upgrade holds the lock, an upgrade is refused at once, naming that process and
user. Runs in a private mount and network namespace (a /var/tmp and lock name of its own), so it
needs root; it skips without."""

import argparse
import json
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile

from test_process import read_line_until

OLD_LOCK = "/var/tmp/dravin-quib-tesk-upgrade.lock"
RUNNER = 65533  # the user who upgrades
OTHER = 65534  # another user of the computer ("nobody")
SKIPPED = 77


def as_user(uid, argv):
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--", *argv]


def user_name(uid):
    try:
        return pwd.getpwuid(uid).pw_name
    except KeyError:
        return f"number {uid}"


class Upgrades:
    def __init__(self, program, work):
        self.program, self.work, self.runs = program, work, 0
        self.image = os.urandom(3000)
        with open(os.path.join(work, "dravin_5_quib_3.0.bin"), "wb") as f:
            f.write(self.image)

    def start(self, uid, **slow):
        self.runs += 1
        report = os.path.join(self.work, f"report{self.runs}.json")
        env = dict(PATH=os.environ.get("PATH", "/usr/bin:/bin"), HOME=self.work, TESK_SIM_REPORT=report, **slow)
        env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
        proc = subprocess.Popen(as_user(uid, [self.program, "upgrade", "dravin_5_quib_3.0.bin", "Dravin 5 Quib"]),
                                cwd=self.work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        proc.report = report
        return proc

    def run(self, uid):
        proc = self.start(uid)
        try:
            _, err = proc.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            raise AssertionError("the upgrade hangs")
        with open(proc.report, encoding="utf-8") as f:
            return proc.returncode, err, json.load(f)["upgrade"]


def state_of(path):
    st = os.lstat(path)
    content = open(path, "rb").read() if stat.S_ISREG(st.st_mode) else None
    return (stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), st.st_uid, st.st_nlink, content,
            os.readlink(path) if stat.S_ISLNK(st.st_mode) else None)


def own_file(name):
    """A file of the upgrading user's own in /var/tmp, beside the old lock path (a hard link cannot
    cross file systems)."""
    path = os.path.join("/var/tmp", name)
    with open(path, "wb") as f:
        f.write(b"the user's own notes\n")
    os.chown(path, RUNNER, RUNNER)
    os.chmod(path, 0o600)
    return path


def plant_fifo():
    os.mkfifo(OLD_LOCK, 0o600)
    os.chown(OLD_LOCK, OTHER, OTHER)
    return [OLD_LOCK], None


def plant_hard_link():
    # As where hard links are not protected: root makes the link another user could have made.
    victim = own_file("hard.txt")
    os.link(victim, OLD_LOCK)
    return [OLD_LOCK, victim], None


def plant_symbolic_link():
    victim = own_file("soft.txt")
    os.symlink(victim, OLD_LOCK)
    os.lchown(OLD_LOCK, OTHER, OTHER)
    return [OLD_LOCK, victim], None


def plant_locked_file():
    with open(OLD_LOCK, "wb") as f:
        f.write(b"another user's lock\n")
    os.chown(OLD_LOCK, OTHER, OTHER)
    os.chmod(OLD_LOCK, 0o644)
    holder = subprocess.Popen(as_user(OTHER, ["flock", "--exclusive", "--no-fork", OLD_LOCK, "sleep", "600"]))
    return [OLD_LOCK], holder


def planted_files_change_nothing(upgrades):
    for plant in (plant_fifo, plant_hard_link, plant_symbolic_link, plant_locked_file):
        watched, holder = plant()
        try:
            before = [state_of(p) for p in watched]
            code, err, device = upgrades.run(RUNNER)
            assert (code, err) == (0, ""), (plant.__name__, code, err)
            assert bytes.fromhex(device["flashHex"])[:len(upgrades.image)] == upgrades.image, plant.__name__
            assert device["resets"] == 1, (plant.__name__, device)
            assert [state_of(p) for p in watched] == before, (plant.__name__, "the planted file changed")
        finally:
            if holder is not None:
                holder.kill()
                holder.wait()
            for path in watched:
                os.remove(path)


def another_users_upgrade_is_named(upgrades):
    holder = upgrades.start(OTHER, TESK_SIM_ANSWER_DELAY_MS="2000")
    try:
        assert read_line_until(holder, "Installing...", 60), "the other user's upgrade did not get under way"
        code, err, device = upgrades.run(RUNNER)
        assert code == 6, (code, err)
        assert err == ("tesk: upgrade: another firmware upgrade is running on this computer (tesk upgrade, "
                       f"process {holder.pid} of user {user_name(OTHER)}); one upgrade at a time: wait until it "
                       "has ended, then try again\n"), err
        assert (device["upgradeRequests"], device["resets"], device["packetsWritten"]) == (0, 0, 0), device
        assert holder.poll() is None, "the other user's upgrade ended"
    finally:
        holder.kill()
        holder.communicate()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--inside", action="store_true")
    args = parser.parse_args()

    if not args.inside:
        if os.geteuid() != 0 or shutil.which("unshare") is None or shutil.which("setpriv") is None:
            print("skipped: needs root, unshare and setpriv")
            return SKIPPED
        return subprocess.run(["unshare", "--mount", "--net", "--propagation", "private", "sh", "-c",
                               'mount -t tmpfs -o mode=1777 none /var/tmp && exec "$@"', "sh",
                               sys.executable, os.path.abspath(__file__), "--program",
                               os.path.abspath(args.program), "--inside"]).returncode

    work = tempfile.mkdtemp(prefix="tesk-lock-users-")
    try:
        os.chmod(work, 0o777)
        program = os.path.join(work, "tesk_sim")
        shutil.copy(args.program, program)
        os.chmod(program, 0o755)
        upgrades = Upgrades(program, work)
        planted_files_change_nothing(upgrades)
        another_users_upgrade_is_named(upgrades)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("the upgrade lock stands up to other users")
    return 0


if __name__ == "__main__":
    sys.exit(main())

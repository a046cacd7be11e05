"""One player's data in one process at a time: while a game plays on a data folder, a second copy of the game, or of the
driver, says that the game is already running with this player's data and leaves without writing anything; the first
plays on, and a kill and a relaunch of it take the folder again.

Usage: one_data_folder_test.py BRISQUAY PLAYTEST
"""

import fcntl
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

BRISQUAY = sys.argv.pop(1)
PLAYTEST = sys.argv.pop(1)
REFUSAL = "Brisquay is already running with this player's data"
UNLOCKABLE = "Brisquay can't keep this player's data safe: its folder cannot be locked"
# Without a display, no window can tell the refusal: the desktop's notification does, here a stand-in for its tool that
# keeps what it was given.
NOTIFICATIONS = tempfile.mkdtemp()
with open(os.path.join(NOTIFICATIONS, "notify-send"), "w") as tool:
    tool.write('#!/bin/sh\nprintf "%s\\n" "$@" >>"$(dirname "$0")/told"\n')
os.chmod(os.path.join(NOTIFICATIONS, "notify-send"), 0o755)
QUIET = {name: value for name, value in os.environ.items() if "DISPLAY" not in name}
QUIET["PATH"] = NOTIFICATIONS + os.pathsep + os.environ.get("PATH", "")


def notified():
    """What the desktop's notifications were given since the last look."""
    told = os.path.join(NOTIFICATIONS, "told")
    for _ in range(50):  # The tool runs beside the game, which does not wait for it.
        if os.path.exists(told):
            break
        time.sleep(0.1)
    if not os.path.exists(told):
        return ""
    with open(told) as file:
        text = file.read()
    os.remove(told)
    return text


def snapshot(folder):
    """Every file and folder below, with its size and time of change."""
    found = {}
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(root, name)
            status = os.lstat(path)
            found[os.path.relpath(path, folder)] = (status.st_size, status.st_mtime_ns)
    return found


class Driver:
    def __init__(self, data):
        self.log = tempfile.TemporaryFile("w+")
        self.process = subprocess.Popen([PLAYTEST, "--strict", "--data", data], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.log, text=True, env=QUIET)

    def run(self, *lines):
        for line in lines:
            self.process.stdin.write(line + "\n")
            self.process.stdin.flush()
            answer = json.loads(self.process.stdout.readline())
            if not answer.get("ok"):
                self.log.seek(0)
                raise AssertionError(f"{line}: {answer}\n{self.log.read()[-3000:]}")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=120)
        self.process.stdout.close()
        self.log.close()


class OneDataFolder(unittest.TestCase):
    def assert_refused(self, program, data, refusal=REFUSAL):
        before = snapshot(data)
        result = subprocess.run([program, "--data", data], input="start\n", capture_output=True, text=True,
                                timeout=60, env=QUIET)
        self.assertEqual(result.returncode, 1, result.stderr[-2000:])
        self.assertIn(refusal, result.stderr)
        self.assertNotIn("xception", result.stderr)
        self.assertEqual(snapshot(data), before, "the second copy wrote to the folder")
        # The player who started it from a launcher sees no terminal: the game tells it too. The driver has no desktop.
        if program == BRISQUAY:
            self.assertIn(refusal, notified())

    def test_a_second_copy_refuses_while_the_first_plays(self):
        with tempfile.TemporaryDirectory() as data:
            first = Driver(data)
            try:
                first.run("start", "expect scenes contains GameScene", "remember coins wallet.Coins")
                self.assert_refused(PLAYTEST, data)
                self.assert_refused(BRISQUAY, data)
                # The first plays on, and its kill and its relaunch keep the folder to themselves.
                first.run("wait 2", "kill", "start", "expect scenes contains GameScene")
                self.assert_refused(PLAYTEST, data)
                first.run("relaunch", "start", "expect wallet.Coins == remembered.coins")
                self.assert_refused(PLAYTEST, data)
            finally:
                first.close()
            # Once it has ended, the folder is free again.
            second = Driver(data)
            try:
                second.run("start", "expect scenes contains GameScene")
            finally:
                second.close()
            self.assertEqual(second.process.returncode, 0)

    def test_a_lock_held_by_any_process_keeps_the_game_off(self):
        with tempfile.TemporaryDirectory() as data:
            with open(os.path.join(data, "running.lock"), "w") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                self.assert_refused(BRISQUAY, data)
                self.assert_refused(PLAYTEST, data)

    def test_a_folder_where_no_lock_can_be_made_keeps_the_game_off(self):
        """Else two copies would play on one account, each saving a wallet without what the other was paid."""
        with tempfile.TemporaryDirectory() as data:
            first = Driver(data)
            try:
                first.run("start", "expect scenes contains GameScene")
            finally:
                first.close()
            os.remove(os.path.join(data, "running.lock"))
            os.symlink(os.path.join(data, "gone", "running.lock"), os.path.join(data, "running.lock"))
            for program in (PLAYTEST, BRISQUAY):
                self.assert_refused(program, data, UNLOCKABLE)
            os.remove(os.path.join(data, "running.lock"))
            if os.geteuid() != 0:  # The superuser writes in any folder.
                os.chmod(data, 0o500)
                try:
                    for program in (PLAYTEST, BRISQUAY):
                        self.assert_refused(program, data, UNLOCKABLE)
                finally:
                    os.chmod(data, 0o700)


unittest.main()

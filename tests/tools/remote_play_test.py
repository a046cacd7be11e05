"""The game on a server: the driver signs in to brisquay-server on a throwaway PostgreSQL cluster, plays and saves, and
the save is the server's record; with the server stopped the board plays on, and once it is started again what was
saved meanwhile reaches it without a relaunch.

Usage: remote_play_test.py PLAYTEST BRISQUAY_SERVER CLUSTER_FOLDER
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

PLAYTEST = sys.argv.pop(1)
SERVER = sys.argv.pop(1)
CLUSTER = (Path(sys.argv.pop(1)) / "connection").read_text().strip()
PSQL = "/usr/lib/postgresql/15/bin/psql"
# A schema of this test's own, made afresh, apart from the tables that the server's other tests make.
subprocess.run([PSQL, CLUSTER, "-q", "-v", "ON_ERROR_STOP=1"], input="DROP SCHEMA IF EXISTS remote_play CASCADE; "
               "CREATE SCHEMA remote_play;", capture_output=True, text=True, timeout=30, check=True)
DATABASE = CLUSTER + "?options=-csearch_path%3Dremote_play"


class Server:
    """brisquay-server on loopback, on the port it took first each time it starts."""

    def __init__(self):
        self.port = 0
        self.process = None

    def start(self):
        self.process = subprocess.Popen([SERVER, "--port", str(self.port)], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, env={**os.environ,
                                                                                "BRISQUAY_DATABASE": DATABASE})
        address = self.process.stdout.readline().strip()
        if not address:
            raise AssertionError("The server did not start: " + self.process.communicate(timeout=20)[1][-3000:])
        self.port = int(address.rsplit(":", 1)[1])
        return address

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        _, log = self.process.communicate(timeout=20)
        return log


def record(player, key):
    """The player's private record under the key, as the server's database holds it; None for none."""
    query = "SELECT value FROM records WHERE player = :'player' AND key = :'key' AND is_public = 0;"
    result = subprocess.run([PSQL, DATABASE, "-At", "-v", "ON_ERROR_STOP=1", "-v", f"player={player}", "-v",
                             f"key={key}"], input=query, capture_output=True, text=True, timeout=30, check=True)
    return json.loads(result.stdout) if result.stdout.strip() else None


def coins(wallet):
    deposits = json.loads(wallet)["Deposits"] if isinstance(wallet, str) else wallet["Deposits"]
    return next(deposit["Amount"] for deposit in deposits if deposit["Type"] == "Coins")


class Game:
    """A driver that keeps running, one command at a time."""

    def __init__(self, data, address, log):
        self.process = subprocess.Popen([PLAYTEST, "--strict", "--quiet", "--data", data, "--server", address],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True)

    def __call__(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if not answer.get("ok"):
            raise AssertionError(f"{command}: {answer}")
        return answer

    def close(self):
        self.process.stdin.close()
        return self.process.wait(timeout=60)


class RemotePlay(unittest.TestCase):
    @staticmethod
    def saved(game, player, amount):
        """Whether the server's record comes to hold the coins while the game plays on, within a minute."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            wallet = record(player, "CloudWallet")
            if wallet and coins(wallet) == amount:
                return True
            game("wait 1")
        return False

    def test_plays_and_saves_on_the_server_and_through_its_absence(self):
        server = Server()
        address = server.start()
        with tempfile.TemporaryDirectory() as folder, open(os.path.join(folder, "game.log"), "w") as log:
            game = Game(os.path.join(folder, "data"), address, log)
            try:
                game("start")
                player = game("state playerId")["value"]
                game("set wallet Coins 4321")
                game("background 1")  # The game saves as it leaves the screen.
                self.assertTrue(self.saved(game, player, 4321))

                # The server goes: the board plays on, and the game saves as it always does.
                server.stop()
                game("swap-any")
                game("settle")
                game("set wallet Coins 98765")
                game("background 1")
                game("wait 5")
                self.assertEqual(game("state wallet.Coins")["value"], 98765)
                self.assertEqual(coins(record(player, "CloudWallet")), 4321)

                # It comes back on the same address, and the save reaches it by itself.
                server.start()
                self.assertTrue(self.saved(game, player, 98765))
                game("expect playerId == " + json.dumps(player))
            finally:
                self.assertEqual(game.close(), 0)
                server_log = server.stop()
        self.assertNotIn("Bearer", server_log)


if __name__ == "__main__":
    unittest.main()

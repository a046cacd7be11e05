"""Two games on brisquay-server when it comes back with a new, empty world: each signs in again by itself, and with the
new session its chat comes back without a relaunch, lines cross both ways (the new world's, though it numbers them
from the start again), and each player's public record holds their name again, so that the other sees it.

Usage: lost_world_social_test.py PLAYTEST BRISQUAY_SERVER CLUSTER_FOLDER
"""

import json
import os
import sys
import tempfile
import time
import unittest
from contextlib import ExitStack

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from playtest_client import Playtest, PlaytestError  # noqa: E402
from server_harness import Database, Server  # noqa: E402

PLAYTEST = sys.argv.pop(1)
SERVER = sys.argv.pop(1)
CLUSTER = sys.argv.pop(1)


class Game(Playtest):
    """A driver on a server that keeps running; `run` sends a script's lines and stops at the first refusal."""

    def __init__(self, folder, name, server):
        self.log_file = os.path.join(folder, name + ".log")
        with open(self.log_file, "w") as log:
            super().__init__(PLAYTEST, "--strict", "--data", os.path.join(folder, name), "--server", server.address,
                             log=log)

    def run(self, script):
        answer = None
        for line in script.strip().splitlines():
            try:
                answer = self(line.strip())
            except PlaytestError as error:
                with open(self.log_file, errors="replace") as log:
                    raise AssertionError(f"{error}\n{log.read()[-3000:]}") from None
        return answer


def say(game, text):
    game.run(f"""tap Input
type {text}
tap Send
until chatLastRow.text == "{text}" within 10
""")


def public_name(world, player):
    """The name in the player's public record on the server, "" for none."""
    text = world.query("SELECT value FROM records WHERE player = :'player' AND key = 'playerName' AND is_public = 1",
                       player=player).strip()
    return json.loads(text) if text else ""


class LostWorld(unittest.TestCase):
    def setUp(self):
        self.stack = ExitStack()
        self.addCleanup(self.stack.close)
        self.folder = self.stack.enter_context(tempfile.TemporaryDirectory())

    def test_chat_and_names_come_back_with_the_new_session(self):
        first = self.stack.enter_context(Database(CLUSTER))
        server = self.stack.enter_context(Server(SERVER, first, os.path.join(self.folder, "first.log")))
        games = {}
        for name in ("Abe", "Bea"):
            game = Game(self.folder, name.lower(), server)
            self.stack.callback(game.__exit__)
            game.run(f"""set stand-ins off
start
set name {name}
relaunch
start
until social.chat.channels contains GlobalChat within 20
""")
            games[name] = game

        # Each says a line in the world that goes, its window left open: the new world numbers its lines from the
        # start again.
        for name, game in games.items():
            game.run("""tap ChatButton
until shown Input within 5
""")
            say(game, f"Before the break from {name}")

        # The server goes, and comes back on the same address with an empty world.
        server.stop()
        world = self.stack.enter_context(Database(CLUSTER))
        again = Server(SERVER, world, os.path.join(self.folder, "again.log"))
        again.port = server.port
        self.stack.enter_context(again)
        began = time.monotonic()
        for game in games.values():
            game.run("""await logged "Signed in again after the back end lost the account" within 20
until shown Dialog/Frame/Buttons/Ok within 5
tap Dialog/Frame/Buttons/Ok
""")
        # The chat signs in to the new world by itself.
        for game in games.values():
            game.run("await social.chat.channels contains GlobalChat within 30")
        print(f"Both chats back {time.monotonic() - began:.1f} s after the server came back", file=sys.stderr)

        # Each public record holds its player's name again.
        for name, game in games.items():
            player = game.state("playerId")
            deadline = time.monotonic() + 20
            while public_name(world, player).split("#")[0] != name and time.monotonic() < deadline:
                game("wait 1")
            self.assertEqual(public_name(world, player).split("#")[0], name)

        # Lines cross both ways, each under its sender's name, in the chat windows open on both screens.
        for game in games.values():
            game.run("""tap ChatButton
until shown Input within 5
""")
        for speaker, listener in (("Abe", "Bea"), ("Bea", "Abe")):
            text = f"Back again from {speaker}"
            say(games[speaker], text)
            games[listener].run(f'await chatLastRow.text == "{text}" within 10')
            self.assertEqual(games[listener].state("chatLastRow.name").split("#")[0], speaker)

        # The login that ran again for the new account set up as at launch, and the game logged no error of it.
        for game in games.values():
            with open(game.log_file, errors="replace") as log:
                self.assertNotIn("already registered", log.read())


if __name__ == "__main__":
    unittest.main()

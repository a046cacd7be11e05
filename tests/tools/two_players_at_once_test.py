"""Two players on one back end at the same time, each in a driver of its own that keeps running: a friend request
reaches the other within 2 s, so do the answer, a gift on the other's open friends page and a line in the global chat,
which arrives once, with its sender's name and its text as typed; after a block, nothing more from the blocked player arrives.

Usage: two_players_at_once_test.py PLAYTEST [BRISQUAY_SERVER CLUSTER_FOLDER]
The back end is an embedded one's file, or with the server and the folder of a running PostgreSQL cluster, a server
on a database of its own there.
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

from server_harness import BackEnd

PLAYTEST = sys.argv.pop(1)
SERVER, CLUSTER = (sys.argv.pop(1), sys.argv.pop(1)) if len(sys.argv) > 2 else (None, None)


# Waits for what the other player did: in game seconds on the embedded back end, which the game's own frames poll, and
# in real time on a server, whose notices come on a socket at the machine's pace.
HEARS = "await" if SERVER else "until"


def back_end(folder):
    return BackEnd(folder, SERVER, CLUSTER)


class Player:
    def __init__(self, data, cloud):
        os.makedirs(data)
        self.log_file = data + ".log"
        self.log = open(self.log_file, "w")
        self.process = subprocess.Popen([PLAYTEST, "--strict", "--data", data, *cloud],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True)

    def run(self, script):
        """Sends each line and gives the last answer; stops at the first refusal."""
        answer = None
        for line in script.strip().splitlines():
            self.process.stdin.write(line + "\n")
            self.process.stdin.flush()
            answer = json.loads(self.process.stdout.readline())
            if not answer.get("ok"):
                self.log.flush()
                with open(self.log_file) as log:
                    raise AssertionError(f"{line}: {answer}\n{log.read()[-3000:]}")
        return answer

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)
        self.log.close()


class TwoPlayersAtOnce(unittest.TestCase):
    def test_requests_answers_and_chat_reach_the_other_without_a_restart(self):
        with tempfile.TemporaryDirectory() as folder, back_end(folder) as cloud:
            b = Player(os.path.join(folder, "b"), cloud)
            a = Player(os.path.join(folder, "a"), cloud)
            try:
                # B takes a name and, by looking for friends, joins the friends leaderboard; both join the chat.
                b.run("""set stand-ins off
start
set name Bea
state social.chat.received
until social.chat.channels contains GlobalChat within 15
tap FriendsButton
tap Tabs/Suggestions
until logged "Filtering complete" within 10
wait 1
tap Close
until tappable FriendsButton within 5
""")
                a.run("""set stand-ins off
start
set name Abe
until social.chat.channels contains GlobalChat within 15
tap FriendsButton
tap Tabs/Suggestions
until shown Suggested/FriendSuggestionRow within 10
tap Suggested/FriendSuggestionRow/Add
until social.outgoing.length == 1 within 5
""")
                # B's running game hears of it by itself, and accepts.
                b.run(f"""{HEARS} social.incoming.length == 1 within 2
until shown FriendsButton/Badge within 10
tap FriendsButton
tap Tabs/Requests
until shown Incoming/FriendRequestRow within 5
tap Incoming/FriendRequestRow/Accept
until social.friends.length == 1 within 5
""")
                a.run(f"""{HEARS} social.friends.length == 1 within 2
expect social.outgoing.length == 0
tap Tabs/Friends
until shown FriendRow within 5
wait 1
expect not logged "Gift Resieved"
""")
                # B's gift shows on A's open page as soon as it is sent, and pays A a move.
                b.run("""tap Tabs/Friends
until tappable FriendRow/Send within 5
tap FriendRow/Send
until logged "Message sent to player" within 5
""")
                moves = a.run("state wallet.Moves")["value"]
                a.run(f"""{HEARS} logged "Gift Resieved" within 2
tap FriendRow/Receive
until wallet.Moves == {moves + 1} within 5
wait 1
tap Close
until tappable ChatButton within 5
tap ChatButton
until shown Input within 5
tap Input
type <b>Hi</b> Bea
tap Send
until chatRows.length == 1 within 5
""")
                b.run(f"""{HEARS} social.chat.received.length == 1 within 2
wait 3
expect social.chat.received.length == 1
expect social.chat.received.0.text == "<b>Hi</b> Bea"
expect social.chat.received.0.channel == "GlobalChat"
""")
                name = b.run("state social.chat.received.0.name")["value"]
                self.assertTrue(name.startswith("Abe#"), name)

                # Once B blocks A from A's profile, nothing more from A reaches B.
                b.run("""tap Close
until tappable ChatButton within 5
tap ChatButton
until chatRows.length == 1 within 10
wait 1
tap ChatMessageRow/Avatar
until shown OtherPlayerProfilePopup within 5
until shown Block within 5
tap Block
until shown Unblock within 5
""")
                a.run("""tap Input
type after the block
tap Send
until chatRows.length == 2 within 5
""")
                b.run("""wait 3
expect social.chat.received.length == 1
""")
            finally:
                a.close()
                b.close()


if __name__ == "__main__":
    unittest.main()

"""Two players on one back end befriend each other through the friends screen and part again.

Usage: friends_two_players_test.py PLAYTEST [BRISQUAY_SERVER CLUSTER_FOLDER]
The back end is an embedded one's file, or with the server and the folder of a running PostgreSQL cluster, a server
on a database of its own there.
"""

import os
import subprocess
import sys
import tempfile
import unittest

from server_harness import BackEnd

PLAYTEST = sys.argv.pop(1)
SERVER, CLUSTER = (sys.argv.pop(1), sys.argv.pop(1)) if len(sys.argv) > 2 else (None, None)


def back_end(folder):
    return BackEnd(folder, SERVER, CLUSTER)


def play(data, cloud, script):
    result = subprocess.run([PLAYTEST, "--strict", "--quiet", "--data", data, *cloud],
                            input=script, capture_output=True, text=True, timeout=300)
    failures = [line for line in result.stdout.splitlines() if '"ok":false' in line]
    return result.returncode, failures, result.stderr[-3000:]


class TwoPlayers(unittest.TestCase):
    def test_add_accept_and_remove_reach_both_sides(self):
        with tempfile.TemporaryDirectory() as folder, back_end(folder) as cloud:
            a, b = os.path.join(folder, "a"), os.path.join(folder, "b")
            os.makedirs(a)
            os.makedirs(b)
            steps = [
                # B takes a name and, by looking for friends, joins the friends leaderboard.
                (b, """set stand-ins off
start
set name Bea
tap FriendsButton
tap Tabs/Suggestions
until logged "Filtering complete" within 10
"""),
                # A wears another picture, then finds B among the suggestions and asks.
                (a, """set stand-ins off
start
set name Abe
tap Settings
until shown Frame/Body/Profile within 5
tap Frame/Body/Profile
until shown PlayerProfilePopup within 5
tap Card/Avatar
until shown Grid/avatar_07 within 3
tap Grid/avatar_07
until shown Panel/Save within 2
tap Panel/Save
until logged "Saved avatar: avatar_07" within 3
until not shown AvatarSelection/Panel within 3
wait 0.5
tap PlayerProfilePopup/Close
until not shown PlayerProfilePopup within 3
tap Frame/Close
until tappable FriendsButton within 5
tap FriendsButton
tap Tabs/Suggestions
until shown Suggested/FriendSuggestionRow within 10
tap Suggested/FriendSuggestionRow/Add
until social.outgoing.length == 1 within 5
"""),
                # B meets A for the first time: the request row wears A's chosen picture. B accepts it.
                (b, """start
until social.incoming.length == 1 within 10
until shown FriendsButton/Badge within 10
tap FriendsButton
tap Tabs/Requests
until shown Incoming/FriendRequestRow within 5
until sprite Incoming/FriendRequestRow/Avatar/Icon == "avatar_07" within 5
tap Incoming/FriendRequestRow/Accept
until social.friends.length == 1 within 5
"""),
                # At its next showing B's screen lists A.
                (b, """start
until social.friends.length == 1 within 10
tap FriendsButton
until shown FriendRow within 5
"""),
                # A lists B, then removes B from the friend row.
                (a, """start
until social.friends.length == 1 within 10
tap FriendsButton
until shown FriendRow within 5
tap FriendRow/Remove
until social.friends.length == 0 within 5
until not shown FriendRow within 2
"""),
                # The friendship has ended for B too.
                (b, """start
until social.initialized == true within 10
expect social.friends.length == 0
"""),
            ]
            for number, (data, script) in enumerate(steps, 1):
                code, failures, log = play(data, cloud, script)
                self.assertEqual((code, failures), (0, []), f"step {number}:\n{log}")


if __name__ == "__main__":
    unittest.main()

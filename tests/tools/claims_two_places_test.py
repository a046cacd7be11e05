"""One account played in two places at once, as two copies of one data folder on one back end play it: a mail message
of 5,000 coins and a friend's gift are each paid once. The place that claims second is refused, pays nothing and tells
the player that it is already collected; neither place offers them again, and after both relaunch the coins are the
start plus 5,000, not 10,000. A tournament's placement prize, which each place posts to its own mailbox and pays as its
results popup opens, is paid once too.

Usage: claims_two_places_test.py PLAYTEST
"""

import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from playtest_client import Playtest  # noqa: E402

PLAYTEST = sys.argv.pop(1)
MAIL = [{"Id": "coins-5000", "Subject": "A gift from the team",
         "Rewards": {"Awards": [{"Type": "Currency", "Currency": "Coins", "Amount": 5000}]}}]
ALREADY = "Already collected: this mail was claimed in another game of yours, which has the reward."
PRIZE = 250_000  # Third place in a tournament's week.
GIFT_ALREADY = "Already collected: this gift was taken in another game of yours, which has the Move."


class ClaimsInTwoPlaces(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.cloud = os.path.join(self.folder, "cloud.sqlite")

    def launch(self, name):
        log = open(os.path.join(self.folder, name + ".log"), "a")
        self.addCleanup(log.close)
        return Playtest(PLAYTEST, "--strict", "--data", os.path.join(self.folder, name), "--cloud", self.cloud, log=log)

    def claim(self, game):
        game("tap MailboxButton")
        game("until shown MailboxMessageRow within 5")
        game("tap MailboxMessageRow")

    def message_in_both_places(self):
        """One message waiting in an account whose folder is then copied; the coins it starts with."""
        with self.launch("here") as game:
            game("start")
            game(f"stage mailbox {json.dumps(MAIL)}")
            game("relaunch")
            game("start")
            game("until social.mailbox.length == 1 within 10")
            start = game.state("wallet.Coins")
        shutil.copytree(os.path.join(self.folder, "here"), os.path.join(self.folder, "there"))
        return start

    def test_a_message_claimed_in_both_places_pays_once(self):
        start = self.message_in_both_places()

        with self.launch("here") as first, self.launch("there") as second:
            for game in (first, second):
                game("start")
                game("until social.mailbox.length == 1 within 10")
            self.assertEqual(first.state("playerId"), second.state("playerId"))
            self.claim(first)
            first("until social.mailbox.length == 0 within 10")
            first(f"until wallet.Coins == {start + 5000} within 10")
            self.claim(second)
            second(f'until text Dialog/Frame/Message == "{ALREADY}" within 10')
            second("tap Dialog/Frame/Buttons/Ok")
            self.assertEqual(second.state("social.mailbox.length"), 0)
            self.assertEqual(second.state("wallet.Coins"), start)

            # Neither place offers it again, and the coins are there once, in both, after a relaunch and after the
            # back end's time for a claim's own game to save it.
            for game in (first, second, first):
                game("relaunch")
                game("start")
                game("wait 15")
            for game in (first, second):
                self.assertEqual(game.state("social.mailbox.length"), 0)
                self.assertEqual(game.state("wallet.Coins"), start + 5000)

    def test_a_message_claimed_in_both_places_at_once_pays_once(self):
        start = self.message_in_both_places()

        with self.launch("here") as first, self.launch("there") as second:
            for game in (first, second):
                game("start")
                game("until social.mailbox.length == 1 within 10")
                game("tap MailboxButton")
                game("until shown MailboxMessageRow within 5")
            # Both taps go before either claim is answered.
            first.send("tap MailboxMessageRow")
            second.send("tap MailboxMessageRow")
            for game in (first, second):
                self.assertTrue(json.loads(game.process.stdout.readline())["ok"])
                game("until social.mailbox.length == 0 within 10")
                game("wait 3")
            paid = sorted(game.state("wallet.Coins") - start for game in (first, second))
            self.assertEqual(paid, [0, 5000])
            for game in (first, second):
                game("relaunch")
                game("start")
                game("wait 15")
            for game in (first, second):
                self.assertEqual(game.state("social.mailbox.length"), 0)
            first("relaunch")
            first("start")
            self.assertEqual(first.state("wallet.Coins"), start + 5000)

    def test_a_gift_is_collected_once_across_two_places(self):
        with self.launch("here") as game:
            game("start")
            game("until social.initialized == true within 10")
            game("stage player Ann")
            game("act Ann request")
            game("until social.incoming.length == 1 within 10")
            game("set wallet Moves 100")
            game("relaunch")
            game("start")
            game("until social.initialized == true within 10")
            game("tap FriendsButton")
            game("until shown Tabs/Requests/Alert within 3")
            game("tap Tabs/Requests")
            game("until shown Incoming/FriendRequestRow within 3")
            game("tap Incoming/FriendRequestRow/Accept")
            game("until social.friends.length == 1 within 5")
            game("act Ann gift")
        shutil.copytree(os.path.join(self.folder, "here"), os.path.join(self.folder, "there"))

        with self.launch("here") as first, self.launch("there") as second:
            for game in (first, second):
                game("start")
                game("until social.initialized == true within 10")
                game("until social.chat.signedIn within 20")
                game("tap FriendsButton")
                game("until tappable FriendRow/Receive within 10")
            first("tap FriendRow/Receive")
            first("until wallet.Moves == 101 within 10")
            second("tap FriendRow/Receive")
            second(f'until text Dialog/Frame/Message == "{GIFT_ALREADY}" within 10')
            second("tap Dialog/Frame/Buttons/Ok")
            self.assertEqual(second.state("wallet.Moves"), 100)
            for game in (first, second):
                game("relaunch")
                game("start")
                game("until social.chat.signedIn within 20")
                game("wait 15")
                game("tap FriendsButton")
                game("until shown FriendRow within 10")
                game("wait 3")
                self.assertFalse(game.holds("tappable FriendRow/Receive"))
                self.assertEqual(game.state("wallet.Moves"), 101)

    def test_a_tournament_prize_paid_in_both_places_pays_once(self):
        with self.launch("here") as game:
            for command in ("stage veteran", "start", "set property UNLOCK_competitive-event true",
                            'until events.Competitive.status == "Valid" within 40',
                            "stage rival CompetitiveEvent Ada 500", "stage rival CompetitiveEvent Bo 450",
                            "stage score CompetitiveEvent 400", "event rollover-test",
                            "until events.Competitive.progress == 400 within 10", "settle"):
                game(command)
        shutil.copytree(os.path.join(self.folder, "here"), os.path.join(self.folder, "there"))

        def pay(game):
            """The week's reset passes; the game posts the placement mail to its own mailbox and pays it at rest."""
            game("fail leaderboards off")
            game("event rollover-test")
            game("until social.mailbox.length == 0 within 40")
            game(f"until wallet.Coins == {start + PRIZE} within 10")

        with self.launch("here") as first, self.launch("there") as second:
            # Both read the record before the reset; the back end's leaderboards are out while they start.
            for game in (first, second):
                for command in ("set server-clock 302460", "fail leaderboards error",
                                'allow "Failed to get leaderboard scores"', 'allow "Rollover test failed"',
                                'allow "leaderboard"', "start"):
                    game(command)
            self.assertEqual(first.state("playerId"), second.state("playerId"))
            start = first.state("wallet.Coins")
            self.assertEqual(second.state("wallet.Coins"), start)
            # The first place pays and saves; the second pays too before it saves, and then saves over it.
            second("fail save error")
            pay(first)
            first("background 1")
            first("wait 3")
            pay(second)
            second("fail save off")
            second("background 1")
            second("wait 3")
            for game in (first, second, first):
                game("relaunch")
                game("start")
                game("wait 3")
            for game in (first, second):
                self.assertEqual(game.state("social.mailbox.length"), 0)
                self.assertEqual(game.state("wallet.Coins"), start + PRIZE)

unittest.main()

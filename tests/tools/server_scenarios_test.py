"""Players on brisquay-server, each a driver with a data folder of its own, on a database of the test's own in the
cluster that the tests' fixture started: what one does reaches the other within a second, also when each plays on
another server of the same database, and a server killed in the middle of a claim pays it once after its restart.

Usage: server_scenarios_test.py PLAYTEST BRISQUAY_SERVER CLUSTER_FOLDER
"""

import json
import os
import random
import shutil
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
SECOND = 1.0  # How soon what one player does shows on the other's screen, in real time.
MAIL_ALREADY = "Already collected: this mail was claimed in another game of yours, which has the reward."
GIFT_ALREADY = "Already collected: this gift was taken in another game of yours, which has the Move."


class Game(Playtest):
    """A driver on a server that keeps running; `run` sends a script's lines and stops at the first refusal."""

    def __init__(self, folder, name, server):
        self.data = os.path.join(folder, name)
        launches = 1
        while os.path.exists(f"{self.data}.{launches}.log"):
            launches += 1
        self.log_file = f"{self.data}.{launches}.log"  # One for each process that plays on this device.
        self.address = server.address
        with open(self.log_file, "w") as log:
            super().__init__(PLAYTEST, "--strict", "--data", self.data, "--server", server.address, log=log)

    def run(self, script):
        answer = None
        for line in script.strip().splitlines():
            try:
                answer = self(line.strip())
            except PlaytestError as error:
                with open(self.log_file, errors="replace") as log:
                    raise AssertionError(f"{error}\n{log.read()[-3000:]}") from None
        return answer

    def soon(self, expression):
        """Waits in real time for what another player did; fails past a second."""
        began = time.monotonic()
        self.run(f"await {expression} within {SECOND}")
        return time.monotonic() - began


def joined(game, name):
    """A new player who takes a name, joins the chat and, by looking for friends, the friends leaderboard."""
    game.run(f"""start
set name {name}
until social.chat.channels contains GlobalChat within 15
tap FriendsButton
tap Tabs/Suggestions
until logged "Filtering complete" within 10
wait 1
tap Close
until tappable FriendsButton within 5
""")


def befriend(asker, other):
    """The asker finds the other among the suggestions and asks; the other's running game hears of it within a second
    and accepts, and the asker hears of that within a second."""
    asker.run("""tap FriendsButton
tap Tabs/Suggestions
until shown Suggested/FriendSuggestionRow within 10
tap Suggested/FriendSuggestionRow/Add
until social.outgoing.length == 1 within 5
""")
    other.soon("social.incoming.length == 1")
    other.run("""tap FriendsButton
tap Tabs/Requests
until shown Incoming/FriendRequestRow within 5
tap Incoming/FriendRequestRow/Accept
until social.friends.length == 1 within 5
""")
    asker.soon("social.friends.length == 1")
    asker.run("""expect social.outgoing.length == 0
wait 1
tap Close
until tappable FriendsButton within 5
""")
    other.run("""wait 1
tap Close
until tappable FriendsButton within 5
""")


def say(game, text):
    game.run(f"""tap ChatButton
until shown Input within 5
tap Input
type {text}
tap Send
until chatRows.length >= 1 within 5
""")


class OnTheServer(unittest.TestCase):
    def setUp(self):
        self.stack = ExitStack()
        self.folder = self.stack.enter_context(tempfile.TemporaryDirectory())
        self.database = self.stack.enter_context(Database(CLUSTER))
        self.addCleanup(self.stack.close)

    def server(self, name="server"):
        server = Server(SERVER, self.database, os.path.join(self.folder, name + ".log"))
        # What went wrong on the server goes with the test's output.
        self.stack.callback(lambda: [print(f"{name}: {line}", file=sys.stderr) for line in server.log().splitlines()
                                     if line.startswith(("error", "warning"))])
        return self.stack.enter_context(server)

    def game(self, name, server):
        game = Game(self.folder, name, server)
        self.stack.callback(game.__exit__)
        game.run("set stand-ins off")
        return game

    def test_players_on_two_servers_of_one_database_meet(self):
        """A friend request, its answer, a gift and a chat line cross between two servers within a second."""
        one, two = self.server("one"), self.server("two")
        bea = self.game("bea", two)
        joined(bea, "Bea")
        abe = self.game("abe", one)
        joined(abe, "Abe")
        befriend(abe, bea)

        say(abe, "Hello from the first server")
        bea.soon("social.chat.received.length == 1")
        bea.run("""wait 2
expect social.chat.received.length == 1
expect social.chat.received.0.text == "Hello from the first server"
expect social.chat.received.0.channel == "GlobalChat"
""")
        self.assertTrue(bea.state("social.chat.received.0.name").startswith("Abe#"))

        # A gift from the friends' row reaches the friend once.
        bea.run("""tap FriendsButton
tap Tabs/Friends
until tappable FriendRow/Send within 10
tap FriendRow/Send
until logged "Message sent to player" within 5
wait 1
tap FriendRow/Send
wait 2
expect logged "Message sent to player" == 1
""")
        # The game shows no inbox: the gift is in the friend's, once, from the giver.
        abe_id, bea_id = abe.state("playerId"), bea.state("playerId")
        self.assertEqual(self.database.query("SELECT sender FROM chat_messages WHERE channel = '' AND recipient = "
                                             ":'player'", player=abe_id).split(), [bea_id])

    def test_games_sign_in_again_when_the_server_lost_its_world(self):
        """The server's signing key changes: each game renews its session at the first refusal and plays on as the
        same player. Then it stops, and starts again on the same address with a new, empty world: within 10 s, and
        without a relaunch, each game signs in again as a launch would, says so, goes on with what its player earned
        and their name, and its calls are answered. A friends page
        open meanwhile says that the friends cannot be reached."""
        server = self.server("first")
        games = [self.game(name, server) for name in ("abe", "bea")]
        for game in games:
            game.run("""start
until idle within 20
until social.initialized == true within 20
""")
        players = [game.state("playerId") for game in games]

        self.database.query("UPDATE secrets SET value = md5(random()::text) WHERE name = 'signing'")
        for game, player in zip(games, players):
            game.run("""tap FriendsButton
until shown FriendsPage within 5
wait 2
expect not shown FriendsPage/List/Offline
tap Close
until tappable FriendsButton within 5
""")
            self.assertEqual(game.state("playerId"), player)
            self.assertFalse(game.holds('logged "Signed in again after the back end lost the account"'))

        # What each earned before the world was lost goes on in the new account, as the message says, and so does
        # the name that the game shows since its launch.
        games[1].run("""set name Bea
relaunch
start
until idle within 20
until social.initialized == true within 20
""")
        coins = [23456, 34567]
        for game, amount in zip(games, coins):
            game.run(f"set wallet Coins {amount}")

        # A page open when the server goes away says that the friends cannot be reached.
        games[0].run("""tap FriendsButton
until shown FriendsPage within 5
wait 1
expect not shown FriendsPage/List/Offline
""")
        server.stop()
        games[0].run("await shown FriendsPage/List/Offline within 8")
        world = self.stack.enter_context(Database(CLUSTER))
        again = Server(SERVER, world, os.path.join(self.folder, "again.log"))
        again.port = server.port
        self.stack.enter_context(again)
        began = time.monotonic()
        for game in games:
            game.run('await logged "Signed in again after the back end lost the account" within 10')
        print(f"Both games signed in again {time.monotonic() - began:.1f} s after the server came back", file=sys.stderr)
        for game, amount in zip(games, coins):
            game.run(f"""until text Dialog/Frame/Message == "The server no longer knew this game's account, so the game signed in again. It goes on with the progress on this device." within 5
expect wallet.Coins == {amount}
tap Dialog/Frame/Buttons/Ok
until social.initialized == true within 10
""")
        # The new world knows them both, as the players the games are now.
        fresh = [game.state("playerId") for game in games]
        self.assertEqual(sorted(world.query("SELECT id FROM players").split()), sorted(fresh))
        self.assertEqual(len(set(fresh)), 2)
        for player, amount in zip(fresh, coins):
            wallet = json.loads(json.loads(world.query("SELECT value FROM records WHERE player = :'player' AND key = "
                                                       "'CloudWallet' AND is_public = 0", player=player)))
            self.assertIn({"Type": "Coins", "Amount": amount}, wallet["Deposits"])
        self.assertEqual(world.query("SELECT name FROM players WHERE id = :'player'", player=fresh[1]).split("#")[0],
                         "Bea")

    def test_a_mail_claim_survives_the_server_killed_inside_it(self):
        """The server dies (SIGKILL) in the middle of a claim and comes back on the same port: the mail pays once, and
        never shows again, however many times the game is launched after. Two claims: the first killed about when the
        server answers the claim's read of what is claimed (a claim that cannot read it leaves the mail, to be claimed
        again), the second while the claim's save, held back in the game for 3 s, is on its way, or after it. Each at a
        moment that varies from run to run: BRISQUAY_SCENARIO_SEED replays the run whose seed the test printed."""
        seed = int(os.environ.get("BRISQUAY_SCENARIO_SEED", time.time_ns() % 1_000_000))
        print(f"The server's kills are timed by the seed {seed}", file=sys.stderr)
        delays = random.Random(seed)
        server = self.server()
        game = self.game("claimer", server)
        game.run("""start
until idle within 20
""")
        player = game.state("playerId")
        mail = []
        for claim, (earliest, latest, save) in enumerate([(0, 0.04, "off"), (0.03, 3.3, "lag")]):
            # The back end's tools put the mail in the player's record, as they do on a live server; what was claimed
            # stays there.
            mail.append({"Id": f"server-mail-{claim}", "Subject": f"Gift {claim}", "Rewards": {"Awards": [
                {"Type": "Currency", "Currency": "Coins", "Amount": 700}]}})
            self.database.query("INSERT INTO records (player, is_public, key, value) VALUES (:'player', 0, "
                                "'Mailbox', :'mail') ON CONFLICT (player, is_public, key) DO UPDATE SET value = "
                                "excluded.value", player=player, mail=json.dumps(json.dumps(mail)))
            game.run("""relaunch
start
until social.mailbox.length == 1 within 20
wait 1
expect social.mailbox.length == 1
tap MailboxButton
until tappable MailboxMessageRow within 5
""")
            coins = game.state("wallet.Coins") + 700
            game.run(f"fail save {save}")
            game.send("tap MailboxMessageRow")
            delay = delays.uniform(earliest, latest)
            time.sleep(delay)
            server.kill()
            game.process.stdout.readline()  # The tap's answer.
            server.start()
            left = game.holds(f'logged "The claim of server-mail-{claim} failed"', within=3)
            print(f"Claim {claim}: the server was killed {delay:.3f} s after the tap"
                  + (", before the claim could read what is claimed" if left else ""), file=sys.stderr)
            if left:
                # It could not learn whether the mail was claimed already: it paid nothing and left the mail.
                self.assertEqual(game.state("wallet.Coins"), coins - 700)
                game.run("tap MailboxMessageRow")
            game.run("""until social.mailbox.length == 0 within 30
fail save off
wait 5
""")
            # Claimed once whether the game's call or its retry got through, and not again on the next launches.
            for _ in range(2):
                game.run("""wait 5
expect wallet.Coins == %d
relaunch
start
until social.initialized == true within 20
wait 5
expect social.mailbox.length == 0
expect wallet.Coins == %d
""" % (coins, coins))
            # The cloud lists each claim once, and the device keeps none that the cloud lacks.
            consumed = json.loads(json.loads(self.database.query(
                "SELECT value FROM records WHERE player = :'player' AND key = 'ConsumedMailbox'", player=player)))
            self.assertEqual([record["Id"] for record in consumed], [message["Id"] for message in mail])
            self.assertFalse(os.path.exists(os.path.join(game.data, "mailbox_consumed.json")))

    def test_a_message_and_a_gift_claimed_in_two_places_pay_once(self):
        """Two copies of one data folder play one account on the server: a 5,000-coin message and a friend's gift,
        claimed in both, pay once. The second place is told that each is already collected, and after a relaunch
        neither place offers them again."""
        server = self.server()
        friend = self.game("friend", server)
        joined(friend, "Fay")
        here = self.game("here", server)
        joined(here, "Hal")
        befriend(here, friend)
        friend.run("""tap FriendsButton
tap Tabs/Friends
until tappable FriendRow/Send within 10
tap FriendRow/Send
until logged "Message sent to player" within 5
""")
        player = here.state("playerId")
        mail = [{"Id": "coins-5000", "Subject": "A gift from the team", "Rewards": {"Awards": [
            {"Type": "Currency", "Currency": "Coins", "Amount": 5000}]}}]
        self.database.query("INSERT INTO records (player, is_public, key, value) VALUES (:'player', 0, 'Mailbox', "
                            ":'mail')", player=player, mail=json.dumps(json.dumps(mail)))
        # Above what the charger refills to, the Moves stay as they are unless a gift pays one.
        here.run("""set wallet Moves 100
relaunch
start
until social.mailbox.length == 1 within 20
""")
        coins, moves = here.state("wallet.Coins"), here.state("wallet.Moves")
        self.assertEqual(moves, 100)
        here.__exit__()
        shutil.copytree(here.data, os.path.join(self.folder, "there"))
        places = [self.game("here", server), self.game("there", server)]
        for place in places:
            place.run("""start
until social.mailbox.length == 1 within 20
until social.chat.signedIn within 20
""")
        first, second = places
        for place in places:
            place.run("""tap MailboxButton
until tappable MailboxMessageRow within 5
tap MailboxMessageRow
until social.mailbox.length == 0 within 10
wait 1
""")
        self.assertEqual(first.state("wallet.Coins"), coins + 5000)
        second.run(f"""expect text Dialog/Frame/Message == "{MAIL_ALREADY}"
tap Dialog/Frame/Buttons/Ok
expect wallet.Coins == {coins}
""")
        for place in places:
            place.run("""tap MailboxPopup/Close
until tappable FriendsButton within 5
tap FriendsButton
tap Tabs/Friends
until tappable FriendRow/Receive within 10
""")
        # Both offer the gift until one of them collects it.
        for place in places:
            place.run("""tap FriendRow/Receive
wait 2
""")
        self.assertEqual(first.state("wallet.Moves"), moves + 1)
        second.run(f"""expect text Dialog/Frame/Message == "{GIFT_ALREADY}"
expect wallet.Moves == {moves}
""")
        for place in places + [first]:
            place.run("""relaunch
start
until social.chat.signedIn within 20
wait 12
""")
        for place in places:
            place.run(f"""expect social.mailbox.length == 0
expect wallet.Coins == {coins + 5000}
expect wallet.Moves == {moves + 1}
tap FriendsButton
tap Tabs/Friends
until shown FriendRow within 10
wait 3
expect not tappable FriendRow/Receive
""")
        consumed = json.loads(json.loads(self.database.query(
            "SELECT value FROM records WHERE player = :'player' AND key = 'ConsumedMailbox'", player=player)))
        self.assertEqual([record["Id"] for record in consumed], ["coins-5000"])

    def test_a_coin_pack_bought_on_the_sheet_arrives_once_also_when_the_game_dies_after_paying(self):
        """The store's sheet sells a coin pack on the server; a game killed the moment the player pays gets the coins
        at its next launch, once."""
        server = self.server()
        game = self.game("buyer", server)
        game.run("""start
until purchasing.initialized within 20
until idle within 20
""")
        player = game.state("playerId")
        coins = game.state("wallet.Coins")
        buy = """buy com.brisquay.coins.5000
until purchasing.sheet within 5
wait 0.5
expect text ProductTitle == "5,000 Coins"
tap Sheet/Buy
"""
        game.run(buy + """until wallet.Coins == %d within 10
until purchasing.transactions.0.state == "finished" within 10
wait 3
expect wallet.Coins == %d
""" % (coins + 5000, coins + 5000))

        game.run(buy + "kill")
        for _ in range(2):
            game.run("""start
until purchasing.initialized within 20
until wallet.Coins == %d within 10
until purchasing.transactions.1.state == "finished" within 10
wait 3
expect wallet.Coins == %d
expect purchasing.transactions.length == 2
relaunch
""" % (coins + 10000, coins + 10000))
        # Both transactions are the player's own, on the server's database, and finished.
        rows = self.database.query("SELECT account, state FROM store_transactions ORDER BY number").split()
        self.assertEqual(rows, [f"player:{player}|2"] * 2)

    def away(self, game):
        """The player quits and was last seen an hour ago, so that others may attack them."""
        player = game.state("playerId")
        game.__exit__()
        self.database.query("UPDATE players SET last_seen = last_seen - 3600 WHERE id = :'player'", player=player)
        return player

    def attacks_on(self, player):
        rows = self.database.query("SELECT value FROM records WHERE player = :'player' AND key = 'incomingAttacks'",
                                   player=player).strip()
        return json.loads(json.loads(rows)) if rows else []

    def test_a_raid_and_its_revenge_move_the_coins_once(self):
        server = self.server()
        bea = self.game("bea", server)
        bea.run("""start
set name Bea
stage veteran
set wallet Shields 0
set wallet Coins 500000
until idle within 20
wait 5
""")
        bea_id = self.away(bea)

        abe = self.game("abe", server)
        abe.run("""start
set name Abe
stage veteran
set wallet Shields 0
set wallet Coins 1000
set wallet Moves 100
until idle within 20
set property VaultHeistMaxValue 1000000
set property forced_payout_type "RaidMinigame"
swap-any
until shown RaidMiniGame within 20
wait 6
tap Choice1
wait 3
tap Choice2
wait 3
tap Choice3
until tappable Ok within 15
wait 3
tap Ok
until not shown RaidMiniGame within 10
until logged "via RaidMinigame and stole" within 10
until idle within 20
wait 5
""")
        raids = self.attacks_on(bea_id)
        self.assertEqual(len(raids), 1, raids)
        abe_id = self.away(abe)

        # The raided player hears of it at launch and loses the coins once, also over a relaunch.
        bea = self.game("bea", server)
        bea.run("""start
until shown SocialAttackMessageRow within 60
until not shown LoadingScreen within 30
wait 1
""")
        before = bea.state("wallet.Coins")
        bea.run("""tap Close
until logged "Added revenge target" within 10
wait 5
""")
        after = bea.state("wallet.Coins")
        self.assertEqual(before - after, raids[0]["coinsStolen"])
        self.assertEqual(raids[0]["attackerId"], abe_id)
        bea.run("""relaunch
start
wait 10
expect not shown SocialAttackMessageRow
expect wallet.Coins == %d
""" % after)

        # Revenge: a heist on the raider from the revenge list, whose coins go once too.
        bea.run("""set wallet Moves 100
until idle within 20
set property forced_payout_type "AttackMinigame"
swap-any
until shown VaultHeistPopup within 20
until not shown Doors within 10
until tappable Revenge within 10
tap Revenge
until shown AttackTargetRow/Attack within 5
wait 1
tap 398 281
wait 1
expect text Opponent/Caption == "Abe"
until tappable Bag1 within 10
tap Bag1
until shown AttackWinPopup within 15
settle
until not shown VaultHeistPopup within 20
until logged "Removed revenge target" within 5
until idle within 20
wait 5
""")
        revenge = self.attacks_on(abe_id)
        self.assertEqual([each["attackerId"] for each in revenge], [bea_id], revenge)
        abe = self.game("abe", server)
        abe.run("""start
until shown SocialAttackMessageRow within 60
until not shown LoadingScreen within 30
wait 1
""")
        before = abe.state("wallet.Coins")
        abe.run("""tap Close
until logged "Added revenge target" within 10
wait 5
relaunch
start
wait 10
expect not shown SocialAttackMessageRow
""")
        self.assertEqual(before - abe.state("wallet.Coins"), revenge[0]["coinsStolen"])


    def test_a_tournament_ranks_three_players(self):
        server = self.server()
        games = {}
        for name, score in (("Ann", 60), ("Bob", 90), ("Cat", 75)):
            game = games[name] = self.game(name.lower(), server)
            game.run(f"""start
set name {name}
stage veteran
set property UNLOCK_competitive-event true
until events.Competitive.status == "Valid" within 40
event add Competitive {score}
wait 3
""")
        # At its next launch each sees the three ranked by their scores (from 0), its own row among them.
        for name, game in games.items():
            game.run("""relaunch
start
until events.Competitive.status == "Valid" within 40
wait 3
tap CompetitiveEventButton/Content
until shown CompetitiveLeaderboardRow within 5
wait 1
""")
            rows = [(row["name"].split("#")[0], row["score"], row["rank"], row["local"])
                    for row in game.state("gameCheats.leaderboard")]
            self.assertEqual(rows, [(other, score, rank, other == name) for rank, (other, score) in
                                    enumerate((("Bob", 90), ("Cat", 75), ("Ann", 60)))], name)


if __name__ == "__main__":
    unittest.main()

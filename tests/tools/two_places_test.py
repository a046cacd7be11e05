"""One account played in two places at once, as a copied data folder (a restored backup, a second device) plays it:
two drivers, each on a copy of one data folder, on one back end. Whatever order their saves reach it in, and with
either place killed inside its save, each place's gains and payments stand once: a building bought in one place keeps
its level after the other place saves what it read before; a message claimed in both is paid once and offered by
neither again; a pack bought in the place that saves later is paid once, also when that place dies inside its save;
two copies that buy the same pack, or play the same swaps, keep both payments and both gains; two that buy different
packs keep both counts.

Usage: two_places_test.py PLAYTEST [BRISQUAY_SERVER CLUSTER_FOLDER] [TEST...]
The back end is an embedded one's file, or with the server and the folder of a running PostgreSQL cluster, a server
on a database of its own there (on a server the driver's clock keeps to real time).
"""

import json
import os
import shutil
import sqlite3
import sys
import tempfile
import time
import unittest
from contextlib import ExitStack, closing

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from playtest_client import Playtest, PlaytestError  # noqa: E402
from server_harness import BackEnd  # noqa: E402

PLAYTEST = sys.argv.pop(1)
SERVER, CLUSTER = (sys.argv.pop(1), sys.argv.pop(1)) if len(sys.argv) > 2 and os.path.isfile(sys.argv[1]) \
    else (None, None)
SKU = "com.brisquay.coins.5000"
OTHER_SKU = "com.brisquay.coins.15000"
START = 505_250
ENTRANCE = "properties.Casino_0_Building_0_Level"
ENTRANCE_PRICE = 2800  # Its second level.
MAIL_ID = "two-places-mail"
MAIL = [{"Id": MAIL_ID, "Subject": "A gift",
         "Rewards": {"Awards": [{"Type": "Currency", "Currency": "Coins", "Amount": 5000}]}}]
SWAPS = ["swap-any", "settle"] * 3


class Place(Playtest):
    """A driver on one data folder that keeps running; `run` sends lines and fails with the end of its log."""

    def __init__(self, folder, name, back_end):
        self.data = os.path.join(folder, name)
        launches = 1
        while os.path.exists(f"{self.data}.{launches}.log"):
            launches += 1
        self.log_file = f"{self.data}.{launches}.log"  # One for each process that plays on this device.
        with open(self.log_file, "w") as log:
            super().__init__(PLAYTEST, "--strict", "--data", self.data, *back_end, log=log)

    def run(self, *lines):
        answer = None
        for line in lines:
            try:
                answer = self(line)
            except PlaytestError as error:
                with open(self.log_file, errors="replace") as log:
                    raise AssertionError(f"{os.path.basename(self.data)}: {error}\n{log.read()[-3000:]}") from None
        return answer

    def coins(self):
        return self.state("wallet.Coins")

    def close(self):
        if self.process.poll() is None:
            self.__exit__()


def dialog_away(game, within=0):
    """Taps away a dialog that tells the player something (that progress is kept on this device while saves fail, that
    a message was collected in the other place), as a player would before playing on."""
    if game.holds("tappable Dialog/Frame/Buttons/Ok", within=within):
        game.run("tap Dialog/Frame/Buttons/Ok")


def held_value(value):
    return sorted(value) if isinstance(value, list) else value


class TwoPlaces(unittest.TestCase):
    def setUp(self):
        self.stack = ExitStack()
        self.addCleanup(self.stack.close)
        self.folder = self.stack.enter_context(tempfile.TemporaryDirectory())
        self.back = BackEnd(self.folder, SERVER, CLUSTER)
        self.options = self.stack.enter_context(self.back)

    # The account, its back end and its places.

    def place(self, name):
        place = Place(self.folder, name, self.options)
        self.stack.callback(place.close)
        return place

    def record(self, player, key):
        """The text of a key of the player's private record on the back end; None for none."""
        if self.back.database:
            rows = self.back.database.query("SELECT value FROM records WHERE player = :'player' AND key = :'key' "
                                            "AND is_public = 0", player=player, key=key).strip()
            return json.loads(rows) if rows else None
        with closing(sqlite3.connect(self.options[1])) as database:
            row = database.execute("SELECT value ->> '$' FROM records WHERE player = ? AND key = ? AND NOT is_public",
                                   [player, key]).fetchone()
        return row[0] if row else None

    def stage_mail(self, game, player):
        """As the back end's tools put it in the player's record."""
        if self.back.database:
            self.back.database.query("INSERT INTO records (player, is_public, key, value) VALUES (:'player', 0, "
                                     "'Mailbox', :'mail') ON CONFLICT (player, is_public, key) DO UPDATE SET value = "
                                     "excluded.value", player=player, mail=json.dumps(json.dumps(MAIL)))
        else:
            game.run(f"stage mailbox {json.dumps(MAIL, separators=(',', ':'))}")

    def account(self, mail=False, entrance=None):
        """A veteran's account with START coins, played and saved in place "one", then copied to place "two"; gives
        the player's id."""
        first = self.place("one")
        first.run("stage veteran", "start", f"set wallet Coins {START}", "set wallet Moves 100",
                  *([f"set property {ENTRANCE.split('.', 1)[1]} {entrance}"] if entrance is not None else []),
                  "until purchasing.initialized within 20")
        player = first.state("playerId")
        if mail:
            self.stage_mail(first, player)
        # A second launch before the copy, so that what a first launch picks at random (the avatar) is picked, and
        # the copies replay alike.
        first.run("background 1", "wait 5", "relaunch", "start", "wait 5")
        first.close()
        self.assertEqual(self.wallet_coins(player), START, "the account's first save did not reach the back end")
        shutil.copytree(first.data, os.path.join(self.folder, "two"),
                        ignore=shutil.ignore_patterns("running.lock"))
        return player

    def wallet_coins(self, player):
        wallet = self.record(player, "CloudWallet")
        return next(deposit["Amount"] for deposit in json.loads(wallet)["Deposits"] if deposit["Type"] == "Coins")

    def gain_alone(self, commands):
        """What place "two" earns by the commands on a back end of its own, where the driver's runs repeat: a copy of
        its folder and of the back end as they were at the copy. None on a server, whose clock is real time."""
        if self.back.database:
            return None
        alone = os.path.join(self.folder, "alone")
        os.makedirs(alone)
        shutil.copytree(os.path.join(self.folder, "two"), os.path.join(alone, "two"))
        with closing(sqlite3.connect(self.options[1])) as source, \
                closing(sqlite3.connect(os.path.join(alone, "cloud.sqlite"))) as target:
            source.backup(target)
        game = Place(alone, "two", ["--cloud", os.path.join(alone, "cloud.sqlite")])
        try:
            game.run("start")
            before = game.coins()
            game.run(*commands)
            return game.coins() - before
        finally:
            game.close()

    # What a player does in a place.

    @staticmethod
    def claim(game):
        dialog_away(game)
        game.run("until social.mailbox.length == 1 within 20", "tap MailboxButton",
                 "until tappable MailboxMessageRow within 5", "tap MailboxMessageRow", "wait 3")
        dialog_away(game, within=2)  # The place that claims it second may be told that it was collected in the other.
        game.run("settle")

    @staticmethod
    def buy_entrance(game):
        dialog_away(game)
        game.run("tap BuildButton", "until tappable UpgradeButton0/Buy within 5", "tap UpgradeButton0/Buy", "wait 3",
                 "settle")

    @staticmethod
    def buy(game, sku, tap=True):
        dialog_away(game)
        game.run("until purchasing.initialized within 20", f"buy {sku}", "until purchasing.sheet within 5", "wait 0.5")
        if tap:
            game.run("tap Sheet/Buy")

    @staticmethod
    def killed_inside_its_save(game):
        """Its save is on its way (held back 3 s) when the process dies."""
        game.run("fail save lag")
        game.send("background 1")
        time.sleep(1)
        game.kill()

    def saved_in_order(self, places):
        """Each place, in turn, mends its saves and saves; a place already killed is started again first."""
        for name, game in places:
            if game.process.poll() is not None:
                game = self.place(name)
                game.run("fail save off", "start")
            else:
                game.run("fail save off")
            game.run("background 1", "wait 10")
            game.close()

    def assert_both_hold(self, player, expect, message="", first="one"):
        """Started again, one place after the other and the first again, each place holds what `expect` names (paths
        of the state and their values), and so does the back end's wallet."""
        other = {"one": "two", "two": "one"}[first]
        for name in (first, other, first):
            game = self.place(name)
            game.run("start", "until social.initialized == true within 30", "wait 5")
            held = {path: held_value(game.state(path)) for path in expect}
            game.close()
            self.assertEqual(held, expect, f"place {name} after both saved{message}")
        self.assertEqual(self.wallet_coins(player), expect["wallet.Coins"], "the back end's wallet")

    # The cases.

    def building_and_mail(self, later, killed=None):
        """Place 1 claims the message and buys the Entrance's second level; place 2 plays three swaps and claims the
        message. The place `later` saves after the other, over what it read before the other's save; the place
        `killed` dies inside its save, before it reaches the back end, and its next launch brings what it did."""
        player = self.account(mail=True, entrance=1)
        # Place 2's swaps come first, right after its start, so that they replay alike on a back end of their own.
        holds_back = ["fail save error"] if later == 2 or killed == 2 else []
        earned = self.gain_alone(holds_back + SWAPS)
        one, two = self.place("one"), self.place("two")
        two.run("start", *holds_back, *SWAPS)
        gain = two.coins() - START
        if earned is not None:
            self.assertEqual(gain, earned, "the swaps did not replay as they did alone")
        one.run("start")
        self.assertEqual(one.state("playerId"), two.state("playerId"))
        if later == 1 or killed == 1:
            one.run("fail save error")
        acts = {1: lambda: (self.claim(one), self.buy_entrance(one)), 2: lambda: self.claim(two)}
        for place in (3 - later, later):
            acts[place]()
        self.assertEqual(one.state(ENTRANCE), 2)
        for number, game in ((1, one), (2, two)):
            if killed == number:
                self.killed_inside_its_save(game)
        self.saved_in_order([(name, game) for number, name, game in
                             sorted(((1, "one", one), (2, "two", two)), key=lambda each: each[0] == later)])
        self.assert_both_hold(player, {ENTRANCE: 2, "wallet.Coins": START - ENTRANCE_PRICE + 5000 + gain,
                                       "social.mailbox": []},
                              f" (place {later} saved later, {f'place {killed}' if killed else 'neither'} killed)")
        claimed = json.loads(self.record(player, "ConsumedMailbox") or "[]")
        self.assertEqual([message["Id"] for message in claimed], [MAIL_ID], "the back end's claimed list")


    def test_the_same_pack_bought_in_both_places_at_once_keeps_both_payments(self):
        player = self.account()
        places = [self.place("one"), self.place("two")]
        for game in places:
            game.run("start")
            self.buy(game, SKU, tap=False)
        for game in places:
            game.send("tap Sheet/Buy")
        for game in places:
            game.process.stdout.readline()
        for game in places:
            game.run(f"until wallet.Coins == {START + 5000} within 20", "settle")
        self.saved_in_order([("one", places[0]), ("two", places[1])])
        self.assert_both_hold(player, {"wallet.Coins": START + 10_000, "purchasing.counts": [f"{SKU}:2"]})
        # The store holds both payments, each finished once its grant was saved.
        payments = {}
        for name in ("one", "two"):
            game = self.place(name)
            game.run("start", "until purchasing.initialized within 20", "wait 5")
            payments.update({each["id"]: each["state"] for each in game.state("purchasing.transactions")})
            game.close()
        self.assertEqual(sorted(payments.values()), ["finished", "finished"], payments)

    def test_two_places_buying_different_packs_keep_both_counts(self):
        player = self.account()
        one, two = self.place("one"), self.place("two")
        two.run("start", "fail save error")
        one.run("start")
        for game, sku, coins in ((one, SKU, 5000), (two, OTHER_SKU, 15_000)):
            self.buy(game, sku)
            game.run(f"until wallet.Coins == {START + coins} within 20", "settle")
        self.saved_in_order([("one", one), ("two", two)])
        self.assert_both_hold(player, {"wallet.Coins": START + 20_000,
                                       "purchasing.counts": sorted([f"{SKU}:1", f"{OTHER_SKU}:1"])})

    def pack_bought_later(self, death):
        """Place 1 buys a pack while its saves fail and saves after place 2; `death` kills it inside that save, before
        it reaches the back end ("unsent") or once the back end wrote it and its answer was lost ("unanswered"). The
        store delivers the pack again at the next launch: that delivery, and what the launch brings from the device,
        pay it once together, also where place 2 was started again first."""
        player = self.account()
        one, two = self.place("one"), self.place("two")
        one.run("start", "fail save error")
        two.run("start")
        self.buy(one, SKU)
        one.run(f"until wallet.Coins == {START + 5000} within 20", "settle")
        two.run("set wallet Moves 101", "background 1", "wait 5")
        if death == "unsent":
            self.killed_inside_its_save(one)
        elif death == "unanswered":
            one.run("fail save lost", "background 1", "wait 1")
            one.kill()
        self.saved_in_order([("two", two)] + ([] if death else [("one", one)]))
        self.assert_both_hold(player, {"wallet.Coins": START + 5000, "wallet.Moves": 101,
                                       "purchasing.counts": [f"{SKU}:1"]}, f" (killed: {death})", first="two")

    def test_the_same_swaps_in_both_places_keep_both_gains(self):
        """A copied folder replays alike: both places earn the same, and both gains stand."""
        player = self.account()
        earned = self.gain_alone(["fail save error"] + SWAPS)
        one, two = self.place("one"), self.place("two")
        gains = []
        for game in (two, one):
            game.run("start", "fail save error", *SWAPS)
            gains.append(game.coins() - START)
        self.assertGreater(gains[0], 0)
        self.assertEqual(gains[0], gains[1], "the copies did not replay alike")
        if earned is not None:
            self.assertEqual(gains[0], earned)
        self.saved_in_order([("one", one), ("two", two)])
        self.assert_both_hold(player, {"wallet.Coins": START + sum(gains)})

    def test_a_copied_data_folder_keeps_both_places_coins(self):
        """One place buys 5,000 coins, the other plays and saves the wallet it had before the purchase reached the
        cloud. After both have saved and relaunched, the paid coins are there once, and so are the other's gains."""
        with tempfile.TemporaryDirectory() as folder:
            here, there = (os.path.join(folder, name) for name in ("here", "there"))

            def launch(data):
                log = open(os.path.join(folder, os.path.basename(data) + ".log"), "w")
                self.addCleanup(log.close)
                return Playtest(PLAYTEST, "--strict", "--data", data, *self.options, log=log)

            with launch(here) as game:
                game("start")
                game("until purchasing.initialized within 10")
                start = game.state("wallet.Coins")
            shutil.copytree(here, there)

            with launch(here) as buyer, launch(there) as player:
                buyer("start")
                player("start")
                self.assertEqual(buyer.state("playerId"), player.state("playerId"))
                # The player's saves wait until the purchase is in the cloud: its wallet is then the older one.
                player("fail save error")
                for _ in range(3):
                    player("swap-any")
                    player("settle")
                earned = player.state("wallet.Coins") - start
                self.assertGreater(earned, 0)
                moves = player.state("wallet.Moves")

                for command in ("until purchasing.initialized within 10", f"buy {SKU}",
                                "until purchasing.sheet within 5", "wait 0.5", "tap Sheet/Buy",
                                'until purchasing.transactions.0.state == "finished" within 20'):
                    buyer(command)
                self.assertEqual(buyer.state("wallet.Coins"), start + 5000)

                player("fail save off")
                player("background 1")
                player(f"until wallet.Coins == {start + 5000 + earned} within 20")
                self.assertEqual(player.state("wallet.Moves"), moves)
                for game in (buyer, player):
                    game("relaunch")
                    game("start")
                buyer("relaunch")
                buyer("start")
                for game in (buyer, player):
                    self.assertEqual(game.state("wallet.Coins"), start + 5000 + earned)
                    self.assertEqual(game.state("wallet.Moves"), moves)
                self.assertEqual(buyer.state("purchasing.counts"), [f"{SKU}:1"])


# Which place saves later, over what it read before the other's save, and which one dies inside its save.
for later, killed in ((2, None), (1, None), (2, 1), (2, 2), (1, 1), (1, 2)):
    setattr(TwoPlaces, f"test_a_building_and_a_message_claimed_in_both_places_{later}_saving_later"
                       + (f"_{killed}_killed_inside_its_save" if killed else ""),
            lambda self, later=later, killed=killed: self.building_and_mail(later, killed))

for death in (None, "unsent", "unanswered"):
    setattr(TwoPlaces, "test_a_pack_bought_in_the_place_that_saves_later_is_paid_once"
                       + (f"_also_killed_{death}" if death else ""),
            lambda self, death=death: self.pack_bought_later(death))

unittest.main()

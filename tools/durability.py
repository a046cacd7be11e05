#!/usr/bin/env python3
"""Tries to lose a player's account: kills the game, breaks its services and damages its files. With `--server`, the
account lives on brisquay-server (a database of the player's own in a throwaway PostgreSQL cluster), and the server is
killed too (SIGKILL, then started again on the same port) while the game plays and inside each moment that pays once.
Two places: two copies of one account's folder on one back end, each playing a moment that pays once, their saves
sent in either order and one or both killed inside their save or their merge, must keep both places' gains once."""

import argparse
import http.client
import json
import os
import random
import shutil
import signal
import sqlite3
import sys
import tempfile
import threading
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor
from contextlib import closing
from pathlib import Path

from playtest_client import Playtest, PlaytestError

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests/tools"))
import server_harness  # noqa: E402

# Every service of the back end and of the outside world that a fault can break, as the driver's `fail` names them.
CLOUD_SERVICES = "init signin save load economy functions config time network facebook http analytics crash ads".split()
SOCIAL_SERVICES = {"signin", "facebook", "network"}  # Also tried on a player signed in with the social network.
# How each service breaks: its next call fails, or all of them do for a while, quickly or after a wait.
OUTAGES = (("once", 30), ("error", 120), ("timeout", 120), ("cancel", 120))
DIALOG_BUTTON = "Dialog/Frame/Buttons/Ok"
OVERLAYS = Path(__file__).resolve().parent.parent / "tests/scenarios/overlays"
FACEBOOK_OVERLAY = OVERLAYS / "login_buttons"
DRIVER_FILES = {"playtest_date.txt", "game.log"}  # The driver's own, not the game's.
KILLS_A_PLAYER = 25
BOARD_PATIENCE = 60  # Game seconds for a launch to bring the board to rest.
MOMENT_SHARE = 20  # Of the kills, the percentage that land inside a moment that pays or takes something once.
OWN_COINS = 43210
MARK = "durability-trial-account"
DAMAGES = {
    "emptied": lambda data, dice: b"",
    "truncated": lambda data, dice: data[:len(data) // 2],
    "garbled": lambda data, dice: bytes(dice.randrange(256) if dice.random() < 0.2 else byte for byte in data),
}


def require(condition, complaint):
    if not condition:
        raise PlaytestError(complaint)


class EmbeddedBackEnd:
    """The back end inside the game: a file beside the device."""

    def __init__(self, folder):
        self.file = Path(folder) / "cloud.sqlite"

    def options(self):
        return ["--cloud", self.file]

    def record(self, player):
        with closing(sqlite3.connect(self.file)) as database:
            return dict(database.execute(
                "SELECT key, value ->> '$' FROM records WHERE player = ? AND NOT is_public", [player]))

    def set_record(self, player, key, text):
        with closing(sqlite3.connect(self.file)) as database, database:
            database.execute("INSERT INTO records (player, is_public, key, value) VALUES (?, 0, ?, ?) ON CONFLICT "
                             "(player, is_public, key) DO UPDATE SET value = excluded.value", [player, key, text])

    def copy(self, folder):
        """Through SQLite, which also copies what its log holds that the file does not yet."""
        copy = EmbeddedBackEnd(folder)
        with closing(sqlite3.connect(self.file)) as source, closing(sqlite3.connect(copy.file)) as target:
            source.backup(target)
        return copy

    def kill_while(self, dice, within):
        return None

    def resume(self):
        pass

    def close(self):
        pass


class ServerBackEnd:
    """brisquay-server on a database of the player's own in the cluster, on a port that stays its own. `kills` counts
    the server's kills."""

    kills = 0
    lock = threading.Lock()

    def __init__(self, program, cluster, folder, database=None):
        self.program, self.cluster, self.folder = program, cluster, Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.database = database or server_harness.Database(cluster).__enter__()
        self.server = server_harness.Server(program, self.database, self.folder / "server.log")
        self.server.start()

    def options(self):
        return ["--server", self.server.address]

    def query(self, sql, **variables):
        return server_harness.psql(self.database.connection, sql, **variables)

    def record(self, player):
        rows = self.query("SELECT json_object_agg(key, value) FROM records WHERE player = :'player' AND is_public = 0",
                          player=player).strip()
        record = {}
        for key, text in (json.loads(rows) if rows else {}).items():
            value = json.loads(text)  # As SQLite's ->> '$' gives it: a string as it is, anything else as JSON.
            record[key] = value if isinstance(value, str) else json.dumps(value, separators=(",", ":"))
        return record

    def set_record(self, player, key, text):
        self.query("INSERT INTO records (player, is_public, key, value) VALUES (:'player', 0, :'key', :'text') ON "
                   "CONFLICT (player, is_public, key) DO UPDATE SET value = excluded.value",
                   player=player, key=key, text=text)

    def call(self, operation, body, token=""):
        """One call over plain HTTP on loopback, as a player of its own would make it."""
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=30)
        try:
            connection.request("POST", "/v1/" + operation, json.dumps(body),
                               {"Content-Type": "application/json", "Authorization": "Bearer " + (token or "-")})
            answer = connection.getresponse()
            data = answer.read()
            require(answer.status == 200, f"{operation}: {answer.status} {data[:300]!r}")
            return json.loads(data)["result"] if data else None
        finally:
            connection.close()

    def copy(self, folder):
        """A copy of the database and a server of its own on it. This one's server stays stopped until `resume`, so
        that a player has one server at a time."""
        self.server.stop()
        copy = server_harness.Database(self.cluster)
        server_harness.psql(copy.cluster, f"CREATE DATABASE {copy.name} TEMPLATE {self.database.name}")
        return ServerBackEnd(self.program, self.cluster, folder, copy)

    def resume(self):
        self.server.start()

    def kill(self):
        self.server.kill()
        with ServerBackEnd.lock:
            ServerBackEnd.kills += 1

    def kill_while(self, dice, within):
        """Kills the server at a random moment within `within` seconds and starts it again up to two seconds later;
        gives the thread, to be joined before the next launch."""
        def run():
            time.sleep(dice.uniform(0, within))
            self.kill()
            time.sleep(dice.uniform(0, 2))
            self.server.start()
        thread = threading.Thread(target=run)
        thread.start()
        return thread

    def close(self):
        try:
            self.server.__exit__()
        finally:
            self.database.__exit__()


def joined(thread):
    if thread:
        thread.join()


class Player:
    """Someone who has played a few moves on a device. The back end is kept apart from the device's files.

    `most_coins` is the most that the stored record may hold: what the ledger of the last game that played allowed.
    """

    def __init__(self, program, folder, facebook=False, overlay=None, back_end=None):
        self.program = program
        self.folder = Path(folder)
        self.device = self.folder / "device"
        self.folder.mkdir(parents=True, exist_ok=True)
        self.back_end = back_end or EmbeddedBackEnd(self.folder)
        self.options = ["--overlay", FACEBOOK_OVERLAY] if facebook else []
        if overlay:
            self.options += ["--overlay", OVERLAYS / overlay]
        self.facebook = facebook
        with self.launch() as game:
            game("stage veteran")
            if facebook:
                for command in ["until tappable GuestButton", "tap GuestButton", "until tappable ConfirmFacebookButton",
                                "tap ConfirmFacebookButton", "until scenes contains GameScene"]:
                    game(command)
            game("start")
            # More than a new account starts with, and a mark of its own, so that a blank record shows.
            for command in [f"set wallet Coins {OWN_COINS}", f'set property {MARK} "{MARK}"'] + \
                    ["swap-any", "settle"] * 3 + ["relaunch", "start", "wait 10"]:
                game(command)
            self.id = game.state("playerId")
            self.most_coins = game.state("wallet.Coins")
        self.keys = set(self.record())
        require(self.saved_coins() == self.most_coins, "the first games were not saved")

    def launch(self):
        return Playtest(self.program, "--data", self.device, *self.back_end.options(), *self.options,
                        log=open(self.folder / "game.log", "w"))

    def record(self):
        return self.back_end.record(self.id)

    def saved_coins(self):
        """Also checks that the stored record was never replaced by a blank or a shorter one."""
        record = self.record()
        require(self.keys <= set(record), f"the stored record lost {sorted(self.keys - set(record))}")
        require(record["PlayerId"].strip('"') == self.id, f"the stored record names {record['PlayerId']}")
        require(MARK in record["GamePropertyStorage"], "the stored record lost the account's own properties")
        wallet = json.loads(record["CloudWallet"])
        return next(deposit["Amount"] for deposit in wallet["Deposits"] if deposit["Type"] == "Coins")

    def arrive(self, game, most_coins=None, least_coins=None):
        """Goes to the board, through any dialog, and checks that the account is the one that was last saved: its
        coins lie between the saved ones, or the fewest that a moment which takes coins may leave, and the most
        allowed. Then it taps away whatever the launch opened over the board, as a player would."""
        saved = self.saved_coins()
        while game.holds(f"tappable {DIALOG_BUTTON}", within=2):
            game(f"tap {DIALOG_BUTTON}")
            game("wait 1")
        if not game.holds("scenes contains GameScene", within=30):
            game("start")  # The login screen asks again, as when the device forgot how the player signed in.
        # The coins are taken when the board is quiet but for popups, before what they offer pays anything. A minigame
        # that a killed swap had opened comes back in a popup of its own, and waits for the player too.
        for _ in range(BOARD_PATIENCE):
            busy = game.state("busyWith")
            if busy in ("", "a popup") or busy == "a minigame" and game.state("popups"):
                break
            game("wait 1")
        else:
            raise PlaytestError(f"the board was still busy with {game.state('busyWith')} after {BOARD_PATIENCE} s")
        require(game.state("playerId") == self.id, "another player arrived")
        coins = game.state("wallet.Coins")
        most = saved if most_coins is None else most_coins
        least = saved if least_coins is None else min(saved, least_coins)
        require(least <= coins <= most, f"{coins} coins, with {saved} saved, at least {least} and at most {most} "
                                        "allowed")
        require(game.state("exceptions") == 0, "an exception was logged on the way to the board")
        # Such as a tournament's results: tapped away with what they offer (Collect, Continue or close).
        game("settle")
        game("start")


def play_and_kill(player, game, dice, journal):
    """Plays a few moves under a ledger, then kills the game at a random frame while it plays on. A server is killed
    too, at a random moment of the plays, and started again: once it is back the game's saves must reach it."""
    game("set wallet Moves 100")
    game(f"ledger start {journal}")
    server = player.back_end.kill_while(dice, 1.5)
    for _ in range(dice.randrange(4)):
        game("swap-any")
        game("settle")
    game("ledger check")
    require(game.state("exceptions") == 0, "an exception was logged in play")
    if server:
        joined(server)
        caught_up(player, game)
    # At about 100 game seconds a second, this lands anywhere in a swap, its spins, payouts and the saves after.
    game.send("swap-any")
    game.send(dice.choice(["wait 30", "settle", "background 20"]))  # In the background it saves at once.
    time.sleep(dice.uniform(0, 0.2))
    game.kill()


def caught_up(player, game, seconds=90):
    """Waits until the stored record holds the game's coins, as it does once a save after a server's restart lands;
    it looks after each game second, which on a server is a real one."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        game("wait 1")
        if player.saved_coins() == game.state("wallet.Coins"):
            return
    require(False, f"the server holds {player.saved_coins()} coins {seconds} s after its restart; the game holds "
                   f"{game.state('wallet.Coins')}")


def most_expected(journal):
    """The most coins that the ledger of a killed game expected at any time."""
    lines = [json.loads(line) for line in journal.read_text().splitlines() if line.endswith("}") and "Grant" not in line]
    require(lines, "the ledger wrote nothing")
    return max(line["Coins"] for line in lines)


def kills(player, count, dice):
    for kill in range(count):
        journal = player.folder / f"ledger-{kill}.jsonl"
        with player.launch() as game:
            if dice.random() < 0.15:
                server = player.back_end.kill_while(dice, 0.3)
                game.send("start")  # Killed while it starts, loads and signs in, and its server too.
                time.sleep(dice.uniform(0, 0.3))
                game.kill()
                joined(server)
                continue
            player.arrive(game, player.most_coins)
            play_and_kill(player, game, dice, journal)
        player.most_coins = most_expected(journal)
    with player.launch() as game:
        player.arrive(game, player.most_coins)
    drafts = [str(path.relative_to(player.device)) for path in player.device.rglob("*.tmp")]
    require(not drafts, f"drafts of killed writes were left behind: {drafts}")


class Moment:
    """A moment that pays or takes something once, to be killed inside: how it is staged, the commands that lead to it,
    the one that starts it, what finishes it when the next launch offers it again, and what it leaves behind.
    `later` is what every launch after the lead stages first, such as the clock that the lead moved on: a new process
    starts without the driver's staging. `then` is what the game plays after the start while the kill comes: a short
    wait lands every kill within its few game seconds, such as while a reward's icons fly."""

    def __init__(self, name, stage, lead, start, finish, measure, overlay=None, at_launch=False, later=(),
                 on_server=None, then="wait 30"):
        self.name, self.stage, self.lead, self.start, self.then = name, stage, lead, start, then
        self.finish, self.measure, self.overlay, self.at_launch = finish, measure, overlay, at_launch
        self.later = list(later)
        # The staging on a server, where the driver stages nothing: None for the same, False for a moment that a server
        # cannot be brought to.
        self.on_server = on_server

    def staging(self, back_end):
        """Game commands, and callables given the player for what the back end's tools or other players do."""
        return self.on_server if isinstance(back_end, ServerBackEnd) and self.on_server is not None else self.stage


MAIL = [{"Id": "durability-mail", "Subject": "A gift",
         "Rewards": {"Awards": [{"Type": "Currency", "Currency": "Coins", "Amount": 700}]}}]


# A friend who sends a gift: befriended through the requests' tab, as a player accepts one.
GIFT_STAGE = ["stage player Gifter", "act Gifter request", "until social.incoming.length == 1 within 10",
              "tap FriendsButton", "until shown Tabs/Requests/Alert within 5", "tap Tabs/Requests",
              "until shown Incoming/FriendRequestRow within 5", "tap Incoming/FriendRequestRow/Accept",
              "until social.friends.length == 1 within 5", "act Gifter gift"]
GIFT_LEAD = ["until social.chat.signedIn within 20", "tap FriendsButton", "tap Tabs/Friends",
             "until tappable FriendRow/Receive within 10"]


def offers_gift(game):
    """Whether the friends page offers the gift: once the page has looked, with the chat signed in."""
    game("until social.chat.signedIn within 20")
    if not game.holds("shown FriendRow"):
        game("tap FriendsButton")
        game("tap Tabs/Friends")
        game("until shown FriendRow within 10")
    game("wait 3")
    return game.holds("tappable FriendRow/Receive")


def collect_gift(game):
    """The player collects the gift wherever it is still offered, and gives a claim that its killed game took the
    time the back end gives that game to save it, after which this launch pays it."""
    if offers_gift(game):
        game("tap FriendRow/Receive")
    game("wait 15")


def raided(player, coins):
    """Another player signs in on the server and raids this one with a ticket, as their game would."""
    call = player.back_end.call
    raider = call("signIn.guest", {"deviceSecret": f"durability-raider-{random.getrandbits(64)}"})["accessToken"]
    call("records.save", {"visibility": "public", "items": {"playerName": "Raider", "playerXP": 120,
                                                             "ftue-first-casino-completed": True}}, raider)
    call("functions.call", {"name": "SocialAttackTicket", "parameters": {"featureType": "RaidMinigame"}}, raider)
    call("functions.call", {"name": "SocialAttackPlayer", "parameters": {
        "targetId": player.id, "featureType": "RaidMinigame", "coinsStolen": coins}}, raider)


def tap_while(game, expression, name, times=3):
    """Taps `name` while the expression holds, as a player who finds it still offered would."""
    for _ in range(times):
        if not game.holds(expression, within=3):
            return
        if game.holds(f"tappable {name}", within=3):
            game(f"tap {name}")
        game("wait 2")


def play_each(game, commands):
    """Plays the commands in order; a pair ("NAME", SECONDS) taps NAME if it can be tapped within those seconds, and a
    callable is given the game."""
    for command in commands:
        if callable(command):
            command(game)
        elif isinstance(command, tuple):
            name, within = command
            if game.holds(f"tappable {name}", within=within):
                game(f"tap {name}")
        else:
            game(command)


def claim_offered(game, claimed, offered, opening, claim, close):
    """Plays `claim` while `claimed()` is false, three times at the most, first `opening` whenever the expression and
    seconds of `offered` do not hold, as a player who finds a reward still offered would; then taps `close` while it
    can be tapped."""
    for _ in range(3):
        if claimed():
            break
        if not game.holds(*offered):
            play_each(game, opening)
        play_each(game, claim)
        game("wait 5")
    tap_while(game, f"tappable {close}", close)


def reveal(name, within=5):
    """Scrolls the list that holds `name` until it is in view, as a player looks for it, once it is shown: a sticker
    can lie below the fold of its column. A list that something covers is left as it is."""
    def play(game):
        if game.holds(f"shown {name}", within=within):
            try:
                game(f"reveal {name}")
            except PlaytestError:
                if game.process.poll() is not None:
                    raise
    return play


def claim_daily(game):
    """Claims the first day, through the sticker if the popup does not open by itself, unless it is claimed."""
    claim_offered(game, lambda: game.state("properties.Daily_Awards_progression"),
                  ('menus.current == "DailyRewardPopup"', 3),
                  ["set property UNLOCK_StoreSubscription_DailyAwards true", reveal("DailyRewardsSticker"),
                   ("DailyRewardsSticker/Button", 5), "wait 2"],
                  [("Days/Day1", 3)], "DailyRewardPopup/Close")


# The first casino's collection but for its crown, which a wild card then unlocks and so finishes it.
NEON_NIGHTS_BUT_THE_CROWN = ["neon_dice", "neon_chip", "neon_martini", "neon_cherry", "neon_star", "neon_roulette",
                             "neon_ace", "neon_diamond"]
COMPLETION_COLLECT = "PackCompletion/Container/Frame/Collect"
TO_THE_CROWN = ["tap BuildButton", "until shown CardsButton within 3", "tap CardsButton",
                "until tappable Collection_NeonNights within 3", "tap Collection_NeonNights", "wait 0.5",
                "tap Card_neon_crown", "wait 0.6", "tap Unlock"]


def finish_collection(game):
    """Collects the finished collection's reward; a crown that the kill took before it was saved is unlocked again, as
    the player would."""
    if not game.state("properties.Card_neon_crown_Count"):
        for command in TO_THE_CROWN + ["tap Use", f"until shown {COMPLETION_COLLECT} within 5"]:
            game(command)
    tap_while(game, f"shown {COMPLETION_COLLECT}", COMPLETION_COLLECT)


def collect_tiers(game):
    """Presses the week bar's second tier while its points are not consumed, through the sticker if the screen is
    closed, as a player who finds it still offered; then closes the screen."""
    claim_offered(game, lambda: game.state("properties.DailyObjectives_consumed_progression") == 45,
                  ("shown DailyObjectivesPopup/Body/Days/Tabs/Day1", 1),
                  ["until tappable DailyObjectivesSticker/Button within 10", "tap DailyObjectivesSticker/Button",
                   "until shown DailyObjectivesPopup/Body/Days/Tabs/Day1 within 3", "wait 1"],
                  ["tap Tier_2/Button"], "DailyObjectivesPopup/Close")


def finish_road(game):
    """Opens the road again if the new level's reveal was not yet acknowledged, and collects it; a road that only snaps
    is closed."""
    if not game.holds("shown PlayerLevelBar", within=1):
        if game.state("properties.SavedLevelScrollIndex") >= 2:
            return
        game("until tappable Level within 10")
        game("tap Level")
    game("until shown PlayerLevelBar within 3")
    game("tap PlayerLevelBar/Collect" if game.holds("tappable PlayerLevelBar/Collect", within=8)
         else "tap PlayerLevelBar/Close")
    game("until not shown PlayerLevelBar within 6")


def finish_shield_rush(game):
    """Earns again the points that a kill took before they were saved, as the player's next shields would, and lets
    the popups pay their tier."""
    game('until events.ShieldRush.status == "Valid" within 40')
    progress = game.state("events.ShieldRush.progress") or 0
    if progress < SHIELD_POINTS:
        game(f"event add ShieldRush {SHIELD_POINTS - progress}")
    game("wait 5")
    game("settle")


def finish_plinko(game):
    """Claims a Plinko round that the minigame offers again, or plays the round again if the kill took its tokens
    before they were saved; then closes the minigame and collects its satchel."""
    if not game.holds("shown MinigameEventPopup", within=1):
        game("until minigameEvent.active == true within 10")
        if game.state("wallet.PlinkoTokens") == 25:
            for command in PLINKO_ROUND:
                game(command)
        else:
            game("tap EventMinigameButton/Content")
            game("until shown MinigameEventPopup within 3")
            game("wait 1")
    if game.holds("tappable RewardPopup/Panel/Frame/Claim", within=2):
        game("tap RewardPopup/Panel/Frame/Claim")
        game("wait 2")
    game("tap MinigameEventPopup/Close")
    if game.holds("shown Rewards/Detail", within=3):
        game("tap Detail/Close")
    if game.holds('menus.current == "PurchaseConfirm"', within=3):
        game("wait 1")
        game("tap PurchaseConfirm/Body/Collect")
    game("wait 2")


def wallet(*currencies):
    return lambda game: {currency: game.state(f"wallet.{currency}") for currency in currencies}


def card_total(game):
    properties = game.state("properties")
    return sum(int(value) for key, value in properties.items()
               if key.startswith("Card_") and key.endswith("_Count") and str(value).lstrip("-").isdigit())


def finish_purchase(game):
    """Delivers a purchase that the store charged; one that the kill came before was never charged, and is bought again
    as a player would."""
    game("until purchasing.initialized within 10")
    game("wait 5")
    if not game.state("purchasing.transactions"):
        for command in ("buy com.brisquay.coins.5000", "until purchasing.sheet within 5", "wait 0.5", "tap Sheet/Buy",
                        "wait 5"):
            game(command)
    tap_while(game, "shown PurchaseConfirm/Body/Collect", "PurchaseConfirm/Body/Collect")


# A player a purchase short of level 9, whose daily reward is taken for today, so that no popup of its own comes with
# the level.
NEAR_A_LEVEL_UP = ["set wallet PlayerLevel 8", "set wallet PlayerXP 8",
                   "set property sub_Daily_Awards_start 630000000000000000",
                   "set property sub_Daily_Awards_claim 700000000000000000"]
# The first casino done and the second one a level short of done.
NEAR_A_CASINO = ["set property Casino_0_Building_0_Level 3", "set property Casino_0_Building_5_Level 1",
                 "set property Casino_1_Unlocked true"] + \
                [f"set property Casino_1_Building_{building}_Level 8" for building in range(5)] + \
                ["set property Casino_1_Building_5_Level 7", "set wallet Coins 50000"]


def collect_level_up(game):
    """Collects a level-up as a player would: its panel (one that an earlier run left waiting comes back on the building
    screen), then the level road's card, which closes the doors back to the board."""
    if not game.holds("shown LevelUpPanel", within=1) and not game.holds("shown PlayerLevelBar", within=1) and \
            game.holds("tappable BuildButton", within=10):
        game("tap BuildButton")
    if game.holds("tappable LevelUpPanel/Frame/Body/Collect", within=5):
        game("tap LevelUpPanel/Frame/Body/Collect")
    if game.holds("shown PlayerLevelBar", within=3):
        game("until tappable PlayerLevelBar/Collect within 12")
        game("tap PlayerLevelBar/Collect")
        game("until not shown PlayerLevelBar within 6")


def next_casino(game):
    """Collects the level-up and the pack of the casino's last level, then takes NEXT CASINO where it is offered."""
    collect_level_up(game)
    if game.holds("tappable PackOpening/Container/Continue", within=10):
        game("tap PackOpening/Container/Continue")
    if not game.holds("shown CompletedPanel", within=1) and game.holds("tappable BuildButton", within=10):
        game("tap BuildButton")
    if game.holds("tappable CompletedPanel/Frame/Next", within=5):
        game("tap CompletedPanel/Frame/Next")
        game("wait 3")


def levels(game):
    return {**wallet("Moves", "PlayerXP", "PlayerLevel")(game),
            "waiting": game.state("properties.levelup-reward-waiting") or 0}


SHIELD_POINTS = 7  # The first tier of the running shield rush, 5 points, and two on the way to the next.
PLINKO_ROUND = ["tap EventMinigameButton/Content", "until shown MinigameEventPopup within 3", "wait 1",
                "tap Controls/Play", "until plinko.ball.fromBar == true within 1", "plinko touch 2",
                "until shown RewardPopup/Panel/Frame/Claim within 2", "wait 0.5"]

# A match that opens the first vault heist, whose bag holds 100,000: at a bet of 1 its win popup pays that, and the
# heist as much again. A player's first raid against a bankroll of 100,000 wins all three of its rewards, 100,000 in
# all. Each goes to the background once its bag or last pick is open, which saves it, and the kill lands before or
# after that save; what they pay is counted in steps that the match's own coins do not reach.
HEIST_STAGE = ["set wallet Coins 1000", "set property CheckTutorialForceShieldSelection 0"]
HEIST_MATCH = ['set property forced_payout_type "AttackMinigame"', "swap-any", "until tappable Bag1 within 40"]
RAID_STAGE = ["set wallet Coins 1000", "set property raid_minigame_success_chance 100",
              "set property VaultHeistMaxValue 100000"]
RAID_MATCH = ['set property forced_payout_type "RaidMinigame"', "swap-any", "until shown RaidMiniGame within 40",
              "wait 6", "tap Choice1", "wait 3", "tap Choice2", "wait 3"]
KEPT_MINIGAME = "properties.minigame-waiting"
HEIST_STEP = "properties.CheckTutorialForceShieldSelection"
RAID_CHANCE = "properties.raid_minigame_success_chance"


def finish_minigame(game, taken_back, match, start):
    """Plays the match again where the kill took it back whole, Moves included, as the player would. A minigame that
    the launch opened again was played by the arrival's `settle`, and one that it paid needs nothing. Then taps the
    raid's OK, and lets a heist's win popup pay."""
    if taken_back(game) and not game.state(KEPT_MINIGAME):
        for command in match + [start, "wait 10"]:
            game(command)
    tap_while(game, "tappable Ok", "Ok")
    game("settle")


def kept_minigame(game, coins_step):
    return {"paid": game.state("wallet.Coins") // coins_step, "kept": game.state(KEPT_MINIGAME)}


MOMENTS = [
    Moment("a purchase", [], ["until purchasing.initialized within 10", "buy com.brisquay.coins.5000",
                               "until purchasing.sheet within 5", "wait 0.5"], "tap Sheet/Buy",
           lambda game: finish_purchase(game),
           lambda game: {**wallet("Coins")(game),
                         "paid": sum(1 for each in game.state("purchasing.transactions") if each["state"] == "finished"),
                         "waiting": sum(1 for each in game.state("purchasing.transactions")
                                        if each["state"] != "finished")}),
    Moment("a mail claim",
           [f"stage mailbox {json.dumps(MAIL, separators=(',', ':'))}", "relaunch", "start", "wait 5"],
           ['until social.mailbox.length == 1 within 20', "tap MailboxButton",
            "until tappable MailboxMessageRow within 5"], "tap MailboxMessageRow",
           lambda game: (game("wait 5"), game("tap MailboxButton") if game.holds("social.mailbox.length == 1", 5)
                         else None, tap_while(game, "social.mailbox.length == 1", "MailboxMessageRow")),
           lambda game: {**wallet("Coins")(game), "mail": game.state("social.mailbox.length")},
           # As the back end's tools put it in the player's record.
           on_server=[lambda player: player.back_end.set_record(player.id, "Mailbox", json.dumps(json.dumps(MAIL))),
                      "relaunch", "start", "wait 5"]),
    # A friend's gift, collected on the friends page: its Move is paid once, and the gift not offered again.
    Moment("a friend's gift", GIFT_STAGE, GIFT_LEAD, "tap FriendRow/Receive", collect_gift,
           lambda game: {**wallet("Moves")(game), "offered": offers_gift(game)}, on_server=False, then="wait 0.2"),
    Moment("a daily claim", [],
           ["set property UNLOCK_StoreSubscription_DailyAwards true",
            'until menus.current == "DailyRewardPopup" within 10', "wait 2"], "tap Days/Day1",
           lambda game: claim_daily(game),
           # The day's 10 Moves fly to the wallet after the claim.
           lambda game: {**wallet("Coins", "Moves")(game), "day": game.state("properties.Daily_Awards_progression")},
           overlay="daily_login_rewards"),
    # The same claim saved at once, as after a while on the popup, and killed while its Moves fly.
    Moment("a daily claim's Moves in flight", [],
           ["set property UNLOCK_StoreSubscription_DailyAwards true",
            'until menus.current == "DailyRewardPopup" within 10', "wait 15"], "tap Days/Day1",
           lambda game: claim_daily(game),
           lambda game: {**wallet("Coins", "Moves")(game), "day": game.state("properties.Daily_Awards_progression")},
           overlay="daily_login_rewards", then="wait 1"),
    # One press pays the first two tiers: their coins at once, the second's Moves by their icons.
    # Looked at long enough for the press to be saved at once, and killed while the second tier's Moves fly.
    Moment("an objectives tier",
           ["set property UNLOCK_daily-objectives true", "set property DailyObjectives_progression 45"],
           ["until tappable DailyObjectivesSticker/Button within 10", "tap DailyObjectivesSticker/Button",
            "until shown DailyObjectivesPopup/Body/Days/Tabs/Day1 within 3", "wait 15"], "tap Tier_2/Button",
           lambda game: collect_tiers(game),
           lambda game: {**wallet("Coins", "Moves")(game),
                         "consumed": game.state("properties.DailyObjectives_consumed_progression")}, then="wait 1"),
    Moment("an attack acknowledgement",
           ["stage rival-account Raider 120 0 true 600", "stage attack Raider 1500 raid 120"],
           ["until shown SocialAttackMessageRow within 90", "wait 1"], "tap Close",
           lambda game: tap_while(game, "shown SocialAttackMessageRow", "Close"),
           wallet("Coins", "Shields"), at_launch=True, on_server=[lambda player: raided(player, 1500)]),
    Moment("a building upgrade", [], ["tap BuildButton", "until tappable UpgradeButton0/Buy within 5"],
           "tap UpgradeButton0/Buy",
           # An upgrade that the kill took before it was saved is bought again, as the player would.
           lambda game: None if game.state("properties.Casino_0_Building_0_Level") else
           [game(command) for command in ["tap BuildButton", "until tappable UpgradeButton0/Buy within 5",
                                          "tap UpgradeButton0/Buy", "wait 3", "settle"]],
           lambda game: {**wallet("Coins", "PlayerXP", "PlayerLevel")(game),
                         "level": game.state("properties.Casino_0_Building_0_Level")}),
    # The road pays nothing of its own: its reveal of a level reached and acknowledged, after the daily reward that
    # level 2 opens is claimed.
    Moment("a level-road reward",
           ["set wallet PlayerLevel 3", "set property SavedLevelScrollIndex 1",
            'until menus.current == "DailyRewardPopup" within 10', "wait 2", "tap Days/Day1",
            "until tappable DailyRewardPopup/Close within 5", "tap DailyRewardPopup/Close",
            'until menus.current == "PopupMainEmpty" within 5'],
           ["until tappable Level within 10"], "tap Level",
           lambda game: finish_road(game),
           lambda game: {**wallet("Coins", "Moves", "PlayerLevel")(game),
                         "acknowledged": game.state("properties.SavedLevelScrollIndex")}),
    # The collect of a level-up's panel, with the purchase that levelled up played before it.
    Moment("a level-up", NEAR_A_LEVEL_UP,
           ["tap BuildButton", "until tappable UpgradeButton0/Buy within 5", "tap UpgradeButton0/Buy",
            "until tappable LevelUpPanel/Frame/Body/Collect within 5"], "tap LevelUpPanel/Frame/Body/Collect",
           collect_level_up, levels),
    # The purchase that finishes the second casino and levels up, killed while its panels open.
    Moment("a casino completed", NEAR_A_LEVEL_UP + NEAR_A_CASINO,
           ["tap BuildButton", "until tappable UpgradeButton5/Buy within 5"], "tap UpgradeButton5/Buy", next_casino,
           lambda game: {**levels(game), "building": game.state("properties.Casino_1_Building_5_Level"),
                         "next": bool(game.state("properties.Casino_2_Unlocked")),
                         "completed": game.state("properties.casino-completed-waiting")}),
    # The pack is saved in the background before it opens on the board.
    Moment("a card-pack opening", [], ["set wallet RarePack 1", "background 1"], "wait 0.1",
           lambda game: (game("wait 5"), tap_while(game, "tappable Continue", "Continue")),
           lambda game: {"packs": game.state("wallet.RarePack") or 0, "cards": card_total(game)}),
    # A wild card unlocks the last card; the reward waits on its panel in the account until it is collected.
    Moment("a collection completed",
           [f"set property Card_{card}_Count 1" for card in NEON_NIGHTS_BUT_THE_CROWN] + ["set wallet WildCard 1"],
           TO_THE_CROWN, "tap Use",
           lambda game: finish_collection(game),
           lambda game: {**wallet("Coins", "Moves", "WildCard")(game),
                         "crown": game.state("properties.Card_neon_crown_Count"),
                         "completed": game.state("properties.CardCollection_0_Completed")}),
    Moment("an event rollover",
           ["set property UNLOCK_competitive-event true", 'until events.Competitive.status == "Valid" within 40',
            "stage rival CompetitiveEvent Ada 500", "stage score CompetitiveEvent 400", "event rollover-test",
            "until events.Competitive.progress == 400 within 10", "settle"],
           ["set server-clock 302460", "wait 5"], "event rollover-test",
           lambda game: (game("event rollover-test"), game("wait 10"), game("swap-any"), game("settle")),
           # The popups look for prizes when the board comes to rest, after a swap that pays coins of its own: the
           # prize of 250,000 is counted in whole prizes.
           lambda game: {"prizes": game.state("wallet.Coins") // 250_000, "mail": game.state("social.mailbox.length")},
           # The driver moves only the game's clock; a server keeps its own.
           later=["set server-clock 302460"], on_server=False),
    # Points as a shields payout brings them; the tier they complete is paid in the frame that consumes them.
    Moment("a shield rush tier",
           ["set property UNLOCK_shield-rush true", 'until events.ShieldRush.status == "Valid" within 40'],
           ['until events.ShieldRush.status == "Valid" within 40', "settle"], f"event add ShieldRush {SHIELD_POINTS}",
           lambda game: finish_shield_rush(game),
           lambda game: {**wallet("Coins")(game), "consumed": game.state("events.ShieldRush.consumed")}),
    # A Plinko round that is over, saved with its spent tokens while its winnings wait for their claim: killed as it
    # waits, and inside the claim.
    *[Moment(name, ["set wallet PlinkoTokens 25", "set preference MinigameLastBetAmount 3"],
             ["until minigameEvent.active == true within 10"] + PLINKO_ROUND +
             ["background 1", "until tappable RewardPopup/Panel/Frame/Claim within 3"], start,
             lambda game: finish_plinko(game),
             lambda game: {**wallet("Coins", "PlinkoTokens")(game),
                           "satchel": len(game.state("minigameEvent.pending") or [])})
      for name, start in (("a Plinko round waiting for its claim", "wait 0.1"),
                          ("a Plinko round's claim", "tap RewardPopup/Panel/Frame/Claim"))],
    # The first bag of a vault heist, and the last pick of a raid.
    Moment("a vault heist", HEIST_STAGE, HEIST_MATCH, "tap Bag1",
           lambda game: finish_minigame(game, lambda game: game.state(HEIST_STEP) == 0, HEIST_MATCH, "tap Bag1"),
           lambda game: {**kept_minigame(game, 100_000), "step": game.state(HEIST_STEP)}, then="background 5"),
    Moment("a raid", RAID_STAGE, RAID_MATCH, "tap Choice3",
           lambda game: finish_minigame(game, lambda game: game.state(RAID_CHANCE) == 100, RAID_MATCH, "tap Choice3"),
           lambda game: {**kept_minigame(game, 50_000), "chance": game.state(RAID_CHANCE)}, then="background 5"),
]


def inside(player, moment, dice, kill="the game"):
    """Kills the game, the server or both inside the moment, and checks that the next launch pays what was due exactly
    once. A game whose server alone was killed plays the moment through, as the player would once the server is back.

    What was due is learnt from a rehearsal on a copy of the device and the back end, played through without a kill."""
    with player.launch() as game:
        player.arrive(game)
        game("set wallet Moves 100")
        for command in moment.staging(player.back_end):
            command(player) if callable(command) else game(command)
        if not moment.at_launch:
            game("wait 10")
    rehearsal = Player.__new__(Player)
    rehearsal.__dict__.update(player.__dict__)
    rehearsal.folder = player.folder / "rehearsal"
    shutil.copytree(player.device, rehearsal.folder / "device")
    rehearsal.device = rehearsal.folder / "device"
    rehearsal.back_end = player.back_end.copy(rehearsal.folder)

    def play_through(someone, kill_after, kill_server=False):
        journal = someone.folder / "ledger.jsonl"
        server = None
        with someone.launch() as game:
            if not moment.at_launch:
                someone.arrive(game)
            for command in moment.lead:
                game(command)
            if not moment.at_launch:
                game(f"ledger start {journal}")
            if kill_server:
                server = someone.back_end.kill_while(dice, 0.3)
            if kill_after is None:
                game(moment.start)
                joined(server)
                game("wait 10")
                moment.finish(game)
                game("settle")
                if not moment.at_launch:
                    game("ledger check")
                game("wait 5")
            else:
                game.send(moment.start)
                game.send(moment.then)
                time.sleep(kill_after)
                game.kill()
                joined(server)
        return journal

    try:
        play_through(rehearsal, None)
        with rehearsal.launch() as game:
            for command in moment.later:
                game(command)
            rehearsal.arrive(game)
            due = moment.measure(game)
            # No launch of the killed game may hold more: what the moment paid, with the plays that finished it.
            most = max(player.most_coins, game.state("wallet.Coins"))
    finally:
        rehearsal.back_end.close()
        player.back_end.resume()
    journal = play_through(player, None if kill == "the server" else dice.uniform(0, 0.3), kill != "the game")
    grants = [json.loads(line) for line in journal.read_text().splitlines()
              if '"Grant"' in line] if journal.exists() else []
    if journal.exists():
        most = max(most, most_expected(journal))
    for attempt in ("the first launch after the kill", "the launch after that"):
        with player.launch() as game:
            for command in moment.later:
                game(command)
            # A moment that takes coins may have taken them by the time the board shows.
            player.arrive(game, most, due.get("Coins"))
            game("wait 5")
            moment.finish(game)
            game("wait 5")
            got = moment.measure(game)
            coins = game.state("wallet.Coins")
            require(game.state("exceptions") == 0, f"an exception was logged in {attempt}")
        require(got == due, f"{attempt} holds {got}; played through without a kill, it holds {due} "
                            f"(the killed game announced {[each['Grant'] for each in grants]})")
        most = max(most, coins)  # What this launch's own plays paid, now that it holds what was due.
    player.most_coins = most


class PlaceMoment:
    """A moment that pays or takes something once, played in one of two places of an account: what the account's base
    stages for it before its folder is copied, what the place plays, and whether the same moment played in both places
    is one thing to be paid once (one message, one day, one waiting level-up, one gift, one tier) or two things (two
    payments). A staging is a game command, or a callable given the player and the game; `on_server` is the staging on
    a server, False where a server cannot be brought to it. `arrived` is played in one of the places once both are on
    the board, for what only a running game hears of."""

    def __init__(self, name, stage, play, once=True, on_server=None, arrived=()):
        self.name, self.stage, self.play, self.once, self.on_server = name, stage, play, once, on_server
        self.arrived = list(arrived)  # What the other players do once the places have reached the board.

    def staging(self, back_end):
        return self.on_server if isinstance(back_end, ServerBackEnd) and self.on_server is not None else self.stage


PLACES_MAIL = [{"Id": "two-places-mail", "Subject": "A gift",
                "Rewards": {"Awards": [{"Type": "Currency", "Currency": "Coins", "Amount": 5000}]}}]
PLACES_GIVER = "Giver"
PLACES_PACKS = ("com.brisquay.coins.5000", "com.brisquay.coins.15000")


def befriended_giver(player, game):
    """A friend, who sends a gift once the places play: a gift is offered as it arrives."""
    player.giver = game(f"stage player {PLACES_GIVER}")["playerId"]  # A name that a later process knows not.
    for command in [f"act {player.giver} request", "until social.initialized == true within 20", "tap FriendsButton",
                    "tap Tabs/Requests", "until shown Incoming/FriendRequestRow within 10",
                    "tap Incoming/FriendRequestRow/Accept", "until social.friends.length == 1 within 10", "wait 1",
                    "tap Close", "until tappable FriendsButton within 5"]:
        game(command)


def dialog_away(game, within=2):
    """Taps away a dialog that tells the player something, where one shows: that a claim was collected in the other
    place, or that progress is kept on this device while saves fail."""
    if game.holds(f"tappable {DIALOG_BUTTON}", within=within):
        game(f"tap {DIALOG_BUTTON}")


def collect_gift(game, place):
    """Collects the friend's gift where the friends page offers it; one that the other place collected first is not
    offered, and the player closes the page."""
    for command in ["until social.initialized == true within 20", "until social.chat.signedIn within 20",
                    "tap FriendsButton", "tap Tabs/Friends", "until shown FriendRow within 10"]:
        game(command)
    if game.holds("tappable FriendRow/Receive", within=10):
        game("tap FriendRow/Receive")
        game("wait 2")
        dialog_away(game)
    game("tap Close")
    game("until tappable FriendsButton within 5")


def buy_entrance(game, place):
    for command in ["tap BuildButton", "until tappable UpgradeButton0/Buy within 5", "tap UpgradeButton0/Buy",
                    "wait 3", "settle"]:
        game(command)


def claim_mail(game, place):
    for command in ["until social.mailbox.length == 1 within 20", "tap MailboxButton",
                    "until tappable MailboxMessageRow within 5", "tap MailboxMessageRow", "wait 3"]:
        game(command)
    dialog_away(game)
    game("settle")


def collect_waiting_level_up(game):
    """Collects a waiting level-up's panel on the building screen, then the level road's card, or closes the road
    where it offers none: another place may have collected the level already."""
    if not game.holds("shown LevelUpPanel", within=1) and game.holds("tappable BuildButton", within=10):
        game("tap BuildButton")
    if game.holds("tappable LevelUpPanel/Frame/Body/Collect", within=5):
        game("tap LevelUpPanel/Frame/Body/Collect")
    dialog_away(game, within=1)
    if game.holds("shown PlayerLevelBar", within=3):
        game("tap PlayerLevelBar/Collect" if game.holds("tappable PlayerLevelBar/Collect", within=12)
             else "tap PlayerLevelBar/Close")
        game("until not shown PlayerLevelBar within 6")
    game("settle")


def buy_pack(game, place):
    """The first place buys 5,000 coins, the second 15,000: a store sells no second pack of a kind while the first
    waits to be finished, as it does while the place's saves are held back."""
    for command in ["until purchasing.initialized within 10", f"buy {PLACES_PACKS[place]}",
                    "until purchasing.sheet within 5", "wait 0.5", "tap Sheet/Buy", "wait 3", "settle"]:
        game(command)


PLACE_MOMENTS = [
    PlaceMoment("a purchase", [], buy_pack, once=False),
    # The Entrance's second level, 2,800 coins.
    PlaceMoment("a building", ["set property Casino_0_Building_0_Level 1"], buy_entrance),
    PlaceMoment("a mail claim", [f"stage mailbox {json.dumps(PLACES_MAIL, separators=(',', ':'))}"], claim_mail,
                on_server=[lambda player, game: player.back_end.set_record(player.id, "Mailbox",
                                                                           json.dumps(json.dumps(PLACES_MAIL)))]),
    PlaceMoment("a gift", [befriended_giver], collect_gift, on_server=False,
                arrived=[lambda player: f"act {player.giver} gift", "wait 2"]),
    # The level-up of the Entrance's first level, bought before the copy, its panel left to wait on the building screen
    # by a relaunch; the day's reward is taken, so that the level's popups stay away.
    PlaceMoment("a level-up", NEAR_A_LEVEL_UP + ["tap BuildButton", "until tappable UpgradeButton0/Buy within 5",
                                                 "tap UpgradeButton0/Buy",
                                                 "until tappable LevelUpPanel/Frame/Body/Collect within 5",
                                                 "relaunch", "start"],
                lambda game, place: collect_waiting_level_up(game)),
    PlaceMoment("a daily claim", [],
                lambda game, place: (game("set property UNLOCK_StoreSubscription_DailyAwards true"),
                                     game('until menus.current == "DailyRewardPopup" within 10'), game("wait 2"),
                                     claim_daily(game), game("settle"))),
    # The daily objectives' week bar, whose press pays two tiers.
    PlaceMoment("an event tier", ["set property UNLOCK_daily-objectives true",
                                  "set property DailyObjectives_progression 45"],
                lambda game, place: (collect_tiers(game), game("settle"))),
]
# Moments whose stagings or screens keep each other off: the building screen brings back the waiting level-up's panel
# over the upgrade, its level keeps the objectives' sticker off, the day's reward is taken where a level-up waits, and
# one level can be bought once.
PLACES_APART = {frozenset(["a building", "a level-up"]), frozenset(["a building"]),
                frozenset(["a level-up", "a daily claim"]), frozenset(["a level-up", "an event tier"])}
# Real seconds after a place is told to save within which it is killed: on the embedded back end a save that leaves the
# screen lands about 10 ms later, and a later place's merge a few after that, so kills fall before, inside and after.
PLACES_KILL_WITHIN = 0.04
# Counters count each place's own changes; anything else stands as the place that changed it left it.
PLACES_COUNTED = ("Coins", "Moves", "purchases ")


def place_record(game):
    """What the two places' moments change, as a game of the account shows it."""
    properties = game.state("properties") or {}

    def number(key):
        value = properties.get(key)
        return int(value) if str(value).lstrip("-").isdigit() else 0
    record = {"Coins": game.state("wallet.Coins"), "Moves": game.state("wallet.Moves"),
              "PlayerLevel": game.state("wallet.PlayerLevel"), "Entrance": number("Casino_0_Building_0_Level"),
              "level-up waiting": number("levelup-reward-waiting"), "day": number("Daily_Awards_progression"),
              "tiers": number("DailyObjectives_consumed_progression"),
              "mail": len(game.state("social.mailbox") or [])}
    record.update({f"purchases {key}": count for key, count in (game.state("purchases") or {}).items()})
    return record


def places_expected(base, one, two, same_once):
    """The record after both places' moments: each counter moved by both places' changes, or by one where both played
    one thing that pays once; anything else as the place that changed it left it."""
    if same_once:
        return dict(one)
    expected = {}
    for key in set(base) | set(one) | set(two):
        start = base.get(key, 0)
        if key.startswith(PLACES_COUNTED):
            expected[key] = start + (one.get(key, 0) - start) + (two.get(key, 0) - start)
        else:
            expected[key] = one.get(key, 0) if one.get(key, 0) != start else two.get(key, 0)
    return expected


def places_verdict(expected, got):
    """"lost", "doubled" or None: what the record holds beyond what both places did, or short of it."""
    lost = [key for key in expected if got.get(key, 0) < expected[key]]
    doubled = [key for key in expected if got.get(key, 0) > expected[key]]
    if lost:
        return "lost", lost
    if doubled:
        return "doubled", doubled
    return None, []


class PlaceGame:
    """A place's game, whose player taps away a dialog that tells them something (that progress is kept on the device
    while saves fail, that a claim was collected in the other place) before each tap, as they would."""

    def __init__(self, game):
        self.game = game

    def __call__(self, command):
        if command.startswith("tap ") and command != f"tap {DIALOG_BUTTON}":
            dialog_away(self.game, within=0)
        return self.game(command)

    def __getattr__(self, name):
        return getattr(self.game, name)

    def holds(self, expression, within=0):
        return self.game.holds(expression, within)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.game.__exit__()


class TwoPlacesTrial:
    """Two copies of one account's folder on one back end, each playing a random moment that pays once; their saves
    held back until both have played, then sent in a random order, one or both places killed inside their save (the
    later one's is the merge with the other's); afterwards both places, and the back end, hold both places' gains once.
    What each moment does is learnt from a rehearsal of it alone on a copy of the account's base."""

    def __init__(self, player, dice):
        self.player, self.dice = player, dice
        moments = [moment for moment in PLACE_MOMENTS
                   if not isinstance(player.back_end, ServerBackEnd) or moment.on_server is not False]
        while True:
            self.moments = [dice.choice(moments), dice.choice(moments)]
            if frozenset(moment.name for moment in self.moments) not in PLACES_APART:
                break
        self.order = dice.sample([0, 1], 2)
        self.killed = [dice.random() < 0.5, dice.random() < 0.5]

    def name(self):
        return (f"{self.moments[0].name} and {self.moments[1].name}, place {self.order[0] + 1} saving first"
                + "".join(f", place {index + 1} killed" for index in (0, 1) if self.killed[index]))

    def place(self, name):
        """A copy of the player on a device of its own, on the same back end."""
        place = Player.__new__(Player)
        place.__dict__.update(self.player.__dict__)
        place.folder = self.player.folder / name
        place.device = place.folder / "device"
        return place

    def arrive(self, place, game):
        place.arrive(game, most_coins=10 ** 12, least_coins=0)

    def run(self):
        player = self.player
        with player.launch() as game:
            player.arrive(game)
            game("set wallet Moves 100")
            for moment in dict.fromkeys(self.moments):
                for command in moment.staging(player.back_end):
                    command(player, game) if callable(command) else game(command)
            game("wait 10")
        # A second launch, so that the copies replay alike from here.
        with player.launch() as game:
            player.arrive(game)
            game("wait 5")
            base = place_record(game)
        places = [self.place("one"), self.place("two")]
        for place in places:
            place.folder.mkdir(parents=True)
            shutil.copytree(player.device, place.device, ignore=shutil.ignore_patterns("running.lock"))
        rehearsed = [self.rehearsal(index, moment) for index, moment in enumerate(self.moments)]
        for moment, alone in zip(self.moments, rehearsed):
            require(alone != base, f"{moment.name}, played alone, changed nothing of {base}")
        expected = places_expected(base, *rehearsed, self.moments[0] is self.moments[1] and self.moments[0].once)

        # Both places read the record, then each plays its moment with its saves held back, so that the later saver's
        # read is older than what the other wrote.
        games = [PlaceGame(place.launch()) for place in places]
        quit = []
        try:
            for place, game in zip(places, games):
                self.arrive(place, game)
                game("fail save error")
            for moment in dict.fromkeys(self.moments):
                for command in moment.arrived:
                    games[0](command(player) if callable(command) else command)
            for index in self.order:
                dialog_away(games[index], within=0)
                self.moments[index].play(games[index], index)
            for index in self.order:
                game = games[index]
                game("fail save off")
                if self.killed[index]:
                    game.send("background 1")  # It saves at once, and the later place merges.
                    game.send("wait 10")
                    time.sleep(self.dice.uniform(0, PLACES_KILL_WITHIN))
                    game.kill()
                else:
                    game("background 1")
                    game("wait 10")
                    quit.append(game)
        finally:
            for game in games:
                game.__exit__() if game in quit else game.kill()
        # Each place launches again, the killed ones bringing what the cloud never took, then both once more.
        held = []
        for place in [places[index] for index in self.order] * 2:
            with PlaceGame(place.launch()) as game:
                self.arrive(place, game)
                game("wait 10")
                held.append(place_record(game))
                require(game.state("exceptions") == 0, "an exception was logged")
        require(held[2] == held[3], f"the places differ: {held[2]} and {held[3]}")
        require(player.saved_coins() == held[3]["Coins"],
                f"the back end holds {player.saved_coins()} coins, the places {held[3]['Coins']}")
        return expected, held[3]

    def rehearsal(self, index, moment):
        """The moment played alone, without kills, on copies of the base's device and back end."""
        alone = self.place(f"alone-{index}")
        alone.folder.mkdir(parents=True)
        alone.back_end = self.player.back_end.copy(alone.folder)
        try:
            shutil.copytree(self.player.device, alone.device, ignore=shutil.ignore_patterns("running.lock"))
            with PlaceGame(alone.launch()) as game:
                self.arrive(alone, game)
                for command in moment.arrived:
                    game(command(self.player) if callable(command) else command)
                moment.play(game, index)
                game("wait 10")
            with PlaceGame(alone.launch()) as game:
                self.arrive(alone, game)
                game("wait 5")
                return place_record(game)
        finally:
            alone.back_end.close()
            self.player.back_end.resume()


TWO_PLACES_TALLY = {"lost": 0, "doubled": 0}


def two_places(player, dice):
    trial = TwoPlacesTrial(player, dice)
    try:
        expected, got = trial.run()
    except PlaytestError as error:
        raise PlaytestError(f"{trial.name()}: {error}") from None
    verdict, keys = places_verdict(expected, got)
    if verdict:
        with ServerBackEnd.lock:
            TWO_PLACES_TALLY[verdict] += 1
    require(verdict is None, f"{trial.name()}: {verdict} {', '.join(keys)}: holds "
                             f"{ {key: got.get(key, 0) for key in keys} }, expected "
                             f"{ {key: expected[key] for key in keys} }")


def outage(player, service, mode, seconds, at_launch):
    before = player.saved_coins()
    with player.launch() as game:
        if not at_launch:
            player.arrive(game)
        game(f"fail {service} {mode}")
        if not at_launch:
            game("swap-any")
            game("settle")
        game(f"wait {seconds}")
        require(player.saved_coins() >= before, "the stored record lost coins")
        game(f"fail {service} off")
        if at_launch:
            game("wait 60")
            player.arrive(game)
        for command in ["set wallet Moves 100", "swap-any", "settle", "wait 90"]:
            game(command)
        require(player.saved_coins() == game.state("wallet.Coins"), "saving did not resume")
        require(game.state("exceptions") == 0, "an exception was logged")


def damage(player, name, how, dice):
    file = player.device / name
    if not file.exists():
        # A file named after the sample player, such as their cached avatar: this player's own in the same folder.
        own = sorted(file.parent.glob(f"*{file.suffix}"))
        require(own, f"this player has no file like {name}")
        file = own[0]
    spare = shutil.copytree(player.device, player.device.with_name("spare"))
    try:
        file.write_bytes(how(file.read_bytes(), dice))
        saved = player.saved_coins()
        with player.launch() as game:
            player.arrive(game)
            game("swap-any")
            game("settle")
            require(game.state("exceptions") == 0, "an exception was logged")
        require(player.saved_coins() >= saved, "the stored record lost coins")
    finally:
        shutil.rmtree(player.device)
        spare.rename(player.device)


def device_files(player):
    return sorted(str(path.relative_to(player.device)) for path in player.device.rglob("*")
                  if path.is_file() and path.name not in DRIVER_FILES)


KILLS_ON_A_SERVER = ("the game", "the server", "the game and the server")


def trials(options, sample):
    """Each trial is a name and what it does to a player of its own kind, guest or not. On a server only kills are
    tried: its outages have a tool of their own, and the social network's sign-in is the embedded back end's."""
    inside_moments = options.kills * MOMENT_SHARE // 100
    anywhere = options.kills - inside_moments
    for first in range(0, anywhere, KILLS_A_PLAYER):
        count = min(KILLS_A_PLAYER, anywhere - first)
        yield (f"kills {first + 1} to {first + count}", False,
               lambda player, dice, count=count: kills(player, count, dice), None)
    moments = [moment for moment in MOMENTS if not options.server or moment.on_server is not False]
    for index in range(inside_moments):
        moment = moments[index % len(moments)]
        kill = KILLS_ON_A_SERVER[index // len(moments) % 3] if options.server else "the game"
        yield (f"killed inside {moment.name}{f' ({kill})' if options.server else ''}, "
               f"{index // len(moments) + 1}", False,
               lambda player, dice, moment=moment, kill=kill: inside(player, moment, dice, kill), moment.overlay)
    for trial in range(options.two_places):
        yield (f"two places {trial + 1}", False, two_places, "daily_login_rewards")
    if options.server:
        return
    for service in CLOUD_SERVICES:
        for facebook in (False, True) if service in SOCIAL_SERVICES else (False,):
            for mode, seconds in OUTAGES:
                for at_launch in (True, False):
                    yield (f"{'facebook player ' if facebook else ''}{service} {mode} for {seconds} s "
                           f"{'at launch' if at_launch else 'in play'}", facebook,
                           lambda player, dice, args=(service, mode, seconds, at_launch): outage(player, *args), None)
    for facebook, files in ((False, sample[False]), (True, sample[True])):
        for name in files:
            for how_name, how in DAMAGES.items():
                yield (f"{'facebook player ' if facebook else ''}{name} {how_name}", facebook,
                       lambda player, dice, name=name, how=how: damage(player, name, how, dice), None)


STOPPING = threading.Event()  # Set once the run is stopped: the trials that its kills break are not failures.


def stop_on_signals(folder, cluster):
    """A run stopped by SIGTERM or SIGINT ends what it started, as its servers and the cluster, which runs by itself,
    would otherwise run on: it kills its games, servers and psql (twice, as a trial may start one meanwhile), stops the
    cluster and removes the folder."""
    def children():
        found = []
        for status in Path("/proc").glob("[0-9]*/stat"):
            try:
                # The parent is the second field after the name, which closes with the last parenthesis.
                if int(status.read_text().rsplit(")", 1)[1].split()[1]) == os.getpid():
                    found.append(int(status.parent.name))
            except (OSError, ValueError, IndexError):
                pass  # Gone meanwhile.
        return found

    def kill_children():
        for child in children():
            try:
                os.kill(child, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def stop(number, _):
        STOPPING.set()
        kill_children()
        if cluster:
            subprocess.run([ROOT / "tools/postgres.sh", "stop", cluster], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        kill_children()
        shutil.rmtree(folder, ignore_errors=True)
        print(f"stopped by signal {number}", file=sys.stderr, flush=True)
        os._exit(128 + number)

    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, stop)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("playtest", help="for example build/release/playtest")
    parser.add_argument("--kills", type=int, default=500,
                        help=f"of which {MOMENT_SHARE}%% land inside a moment that pays or takes something once: "
                             + ", ".join(moment.name for moment in MOMENTS))
    parser.add_argument("--two-places", type=int, default=100, metavar="TRIALS",
                        help="trials of two copies of one account's folder on one back end, each playing a random "
                             "moment that pays once (" + ", ".join(moment.name for moment in PLACE_MOMENTS) + "), "
                             "saving in a random order, one or both killed inside their save or their merge; the "
                             "record must then hold both places' gains once (its lost and doubled are counted)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", default="", help="runs only the trials whose names contain this")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--server", action="store_true",
                        help="each player on brisquay-server (beside the playtest program), on a database of its own "
                             "in a throwaway PostgreSQL cluster; the server is killed too")
    options = parser.parse_args()
    if options.server:
        # A server and a game for each; on a server the game keeps to the real clock, so that each job keeps less than
        # a tenth of a processor busy, PostgreSQL's share included, and waits in real time for the rest.
        options.jobs = min(options.jobs, 3)

    with tempfile.TemporaryDirectory() as folder:
        cluster = Path(folder, "postgres")
        stop_on_signals(folder, cluster if options.server else None)
        if options.server:
            subprocess.run([ROOT / "tools/postgres.sh", "start", cluster], check=True, stdout=subprocess.DEVNULL)
        server = Path(options.playtest).resolve().parent / "brisquay-server"

        def back_end(place):
            return ServerBackEnd(server, cluster, place) if options.server else None

        # Which files a device holds, from a guest and a player signed in with the social network.
        sample = {} if options.server else \
            {facebook: device_files(Player(options.playtest, Path(folder, f"sample-{facebook}"), facebook))
             for facebook in (False, True)}
        results = []
        ran = []
        lock = threading.Lock()

        def run(index, name, facebook, trial, overlay):
            place = Path(folder, f"trial-{index}")
            place.mkdir()
            began = time.monotonic()
            own = None
            try:
                own = back_end(place)
                trial(Player(options.playtest, place, facebook, overlay, own),
                      random.Random(options.seed * 100_003 + index))
                outcome = None
            except PlaytestError as error:
                outcome = str(error)
            except Exception as error:  # A trial that breaks the script fails too, rather than vanish.
                outcome = f"{type(error).__name__}: {error}"
            finally:
                if own:
                    try:
                        own.close()
                    except Exception as error:  # Such as a server that did not end cleanly on SIGTERM.
                        outcome = outcome or f"closing its back end: {type(error).__name__}: {error}"
            if STOPPING.is_set():
                return
            with lock:
                results.append(outcome is None)
                if outcome is None:
                    print(f"{name}: passed in {time.monotonic() - began:.0f} s ({len(results)} of {len(ran)} done)",
                          flush=True)
                else:
                    print(f"{name} FAILED: {outcome} (in {place})", flush=True)
                    shutil.copytree(place, Path(tempfile.gettempdir(), f"durability-failed-{index}"),
                                    dirs_exist_ok=True)
            shutil.rmtree(place, ignore_errors=True)

        try:
            chosen = [(index, trial) for index, trial in enumerate(trials(options, sample))
                      if options.only in trial[0]]
            ran.extend(trial[0] for _, trial in chosen)
            with ThreadPoolExecutor(options.jobs) as pool:
                for index, trial in chosen:
                    pool.submit(run, index, *trial)
        finally:
            if options.server:
                subprocess.run([ROOT / "tools/postgres.sh", "stop", cluster], stdout=subprocess.DEVNULL)
    passed = results.count(True)
    failed = results.count(False)
    print(f"{passed} trials passed, {failed} failed" +
          (f"; the server was killed {ServerBackEnd.kills} times" if options.server else ""))
    places = sum(1 for name in ran if name.startswith("two places"))
    if places:
        print(f"two places: {places} trials on seed {options.seed}, {TWO_PLACES_TALLY['lost']} lost, "
              f"{TWO_PLACES_TALLY['doubled']} doubled")
    # A run in which no trial ran, as when `--only` names none, proves nothing.
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())

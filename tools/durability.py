#!/usr/bin/env python3
"""Tries to lose a player's account: kills the game, breaks its services and damages its files."""

import argparse
import json
import os
import random
import shutil
import sqlite3
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from contextlib import closing
from pathlib import Path

from playtest_client import Playtest, PlaytestError

# Every service of the back end and of the outside world that a fault can break, as the driver's `fail` names them.
CLOUD_SERVICES = "init signin save load economy functions config time network facebook http analytics crash ads".split()
SOCIAL_SERVICES = {"signin", "facebook", "network"}  # Also tried on a player signed in with the social network.
# How each service breaks: its next call fails, or all of them do for a while, quickly or after a wait.
OUTAGES = (("once", 30), ("error", 120), ("timeout", 120), ("cancel", 120))
DIALOG_BUTTON = "Dialog/Frame/Buttons/Ok"
FACEBOOK_OVERLAY = Path(__file__).resolve().parent.parent / "tests/scenarios/overlays/login_buttons"
DRIVER_FILES = {"playtest_date.txt", "game.log"}  # The driver's own, not the game's.
KILLS_A_PLAYER = 25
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


class Player:
    """Someone who has played a few moves on a device. The back end is kept apart from the device's files.

    `most_coins` is the most that the stored record may hold: what the ledger of the last game that played allowed.
    """

    def __init__(self, program, folder, facebook=False):
        self.program = program
        self.folder = Path(folder)
        self.device = self.folder / "device"
        self.folder.mkdir(parents=True, exist_ok=True)
        self.cloud = self.folder / "cloud.sqlite"
        self.options = ["--overlay", FACEBOOK_OVERLAY] if facebook else []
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
        return Playtest(self.program, "--data", self.device, "--cloud", self.cloud, *self.options,
                        log=open(self.folder / "game.log", "w"))

    def record(self):
        with closing(sqlite3.connect(self.cloud)) as database:
            return dict(database.execute(
                "SELECT key, value ->> '$' FROM records WHERE player = ? AND NOT is_public", [self.id]))

    def saved_coins(self):
        """Also checks that the stored record was never replaced by a blank or a shorter one."""
        record = self.record()
        require(self.keys <= set(record), f"the stored record lost {sorted(self.keys - set(record))}")
        require(record["PlayerId"].strip('"') == self.id, f"the stored record names {record['PlayerId']}")
        require(MARK in record["GamePropertyStorage"], "the stored record lost the account's own properties")
        wallet = json.loads(record["CloudWallet"])
        return next(deposit["Amount"] for deposit in wallet["Deposits"] if deposit["Type"] == "Coins")

    def arrive(self, game, most_coins=None):
        """Goes to the board, through any dialog, and checks that the account is the one that was last saved."""
        saved = self.saved_coins()
        while game.holds(f"tappable {DIALOG_BUTTON}", within=2):
            game(f"tap {DIALOG_BUTTON}")
            game("wait 1")
        game("start")
        require(game.state("playerId") == self.id, "another player arrived")
        coins = game.state("wallet.Coins")
        most = saved if most_coins is None else most_coins
        require(saved <= coins <= most, f"{coins} coins, with {saved} saved and at most {most} allowed")
        require(game.state("exceptions") == 0, "an exception was logged on the way to the board")


def play_and_kill(player, game, dice, journal):
    """Plays a few moves under a ledger, then kills the game at a random frame while it plays on."""
    game("set wallet Moves 100")
    game(f"ledger start {journal}")
    for _ in range(dice.randrange(4)):
        game("swap-any")
        game("settle")
    game("ledger check")
    require(game.state("exceptions") == 0, "an exception was logged in play")
    # At about 100 game seconds a second, this lands anywhere in a swap, its spins, payouts and the saves after.
    game.send("swap-any")
    game.send(dice.choice(["wait 30", "settle", "background 20"]))  # In the background it saves at once.
    time.sleep(dice.uniform(0, 0.2))
    game.kill()


def most_expected(journal):
    """The most coins that the ledger of a killed game expected at any time."""
    lines = [json.loads(line) for line in journal.read_text().splitlines() if line.endswith("}")]
    require(lines, "the ledger wrote nothing")
    return max(line["Coins"] for line in lines)


def kills(player, count, dice):
    for kill in range(count):
        journal = player.folder / f"ledger-{kill}.jsonl"
        with player.launch() as game:
            if dice.random() < 0.15:
                game.send("start")  # Killed while it starts, loads and signs in.
                time.sleep(dice.uniform(0, 0.3))
                game.kill()
                continue
            player.arrive(game, player.most_coins)
            play_and_kill(player, game, dice, journal)
        player.most_coins = most_expected(journal)
    with player.launch() as game:
        player.arrive(game, player.most_coins)
    drafts = [str(path.relative_to(player.device)) for path in player.device.rglob("*.tmp")]
    require(not drafts, f"drafts of killed writes were left behind: {drafts}")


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


def trials(options, sample):
    """Each trial is a name and what it does to a player of its own kind, guest or not."""
    for first in range(0, options.kills, KILLS_A_PLAYER):
        count = min(KILLS_A_PLAYER, options.kills - first)
        yield (f"kills {first + 1} to {first + count}", False,
               lambda player, dice, count=count: kills(player, count, dice))
    for service in CLOUD_SERVICES:
        for facebook in (False, True) if service in SOCIAL_SERVICES else (False,):
            for mode, seconds in OUTAGES:
                for at_launch in (True, False):
                    yield (f"{'facebook player ' if facebook else ''}{service} {mode} for {seconds} s "
                           f"{'at launch' if at_launch else 'in play'}", facebook,
                           lambda player, dice, args=(service, mode, seconds, at_launch): outage(player, *args))
    for facebook, files in ((False, sample[False]), (True, sample[True])):
        for name in files:
            for how_name, how in DAMAGES.items():
                yield (f"{'facebook player ' if facebook else ''}{name} {how_name}", facebook,
                       lambda player, dice, name=name, how=how: damage(player, name, how, dice))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("playtest", help="for example build/release/playtest")
    parser.add_argument("--kills", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", default="", help="runs only the trials whose names contain this")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        # Which files a device holds, from a guest and a player signed in with the social network.
        sample = {facebook: device_files(Player(options.playtest, Path(folder, f"sample-{facebook}"), facebook))
                  for facebook in (False, True)}
        results = []
        lock = threading.Lock()

        def run(index, name, facebook, trial):
            place = Path(folder, f"trial-{index}")
            place.mkdir()
            try:
                trial(Player(options.playtest, place, facebook), random.Random(options.seed * 100_003 + index))
                outcome = None
            except PlaytestError as error:
                outcome = str(error)
            except Exception as error:  # A trial that breaks the script fails too, rather than vanish.
                outcome = f"{type(error).__name__}: {error}"
            with lock:
                results.append(outcome is None)
                if outcome is not None:
                    print(f"{name} FAILED: {outcome} (in {place})", flush=True)
                    shutil.copytree(place, Path(tempfile.gettempdir(), f"durability-failed-{index}"),
                                    dirs_exist_ok=True)
            shutil.rmtree(place, ignore_errors=True)

        with ThreadPoolExecutor(options.jobs) as pool:
            for index, (name, facebook, trial) in enumerate(trials(options, sample)):
                if options.only in name:
                    pool.submit(run, index, name, facebook, trial)
    passed = results.count(True)
    failed = results.count(False)
    print(f"{passed} trials passed, {failed} failed")
    # A run in which no trial ran, as when `--only` names none, proves nothing.
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Tries to lose a player's account: kills the game, breaks its services and damages its files."""

import argparse
import json
import random
import shutil
import sqlite3
import sys
import tempfile
from contextlib import closing
from pathlib import Path

from playtest_client import Playtest, PlaytestError

CLOUD_SERVICES = "init signin save load economy functions config time network".split()
DIALOG_BUTTON = "Dialog/Frame/Buttons/Ok"
DAMAGES = {
    "emptied": lambda data, dice: b"",
    "truncated": lambda data, dice: data[:len(data) // 2],
    "garbled": lambda data, dice: bytes(dice.randrange(256) if dice.random() < 0.2 else byte for byte in data),
}


def require(condition, complaint):
    if not condition:
        raise PlaytestError(complaint)


class Player:
    """Someone who has played a few moves on a device. The back end is kept apart from the device's files."""

    def __init__(self, program, folder):
        self.program = program
        self.device = Path(folder, "device")
        self.cloud = Path(folder, "cloud.sqlite")
        with self.launch() as game:
            for command in ["stage veteran", "start", "set wallet Coins 4321"] + ["swap-any", "settle"] * 3:
                game(command)
            self.id = game.state("playerId")

    def launch(self):
        return Playtest(self.program, "--data", self.device, "--cloud", self.cloud)

    def saved_coins(self):
        with closing(sqlite3.connect(self.cloud)) as database:
            (text,), = database.execute(
                "SELECT value ->> '$' FROM records WHERE player = ? AND NOT is_public AND key = 'CloudWallet'", [self.id])
        return next(deposit["Amount"] for deposit in json.loads(text)["Deposits"] if deposit["Type"] == "Coins")

    def arrive(self, game, most_coins=None):
        """Goes to the board, through any dialog, and checks that the account is the one that was last saved."""
        saved = self.saved_coins()
        while game.holds(f"tappable {DIALOG_BUTTON}", within=2):
            game(f"tap {DIALOG_BUTTON}")
            game("wait 1")
        game("start")
        require(game.state("playerId") == self.id, "another player arrived")
        coins = game.state("wallet.Coins")
        require(saved <= coins <= (most_coins or saved), f"{coins} coins, with {saved} saved and {most_coins} seen")


def kills(player, count, dice):
    seen = None
    for _ in range(count):
        with player.launch() as game:
            if dice.random() < 0.15:
                game(f"wait {dice.uniform(0, 3):.2f}")  # While it starts.
            else:
                player.arrive(game, seen)
                game("set wallet Moves 100")
                for _ in range(dice.randrange(4)):
                    game("swap-any")
                    game("settle")
                game("swap-any")
                game(f"wait {dice.uniform(0, 10):.2f}")
                seen = game.state("wallet.Coins")
            game.kill()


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


def damage(player, file, how, dice):
    spare = shutil.copytree(player.device, player.device.with_name("spare"))
    try:
        file.write_bytes(how(file.read_bytes(), dice))
        saved = player.saved_coins()
        with player.launch() as game:
            if file.parent.name == "credentials":
                game("wait 30")  # Without its secret the device cannot prove whose it is.
            else:
                player.arrive(game)
                game("swap-any")
                game("settle")
        require(player.saved_coins() >= saved, "the stored record lost coins")
    finally:
        shutil.rmtree(player.device)
        spare.rename(player.device)


def trials(player, options):
    dice = random.Random(options.seed)
    yield f"{options.kills} kills", lambda: kills(player, options.kills, dice)
    for service in CLOUD_SERVICES:
        for mode, seconds in (("error", 0.5), ("error", 120), ("timeout", 120)):
            for at_launch in (True, False):
                yield (f"{service} {mode} for {seconds} s {'at launch' if at_launch else 'in play'}",
                       lambda: outage(player, service, mode, seconds, at_launch))
    for file in sorted(path for path in player.device.rglob("*") if path.is_file()):
        for name, how in DAMAGES.items():
            yield f"{file.relative_to(player.device)} {name}", lambda: damage(player, file, how, dice)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("playtest", help="for example build/release/playtest")
    parser.add_argument("--kills", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, trial in trials(Player(options.playtest, folder), options):
            try:
                trial()
                passed += 1
            except PlaytestError as error:
                print(f"{name} FAILED: {error}", flush=True)
                failed += 1
    print(f"{passed} trials passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

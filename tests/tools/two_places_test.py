"""One account played in two places at once, as a copied data folder (a restored backup, a second device) plays it:
one place buys 5,000 coins, the other plays and saves the wallet it had before the purchase reached the cloud. Each
save carries its own place's changes over what the other saved, so after both have saved and relaunched, the paid coins
are there once, and so are the coins that the other place earned.

Usage: two_places_test.py PLAYTEST
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from playtest_client import Playtest  # noqa: E402

PLAYTEST = sys.argv.pop(1)
SKU = "com.brisquay.coins.5000"


class TwoPlaces(unittest.TestCase):
    def test_a_copied_data_folder_keeps_both_places_coins(self):
        with tempfile.TemporaryDirectory() as folder:
            here, there, cloud = (os.path.join(folder, name) for name in ("here", "there", "cloud.sqlite"))

            def launch(data):
                log = open(os.path.join(folder, os.path.basename(data) + ".log"), "w")
                self.addCleanup(log.close)
                return Playtest(PLAYTEST, "--strict", "--data", data, "--cloud", cloud, log=log)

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


unittest.main()

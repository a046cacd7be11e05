"""A played data folder, damaged as a failing disk or a hand edit would damage it, then launched: the game either plays
on with what it can read, or says on the login screen what is wrong and what the player can do, and writes nothing
over what it cannot read. No exception is logged, and no error but the ones each case names.

Usage: damaged_data_test.py PLAYTEST
"""

import itertools
import json
import os
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile
import unittest

PLAYTEST = sys.argv.pop(1)
CANNOT_SAVE = ("Brisquay can't save on this device right now. Free some space on the disk and check that the game's "
               "folder can be written to, then try again.")
CANNOT_READ = ("Brisquay can't read the game's data on this device. Check the game's folder and free some space on "
               "the disk, then try again.")
LEVEL = "Casino_0_Building_0_Level"
SKU = "com.brisquay.coins.5000"


def play(data, script, timeout=300):
    """Runs the script as a scenario runs; gives the log, and the value that each command answered with, in order."""
    with tempfile.NamedTemporaryFile("w", suffix=".play", delete=False) as file:
        file.write(script)
    try:
        result = subprocess.run([PLAYTEST, "--strict", "--quiet", "--data", data, file.name], capture_output=True,
                                text=True, timeout=timeout)
    finally:
        os.remove(file.name)
    if result.returncode != 0:
        raise AssertionError(result.stdout[-2000:] + result.stderr[-3000:])
    return result.stderr, [json.loads(line).get("value") for line in result.stdout.splitlines()]


def record_of(data):
    """The private record of the folder's one player, each key's text."""
    with sqlite3.connect(os.path.join(data, "cloud.sqlite")) as cloud:
        rows = cloud.execute("SELECT key, value FROM records WHERE is_public = 0").fetchall()
    return {key: json.loads(value) for key, value in rows}


def edit_record(data, edit):
    """Changes the record's texts as `edit` does to them, in place."""
    record = record_of(data)
    edit(record)
    with sqlite3.connect(os.path.join(data, "cloud.sqlite")) as cloud:
        for key, text in record.items():
            cloud.execute("UPDATE records SET value = ? WHERE is_public = 0 AND key = ?", (json.dumps(text), key))


def edit_storage(record, key, edit):
    """Changes the typed values of one of the record's storages, by name."""
    storage = json.loads(record[key])
    for value in storage["data"]["m_keys"]:
        edit(value)
    record[key] = json.dumps(storage)


class DamagedData(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.played = os.path.join(cls.folder, "played")
        os.makedirs(cls.played)
        play(cls.played, f"start\nset property {LEVEL} 2\nset purchase {SKU} 2\nwait 10\n")
        # Everything in the back end's file itself, so that cutting it cuts the data.
        with sqlite3.connect(os.path.join(cls.played, "cloud.sqlite")) as cloud:
            cloud.execute("PRAGMA wal_checkpoint(TRUNCATE)")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def copy(self):
        data = os.path.join(self.folder, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(data, ignore_errors=True)  # What a case that failed before left.
        shutil.copytree(self.played, data)
        return data

    def test_a_sign_in_that_the_device_keeps_from_starting_is_explained(self):
        def credentials_as_file(data):
            shutil.rmtree(os.path.join(data, "credentials"))
            with open(os.path.join(data, "credentials"), "w") as file:
                file.write("not a folder")
            return "credentials"

        def truncated_back_end(data):
            with open(os.path.join(data, "cloud.sqlite"), "r+b") as file:
                file.truncate(3 * 4096)
            return "cloud.sqlite"

        for damage, message in ((credentials_as_file, CANNOT_SAVE), (truncated_back_end, CANNOT_READ)):
            with self.subTest(damage.__name__):
                data = self.copy()
                damaged = os.path.join(data, damage(data))
                with open(damaged, "rb") as file:
                    before = file.read()
                play(data, f"""allow "The sign-in cannot start on this device"
allow "database disk image is malformed"
until text Message == "{message}" within 30
expect shown GuestButton
expect not shown LoadingScreen
tap Ok
tap GuestButton
tap ConfirmGuestButton
until text Message == "{message}" within 30
expect logged "The sign-in cannot start on this device" == 2
""")
                with open(damaged, "rb") as file:
                    self.assertEqual(file.read(), before, "what could not be read was written over")
                shutil.rmtree(data)

    def test_one_copy_of_the_secret_that_is_no_file_is_set_aside_and_the_other_signs_in(self):
        """A pipe that nothing writes into is refused at once: reading it would wait for good."""
        places = (("a folder", lambda path: os.makedirs(os.path.join(path, "inside")),
                   lambda path: os.path.isdir(os.path.join(path, "inside"))),
                  ("a pipe", os.mkfifo, lambda path: stat.S_ISFIFO(os.lstat(path).st_mode)))
        for (kind, make, was_kept), (damaged, whole) in itertools.product(
                places, (("device_secret.copy", "device_secret"), ("device_secret", "device_secret.copy"))):
            with self.subTest(kind=kind, damaged=damaged):
                data = self.copy()
                credentials = os.path.join(data, "credentials")
                with open(os.path.join(credentials, whole)) as file:
                    secret = file.read()
                os.remove(os.path.join(credentials, damaged))
                make(os.path.join(credentials, damaged))
                play(data, f"""start
expect properties.{LEVEL} == 2
expect logged "The copy credentials/{damaged} of the device's secret was no file" == 1
""", timeout=60)
                for name in (damaged, whole):
                    with open(os.path.join(credentials, name)) as file:
                        self.assertEqual(file.read(), secret, name)
                self.assertTrue(was_kept(os.path.join(credentials, damaged + ".damaged")), kind)
                shutil.rmtree(data)

    @unittest.skipIf(os.geteuid() == 0, "the superuser reads any file")
    def test_a_secret_that_cannot_be_read_now_is_not_written_over_when_the_other_copy_is_damaged(self):
        """Else a new secret, and with it a new account, would take the place of one that only wanted its rights back."""
        data = self.copy()
        credentials = os.path.join(data, "credentials")
        unreadable = os.path.join(credentials, "device_secret")
        with open(unreadable) as file:
            secret = file.read()
        with open(os.path.join(credentials, "device_secret.copy"), "w") as file:
            file.write(secret[: len(secret) // 2])
        os.chmod(unreadable, 0)
        try:
            play(data, f"""allow "The sign-in cannot start on this device"
allow "of the device's secret cannot be read"
until text Message == "{CANNOT_SAVE}" within 30
""")
        finally:
            os.chmod(unreadable, 0o600)
        with open(unreadable) as file:
            self.assertEqual(file.read(), secret)
        play(data, f"start\nexpect properties.{LEVEL} == 2\n")
        shutil.rmtree(data)

    def test_an_install_id_that_is_a_folder_counts_as_none(self):
        data = self.copy()
        os.remove(os.path.join(data, "install_id"))
        os.makedirs(os.path.join(data, "install_id"))
        play(data, 'start\nexpect wallet.Coins == 10000\nexpect logged "The install id cannot be read"\n')

    def test_a_mistyped_property_is_set_aside_and_the_rest_loads(self):
        data = self.copy()

        def mistype(value):
            if value["name"] == LEVEL:
                value["data"] = "abc"

        edit_record(data, lambda record: edit_storage(record, "GamePropertyStorage", mistype))
        _, answers = play(data, f"""start
expect wallet.Coins == 10000
expect logged "'abc' where {LEVEL} is kept"
state purchases
""")
        self.assertEqual(answers[-1][SKU], 2)
        record = record_of(data)
        aside = [key for key in record if key.startswith(f"GamePropertyStorage:{LEVEL}_Unreadable_")]
        self.assertEqual(len(aside), 1, sorted(record))
        self.assertEqual(json.loads(record[aside[0]])["data"], "abc")
        self.assertNotIn("abc", record["GamePropertyStorage"])

    def test_a_value_that_the_back_end_holds_damaged_is_set_aside_and_the_rest_loads(self):
        data = self.copy()
        with sqlite3.connect(os.path.join(data, "cloud.sqlite")) as cloud:
            cloud.execute("UPDATE records SET value = '{not json' WHERE is_public = 0 AND key = 'Chargers'")
        _, answers = play(data, """start
expect wallet.Coins == 10000
expect logged "The stored value of Chargers is damaged"
expect logged "Could not load Chargers data"
state purchases
wait 10
""")
        self.assertEqual(answers[-2][SKU], 2)  # The rest of the record loaded.
        with sqlite3.connect(os.path.join(data, "cloud.sqlite")) as cloud:
            rows = dict(cloud.execute("SELECT key, value FROM records WHERE is_public = 0").fetchall())
        aside = [key for key in rows if key.startswith("Chargers_Unreadable_")]
        self.assertEqual(len(aside), 1, sorted(rows))
        self.assertEqual(json.loads(rows[aside[0]]), "{not json")
        json.loads(json.loads(rows["Chargers"]))  # Written anew, whole.

    def test_a_wallet_that_the_back_end_holds_damaged_is_set_aside_by_the_save_that_writes_a_new_one(self):
        data = self.copy()
        with sqlite3.connect(os.path.join(data, "cloud.sqlite")) as cloud:
            cloud.execute("UPDATE records SET value = '{not json' WHERE is_public = 0 AND key = 'CloudWallet'")
        play(data, """start
expect logged "The stored value of CloudWallet is damaged"
expect logged "Could not load Cloud Wallet data"
wait 12
relaunch
start
wait 2
expect not logged "The stored value of CloudWallet is damaged"
""")
        with sqlite3.connect(os.path.join(data, "cloud.sqlite")) as cloud:
            rows = dict(cloud.execute("SELECT key, value FROM records WHERE is_public = 0").fetchall())
        aside = [key for key in rows if key.startswith("CloudWallet_Unreadable_")]
        self.assertEqual(len(aside), 1, sorted(rows))
        self.assertEqual(json.loads(rows[aside[0]]), "{not json")
        json.loads(json.loads(rows["CloudWallet"]))  # Written anew, whole.

    def test_negative_counts_are_read_as_zero(self):
        data = self.copy()

        def negative(record):
            wallet = json.loads(record["CloudWallet"])
            for deposit in wallet["Deposits"]:
                if deposit["Type"] == "Coins":
                    deposit["Amount"] = -5
            record["CloudWallet"] = json.dumps(wallet)
            edit_storage(record, "GamePropertyStorage", lambda value: value.update(
                {"data": "-3"} if value["name"] == LEVEL else {}))
            edit_storage(record, "PurchasesStorage", lambda value: value.update(
                {"data": "-7"} if value["name"] == SKU else {}))

        edit_record(data, negative)
        _, answers = play(data, f"""start
expect wallet.Coins == 0
expect logged "-5 Coins"
expect logged "below 0 for {LEVEL}"
expect logged "below 0 for {SKU}"
state purchases
state properties
""")
        self.assertEqual(answers[-2][SKU], 0)
        self.assertEqual(answers[-1][LEVEL], 0)


unittest.main()

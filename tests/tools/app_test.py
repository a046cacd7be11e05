"""The game's own answers before any window opens: a plain message and a failing exit without a display, and the usage
for an option it does not know or a server address it must not use.

Usage: app_test.py BRISQUAY
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

BRISQUAY = sys.argv.pop(1)


def run(*arguments):
    with tempfile.TemporaryDirectory() as data:
        return subprocess.run([BRISQUAY, "--data", data, *arguments], capture_output=True, text=True, timeout=60)


class CommandLine(unittest.TestCase):
    def test_no_display_is_a_plain_message_and_a_failure(self):
        environment = {name: value for name, value in os.environ.items() if "DISPLAY" not in name}
        with tempfile.TemporaryDirectory() as data:
            result = subprocess.run([BRISQUAY, "--data", data], capture_output=True, text=True, timeout=60,
                                    env=environment)
        self.assertNotEqual(result.returncode, 0)
        self.assertGreater(result.returncode, 0, "it must exit, not die of a signal")
        self.assertIn("Brisquay cannot run:", result.stderr)
        self.assertNotIn("Usage:", result.stderr)

    def test_an_unknown_option_prints_the_usage(self):
        for arguments in (["--bogus"], ["--size"], ["--size", "12x"], ["stray"]):
            result = run(*arguments)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertIn("Usage: brisquay", result.stderr, arguments)

    def test_a_server_address_that_would_carry_tokens_in_the_clear_is_refused(self):
        for address, words in (("http://play.example.com", "only https carries a session token"),
                               ("https://player:secret@play.example.com", "must not hold a user or a password"),
                               ("play.example.com", "must begin with https://")):
            result = run("--server", address)
            self.assertEqual(result.returncode, 2, address)
            self.assertIn(words, result.stderr, address)
            self.assertIn("Usage: brisquay", result.stderr, address)

    def test_help_explains_the_options(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for option in ("--data", "--cloud", "--server", "--server-ca", "--help"):
            self.assertIn(option, result.stdout)
        # Every help starts in one column, apart from its option by two spaces at least.
        columns = set()
        for line in result.stdout.splitlines():
            if line.startswith("  -"):
                option = re.match(r"  (-\S+(?: \S+)?) {2,}", line)
                self.assertIsNotNone(option, line)
                columns.add(option.end())
        self.assertEqual(len(columns), 1, result.stdout)


unittest.main()

"""The server program as ./serve runs it: it refuses settings it must not run with, prints its address, runs the back
end's calls on PostgreSQL, keeps the database's password out of its log, and stops cleanly on SIGTERM.

Usage: server_program_test.py BRISQUAY_SERVER CLUSTER_FOLDER
"""

import json
import os
import signal
import subprocess
import sys
import unittest
import urllib.error
import urllib.request
from pathlib import Path

SERVER = sys.argv.pop(1)
CLUSTER = (Path(sys.argv.pop(1)) / "connection").read_text().strip()
PSQL = "/usr/lib/postgresql/15/bin/psql"


def fresh_database(name):
    """A database of the test's own in the cluster, as the other tests' tables are no back end's."""
    for statement in (f"DROP DATABASE IF EXISTS {name}", f"CREATE DATABASE {name}"):
        subprocess.run([PSQL, "-q", "-X", "-v", "ON_ERROR_STOP=1", CLUSTER, "-c", statement], check=True,
                       capture_output=True, timeout=60)
    return CLUSTER.rsplit("/", 1)[0] + "/" + name


DATABASE = fresh_database("brisquay_program")


def run(*arguments, environment=None):
    return subprocess.run([SERVER, *arguments], capture_output=True, text=True, timeout=60,
                          env={**os.environ, **(environment or {})})


def call(address, operation, body, token=None):
    """The result of a back-end call over HTTP."""
    headers = {"Content-Type": "application/json"} | ({"Authorization": f"Bearer {token}"} if token else {})
    request = urllib.request.Request(f"{address}/v1/{operation}", data=json.dumps(body).encode(), headers=headers,
                                     method="POST")
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)["result"]


class Program(unittest.TestCase):
    def test_refuses_what_it_must_not_run_with(self):
        for arguments, words in (
            (["--database", DATABASE, "--listen", "0.0.0.0"], "only on a loopback address"),
            (["--database", DATABASE, "--cert", "a.pem"], "go together"),
            ([], "--database is needed"),
            (["--database", DATABASE, "--port", "x"], "--port takes"),
            (["--database", DATABASE, "--cert", "missing.pem", "--key", "missing.pem", "--listen", "0.0.0.0"],
             "Cannot read the certificate"),
        ):
            result = run(*arguments)
            self.assertNotEqual(result.returncode, 0, arguments)
            self.assertGreater(result.returncode, 0, "it must exit, not die of a signal")
            self.assertIn(words, result.stderr, arguments)
        self.assertIn("--database CONNINFO", run("--help").stdout)

    def test_serves_until_it_is_told_to_stop(self):
        password = DATABASE.split(":")[2].split("@")[0]
        server = subprocess.Popen([SERVER, "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                  env={**os.environ, "BRISQUAY_DATABASE": DATABASE})
        try:
            address = server.stdout.readline().strip()
            self.assertRegex(address, r"^http://127\.0\.0\.1:\d+$")
            try:
                with urllib.request.urlopen(address + "/v1/health", timeout=10) as answer:
                    self.assertEqual(json.load(answer)["database"], "ok")
            except urllib.error.HTTPError:
                server.send_signal(signal.SIGTERM)
                self.fail(server.communicate(timeout=20)[1])
            session = call(address, "signIn.guest", {"deviceSecret": "program-test-device-0123456789"})
            token = session["accessToken"]
            call(address, "records.save", {"visibility": "private", "items": {"coins": 7}}, token)
            self.assertEqual(call(address, "records.load", {"visibility": "private"}, token)["coins"], 7)
            request = urllib.request.Request(address + "/v1/NoSuchOperation", data=b"{}", method="POST")
            with self.assertRaises(urllib.error.HTTPError) as refused:
                urllib.request.urlopen(request, timeout=10)
            self.assertEqual(refused.exception.code, 404)
            self.assertEqual(json.load(refused.exception)["error"]["code"], 404)
        finally:
            server.send_signal(signal.SIGTERM)
            _, log = server.communicate(timeout=20)
        self.assertEqual(server.returncode, 0, log)
        self.assertIn("Serving http://127.0.0.1:", log)
        self.assertNotIn(password, log)
        # Every line of the log starts with its UTC time, to the millisecond.
        for line in log.splitlines():
            self.assertRegex(line, r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z ", log)

    def test_makes_its_whole_schema_before_it_serves(self):
        # On an empty database, every part of the back end's schema is there by the time the server gives its
        # address, before any call: the first calls of many players at once find their tables made.
        database = fresh_database("brisquay_program_fresh")
        server = subprocess.Popen([SERVER, "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                  env={**os.environ, "BRISQUAY_DATABASE": database})
        try:
            self.assertRegex(server.stdout.readline().strip(), r"^http://127\.0\.0\.1:\d+$")
            parts = subprocess.run([PSQL, "-X", "-At", "-v", "ON_ERROR_STOP=1", database, "-c",
                                    "SELECT name FROM schema_parts ORDER BY name"],
                                   capture_output=True, text=True, timeout=60, check=True).stdout.split()
        finally:
            server.send_signal(signal.SIGTERM)
            _, log = server.communicate(timeout=20)
        self.assertEqual(server.returncode, 0, log)
        for part in ("account_births", "attack_losses", "attack_tickets", "leaderboards", "offers", "rate_counters",
                     "record_sizes", "social", "store"):
            self.assertIn(part, parts, log)


if __name__ == "__main__":
    unittest.main()

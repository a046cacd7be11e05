"""brisquay-server on loopback for the scenarios that play on it: a database of the test's own in the cluster that the
tests' fixture started, and servers on it that start, stop and die as a test asks. Nothing is left running.
"""

import os
import secrets
import signal
import subprocess
import urllib.parse
from pathlib import Path

PSQL = "/usr/lib/postgresql/15/bin/psql"


def psql(connection, command, **variables):
    """Runs one statement; gives its rows as lines of tab-separated text."""
    arguments = [PSQL, connection, "-X", "-At", "-v", "ON_ERROR_STOP=1"]
    for name, value in variables.items():
        arguments += ["-v", f"{name}={value}"]
    # From the standard input, where psql puts the variables in (as :'name', quoted).
    result = subprocess.run(arguments, input=command, capture_output=True, text=True, timeout=60)
    if result.returncode:
        raise AssertionError(f"psql: {command}: {result.stderr}")
    return result.stdout


class Database:
    """A fresh database in the cluster, dropped at the end of the `with` block."""

    def __init__(self, cluster_folder):
        self.cluster = (Path(cluster_folder) / "connection").read_text().strip()
        self.name = "scenario_" + secrets.token_hex(6)
        self.connection = urllib.parse.urlsplit(self.cluster)._replace(path="/" + self.name).geturl()

    def __enter__(self):
        psql(self.cluster, f"CREATE DATABASE {self.name}")
        return self

    def __exit__(self, *_):
        psql(self.cluster, f"DROP DATABASE IF EXISTS {self.name} WITH (FORCE)")

    def query(self, command, **variables):
        return psql(self.connection, command, **variables)


class Server:
    """brisquay-server on the database, on the port it took first each time it starts, with `options` of its own.
    Stand-ins stay away, so that the players meet only each other; the stand-in store sells, as no real one does."""

    def __init__(self, program, database, log_file, options=()):
        self.program = program
        self.options = list(options)
        self.database = database
        self.log_file = log_file
        self.port = 0
        self.process = None
        self.address = None

    def start(self):
        log = open(self.log_file, "a")
        self.process = subprocess.Popen(
            [self.program, "--port", str(self.port), "--stand-ins", "off", "--stand-in-store", "on", "--pool", "4",
             "--threads", "2", *self.options],
            stdout=subprocess.PIPE, stderr=log, text=True,
            env={**os.environ, "BRISQUAY_DATABASE": self.database.connection})
        log.close()
        address = self.process.stdout.readline().strip()
        if not address:
            self.process.wait(timeout=20)
            raise AssertionError("The server did not start:\n" + self.log()[-3000:])
        self.port = int(address.rsplit(":", 1)[1])
        self.address = address
        return address

    def stop(self):
        """Stops it as an operator does; it must end cleanly."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                code = self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise AssertionError("The server did not stop on SIGTERM")
            if code != 0:
                raise AssertionError(f"The server ended with {code}:\n" + self.log()[-3000:])

    def kill(self):
        self.process.kill()
        self.process.wait()

    def log(self):
        return Path(self.log_file).read_text(errors="replace")

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        try:
            self.stop()
        finally:
            if self.process and self.process.poll() is None:
                self.process.kill()
                self.process.wait()


class BackEnd:
    """The driver's options that reach a back end: an embedded one's file in the folder, or, given the server's program
    and the cluster's folder, a server on a database of its own there, for the `with` block."""

    def __init__(self, folder, program=None, cluster_folder=None):
        self.folder, self.program, self.cluster_folder = folder, program, cluster_folder
        self.database = self.server = None

    def __enter__(self):
        if not self.program:
            return ["--cloud", os.path.join(self.folder, "cloud.sqlite")]
        self.database = Database(self.cluster_folder).__enter__()
        try:
            self.server = Server(self.program, self.database, os.path.join(self.folder, "server.log")).__enter__()
        except BaseException:
            self.database.__exit__(None, None, None)
            raise
        return ["--server", self.server.address]

    def __exit__(self, *_):
        if self.server:
            try:
                self.server.__exit__()
            finally:
                self.database.__exit__()

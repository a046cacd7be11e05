#!/usr/bin/env python3
"""Faults under load on brisquay-server, bounded (about two minutes): PostgreSQL restarted while players call; hostile
clients (killed mid-call, cut mid-response, slow ones holding connections) beside a measured load; the server killed
(SIGKILL) again and again while players attack each other with their tickets. Then the database is checked: nothing
acknowledged lost, nothing paid twice, no record half written, no transaction or lock left open.

Usage: tools/server_faults.py [--preset release]   (build brisquay-server and server_bench first)
Exits non-zero on a failed check. Only connects to 127.0.0.1.
"""

import argparse
import http.client
import json
import os
import random
import re
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PG_BIN = Path(os.environ.get("PG_BINDIR", "/usr/lib/postgresql/15/bin"))
failures = []


def check(condition, what):
    print(("  ok    " if condition else "  FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    def __init__(self, work):
        self.dir = work / "postgres"
        self.url = subprocess.check_output([ROOT / "tools/postgres.sh", "start", self.dir], text=True).strip()

    def data(self):
        location = self.dir / "data-location"
        return location.read_text().strip() if location.exists() else str(self.dir / "data")

    def pg_ctl(self, *arguments):
        owner = ["runuser", "-u", "postgres", "--"] if os.geteuid() == 0 else []
        subprocess.run(owner + [PG_BIN / "pg_ctl", *arguments, "-D", self.data(), "-w", "-t", "60"], check=True,
                       stdout=subprocess.DEVNULL, cwd="/")

    def query(self, sql):
        out = subprocess.check_output([PG_BIN / "psql", "-X", "-A", "-t", "-q", "-v", "ON_ERROR_STOP=1",
                                       self.url, "-c", sql], text=True)
        return [line.split("|") for line in out.splitlines() if line]

    def stop(self):
        subprocess.run([ROOT / "tools/postgres.sh", "stop", self.dir], stdout=subprocess.DEVNULL)


class Server:
    def __init__(self, binary, cluster, work, options=("--stand-ins", "off"), log="server.log"):
        self.binary, self.cluster, self.work, self.options, self.log = binary, cluster, work, list(options), log
        self.port = free_port()
        self.process = None

    def start(self):
        env = dict(os.environ, BRISQUAY_DATABASE=self.cluster.url)
        log = open(self.work / self.log, "a")
        self.process = subprocess.Popen([self.binary, "--port", str(self.port), "--cert", self.work / "cert.pem",
                                         "--key", self.work / "key.pem", *self.options],
                                        env=env, stdout=subprocess.PIPE, stderr=log, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise SystemExit("the server did not start; see " + str(self.work / self.log))

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=20)


class Client:
    """One player's keep-alive HTTPS connection."""

    def __init__(self, port, context):
        self.port, self.context, self.connection = port, context, None
        self.token = ""

    def call(self, operation, body, timeout=10):
        try:
            if self.connection is None:
                self.connection = http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context,
                                                              timeout=timeout)
            headers = {"Content-Type": "application/json", "Authorization": "Bearer " + (self.token or "-")}
            self.connection.request("POST", "/v1/" + operation, json.dumps(body), headers)
            answer = self.connection.getresponse()
            data = answer.read()
            return answer.status, (json.loads(data) if data else None)
        except (OSError, http.client.HTTPException, ValueError):
            if self.connection:
                self.connection.close()
            self.connection = None
            return 0, None

    def sign_in(self, secret):
        for _ in range(50):
            status, answer = self.call("signIn.guest", {"deviceSecret": secret})
            if status == 200:
                self.token = answer["result"]["accessToken"]
                self.id = answer["result"]["playerId"]
                return
            time.sleep(0.2)
        raise SystemExit("a player could not sign in")


def players(port, context, count):
    made = [Client(port, context) for _ in range(count)]
    threads = [threading.Thread(target=c.sign_in, args=(f"faults-{random.getrandbits(64)}",)) for c in made]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return made


def bench(binary, server, cert, seconds, players_count=300, connections=16):
    """Runs server_bench's mixed load; gives {kind: (calls, p99, refused, failed)}."""
    out = subprocess.run([binary, "--server", server.address, "--ca", cert, "--players", str(players_count),
                          "--connections", str(connections), "--seconds", str(seconds), "--phases", "signup,load"],
                         capture_output=True, text=True, timeout=seconds + 120).stdout
    table, section = {}, None
    for line in out.splitlines():
        if line.startswith("Mixed load"):
            section = table
        fields = line.split()
        if section is not None and len(fields) == 7 and re.match(r"^\d+$", fields[1]):
            section[fields[0]] = (int(fields[1]), float(fields[4]), int(fields[5]), int(fields[6]))
    return table


def attackers(clients, stop, acknowledged):
    """Each client raids others with a ticket each, recording what the server acknowledged."""
    def run(client):
        while not stop.is_set():
            target = random.choice(clients)
            if target is client:
                continue
            status, _ = client.call("functions.call", {"name": "SocialAttackTicket",
                                                       "parameters": {"featureType": "RaidMinigame"}})
            if status != 200:
                time.sleep(0.05)
                continue
            status, answer = client.call("functions.call", {"name": "SocialAttackPlayer", "parameters": {
                "targetId": target.id, "featureType": "RaidMinigame", "coinsStolen": 100}})
            if status == 200:
                acknowledged.append((client.id, target.id, json.loads(answer["result"])["coinsStolen"]))
            elif status == 429:
                time.sleep(0.5)
    threads = [threading.Thread(target=run, args=(c,)) for c in clients]
    for t in threads:
        t.start()
    return threads


def hostile(port, context, stop, counts):
    """Slow clients that hold a connection with half a request; clients that send a call and vanish mid-answer."""
    held = []
    for _ in range(100):
        try:
            raw = socket.create_connection(("127.0.0.1", port), timeout=5)
            tls = context.wrap_socket(raw, server_hostname="127.0.0.1")
            tls.sendall(b"POST /v1/social.callIn HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n")
            held.append(tls)
            counts["slow"] += 1
        except OSError:
            pass
    while not stop.is_set():
        try:
            raw = socket.create_connection(("127.0.0.1", port), timeout=5)
            tls = context.wrap_socket(raw, server_hostname="127.0.0.1")
            body = b'{"deviceSecret": "cut-%d"}' % random.getrandbits(48)
            tls.sendall(b"POST /v1/signIn.guest HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                        b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
            if random.random() < 0.5:
                tls.recv(10)  # Cut mid-answer; otherwise before it.
            tls.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))  # A reset, not a close.
            tls.close()
            counts["cut"] += 1
        except OSError:
            pass
        time.sleep(0.01)
    for tls in held:
        tls.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--preset", default="release")
    options = parser.parse_args()
    build = ROOT / "build" / options.preset
    work = Path(tempfile.mkdtemp(prefix="brisquay-faults."))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                    work / "key.pem", "-out", work / "cert.pem"], check=True, capture_output=True)
    context = ssl.create_default_context(cafile=str(work / "cert.pem"))
    cluster = Cluster(work)
    server = Server(build / "brisquay-server", cluster, work)
    print(f"load average: {open('/proc/loadavg').read().split()[:3]}", flush=True)
    try:
        server.start()
        clients = players(server.port, context, 40)

        print("PostgreSQL restarted under load", flush=True)
        stop, acknowledged = threading.Event(), []
        workers = attackers(clients, stop, acknowledged)
        restarted = threading.Timer(5, lambda: cluster.pg_ctl("restart", "-m", "fast"))
        restarted.start()
        load = bench(build / "server_bench", server, work / "cert.pem", 12)
        restarted.join()
        stop.set()
        for t in workers:
            t.join()
        failed = sum(kind[3] for kind in load.values())
        check(load and sum(kind[0] for kind in load.values()) > 0, f"the load ran through the restart "
              f"({sum(kind[0] for kind in load.values())} calls answered, {failed} failed cleanly)")
        status, answer = Client(server.port, context).call("backEnd.time", {})
        check(status == 200, "the server answers after the database came back, without a restart of its own")

        print("Hostile clients beside a measured load", flush=True)
        quiet = bench(build / "server_bench", server, work / "cert.pem", 8)
        stop, counts = threading.Event(), {"slow": 0, "cut": 0}
        rough = threading.Thread(target=hostile, args=(server.port, context, stop, counts))
        rough.start()
        killed = 0
        killers = []
        for _ in range(20):  # Clients killed mid-call.
            killers.append(subprocess.Popen(["curl", "-s", "--cacert", work / "cert.pem", "-X", "POST", "-d",
                                             '{"leaderboardId":"PlayerXP_Global","limit":100}', "-H",
                                             "Authorization: Bearer " + clients[0].token,
                                             server.address + "/v1/leaderboards.page"],
                                            stdout=subprocess.DEVNULL))
        time.sleep(0.05)
        for process in killers:
            process.kill()
            process.wait()
            killed += 1
        noisy = bench(build / "server_bench", server, work / "cert.pem", 8)
        stop.set()
        rough.join()
        for kind in ("social.callIn", "records.save", "friends.lists"):
            if kind in quiet and kind in noisy:
                print(f"  {kind}: p99 {quiet[kind][1]:.1f} ms alone, {noisy[kind][1]:.1f} ms beside "
                      f"{counts['slow']} slow clients, {counts['cut']} cut connections, {killed} killed clients")
                check(noisy[kind][1] < max(3 * quiet[kind][1], quiet[kind][1] + 50), f"{kind} is not slowed")
        idle = cluster.query("SELECT count(*) FROM pg_stat_activity WHERE state LIKE 'idle in transaction%'")
        check(idle[0][0] == "0", "no transaction is left open by a vanished client")

        print("The server killed while players attack with their tickets", flush=True)
        stop = threading.Event()
        workers = attackers(clients, stop, acknowledged)
        kills = 0
        for _ in range(6):
            time.sleep(random.uniform(1.0, 2.5))
            server.kill()
            kills += 1
            server.start()
        time.sleep(1)
        stop.set()
        for t in workers:
            t.join()
        print(f"  {kills} kills, {len(acknowledged)} attacks acknowledged in all", flush=True)

        print("The database afterwards", flush=True)
        spent = {}
        for attacker, target, count in cluster.query(
                "SELECT player, target, count(*) FROM attack_tickets WHERE spent_at IS NOT NULL GROUP BY 1, 2"):
            spent[(attacker, target)] = int(count)
        acked = {}
        for attacker, target, _ in acknowledged:
            acked[(attacker, target)] = acked.get((attacker, target), 0) + 1
        lost = [pair for pair, n in acked.items() if spent.get(pair, 0) < n]
        check(not lost, f"every acknowledged attack spent its ticket ({len(lost)} pairs short)")
        inboxes = {}
        for target, value in cluster.query("SELECT player, value FROM records WHERE key = 'incomingAttacks' "
                                           "AND is_public = 0"):
            records = json.loads(value)
            records = json.loads(records) if isinstance(records, str) else records
            for record in records:
                pair = (record.get("attackerId"), target)
                inboxes[pair] = inboxes.get(pair, 0) + 1
        twice = [pair for pair, n in inboxes.items() if n > spent.get(pair, 0)]
        check(not twice, f"no attack was paid twice: no inbox holds more attacks than tickets spent on it "
              f"({sum(inboxes.values())} in inboxes, {sum(spent.values())} tickets spent)")
        unpaid = [pair for pair, n in spent.items() if inboxes.get(pair, 0) < n]
        check(not unpaid, f"every spent ticket reached its target's inbox ({len(unpaid)} pairs short)")
        half = cluster.query("SELECT count(*) FROM players WHERE id IS NULL")
        check(half[0][0] == "0", "no player is half made")
        counts = cluster.query("SELECT c.board, c.version, sum(c.entries), (SELECT count(*) FROM leaderboard_scores s "
                               "WHERE s.board = c.board AND s.version = c.version) FROM leaderboard_buckets c "
                               "WHERE c.level = 0 GROUP BY c.board, c.version")
        check(all(row[2] == row[3] for row in counts), "each leaderboard's count holds its entries")
        idle = cluster.query("SELECT count(*) FROM pg_stat_activity WHERE state LIKE 'idle in transaction%'")
        check(idle[0][0] == "0", "no transaction is left open")
    finally:
        server.stop()
        cluster.stop()
        subprocess.run(["rm", "-rf", work])
    print(f"load average after: {open('/proc/loadavg').read().split()[:3]}")
    print("All checks passed" if not failures else f"{len(failures)} checks failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

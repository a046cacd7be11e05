#!/usr/bin/env python3
"""The server killed (SIGKILL) inside each moment that must happen once, then started again, bounded (about a minute
and a half). Two servers share one database, both running the scheduled work (the stand-ins fill the world, accept
friends, give daily gifts, post in the global chat and raid once a period), while players call over HTTPS: attacks
with their tickets and the acknowledgement of their inboxes, mail and tournament prize claims, purchases through the
stand-in store delivered and finished, and score submissions. A killer arms itself on one kind of call at a time,
waits for a player to send one, and kills that player's server a few milliseconds later; the server is started again
on the same port.

Then every player finishes what is open, as the game does on its next launch, and the database is checked: every
acknowledged call kept, every purchase delivered once, every mail and prize claimed once, every attack in an inbox or
acknowledged once, each of the stand-ins' acts once, no transaction left open.

Usage: tools/server_kills.py [--preset release] [--kills 40] [--seconds 120] [--players 16] [--seed N]
(build brisquay-server first). Exits non-zero on a failed check. Only connects to 127.0.0.1.
"""

import argparse
import json
import random
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import server_faults  # noqa: E402
from server_faults import ROOT, Client, Cluster, Server, check  # noqa: E402

MAIL_COINS = 700
PACK_COINS = 5000
PACK = "com.brisquay.coins.5000"
MAILS_EACH = 200
RAID_PERIOD = 4 * 3600  # The stand-ins raid a player at most once in this many seconds.
MASK = (1 << 64) - 1
MOMENTS = ("prize claim", "mail claim", "attack", "acknowledgement", "purchase", "delivery", "finish", "score")
EVENT = "CompetitiveEvent"  # The weekly tournament: its earlier versions pay prizes by rank.
PRIZE = 1000  # And one coin a place, so that a rank read wrong shows.


def mix_bits(value):
    value = (value + 0x9e3779b97f4a7c15) & MASK
    value = ((value ^ (value >> 30)) * 0xbf58476d1ce4e5b9) & MASK
    value = ((value ^ (value >> 27)) * 0x94d049bb133111eb) & MASK
    return value ^ (value >> 31)


def stable_hash(text):
    value = 1469598103934665603
    for byte in text.encode():
        value = ((value ^ byte) * 1099511628211) & MASK
    return value


class Killer:
    """Kills the server that a player has just sent a call of the armed kind to, a few milliseconds after it."""

    def __init__(self, servers, dice):
        self.servers, self.dice = servers, dice
        self.lock = threading.Lock()
        self.armed, self.target = None, None
        self.sent = threading.Event()
        self.counts = {moment: 0 for moment in MOMENTS + ("scheduled work",)}
        self.cut = {}  # The calls of each kind that a kill left unanswered.

    def sending(self, moment, server):
        with self.lock:
            if self.armed == moment and self.target is None:
                self.target = server
                self.sent.set()

    def run(self, kills, deadline):
        kill = 0
        while sum(self.counts.values()) < kills and time.monotonic() < deadline:
            kill += 1
            moment = MOMENTS[kill % len(MOMENTS)] if kill % (len(MOMENTS) + 1) else "scheduled work"
            server = self.dice.choice(self.servers)
            if moment != "scheduled work":
                with self.lock:
                    self.armed, self.target = moment, None
                    self.sent.clear()
                if not self.sent.wait(5):
                    with self.lock:
                        self.armed = None
                    continue
                with self.lock:
                    self.armed, server = None, self.target
                time.sleep(self.dice.uniform(0, 0.008))
            else:
                time.sleep(self.dice.uniform(0.1, 1.2))  # Somewhere in the stand-ins' work, run every second.
            server.kill()
            self.counts[moment] += 1
            time.sleep(self.dice.uniform(0, 0.5))
            server.start()
            time.sleep(self.dice.uniform(0.1, 0.5))


class Player:
    """A player on one of the servers, who keeps a ledger of what the server acknowledged and of what it paid."""

    def __init__(self, server, context, killer):
        self.server, self.killer = server, killer
        self.client = Client(server.port, context)
        self.client.sign_in(f"kills-{random.getrandbits(64)}")
        self.id = self.client.id
        self.attacks = []  # (target, coins) of acknowledged attacks.
        self.acknowledged = {}  # attacker: attacks acknowledged from the inbox.
        self.recorded = set()  # Purchases that the store acknowledged.
        self.scores = 0  # The best score the server acknowledged.
        self.account = {"Coins": 0, "ConsumedMailbox": [], "Delivered": [], "Prizes": []}

    def call(self, moment, operation, body):
        if moment:
            self.killer.sending(moment, self.server)
        status, answer = self.client.call(operation, body)
        if moment and status == 0:
            with self.killer.lock:
                self.killer.cut[moment] = self.killer.cut.get(moment, 0) + 1
        return status, answer

    def until(self, operation, body, seconds=30):
        """A call that the game retries until it is answered, as after a server's restart."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            status, answer = self.client.call(operation, body)
            if status == 200:
                return answer.get("result") if answer else None
            if status not in (0, 429, 502, 503):
                raise RuntimeError(f"{operation}: {status} {answer}")
            time.sleep(0.5 if status == 429 else 0.2)
        raise RuntimeError(f"{operation} was not answered in {seconds} s")

    def load(self):
        """The account as stored: what the game reads at launch."""
        record = self.until("records.load", {"visibility": "private"}) or {}
        self.account = {key: record.get(key, empty) for key, empty in
                        (("Coins", 0), ("ConsumedMailbox", []), ("Delivered", []), ("Prizes", []))}
        return record

    def save(self, moment, account):
        """Writes the coins with what paid them in one save; on a failure the stored account tells what holds."""
        status, _ = self.call(moment, "records.save", {"visibility": "private", "items": account})
        if status == 200:
            self.account = account
        else:
            self.load()
        return status == 200

    def begin(self, standIns):
        self.until("records.save", {"visibility": "public", "items": {"ftue-first-casino-completed": True,
                                                                       "playerName": "Killed " + self.id[:6]}})
        self.until("chat.signIn", {})
        self.until("chat.join", {"channel": "GlobalChat"})
        for standIn in standIns:
            self.until("friends.add", {"playerId": standIn})

    def attack(self, others):
        target = random.choice(others)
        status, _ = self.call(None, "functions.call", {"name": "SocialAttackTicket",
                                                      "parameters": {"featureType": "RaidMinigame"}})
        if status != 200:
            return
        status, answer = self.call("attack", "functions.call", {"name": "SocialAttackPlayer", "parameters": {
            "targetId": target.id, "featureType": "RaidMinigame", "coinsStolen": 100}})
        if status == 200:
            self.attacks.append((target.id, json.loads(answer["result"])["coinsStolen"]))

    def inbox(self):
        held = self.until("records.load", {"visibility": "private"}).get("incomingAttacks")
        if held is None:
            return None, []
        return held, (json.loads(held) if isinstance(held, str) else held)

    def acknowledge(self):
        """Reads the inbox and writes it emptied only while it holds what was read. The attacks only the owner takes
        away, and others only add to its end: after a failed write the inbox read again tells whether it held."""
        held, attacks = self.inbox()
        if not attacks:
            return
        status, _ = self.call("acknowledgement", "records.saveIfUnchanged",
                              {"key": "incomingAttacks", "lastRead": held, "value": "[]"})
        if status != 200:
            if status == 409:
                return
            _, now = self.inbox()
            if now[:len(attacks)] == attacks:
                return
        for attack in attacks:
            self.acknowledged[attack["attackerId"]] = self.acknowledged.get(attack["attackerId"], 0) + 1

    def claim_mail(self):
        mail = json.loads(self.until("records.load", {"visibility": "private"}).get("Mailbox", "[]"))
        open_mail = [each["Id"] for each in mail if each["Id"] not in self.account["ConsumedMailbox"]]
        if open_mail:
            claim = dict(self.account)
            claim["ConsumedMailbox"] = self.account["ConsumedMailbox"] + [open_mail[0]]
            claim["Coins"] = self.account["Coins"] + MAIL_COINS
            self.save("mail claim", claim)

    def claim_prize(self, now=False):
        """The prize of an earlier version of the tournament, by the rank it ended with, paid in one save with it. Now
        and then, so that the prizes last the run."""
        if not now and random.random() > 0.1:
            return
        versions = self.until("leaderboards.versions", {"leaderboardId": EVENT, "limit": 10})["versions"]
        open_versions = [each["id"] for each in versions if each["id"] not in self.account["Prizes"]]
        if open_versions:
            entry = self.until("leaderboards.versionPlayerScore", {"leaderboardId": EVENT,
                                                                   "versionId": open_versions[0]})
            claim = dict(self.account)
            claim["Prizes"] = self.account["Prizes"] + [open_versions[0]]
            claim["Coins"] = self.account["Coins"] + PRIZE + entry["rank"]
            self.save("prize claim", claim)

    def deliver(self, entry):
        """Pays a charged purchase once, in the save that remembers it, and then tells the store it is finished."""
        if entry["id"] not in self.account["Delivered"]:
            status, _ = self.call(None, "purchases.validate", {"productId": PACK, "receipt": entry["receipt"]})
            if status != 200:
                return
            paid = dict(self.account)
            paid["Delivered"] = self.account["Delivered"] + [entry["id"]]
            paid["Coins"] = self.account["Coins"] + PACK_COINS
            if not self.save("delivery", paid):
                return
        self.call("finish", "store.finish", {"transactionId": entry["id"]})

    def purchase(self):
        status, answer = self.call("purchase", "store.record",
                                   {"productId": PACK, "type": "consumable", "paid": True})
        if status == 200:
            self.recorded.add(answer["result"]["id"])
            self.deliver(answer["result"])

    def finish_open(self):
        """What a launch does: delivers every purchase that the store holds unfinished."""
        status, answer = self.call(None, "store.unfinished", {})
        if status == 200:
            for entry in answer["result"]:
                self.deliver(entry)

    def submit(self):
        score = self.scores + random.randint(1, 50)
        status, _ = self.call("score", "leaderboards.addScore", {"leaderboardId": "PlayerXP_Global", "score": score})
        if status == 200:
            self.scores = score

    def play(self, others, stop):
        self.load()
        while not stop.is_set():
            try:
                moment = random.choice((self.attack, self.acknowledge, self.claim_mail, self.claim_prize,
                                        self.purchase, self.finish_open, self.submit, self.attack))
                moment(others) if moment == self.attack else moment()
            except (RuntimeError, KeyError, ValueError, TypeError):
                time.sleep(0.2)  # A call not answered in time; the next round reads the account afresh.
                self.load()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--preset", default="release")
    parser.add_argument("--kills", type=int, default=40)
    parser.add_argument("--seconds", type=int, default=120, help="the most that the kills may take")
    parser.add_argument("--players", type=int, default=16)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    dice = random.Random(options.seed)
    random.seed(options.seed)
    build = ROOT / "build" / options.preset
    work = Path(tempfile.mkdtemp(prefix="brisquay-kills."))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                    work / "key.pem", "-out", work / "cert.pem"], check=True, capture_output=True)
    context = ssl.create_default_context(cafile=str(work / "cert.pem"))
    cluster = Cluster(work)
    scheduled = ["--stand-ins", "on", "--stand-in-store", "on", "--schedule-period", "1"]
    servers = [Server(build / "brisquay-server", cluster, work, scheduled, f"server-{n}.log") for n in range(2)]
    try:
        for server in servers:
            server.start()
        for _ in range(100):  # The scheduled work fills the young world with stand-ins first.
            time.sleep(0.2)
            if cluster.query("SELECT to_regclass('stand_ins') IS NOT NULL")[0][0] == "t" and \
                    int(cluster.query("SELECT count(*) FROM stand_ins")[0][0]) > 0:
                break
        standIns = [row[0] for row in cluster.query("SELECT player FROM stand_ins ORDER BY number")]
        check(bool(standIns), f"the scheduled work made {len(standIns)} stand-ins")
        killer = Killer(servers, dice)
        people = [Player(servers[n % 2], context, killer) for n in range(options.players)]
        for person in people:
            mail = [{"Id": f"mail-{person.id[:8]}-{n}", "Subject": "A gift", "Rewards": {"Awards": [
                {"Type": "Currency", "Currency": "Coins", "Amount": MAIL_COINS}]}} for n in range(MAILS_EACH)]
            # The back end's tools put the mail in the player's record, as they do on a live server.
            cluster.query(f"INSERT INTO records (player, is_public, key, value) VALUES ('{person.id}', 0, 'Mailbox', "
                          f"$m${json.dumps(json.dumps(mail))}$m$)")
            person.begin(dice.sample(standIns, 2))
        ended = stage_tournament(cluster, people)

        print(f"{options.kills} kills of two servers on one database, within {options.seconds} s", flush=True)
        stop = threading.Event()
        threads = [threading.Thread(target=person.play, args=([p for p in people if p is not person], stop))
                   for person in people]
        for thread in threads:
            thread.start()
        started = time.monotonic()
        killer.run(options.kills, started + options.seconds)
        time.sleep(3)  # The stand-ins' work runs once more on a live server.
        stop.set()
        for thread in threads:
            thread.join()
        print(f"  {sum(killer.counts.values())} kills in {time.monotonic() - started:.0f} s: " +
              ", ".join(f"{n} in {moment}" for moment, n in killer.counts.items()), flush=True)
        print("  calls left unanswered by a kill, whose outcome the player read back: " +
              ", ".join(f"{n} {moment}" for moment, n in sorted(killer.cut.items())), flush=True)

        # Every player's next launch: what is still open is finished, and the inbox read once more.
        for person in people:
            person.load()
            person.finish_open()
            person.acknowledge()
            for _ in ended:
                person.claim_prize(now=True)
            person.load()
        check_database(cluster, people, standIns, ended)
    finally:
        for server in servers:
            server.stop()
        cluster.stop()
        if server_faults.failures:
            print(f"The servers' logs are kept in {work}")
        else:
            subprocess.run(["rm", "-rf", work])
    failures = server_faults.failures
    print("All checks passed" if not failures else f"{len(failures)} checks failed")
    sys.exit(1 if failures else 0)


def stage_tournament(cluster, people):
    """The tournament's earlier weeks, with every player ranked in each, as their games left them."""
    ended = [each["id"] for each in people[0].until("leaderboards.versions", {"leaderboardId": EVENT,
                                                                             "limit": 10})["versions"]]
    for version in ended:
        for person in people:
            cluster.query(f"INSERT INTO leaderboard_scores (board, version, player, score, updated) VALUES "
                          f"('{EVENT}', '{version}', '{person.id}', {random.randint(1, 5000)}, 0)")
        # The week's counts by bucket, as the store counts them: a score's place in the order is its bits, those of
        # a negative score turned round, shifted right by 52, 46 and 40 for the three levels.
        cluster.query(f"INSERT INTO leaderboard_buckets (board, version, level, bucket, shard, entries) "
                      f"SELECT '{EVENT}', '{version}', l.level, p.place >> l.shift, 0, count(*) FROM (SELECT CASE "
                      f"WHEN b >= 0 THEN b ELSE b # 9223372036854775807 END AS place FROM (SELECT ('x' || "
                      f"encode(float8send(score + 0.0), 'hex'))::bit(64)::bigint AS b FROM leaderboard_scores "
                      f"WHERE board = '{EVENT}' AND version = '{version}') s) p CROSS JOIN (VALUES (0, 52), (1, 46), "
                      f"(2, 40)) l (level, shift) GROUP BY l.level, p.place >> l.shift")
    check(len(ended) > 0, f"the tournament has {len(ended)} earlier weeks")
    return ended


def check_database(cluster, people, standIns, ended):
    print("The database afterwards", flush=True)
    ours = {person.id: person for person in people}

    # Attacks: each acknowledged one spent a ticket, and each reached its target once: in the inbox or acknowledged.
    spent = {(a, t): int(n) for a, t, n in cluster.query(
        "SELECT player, target, count(*) FROM attack_tickets WHERE spent_at IS NOT NULL GROUP BY 1, 2")}
    acked = {}
    for person in people:
        for target, _ in person.attacks:
            acked[(person.id, target)] = acked.get((person.id, target), 0) + 1
    lost = [pair for pair, n in acked.items() if spent.get(pair, 0) < n]
    check(not lost, f"every acknowledged attack spent its ticket ({sum(acked.values())} attacks, "
                    f"{len(lost)} pairs short)")
    arrived = {}
    for target, value in cluster.query("SELECT player, value FROM records WHERE key = 'incomingAttacks' "
                                       "AND is_public = 0"):
        records = json.loads(value)
        for record in json.loads(records) if isinstance(records, str) else records:
            arrived[(record["attackerId"], target)] = arrived.get((record["attackerId"], target), 0) + 1
    for person in people:
        for attacker, n in person.acknowledged.items():
            arrived[(attacker, person.id)] = arrived.get((attacker, person.id), 0) + n
    players = {pair: n for pair, n in arrived.items() if pair[0] in ours}
    acknowledged = sum(n for p in people for a, n in p.acknowledged.items() if a in ours)
    check(players == spent, f"each spent ticket's attack reached its target once, in the inbox or acknowledged "
                            f"({sum(spent.values())} spent, {sum(players.values())} arrived, {acknowledged} of them "
                            f"acknowledged)")

    # The stand-ins' raids: one a period for each target that the roll picks, and none other.
    raids = cluster.query("SELECT target, period FROM stand_in_raids") \
        if cluster.query("SELECT to_regclass('stand_in_raids') IS NOT NULL")[0][0] == "t" else []
    due = {}
    for target, period in raids:
        roll = mix_bits(stable_hash(target) ^ int(period))
        if roll % 3 == 0:
            due[target] = due.get(target, 0) + 1
    raided = {}
    for (attacker, target), n in arrived.items():
        if attacker not in ours:
            raided[target] = raided.get(target, 0) + n
    check(raided == due, f"the stand-ins raided each player once a period that their roll picked "
                         f"({len(raids)} periods looked at, {sum(due.values())} raids due, "
                         f"{sum(raided.values())} arrived)")
    twice = cluster.query("SELECT count(*) FROM (SELECT target, period FROM stand_in_raids GROUP BY 1, 2 "
                          "HAVING count(*) > 1) t") if raids else [["0"]]
    check(twice[0][0] == "0", "no period is marked twice")

    # Mail, prizes and purchases: the coins are what the claims and the deliveries paid, each once.
    # Ranks from 0 for the first, as the calls give them.
    ranks = {(version, player): int(rank) for version, player, rank in cluster.query(
        f"SELECT version, player, row_number() OVER (PARTITION BY version ORDER BY score DESC, entry) - 1 FROM "
        f"leaderboard_scores WHERE board = '{EVENT}'")}
    claimed, delivered, recorded, prizes = 0, 0, 0, 0
    short = []
    for person in people:
        account = person.account
        mail, paid, won = account["ConsumedMailbox"], account["Delivered"], account["Prizes"]
        claimed += len(mail)
        delivered += len(paid)
        recorded += len(person.recorded)
        prizes += len(won)
        if len(set(mail)) != len(mail) or len(set(paid)) != len(paid) or len(set(won)) != len(won):
            short.append(f"{person.id} claimed or delivered something twice")
        if set(won) != set(ended):
            short.append(f"{person.id} claimed the prizes of {len(set(won))} of {len(ended)} weeks")
        due = MAIL_COINS * len(mail) + PACK_COINS * len(paid) + \
            sum(PRIZE + ranks.get((version, person.id), 0) for version in won)
        if account["Coins"] != due:
            short.append(f"{person.id} holds {account['Coins']} coins for {len(mail)} mails, {len(won)} prizes and "
                         f"{len(paid)} packs: {due}")
        rows = cluster.query(f"SELECT id, state, refunded FROM store_transactions WHERE account = 'player:{person.id}'")
        transactions = {row[0]: row[1] for row in rows}
        if not person.recorded <= set(transactions):
            short.append(f"{person.id} lost {len(person.recorded - set(transactions))} acknowledged purchases")
        if set(paid) != set(transactions):
            short.append(f"{person.id}: {len(transactions)} transactions, {len(set(paid))} delivered")
    states = cluster.query("SELECT state, count(*) FROM store_transactions GROUP BY 1")
    check(not short, f"each mail and each week's prize claimed once, by the rank the week ended with, and each "
                     f"purchase delivered once, its coins in the same save ({claimed} mails and {prizes} prizes "
                     f"claimed, {recorded} purchases acknowledged, {delivered} delivered; the store's states "
                     f"{dict((s, int(n)) for s, n in states)})" + "".join("; " + s for s in short[:5]))
    unfinished = cluster.query("SELECT count(*) FROM store_transactions WHERE state = 1")
    check(unfinished[0][0] == "0", "no delivered purchase is left unfinished")

    # Scores: the best acknowledged one is kept.
    kept = {player: float(score) for player, score in cluster.query(
        "SELECT player, score FROM leaderboard_scores WHERE board = 'PlayerXP_Global'")}
    lower = [p.id for p in people if kept.get(p.id, 0) < p.scores]
    check(not lower, f"every acknowledged score is kept ({len(lower)} lower)")
    counts = cluster.query("SELECT c.board, c.version, sum(c.entries), (SELECT count(*) FROM leaderboard_scores s "
                           "WHERE s.board = c.board AND s.version = c.version) FROM leaderboard_buckets c "
                           "WHERE c.level = 0 GROUP BY c.board, c.version")
    check(all(row[2] == row[3] for row in counts), "each leaderboard's count holds its entries")

    # The stand-ins: made once, their acts each once.
    numbers = cluster.query("SELECT count(*), count(DISTINCT number), max(number) FROM stand_ins")[0]
    check(numbers[0] == numbers[1] and int(numbers[2]) + 1 == int(numbers[0]) and int(numbers[0]) <= 20,
          f"the stand-ins were made once ({numbers[0]} of them, numbered 0 to {numbers[2]})")
    gift = json.loads((ROOT / "content/cloud/stand_ins.json").read_text())["giftText"]
    gifts = {(s, o): int(n) for s, o, n in cluster.query(
        "SELECT sender, recipient, count(*) FROM chat_messages WHERE recipient <> '' AND sender IN "
        f"(SELECT player FROM stand_ins) AND text = $g${gift}$g$ GROUP BY 1, 2")}
    marked = {}
    for (act,) in cluster.query("SELECT act FROM stand_in_acts WHERE act LIKE 'gift %'"):
        _, standIn, other, _ = act.split(" ")
        marked[(standIn, other)] = marked.get((standIn, other), 0) + 1
    friendships = cluster.query("SELECT count(*) FROM friend_links l JOIN stand_ins s ON s.player IN "
                                "(l.from_player, l.to_player) WHERE l.accepted = 1")[0][0]
    check(gifts == marked and len(marked) >= int(friendships) > 0,
          f"each stand-in gave each friend one gift a day ({friendships} friendships, {len(marked)} marked, "
          f"{sum(gifts.values())} gifts)")
    posts = cluster.query("SELECT sent_at / 60, count(*) FROM chat_messages WHERE channel = 'GlobalChat' AND sender IN "
                          "(SELECT player FROM stand_ins) GROUP BY 1")
    minutes = cluster.query("SELECT count(*) FROM stand_in_acts WHERE act LIKE 'post %'")[0][0]
    check(all(n == "1" for _, n in posts) and len(posts) == int(minutes) > 0,
          f"the stand-ins posted once a minute in the global chat ({minutes} minutes marked, {len(posts)} posted)")
    idle = cluster.query("SELECT count(*) FROM pg_stat_activity WHERE state LIKE 'idle in transaction%'")
    check(idle[0][0] == "0", "no transaction is left open")


if __name__ == "__main__":
    main()

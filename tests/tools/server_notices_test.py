"""A change's notice leaves the call's commit and goes out from its server a moment later (at once after a quiet while). A server killed (SIGKILL) in
that moment loses the notice: the players of another server of the database are told that all may have changed, and
what they then read holds the change.

Usage: server_notices_test.py BRISQUAY_SERVER CLUSTER_FOLDER
"""

import json
import os
import queue
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import server_harness  # noqa: E402

SERVER = sys.argv.pop(1)
CLUSTER = sys.argv.pop(1)


def call(address, operation, body, token=None):
    headers = {"Content-Type": "application/json"} | ({"Authorization": f"Bearer {token}"} if token else {})
    request = urllib.request.Request(f"{address}/v1/{operation}", data=json.dumps(body).encode(), headers=headers,
                                     method="POST")
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)["result"]


class Notices:
    """A player's push channel as a stream of events, read on a thread of its own."""

    def __init__(self, address, token):
        request = urllib.request.Request(f"{address}/v1/push", headers={
            "Accept": "text/event-stream", "Authorization": f"Bearer {token}"})
        self.stream = urllib.request.urlopen(request, timeout=30)
        self.received = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        try:
            for line in self.stream:
                if line.startswith(b"data: "):
                    self.received.put(json.loads(line[len(b"data: "):]))
        except OSError:
            pass

    def next(self, seconds):
        try:
            return self.received.get(timeout=seconds)
        except queue.Empty:
            return None


class NoticesOfADeadServer(unittest.TestCase):
    def test_a_server_killed_before_it_sent_a_notice_has_the_others_tell_their_players_to_read_all(self):
        with tempfile.TemporaryDirectory() as folder, server_harness.Database(CLUSTER) as database:
            # The first server holds its calls' notices for a minute, so that it dies with one unsent.
            slow = server_harness.Server(SERVER, database, os.path.join(folder, "slow.log"),
                                         ["--notice-interval", "60000"])
            other = server_harness.Server(SERVER, database, os.path.join(folder, "other.log"))
            with slow, other:
                ann = call(slow.address, "signIn.guest", {"deviceSecret": "notices-test-ann-0123456789"})
                bob = call(other.address, "signIn.guest", {"deviceSecret": "notices-test-bob-0123456789"})
                bobs = Notices(other.address, bob["accessToken"])
                cid = call(slow.address, "signIn.guest", {"deviceSecret": "notices-test-cid-0123456789"})
                dee = call(slow.address, "signIn.guest", {"deviceSecret": "notices-test-dee-0123456789"})
                time.sleep(1.5)  # The listeners look for each other once a second.
                # A notice after a quiet while may go at once, and one of a call that made tables goes with its
                # commit; after the first that went, the next wait for the interval to pass.
                call(slow.address, "friends.add", {"playerId": ann["playerId"]}, cid["accessToken"])
                call(slow.address, "friends.add", {"playerId": ann["playerId"]}, dee["accessToken"])
                call(slow.address, "friends.add", {"playerId": cid["playerId"]}, dee["accessToken"])
                call(slow.address, "friends.add", {"playerId": bob["playerId"]}, cid["accessToken"])
                self.assertIsNone(bobs.next(1), "the notice waits in its server")
                slow.kill()
                self.assertEqual(bobs.next(5), {"changed": "all"})
                lists = call(other.address, "friends.lists", {}, bob["accessToken"])
                self.assertIn(cid["playerId"], json.dumps(lists))
                # The notices of the server that lives go out as ever.
                call(other.address, "friends.add", {"playerId": ann["playerId"]}, bob["accessToken"])
                self.assertEqual(bobs.next(5), {"changed": "social"})

    def test_a_server_killed_in_its_first_moments_of_listening_is_seen_all_the_same(self):
        with tempfile.TemporaryDirectory() as folder, server_harness.Database(CLUSTER) as database:
            other = server_harness.Server(SERVER, database, os.path.join(folder, "other.log"))
            with other:
                players = [call(other.address, "signIn.guest", {"deviceSecret": f"notices-young-{name}-0123456789"})
                           for name in ("ann", "bob", "cid")]
                ann, bob, cid = players
                bobs = Notices(other.address, bob["accessToken"])
                young = server_harness.Server(SERVER, database, os.path.join(folder, "young.log"),
                                              ["--notice-interval", "60000"])
                with young:
                    # From the moment its listener listens, its notices wait in its outbox.
                    deadline = time.monotonic() + 10
                    while time.monotonic() < deadline:
                        with urllib.request.urlopen(young.address + "/v1/health", timeout=10) as answer:
                            if json.load(answer).get("push") == "ok":
                                break
                    listening = time.monotonic()
                    # The first notice after a quiet while goes at once; the next waits for the interval.
                    call(young.address, "friends.add", {"playerId": ann["playerId"]}, cid["accessToken"])
                    call(young.address, "friends.add", {"playerId": bob["playerId"]}, cid["accessToken"])
                    young.kill()
                    lived = time.monotonic() - listening
                while (notice := bobs.next(5)) == {"changed": "social"}:
                    pass  # What it sent before it died.
                self.assertEqual(notice, {"changed": "all"}, f"killed {lived * 1000:.0f} ms after it listened")
                lists = call(other.address, "friends.lists", {}, bob["accessToken"])
                self.assertIn(cid["playerId"], json.dumps(lists))

    def test_a_server_stopped_cleanly_has_the_others_tell_their_players_nothing(self):
        with tempfile.TemporaryDirectory() as folder, server_harness.Database(CLUSTER) as database:
            staying = server_harness.Server(SERVER, database, os.path.join(folder, "staying.log"))
            leaving = server_harness.Server(SERVER, database, os.path.join(folder, "leaving.log"))
            with staying, leaving:
                ann = call(leaving.address, "signIn.guest", {"deviceSecret": "notices-test-ann-0123456789"})
                bob = call(staying.address, "signIn.guest", {"deviceSecret": "notices-test-bob-0123456789"})
                bobs = Notices(staying.address, bob["accessToken"])
                time.sleep(1.5)  # The listeners look for each other once a second.
                # What it sends as it stops still goes out; then the other server's players are left alone.
                call(leaving.address, "friends.add", {"playerId": bob["playerId"]}, ann["accessToken"])
                leaving.stop()
                self.assertEqual(bobs.next(5), {"changed": "social"})
                self.assertIsNone(bobs.next(2.5), "a server that stopped cleanly lost nothing")


if __name__ == "__main__":
    unittest.main()

"""A durability run on a server, stopped by SIGTERM or SIGINT while its game plays, ends what it started: its game, its
server and its PostgreSQL cluster, which would otherwise run on by itself, and it leaves no folder behind.

Usage: durability_stopped_test.py PLAYTEST (brisquay-server beside it)
"""

import os
import signal
import subprocess
import sys
import time
from pathlib import Path

PLAYTEST = sys.argv[1]
TOOL = Path(__file__).resolve().parents[2] / "tools/durability.py"


def children(parent):
    """The processes whose parent is `parent`, with their command lines."""
    found = {}
    for status in Path("/proc").glob("[0-9]*/stat"):
        try:
            if int(status.read_text().rsplit(")", 1)[1].split()[1]) == parent:
                found[int(status.parent.name)] = (status.parent / "cmdline").read_bytes().replace(b"\0", b" ").decode()
        except (OSError, ValueError, IndexError):
            pass
    return found


def alive(pid):
    """A process that has ended but that nobody reaped yet counts as ended."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


for number in (signal.SIGTERM, signal.SIGINT):
    tool = subprocess.Popen([sys.executable, TOOL, PLAYTEST, "--server", "--kills", "1", "--two-places", "0", "--jobs",
                             "1"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    started, folder = {}, None
    try:
        end = time.monotonic() + 120
        while not all(any(program in line for line in children(tool.pid).values())
                      for program in ("brisquay-server ", "playtest ")):
            assert tool.poll() is None, f"the run ended before its game played: {tool.stdout.read()}"
            assert time.monotonic() < end, "no game on a server after 120 s"
            time.sleep(0.1)
        started = children(tool.pid)
        # The run's folder holds the trial's, which holds the game's data folder.
        game = next(line.split() for line in started.values() if "playtest " in line)
        folder = Path(game[game.index("--data") + 1]).parents[1]
        location = folder / "postgres/data-location"
        data = Path(location.read_text().strip()) if location.exists() else folder / "postgres/data"
        postmaster = int((data / "postmaster.pid").read_text().split()[0])
        assert alive(postmaster)

        tool.send_signal(number)
        code = tool.wait(timeout=60)
        output = tool.stdout.read()
        time.sleep(1)  # For a leftover to show.
        left = {pid: line for pid, line in started.items() if alive(pid)}
        assert not left and not alive(postmaster), f"{number.name}: still running: {left}, cluster {alive(postmaster)}"
        assert not data.exists() and not folder.exists(), f"{number.name}: {data} or {folder} is left behind"
        assert code == 128 + number, f"{number.name}: it ended with {code}: {output}"
        assert "FAILED" not in output, f"{number.name}: the trial it stopped was reported: {output}"
    finally:
        # What a failed run left: its game and server, then its cluster.
        if tool.poll() is None:
            tool.kill()
            tool.wait()
        for pid in [pid for pid in started if alive(pid)]:
            os.kill(pid, signal.SIGKILL)
        if folder and (folder / "postgres/connection").exists():
            subprocess.run([TOOL.parent / "postgres.sh", "stop", folder / "postgres"], capture_output=True)
print("a stopped run leaves nothing running")

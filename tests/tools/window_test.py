#!/usr/bin/env python3
"""Opens the game in a real window on a virtual display, clicks its settings button and sees the popup appear; the
world it launched into holds other players, as the executable composes it.

Usage: window_test.py BRISQUAY. Skipped (exit 77) where Xvfb, xdotool or xwd are missing.
"""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WINDOW = (540, 960)
SETTINGS_BUTTON = (505, 48)  # The top right of the heads-up display, in window pixels.
# The settings popup covers the middle of the window; the idle board's sparkles touch only a few pixels there.
MIDDLE = (120, 340, 420, 620)
SECONDS_TO_THE_BOARD = 60
# After the game scene loads, the level's goals popup shows and closes itself.
SECONDS_FOR_THE_GOALS = 5
SECONDS_TO_SETTLE = 30
SECONDS_FOR_THE_POPUP = 15
# A new back end is filled up to this many players, the one who launched included.
PLAYERS_IN_A_YOUNG_WORLD = 20


def grab(window):
    """The window's pixels, as rows of (r, g, b) read from an xwd dump."""
    dump = subprocess.run(["xwd", "-id", window, "-silent"], check=True, capture_output=True).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, colours = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise SystemExit(f"xwd gave {bits_per_pixel} bits a pixel; expected 32")
    pixels = dump[header_size + colours * 12:]
    return width, height, lambda x, y: pixels[y * bytes_per_line + x * 4: y * bytes_per_line + x * 4 + 3]


def share_changed(before, after):
    _, _, old = before
    _, _, new = after
    left, top, right, bottom = MIDDLE
    changed = total = 0
    for y in range(top, bottom, 4):
        for x in range(left, right, 4):
            total += 1
            changed += sum(abs(a - b) for a, b in zip(old(x, y), new(x, y))) > 60
    return changed / total


def settled(window):
    """The window once its middle has stopped changing: the goals popup has gone and the board is still."""
    deadline = time.monotonic() + SECONDS_TO_SETTLE
    last = grab(window)
    while time.monotonic() < deadline:
        time.sleep(1)
        now = grab(window)
        if share_changed(last, now) < 0.05:
            return now
        last = now
    raise SystemExit("The window's middle never came to rest")


def players_in(data):
    """How many players the back end in the data folder holds, and how many of them stand in for others."""
    try:
        with sqlite3.connect(f"file:{data}/cloud.sqlite?mode=ro", uri=True, timeout=5) as database:
            players = database.execute("SELECT count(*) FROM players").fetchone()[0]
            stand_ins = database.execute("SELECT count(*) FROM stand_ins").fetchone()[0]
            return players, stand_ins
    except sqlite3.Error:
        return 0, 0


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True).stdout.split()


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    if not all(shutil.which(tool) for tool in ("Xvfb", "xdotool", "xwd")):
        print("Xvfb, xdotool or xwd is missing")
        return SKIPPED

    # Xvfb picks a free display and writes its number to the pipe.
    reader, writer = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "720x1280x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=[writer])
    os.close(writer)
    with os.fdopen(reader) as numbers:
        os.environ["DISPLAY"] = ":" + numbers.readline().strip()
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryFile("w+") as log:
        game = None
        try:
            game = subprocess.Popen([sys.argv[1], "--data", data, "--size", "x".join(map(str, WINDOW))],
                                    stdout=log, stderr=subprocess.STDOUT)
            deadline = time.monotonic() + SECONDS_TO_THE_BOARD
            while True:
                log.seek(0)
                if "Switching to Game Scene" in log.read():
                    break
                if game.poll() is not None or time.monotonic() > deadline:
                    raise SystemExit("The game did not reach its board")
                time.sleep(0.5)
            time.sleep(SECONDS_FOR_THE_GOALS)

            window = xdotool("search", "--name", "^Brisquay$")[0]
            before = settled(window)
            if before[:2] != WINDOW:
                raise SystemExit(f"The window is {before[0]}x{before[1]}, not {WINDOW[0]}x{WINDOW[1]}")
            xdotool("mousemove", "--window", window, *map(str, SETTINGS_BUTTON), "click", "1")
            # On a busy machine the software renderer may take a while to draw the popup.
            deadline = time.monotonic() + SECONDS_FOR_THE_POPUP
            while (changed := share_changed(before, grab(window))) < 0.5 and time.monotonic() < deadline:
                time.sleep(0.5)
            if changed < 0.5:
                raise SystemExit(f"A click on the settings button changed {changed:.0%} of the window's middle")
            print(f"The click opened the settings: {changed:.0%} of the window's middle changed")

            players, stand_ins = players_in(data)
            if players < PLAYERS_IN_A_YOUNG_WORLD or stand_ins < PLAYERS_IN_A_YOUNG_WORLD - 1:
                raise SystemExit(f"The game as launched has {players} players, {stand_ins} of them stand-ins")
            print(f"The world holds {players} players, {stand_ins} of them stand-ins")

            game.terminate()
            if game.wait(timeout=20) != 0:
                raise SystemExit(f"The game closed with status {game.returncode}")
            return 0
        finally:
            if game and game.poll() is None:
                game.kill()
            server.terminate()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())

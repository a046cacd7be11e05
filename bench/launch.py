#!/usr/bin/env python3
"""Times the game's first frame and weighs it at the board, beside a bare window. Needs Xvfb.

Usage: bench/launch.py build/release
"""

import mmap
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RUNS = 5
SECONDS_TO_REACH_THE_BOARD = 8
# The screen's file ends with its pixels, so the middle of a 540x960 screen is this far from the end.
MIDDLE_PIXEL_FROM_END = (540 * 480 - 270) * 4


def measure(command, folder):
    """Seconds until the middle of a black screen changes, and megabytes some time later."""
    with subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "540x960x24", "-br", "-nocursor", "-fbdir", folder],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True) as server:
        environment = dict(os.environ, DISPLAY=":" + server.stdout.readline().strip(), SDL_AUDIODRIVER="dummy")
        with open(Path(folder, "Xvfb_screen0"), "rb") as file:
            screen = mmap.mmap(file.fileno(), 0, prot=mmap.PROT_READ)
        start = time.monotonic()
        with subprocess.Popen(command, env=environment, stderr=subprocess.DEVNULL) as program:
            while program.poll() is None and not any(screen[-MIDDLE_PIXEL_FROM_END:3 - MIDDLE_PIXEL_FROM_END]):
                time.sleep(0.002)
            seconds = time.monotonic() - start
            time.sleep(SECONDS_TO_REACH_THE_BOARD)
            pages = int(Path(f"/proc/{program.pid}/statm").read_text().split()[1])
            program.kill()
        server.terminate()
    return seconds, pages * mmap.PAGESIZE / 1e6


for name in ("bare_window", "brisquay"):
    with tempfile.TemporaryDirectory() as folder:
        runs = [measure([f"{sys.argv[1]}/{name}", "--data", f"{folder}/data"], folder) for _ in range(RUNS)]
    seconds, megabytes = map(statistics.median, zip(*runs))
    print(f"{name}: first frame after {seconds * 1000:.0f} ms, {megabytes:.0f} MB resident")

#!/usr/bin/env python3
"""Times the game's first frame and weighs it at the board, beside a bare window. Needs Xvfb.

Usage: bench/launch.py BUILD [OTHER_BUILD...] [--pairs N]    (build the target bare_window first)

The bare window and each game are launched in turn, one of each a round, the order turning each round so that each
takes each place in turn, and a change in the machine's load falls on all of them alike. Each program keeps its own data folder from round to round,
so the first launch of the game is a new player's and the others a returning player's. Each round gives the game's
first frame as a multiple of the bare window's in that round, and its memory less the bare window's; the median and
the spread of those are the figures to quote. A second build, such as one from before a change, is launched in the
same rounds, so that both stand beside the same bare windows.
"""

import argparse
import mmap
import os
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

SECONDS_TO_REACH_THE_BOARD = 8
# The screen's file ends with its pixels, so the middle of a 540x960 screen is this far from the end.
MIDDLE_PIXEL_FROM_END = (540 * 480 - 270) * 4


def measure(command, folder):
    """Seconds until the middle of a black screen changes, and megabytes some time later."""
    with subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "540x960x24", "-br", "-nocursor", "-fbdir", folder],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True) as server:
        # A program that cannot start must not leave the server running, which the wait for it would never end.
        try:
            environment = dict(os.environ, DISPLAY=":" + server.stdout.readline().strip(), SDL_AUDIODRIVER="dummy")
            with open(Path(folder, "Xvfb_screen0"), "rb") as file:
                screen = mmap.mmap(file.fileno(), 0, prot=mmap.PROT_READ)
            start = time.monotonic()
            with subprocess.Popen(command, env=environment, stderr=subprocess.DEVNULL) as program:
                try:
                    while program.poll() is None and not any(screen[-MIDDLE_PIXEL_FROM_END:3 - MIDDLE_PIXEL_FROM_END]):
                        time.sleep(0.002)
                    seconds = time.monotonic() - start
                    time.sleep(SECONDS_TO_REACH_THE_BOARD)
                    pages = int(Path(f"/proc/{program.pid}/statm").read_text().split()[1])
                finally:
                    program.kill()
        finally:
            server.terminate()
    return seconds, pages * mmap.PAGESIZE / 1e6


def spread(values, unit="", digits=0):
    """The median, and the least and the greatest."""
    shown = [f"{value:.{digits}f}" for value in (statistics.median(values), min(values), max(values))]
    return f"{shown[0]}{unit} (from {shown[1]} to {shown[2]})"


def load_average():
    return os.getloadavg()[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("builds", nargs="+", help="build folders; the bare window is the first one's")
    parser.add_argument("--pairs", type=int, default=7, help="rounds of launches (default: 7)")
    arguments = parser.parse_args()

    programs = [("bare window", f"{arguments.builds[0]}/bare_window")]
    programs += [(f"game of {build}", f"{build}/brisquay") for build in arguments.builds]
    runs = {name: [] for name, _ in programs}
    loads = [load_average()]
    with tempfile.TemporaryDirectory() as root:
        for round_number in range(arguments.pairs):
            # Each program takes each place of the round in turn, so that no build keeps one place over the rounds.
            turn = round_number % len(programs)
            order = programs[turn:] + programs[:turn]
            for name, path in order:
                folder = Path(root, str(programs.index((name, path))))
                folder.mkdir(exist_ok=True)
                runs[name].append(measure([path, "--data", f"{folder}/data"], folder))
            loads.append(load_average())

    bare = runs["bare window"]
    print(f"{arguments.pairs} rounds, load average {min(loads):.1f} to {max(loads):.1f}")
    for name, _ in programs:
        seconds = [first_frame * 1000 for first_frame, _ in runs[name]]
        print(f"{name}: first frame after {spread(seconds, ' ms')}, {spread([mb for _, mb in runs[name]], ' MB')} resident")
    for name, _ in programs[1:]:
        ratios = [game[0] / window[0] for game, window in zip(runs[name], bare)]
        extra = [game[1] - window[1] for game, window in zip(runs[name], bare)]
        print(f"{name} beside the bare window of its round: first frame {spread(ratios, ' times', 2)}, "
              f"{spread(extra, ' MB')} more resident")


if __name__ == "__main__":
    main()

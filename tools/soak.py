#!/usr/bin/env python3
"""Lets the driver's bot play many games side by side, and reports what grew while it played."""

import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

from playtest_client import Playtest, PlaytestError

STRETCHES = 5


def play(program, seed, swaps):
    """Even seeds are veterans. Gives whether all went well."""
    try:
        with Playtest(program, "--seed", seed) as game:
            if seed % 2 == 0:
                game("stage veteran")
            game("start")
            samples = []
            for _ in range(STRETCHES):
                game(f"soak {swaps // STRETCHES}")
                samples.append((game.state("objects"), game("memory")["bytes"]))
    except PlaytestError as error:
        print(f"seed {seed} FAILED: {error}", flush=True)
        return False
    (first_objects, first_bytes), (objects, size) = samples[0], samples[-1]
    print(f"seed {seed}: from swap {swaps // STRETCHES} to {swaps}, objects {first_objects} -> {objects}, "
          f"memory {first_bytes / 1e6:.1f} -> {size / 1e6:.1f} MB", flush=True)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("playtest", help="for example build/release/playtest")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--swaps", type=int, default=5000, help="for each seed")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    options = parser.parse_args()
    seeds = range(options.first_seed, options.first_seed + options.seeds)
    with ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda seed: play(options.playtest, seed, options.swaps), seeds))
    print(f"{sum(results)} of {len(results)} seeds passed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())

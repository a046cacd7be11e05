#!/usr/bin/env python3
"""Lets the driver's bot play many games side by side, and reports what grew while it played.

Each seed plays its swaps in five stretches and samples the live objects, the resident memory and the heap in use
after each. The growth
is reported from the end of the first stretch (swap 1,000 of 5,000) to the end, beside the aim of 5%, with the pools that
grew meanwhile."""

import argparse
import json
import os
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

from playtest_client import Playtest, PlaytestError

STRETCHES = 5
AIM_PERCENT = 5


def growth(first, last):
    return 100 * (last - first) / first if first else 0


class Watchdog:
    """Kills the game when a command takes longer than `seconds`, so that a hang ends as a failure."""

    def __init__(self, game, seconds):
        self.game, self.seconds, self.timer, self.fired = game, seconds, None, False

    def __call__(self, command):
        self.timer = threading.Timer(self.seconds, self.fire)
        self.timer.start()
        try:
            return self.game(command)
        finally:
            self.timer.cancel()

    def fire(self):
        self.fired = True
        self.game.kill()


def play(program, seed, swaps, patience, screenshots):
    """Even seeds are veterans. Gives the samples, or None when the seed failed."""
    stretch = swaps // STRETCHES
    command, before = "start", 0
    with Playtest(program, "--seed", seed) as game:
        run = Watchdog(game, patience)
        try:
            # The stand-ins befriend, gift and raid the player, as the bot lets them.
            run("set stand-ins on")
            if seed % 2 == 0:
                run("stage veteran")
            run("start")
            samples, pools, acts = [], [], [0, 0, 0]
            for made in range(stretch, stretch * STRETCHES + 1, stretch):
                command, before = f"soak {stretch}", made - stretch
                answer = run(command)
                acts = [total + answer.get(key, 0) for total, key in zip(acts, ("metaActs", "grants", "onceGrants"))]
                memory = run("memory")
                samples.append((made, run("state objects")["value"], memory["bytes"], memory["heapBytes"]))
                if made in (stretch, stretch * STRETCHES):
                    pools.append(pool_sizes(run("census")))
        except PlaytestError as error:
            if run.fired:
                error = f"no answer to '{command}' within {patience} s: a hang; replay with --seed {seed}"
            # The driver counts the swaps of the stretch that failed; a replay plays the stretches before it too.
            print(f"seed {seed} FAILED after {before} swaps in earlier stretches: {error}"
                  + ("" if run.fired else what_is_shown(run, seed, screenshots)), flush=True)
            return None
    (first_swap, first_objects, first_bytes, first_heap), (swap, objects, size, heap) = samples[0], samples[-1]
    print(f"seed {seed}: from swap {first_swap} to {swap}, objects {first_objects} -> {objects} "
          f"({growth(first_objects, objects):+.1f}%), memory {first_bytes / 1e6:.1f} -> {size / 1e6:.1f} MB "
          f"({growth(first_bytes, size):+.1f}%), heap in use {first_heap / 1e6:.1f} -> {heap / 1e6:.1f} MB "
          f"({growth(first_heap, heap):+.1f}%); objects after each stretch: "
          + ", ".join(str(each[1]) for each in samples)
          + "; heap after each, MB: " + ", ".join(f"{each[3] / 1e6:.1f}" for each in samples)
          + "; pools that grew: " + (", ".join(grown(*pools)) or "none")
          + f"; the meta game: {acts[0]} acts of the bot, {acts[1]} grants, {acts[2]} of them once only", flush=True)
    return samples


def what_is_shown(run, seed, screenshots):
    """What the guide asks for and the popups on screen when a seed failed, and where its screenshot went if asked."""
    shown = ""
    try:
        for what, path in (("the guide", "tutorial"), ("popups", "popups")):
            shown += f"; {what}: {json.dumps(run(f'state {path}')['value'])}"
        if screenshots:
            os.makedirs(screenshots, exist_ok=True)
            picture = os.path.abspath(os.path.join(screenshots, f"seed{seed}.png"))
            shown += f"; the screen: {run(f'screenshot {picture}')['file']}"
    except PlaytestError as error:
        shown += f"; then {error}"
    return shown


def pool_sizes(census):
    """Each pool's size and the most of it busy at once, by name."""
    sizes = {tag: (pool["size"], pool["peakBusy"]) for tag, pool in census["pools"].items()}
    sizes.update({path.rsplit("/", 2)[-2] + "/" + path.rsplit("/", 1)[-1]: (pool["children"], pool["peakHandedOut"])
                  for path, pool in census["tilePools"].items()})
    return sizes


def grown(first, last):
    return [f"{name} {first[name][0]} -> {size} (at most {peak} at once)"
            for name, (size, peak) in last.items() if name in first and size > first[name][0]]


def summarise(results):
    """The largest growth of any seed that passed, beside the aim."""
    passed = {seed: samples for seed, samples in results.items() if samples}
    print(f"{len(passed)} of {len(results)} seeds passed")
    if not passed:
        return
    for what, column in (("objects", 1), ("memory", 2), ("heap in use", 3)):
        def of(seed):
            return growth(passed[seed][0][column], passed[seed][-1][column])
        worst = max(passed, key=of)
        verdict = "within" if of(worst) <= AIM_PERCENT else "over"
        first_swap, last_swap = passed[worst][0][0], passed[worst][-1][0]
        print(f"largest growth of {what} from swap {first_swap} to {last_swap}: {of(worst):+.1f}% (seed {worst}), "
              f"{verdict} the aim of {AIM_PERCENT}%")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("playtest", help="for example build/release/playtest")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--swaps", type=int, default=5000, help="for each seed")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--patience", type=float, default=3600,
                        help="seconds that one stretch may take before the seed counts as hung")
    parser.add_argument("--screenshots", help="a folder for the screen of each seed that failed")
    options = parser.parse_args()
    if options.swaps < STRETCHES:
        parser.error(f"--swaps must be at least {STRETCHES}")
    seeds = range(options.first_seed, options.first_seed + options.seeds)
    with ThreadPoolExecutor(options.jobs) as pool:
        samples = pool.map(
            lambda seed: play(options.playtest, seed, options.swaps, options.patience, options.screenshots), seeds)
        results = dict(zip(seeds, samples))
    summarise(results)
    return 0 if results and all(results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())

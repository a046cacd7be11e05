"""Talks to a playtest process, for the tools that play many games."""

import json
import subprocess


class PlaytestError(Exception):
    pass


class Playtest:
    """`game("start")` runs a command and gives its answer. Leaving the `with` block quits cleanly."""

    def __init__(self, program, *options, log=subprocess.DEVNULL):
        self.process = subprocess.Popen([program, "--quiet", *map(str, options)], text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log)

    def __call__(self, command):
        print(command, file=self.process.stdin, flush=True)
        line = self.process.stdout.readline()
        if not line:
            raise PlaytestError(f"{command}: the process ended with {self.process.wait()}")
        answer = json.loads(line)
        if not answer["ok"]:
            raise PlaytestError(f"{command}: {answer['error']}")
        return answer

    def state(self, path):
        return self(f"state {path}")["value"]

    def holds(self, expression, within=0):
        try:
            return bool(self(f"until {expression} within {within}"))
        except PlaytestError:
            if self.process.poll() is not None:
                raise
            return False

    def send(self, command):
        """Starts a command without waiting for its answer, so that a kill can land while it runs."""
        print(command, file=self.process.stdin, flush=True)

    def kill(self):
        self.process.kill()
        self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.communicate()

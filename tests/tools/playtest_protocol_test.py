"""What outside scripts rely on: one answer a line, a driver that survives bad commands, and its exit status."""

import json
import subprocess
import sys
import tempfile
import unittest

PLAYTEST = sys.argv.pop(1)


def play(*arguments, commands=()):
    result = subprocess.run([PLAYTEST, *arguments], input="\n".join(commands), capture_output=True, text=True)
    return result.returncode, [json.loads(line) for line in result.stdout.splitlines()]


def play_script(*commands):
    with tempfile.NamedTemporaryFile("w", suffix=".play") as script:
        script.write("\n".join(commands))
        script.flush()
        return play(script.name)


class Protocol(unittest.TestCase):
    def test_broken_commands_fail_and_the_driver_lives_on(self):
        broken = ["dance", "wait", "wait soon", "wait -1", "tap Nothing", 'tap "open', "key Nokey", "expect not typo",
                  "expect time ~ 1", "fail nothing error", "scene Nowhere", "set remote key {"]
        status, answers = play(commands=[*broken, "# A comment.", "", "wait 0.1"])
        self.assertEqual([answer["ok"] for answer in answers], [False] * len(broken) + [True])
        self.assertEqual(status, 0)

    def test_a_new_process_reads_on(self):
        commands = ["set preference kept 1", "wait 1", "remember before time", "relaunch", "expect preference kept",
                    "kill", "expect remembered.before == 1", "expect time == 0"]
        for status, answers in (play(commands=commands), play_script(*commands)):
            self.assertEqual(answers, [{"ok": True}] * len(commands))
            self.assertEqual(status, 0)

    def test_a_script_stops_at_its_first_failure(self):
        status, answers = play_script("wait 0.5", "until time > 100 within 1", "wait 1")
        self.assertEqual((status, [answer["ok"] for answer in answers]), (1, [True, False]))

    def test_the_same_seed_gives_the_same_run(self):
        commands = ["wait 8", "state", "tree", "start", "swap-any", "settle", "state", "tree"]
        first, second = (play("--seed", "7", commands=commands) for _ in range(2))
        self.assertEqual(first, second)
        self.assertTrue(all(answer["ok"] for answer in first[1]), first[1])
        _, other = play("--seed", "8", commands=commands)
        self.assertNotEqual(first[1][-2]["board"], other[-2]["board"])

    def test_a_layout_that_does_not_hold_says_what_is_in_the_way(self):
        # In every build: the build that players get keeps the log's lines below errors to itself.
        status, answers = play_script("stage veteran", "start", "expect apart MatchButton MatchButton")
        self.assertEqual(status, 1)
        self.assertRegex(answers[-1]["error"],
                         r"^Not true: apart MatchButton MatchButton: \S*MatchButton \[[-\d, ]+\] overlaps ")
        status, answers = play_script("stage veteran", "start", "until clear MatchButton MatchButton within 1")
        self.assertRegex(answers[-1]["error"],
                         r"^Not true within 1 s: clear MatchButton MatchButton: \S*MatchButton .* lies over ")

    def test_reveal_says_what_keeps_a_list_from_its_drags(self):
        # The day's reward opens over the events column, whose lower pieces lie below its fold.
        toggles = ",".join('{"Name":"%s Toggle","IsEnabled":true}' % name for name in ("Slots Event", "Shields Event"))
        status, answers = play_script(
            'set remote FeatureToggles {"toggleList":[%s]}' % toggles, "stage veteran",
            *("set property UNLOCK_%s true" % name for name in ("competitive-event", "shield-rush", "slots-collect",
                                                                  "daily-objectives")),
            "start", "set property UNLOCK_StoreSubscription_DailyAwards true",
            "until menus.current == DailyRewardPopup", "reveal DailyObjectivesSticker/Button")
        self.assertEqual(status, 1)
        self.assertRegex(answers[-1]["error"], r"^DailyObjectivesSticker/Button is out of view, and its list \S*"
                                               r"EventsColumn takes no drag: it is covered by \S*DailyRewardPopup")

    def test_a_script_that_reads_the_consoles_lines_says_so(self):
        # A line of one of the console's categories, which only a debug build keeps.
        looks = ["start", 'expect logged "Mailbox data file not found"']
        debug = play(commands=["start", "expect console.exists"])[1][-1]["ok"]
        status, answers = play_script(*looks)
        self.assertEqual((status, answers[-1]["ok"]), (1, False))
        if debug:
            self.assertIn("--reads-debug-log", answers[-1]["error"])
        status, answers = play_script("# options: --reads-debug-log", *looks)
        self.assertEqual((status, answers[-1]["ok"]), (0, True) if debug else (1, False))

    def test_an_unknown_option_prints_the_usage(self):
        result = subprocess.run([PLAYTEST, "--bogus"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("Usage:", result.stderr)


unittest.main()

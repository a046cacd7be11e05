#!/usr/bin/env python3
"""Checks the layer rule of docs/architecture.md on a source folder. Prints one line per breach."""

import re
import sys
from pathlib import Path

# A file may include from its own layer and from those before it.
LAYERS = ["engine", "services", "game", "app"]
# The server stands beside the game at the services' depth: it may include from the engine, the services and itself,
# and no other layer includes from it.
SERVER = "server"
SERVER_MAY_INCLUDE = {"engine", "services", SERVER}

# The back end's rules speak to the abstract store only, never to the game's SQLite file or the server's PostgreSQL.
STORE_HEADER = re.compile(r"sqlite3|libpq|postgres")

# A header of the game may include from its own folder and from those before it.
GAME_FOLDERS = """core config online account sound binding menus effects hub board matching specials slots flyins
                  levels casino cards events objectives minigames store social tutorials startup debug""".split()

PLATFORM_HEADER = re.compile(
    r"SDL|GLES|GL/|EGL/|ft2build|freetype|hb[-.]|harfbuzz|sqlite3|curl/|box2d|imgui|stb[_/]|nlohmann/|openssl/|zlib")

# These would make a run depend on something other than its seed and its clock.
FORBIDDEN_IN_GAME = {
    "a wall clock; use Time or DateTime": re.compile(
        r"\b(system_clock|steady_clock|high_resolution_clock|gettimeofday|clock_gettime|sleep_for|sleep_until)\b"
        r"|\bstd::(time|clock)\(|(?<![\w.>:])time\((nullptr|NULL|0|&\w+)\)"),
    "unseeded randomness; use Random": re.compile(r"(?<![\w.>])(s?rand|drand48)\(|\brandom_device\b"),
}

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)')
STRING_OR_COMMENT = re.compile(r'"(\\.|[^"\\])*"|//.*')


def include_breach(file, bracket, included):
    """Why `file`, a path below src/, may not include `included`; None if it may."""
    layer = file.parts[0]
    in_back_end = file.parts[:2] == ("services", "backend")
    if bracket == "<":
        if in_back_end and STORE_HEADER.match(included):
            return f"the back end's rules may not include <{included}>; they use services/backend/database.h"
        return f"the game may not include <{included}>" if layer == "game" and PLATFORM_HEADER.match(included) else None

    target = Path(included).parts
    if target[0] not in LAYERS + [SERVER]:
        return f'"{included}" must be written from src/'
    if layer == SERVER:
        return None if target[0] in SERVER_MAY_INCLUDE else f"the server may not include from {target[0]}"
    if target[0] == SERVER:
        return f"{layer} may not include from the server"
    if in_back_end and target[:2] == ("services", "local"):
        return "the back end's rules may not include from services/local"
    if LAYERS.index(target[0]) > LAYERS.index(layer):
        return f"{layer} may not include from {target[0]}"
    if layer == "game" and target[:2] == ("services", "local"):
        return "the game may not include from services/local"
    if layer == target[0] == "game" and file.suffix == ".h" and target[1] in GAME_FOLDERS:
        if GAME_FOLDERS.index(target[1]) > GAME_FOLDERS.index(file.parts[1]):
            return f"a header of game/{file.parts[1]} may not include from game/{target[1]}; forward-declare instead"
    return None


def breaches(root, file):
    """Yields (line number, reason)."""
    in_game = file.parts[0] == "game"
    if file.parts[0] not in LAYERS + [SERVER] or (in_game and file.parts[1] not in GAME_FOLDERS):
        yield 1, "this folder has no place in the layer order"
        return
    for number, line in enumerate((root / file).read_text(encoding="utf-8").splitlines(), 1):
        if include := INCLUDE.match(line):
            if reason := include_breach(file, *include.groups()):
                yield number, reason
        elif in_game:
            code = STRING_OR_COMMENT.sub("", line)
            for what, pattern in FORBIDDEN_IN_GAME.items():
                if pattern.search(code):
                    yield number, f"the game may not use {what}"


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    files = sorted(path.relative_to(root) for path in root.rglob("*") if path.suffix in (".h", ".cpp"))
    found = [f"{root / file}:{number}: {reason}" for file in files for number, reason in breaches(root, file)]
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

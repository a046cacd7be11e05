"""The layer check reports each kind of breach, and lets their harmless neighbours pass."""

import subprocess
import sys
import tempfile
from pathlib import Path

CASES = [  # file, line, allowed
    ("engine/base/a.cpp", '#include "game/core/b.h"', False),
    ("game/core/a.cpp", '#include "services/local/install.h"', False),
    ("game/core/a.cpp", '#include "services/cloud/ads.h"', True),
    ("game/core/a.cpp", "#include <SDL.h>", False),
    ("game/core/a.h", '#include "game/board/b.h"', False),
    ("game/core/a.cpp", '#include "game/board/b.h"', True),
    ("game/board/a.h", '#include "game/core/b.h"', True),
    ("game/misc/a.h", "", False),
    ("game/core/a.cpp", "int roll = std::rand();", False),
    ("game/core/a.cpp", "auto now = std::chrono::system_clock::now();", False),
    ("game/core/a.cpp", 'Operand("rand()"); // time(nullptr)', True),
    ("server/postgres/a.cpp", '#include "services/backend/database.h"', True),
    ("server/postgres/a.cpp", '#include "engine/base/log.h"', True),
    ("server/a.cpp", '#include "game/core/b.h"', False),
    ("server/a.cpp", '#include "app/b.h"', False),
    ("services/local/a.cpp", '#include "server/postgres/b.h"', False),
    ("app/a.cpp", '#include "server/b.h"', False),
    ("services/backend/a.cpp", '#include "services/local/storage/sqlite_database.h"', False),
    ("services/backend/a.cpp", "#include <sqlite3.h>", False),
    ("services/local/a.cpp", '#include "services/backend/database.h"', True),
]

for file, line, allowed in CASES:
    with tempfile.TemporaryDirectory() as root:
        path = Path(root, file)
        path.parent.mkdir(parents=True)
        path.write_text(line + "\n")
        result = subprocess.run([sys.executable, sys.argv[1], root], capture_output=True, text=True)
        assert (result.returncode == 0) == allowed and not result.stderr, (file, line, result)

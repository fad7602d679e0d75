#!/usr/bin/env python3
"""A stand-in game for checking the soak itself: it answers like the game's automation mode but commits its
preference writes only every 64 writes, so a kill loses writes it has already acknowledged."""
import sqlite3
import sys

folder = sys.argv[sys.argv.index("--data-dir") + 1]
db = sqlite3.connect(folder + "/prefs.sqlite", isolation_level="DEFERRED")
db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
db.commit()
kinds = {"int": (0, int), "float": (1, float), "string": (2, str)}
pending = 0
for line in sys.stdin:
    words = line.rstrip("\n").split(" ", 4)
    if words[:2] == ["pref", "set"] and len(words) == 5:
        kind, convert = kinds[words[2]]
        db.execute("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", (words[3], kind, convert(words[4])))
        pending += 1
        if pending == 64:
            db.commit()
            pending = 0
    print('{"ok":true,"value":null}', flush=True)

#!/usr/bin/env python3
"""Checks that two trees of level files differ only in their hues: every level file's bytes, with its
"h" list taken out, are the same in both, and so is every other file. Exit 1 on the first difference.
  tools/palettes/same-but-hues.py OLD_DATA_DIR NEW_DATA_DIR"""
import json
import pathlib
import sys


def without_hues(path):
    record = json.loads(path.read_text(encoding="utf-8"))
    record.pop("h", None)
    return json.dumps(record, sort_keys=True)


def outside_hues(text):
    """The text with the "h" list cut out (the list ends at its matching bracket)."""
    start = text.find('"h":[')
    if start < 0:
        return text
    depth, end = 0, start + 4
    for end in range(start + 4, len(text)):
        depth += {"[": 1, "]": -1}.get(text[end], 0)
        if depth == 0:
            break
    return text[:start] + text[end + 1:]


def main(old, new):
    old, new = pathlib.Path(old), pathlib.Path(new)
    names = sorted({p.relative_to(old) for p in old.rglob("*") if p.is_file()} |
                   {p.relative_to(new) for p in new.rglob("*") if p.is_file()})
    changed = 0
    for name in names:
        a, b = old / name, new / name
        if not a.is_file() or not b.is_file():
            print(f"{name}: only on one side")
            return 1
        if name.name.startswith("level-"):
            if without_hues(a) != without_hues(b):
                print(f"{name}: differs beyond its hues")
                return 1
            # The rest of the text must also be byte for byte what it was.
            old_text, new_text = a.read_text(encoding="utf-8"), b.read_text(encoding="utf-8")
            if outside_hues(old_text) != outside_hues(new_text):
                print(f"{name}: its bytes differ beyond its hues")
                return 1
            changed += old_text != new_text
        elif a.read_bytes() != b.read_bytes():
            print(f"{name}: differs")
            return 1
    print(f"{len(names)} files: only hues differ ({changed} level files with new hues)")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))

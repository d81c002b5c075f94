#!/usr/bin/python3
# Cuts the CJK faces down to what the game writes with them, for the browser, where each one is
# a download before the first frame: every character of the game's texts (all languages, so a
# chapter name or a caption in any of them is whole), with ASCII, Latin-1, punctuation, the kana
# and the full-width forms besides. Each face is checked afterwards: a character the game writes
# that the cut face lacks fails the build. A face whose source and texts are unchanged is kept.
#   tools/web/cjkfaces.py OUT_DIR TEXT.json... -- FACE.otf...
# (Debian's Python, for Debian's fonttools, whatever python3 comes first on PATH.)
import hashlib
import json
import os
import subprocess
import sys

from fontTools.ttLib import TTFont

RANGES = "U+0020-007E,U+00A0-00FF,U+2000-206F,U+3000-30FF,U+FF00-FFEF"
VERSION = "1"  # part of each face's key: a change here cuts every face again


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


def wanted_characters(texts):
    found = set()
    for path in texts:
        with open(path, encoding="utf-8") as file:
            for text in strings(json.load(file)):
                found.update(ch for ch in text if ord(ch) >= 0x20 and not 0xD800 <= ord(ch) < 0xE000)
    return "".join(sorted(found))


def cut(face, out_dir, characters):
    name = os.path.basename(face)
    out = os.path.join(out_dir, name)
    stat = os.stat(face)
    key = hashlib.sha256(f"{VERSION}|{RANGES}|{stat.st_size}|{stat.st_mtime_ns}|{characters}".encode()).hexdigest()
    stamp = out + ".key"
    if os.path.exists(out) and os.path.exists(stamp) and open(stamp).read() == key:
        return out
    text_file = out + ".text"
    with open(text_file, "w", encoding="utf-8") as file:
        file.write(characters)
    subprocess.run(["pyftsubset", face, f"--text-file={text_file}", f"--unicodes={RANGES}",
                    "--layout-features=*", "--name-IDs=*", "--name-languages=*", "--notdef-outline",
                    f"--output-file={out}.part"], check=True)
    font = TTFont(f"{out}.part")
    mapped = font.getBestCmap()
    # Only what the face had to begin with can be asked of its cut.
    source = TTFont(face, lazy=True).getBestCmap()
    missing = [ch for ch in characters if ord(ch) in source and ord(ch) not in mapped]
    if missing:
        sys.exit(f"cjkfaces: {name} lost {len(missing)} characters the game writes: {''.join(missing[:20])}")
    os.replace(f"{out}.part", out)
    os.remove(text_file)
    with open(stamp, "w") as file:
        file.write(key)
    return out


def main(argv):
    if "--" not in argv or len(argv) < 4:
        sys.exit("usage: cjkfaces.py OUT_DIR TEXT.json... -- FACE.otf...")
    split = argv.index("--")
    out_dir, texts, faces = argv[1], argv[2:split], argv[split + 1:]
    os.makedirs(out_dir, exist_ok=True)
    characters = wanted_characters(texts)
    for face in faces:
        print(cut(face, out_dir, characters))


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/python3
# Writes a WOFF2 face out as the plain font file it packs. A WOFF2 face is unpacked (Brotli, then
# its glyphs untransformed) every time the game opens it, the first scene's captions included;
# the plain file opens at once. The outlines, hints and metrics are the packed ones, unchanged.
# The file is written beside the output and renamed, so an interrupted build leaves no half face.
#   tools/fonts/woff2_unpack.py FACE.woff2 OUT.ttf
# (Debian's Python, for Debian's fonttools with its Brotli module.)
import os
import sys

from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: woff2_unpack.py FACE.woff2 OUT.ttf")
    source, output = sys.argv[1], sys.argv[2]
    # Bounding boxes and the modification time as stored: the same face, byte for byte at every build.
    face = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
    if face.flavor != "woff2":
        sys.exit(f"{source} is not a WOFF2 face")
    face.flavor = None
    partial = output + ".part"
    face.save(partial)
    os.replace(partial, output)


if __name__ == "__main__":
    main()

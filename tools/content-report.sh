#!/usr/bin/env bash
# Prints the palette figures of the shipped levels per chapter and draws their contact sheets, as
# seen normally and with deuteranopia, protanopia and tritanopia.
#   tools/content-report.sh BUILD_DIR
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:?usage: tools/content-report.sh BUILD_DIR}" && pwd)"
OUT="$BUILD/content-report"
mkdir -p "$OUT"
args=(--design "$ROOT/content/palettes/design.json" --paths "$ROOT/data/paths.json" --levels "$ROOT")

"$BUILD/palettes" "${args[@]}" --sheet "$OUT/palettes.png"
for vision in deuteranopia protanopia tritanopia; do
  "$BUILD/palettes" "${args[@]}" --sheet "$OUT/palettes-$vision.png" --vision "$vision" > /dev/null
done
echo "content report: contact sheets in $OUT"

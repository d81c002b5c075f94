#!/usr/bin/env bash
# Prints the palette figures of the shipped levels per chapter, the whole game's goals (levels apart
# across chapters, hue families, hue travel) and the daily levels' (apart within a year and from the
# shipped levels, time to make one), each with its worst five, and draws the contact sheets of all
# palettes, as seen normally and with deuteranopia, protanopia and tritanopia. Exits 1 when a goal
# fails. With COMPARE=DIR (a checkout's root) it also draws DIR's palettes beside these.
#   tools/content-report.sh BUILD_DIR
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:?usage: tools/content-report.sh BUILD_DIR}" && pwd)"
OUT="$BUILD/content-report"
mkdir -p "$OUT"
args=(--design "$ROOT/content/palettes/design.json" --paths "$ROOT/data/paths.json" --levels "$ROOT")

status=0
"$BUILD/palettes" "${args[@]}" --sheet "$OUT/palettes.png" || status=$?
for vision in deuteranopia protanopia tritanopia; do
  "$BUILD/palettes" "${args[@]}" --sheet "$OUT/palettes-$vision.png" --vision "$vision" > /dev/null || true
done
if [ -n "${COMPARE:-}" ]; then
  "$BUILD/palettes" "${args[@]}" --beside "$COMPARE" --sheet "$OUT/palettes-beside.png" > /dev/null || true
  echo "content report: $COMPARE's palettes on the left of these in $OUT/palettes-beside.png"
fi
echo "content report: contact sheets in $OUT"
[ "$status" -eq 0 ] || echo "content report: a goal fails" >&2
exit "$status"

#!/usr/bin/env bash
# Regenerates the shipped levels: palettes first (and the daily levels' palettes, apart from them),
# then the level editor, then the checks, then the copy into data/. To give the levels new hues and
# keep their moves, use tools/content-palettes.sh instead. Everything follows from the seed in content/levels/seed (or TESSIVA_LEVEL_SEED):
# the first seed from there on whose level 1 of chapters 1 and 2 suits the first-play tutorial.
#   tools/content-levels.sh BUILD_DIR
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:?usage: tools/content-levels.sh BUILD_DIR}" && pwd)"
WORK="$BUILD/content-levels"
DOCS="$WORK/documents"
DESIGN="$ROOT/content/palettes/design.json"
INDICATORS="$ROOT/content/art/INDICATORS.txt"
SEED="${TESSIVA_LEVEL_SEED:-$(tr -d '[:space:]' < "$ROOT/content/levels/seed")}"
[[ "$SEED" =~ ^[0-9]+$ ]] || { echo "content levels: the seed must be a whole number" >&2; exit 2; }

indicator_args=()
[ -f "$INDICATORS" ] && indicator_args=(--indicators "$INDICATORS")

# The game's own editor when this build has it (pictures at half the default device size, which
# keeps them legible and the run short); otherwise the same pass run by the level tool.
run_editor() {
  if "$BUILD/tessiva3" --help 2>&1 | grep -q -- '--editor'; then
    "$BUILD/tessiva3" --headless --simulator --editor --pixels 375x667 --documents "$DOCS" --seed "$1"
  else
    "$BUILD/levelgen" generate --resources "$ROOT" --documents "$DOCS" --seed "$1"
  fi
}

for attempt in 1 2 3 4 5 6 7 8 9 10; do
  SEED="$("$BUILD/levelgen" tutorial-seed --resources "$ROOT" --from "$SEED")"
  echo "content levels: seed $SEED (attempt $attempt)"
  rm -rf "$DOCS" && mkdir -p "$DOCS"
  "$BUILD/palettes" --design "$DESIGN" --paths "$ROOT/data/paths.json" --seed "$SEED" --out "$DOCS" \
    "${indicator_args[@]}" --daily "$WORK/daily.json"
  start=$(date +%s%N)
  run_editor "$SEED" 2> "$WORK/editor.log"
  echo "content levels: editor took $(( ($(date +%s%N) - start) / 1000000 )) ms"
  if "$BUILD/levelgen" check --resources "$ROOT" --levels "$DOCS" --design "$DESIGN" "${indicator_args[@]}" \
      > "$WORK/check.log"; then
    tail -1 "$WORK/check.log"
    "$BUILD/levelgen" ship --documents "$DOCS" --data "$ROOT/data" --series "$ROOT/content/levels/series.json"
    cp "$WORK/daily.json" "$ROOT/content/palettes/daily.json"
    "$BUILD/palettes" --design "$DESIGN" --paths "$ROOT/data/paths.json" --levels "$ROOT" \
      --sheet "$WORK/palettes.png"
    "$BUILD/palettes" --design "$DESIGN" --paths "$ROOT/data/paths.json" --levels "$ROOT" \
      --sheet "$WORK/palettes-deuteranopia.png" --vision deuteranopia > /dev/null
    echo "content levels: contact sheets $WORK/palettes.png and palettes-deuteranopia.png," \
      "pictures under $DOCS/data/levels/images"
    exit 0
  fi
  cat "$WORK/check.log" >&2
  SEED=$((SEED + 1))
done
echo "content levels: no seed gave levels that pass the checks" >&2
exit 1

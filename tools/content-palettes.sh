#!/usr/bin/env bash
# Gives the shipped levels new hues and the daily levels their palettes, from the level seed, without
# touching anything else in the level files: the moves, ids and difficulty plan stay byte for byte,
# so no player's progress changes meaning (checked against the files as they were).
#   tools/content-palettes.sh BUILD_DIR
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:?usage: tools/content-palettes.sh BUILD_DIR}" && pwd)"
WORK="$BUILD/content-palettes"
DESIGN="$ROOT/content/palettes/design.json"
INDICATORS="$ROOT/content/art/INDICATORS.txt"
SEED="${TESSIVA_LEVEL_SEED:-$(tr -d '[:space:]' < "$ROOT/content/levels/seed")}"
[[ "$SEED" =~ ^[0-9]+$ ]] || { echo "content palettes: the seed must be a whole number" >&2; exit 2; }
SEED="$("$BUILD/levelgen" tutorial-seed --resources "$ROOT" --from "$SEED")"
echo "content palettes: seed $SEED"

# The new hues go into a copy first; data/ changes only once the copy passes every check.
rm -rf "$WORK" && mkdir -p "$WORK/new"
cp -r "$ROOT/data" "$WORK/old"
cp -r "$ROOT/data" "$WORK/new/data"
"$BUILD/palettes" --design "$DESIGN" --paths "$ROOT/data/paths.json" --seed "$SEED" --rehue "$WORK/new" \
  --indicators "$INDICATORS" --daily "$WORK/daily.json"
python3 "$ROOT/tools/palettes/same-but-hues.py" "$WORK/old" "$WORK/new/data"
"$BUILD/levelgen" check --resources "$ROOT" --levels "$WORK/new" --design "$DESIGN" --indicators "$INDICATORS" \
  > "$WORK/check.log" || { cat "$WORK/check.log" >&2; exit 1; }
tail -1 "$WORK/check.log"
cp -r "$WORK/new/data/levels/." "$ROOT/data/levels/"
cp "$WORK/daily.json" "$ROOT/content/palettes/daily.json"
echo "content palettes: new hues in data/levels and content/palettes/daily.json; ./tessiva content report" \
  "prints their figures"

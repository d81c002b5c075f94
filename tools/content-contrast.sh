#!/usr/bin/env bash
# Measures every fixed mark on every kind of screen over every colour it stands on, in every
# language (the home menu over each showcase in and out of season with its sections, the selector
# on each chapter, each level's board as played and solved with its paused and completion pages, a
# week of daily levels' boards and pages), through the headless game, at 750x1334 and (English and
# Japanese) 1125x2436 and 1536x2048. Writes the table to BUILD/content-contrast/contrast.md and the
# worst marks' sheet to worst.png there; exits 1 when any mark is under 3:1 or a page or section
# meant to be measured did not open.
#   tools/content-contrast.sh BUILD_DIR
set -euo pipefail

BUILD="$(cd "${1:?usage: tools/content-contrast.sh BUILD_DIR}" && pwd)"
OUT="$BUILD/content-contrast"
status=0
TESSIVA_CONTRAST_REPORT="$OUT" "$BUILD/tessiva_tests" --gtest_filter='ContrastReport.*' --gtest_brief=1 \
  > "$OUT.log" 2>&1 || status=$?
[ -f "$OUT/contrast.md" ] && cat "$OUT/contrast.md"
echo "content contrast: table and worst-case sheet in $OUT (log: $OUT.log)"
[ "$status" -eq 0 ] || echo "content contrast: marks under 3:1, or a screen could not be measured" >&2
exit "$status"

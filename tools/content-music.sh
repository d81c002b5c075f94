#!/usr/bin/env bash
# Renders the whole soundtrack again from content/music/ on every core, then prints the soundtrack
# report: each track's chapter, lead, length, peak, RMS, brightness and build-up, and how far apart
# the chapters sound (the README's table), with the goals; exits 1 when one is missed.
# Usage: tools/content-music.sh BUILD_DIR
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:?usage: content-music.sh BUILD_DIR}" && pwd)"
AUDIO="$BUILD/res/audio"
SYNTH="$BUILD/synth"
[ -x "$SYNTH" ] || { echo "content-music: $SYNTH is missing; build first" >&2; exit 1; }

start=$(date +%s.%N)
"$SYNTH" render --jobs "$(nproc)" --out "$AUDIO/music" "$ROOT"/content/music/*.json
"$SYNTH" render --jobs 1 --out "$AUDIO/effects" "$ROOT/content/music/effects/tap.json"
mkdir -p "$AUDIO/data"
cp "$ROOT"/content/music/data/*.json "$AUDIO/data/"
end=$(date +%s.%N)
status=0
"$SYNTH" report --chapters "$ROOT/data/paths.json" --audio "$AUDIO/music" --markdown "$ROOT"/content/music/*.json ||
  status=$?
awk -v s="$start" -v e="$end" -v n="$(ls "$ROOT"/content/music/*.json | wc -l)" -v c="$(nproc)" \
  'BEGIN { printf "rendered %d tracks on %d cores in %.1f s\n", n, c, e - s }'
# A soundtrack that misses a goal fails the command, after the whole report has been printed.
exit "$status"

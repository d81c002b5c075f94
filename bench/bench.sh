#!/usr/bin/env bash
# Whole-process benchmarks of the game, run by `./tessiva bench idle|launch|memory`:
#   idle     CPU of a still level (and, for reference, an animating one) in a real window (under
#            Xvfb) over 20 s, as % of one core
#   launch   headless start to exit against a trivial offscreen SDL program, and the first frame
#            in a window against a trivial SDL window, timed in turn A B A B
#   memory   peak resident memory of a 7 x 7 level played headless for 60 s of virtual time, and
#            after 5 and after 30 level entries through the restart scene (no growth expected)
# Usage: bench/bench.sh BUILD_DIR COMMAND
set -euo pipefail

BUILD="$1"
COMMAND="$2"
GAME="$BUILD/tessiva3"
PROGRAMS="$BUILD/bench"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tessiva3-bench-XXXXXX")"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The shipped 7 x 7 level the benchmarks play, opened at once through the development switches.
# The documents below name no chapter, which counts as the holiday one; the snow is hidden so that
# the level is measured alone.
LEVEL=(--simulator --switch DEBUG --switch DEBUG_PLAY_LEVEL --switch DEBUG_PATH=5 --switch DEBUG_LEVEL=23
  --switch DEBUG_HIDE_EFFECTS)
# A level on which nothing moves once it is revealed.
STILL_LEVEL=(--simulator --switch DEBUG --switch DEBUG_PLAY_LEVEL --switch DEBUG_PATH=1 --switch DEBUG_LEVEL=10
  --switch DEBUG_HIDE_EFFECTS)
IDLE_SECONDS=20
SETTLE_SECONDS=6  # the slide, the reveal and the opening of the slices are over by then

# A documents folder of a player past the intro and the tutorial.
documents() {
  local folder="$WORK/$1"
  mkdir -p "$folder"
  echo '{"initialized":true,"onboarded":true,"introShown":true,"hintInstructionsShown":true}' >"$folder/settings.json"
  echo "$folder"
}

# A private X server on a free display number; DISPLAY points at it.
start_xvfb() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is missing: install it with 'apt-get install xvfb' (./tessiva bench installs it)" >&2
    exit 1
  fi
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    # -br: a black root, so a window that has drawn nothing yet reads as black.
    Xvfb ":$n" -screen 0 1080x1600x24 -br -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    XVFB_PID=""
  done
  echo "cannot start Xvfb (see $WORK/xvfb.log)" >&2
  exit 1
}

# utime + stime of a process, in clock ticks (fields 14 and 15 of /proc/PID/stat, after the name).
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$1/stat")"
  set -- ${stat##*) }
  echo $(("${12}" + "${13}"))
}

# CPU of one level in a window over IDLE_SECONDS once it has settled; $1 names it, the rest opens it.
level_cpu() {
  local name="$1" docs pid before after ticks
  shift
  docs="$(documents "idle-$name")"
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" TESSIVA_FRAME_PACING=1 "$GAME" --documents "$docs" "$@" \
    >"$WORK/game-$name.log" 2>&1 &
  pid=$!
  sleep "$SETTLE_SECONDS"
  kill -0 "$pid" 2>/dev/null || { echo "the game ended early:" >&2; cat "$WORK/game-$name.log" >&2; exit 1; }
  before="$(cpu_ticks "$pid")"
  sleep "$IDLE_SECONDS"
  after="$(cpu_ticks "$pid")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  ticks="$(getconf CLK_TCK)"
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$IDLE_SECONDS" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

idle() {
  start_xvfb
  # Level 1-10 has neither hue drift nor turning dots: once revealed nothing on it moves.
  echo "still level 1-10 in a window: $(level_cpu still "${STILL_LEVEL[@]}") % of a core over $IDLE_SECONDS s (goal: at most 3 %)"
  # Level 5-23 animates every frame; its figure shows what a moving level costs.
  echo "animating level 5-23 in a window: $(level_cpu animating "${LEVEL[@]}") % of a core over $IDLE_SECONDS s (for reference)"
  # Its frame pacing over the whole run: a level that moves must keep 60 frames a second.
  echo "animating level 5-23, $(grep -h '^frames ' "$WORK/game-animating.log" || echo 'no pacing line')"
}

launch() {
  local docs
  docs="$(documents launch)"
  : >"$WORK/empty.script"
  echo "headless launch, start to exit: A = the game (tessiva3 --headless, empty script), B = a trivial offscreen SDL program"
  "$PROGRAMS/bench_launch_timer" --runs 21 \
    --a "$GAME" --headless --script "$WORK/empty.script" --documents "$docs" \
    --b "$PROGRAMS/bench_plain_offscreen"
  echo "(goal: A/B at most 1.5)"
  echo
  start_xvfb
  echo "first frame in a window: A = the game, B = a trivial SDL window"
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$PROGRAMS/bench_launch_timer" --runs 11 \
    --first-frame "Tessiva 3" "plain window" \
    --a "$GAME" --documents "$docs" \
    --b "$PROGRAMS/bench_plain_window" "plain window"
  echo "(goal: A/B at most 1.4)"
}

# A script entering $1 levels one after another through the restart scene; levels 21 to 25 of
# chapter 5 in turn, so 5 entries already see every level that 30 do.
entries_script() {
  local entry
  for entry in $(seq 0 $(($1 - 1))); do
    printf 'open-level 5 %d\nwait 1000\nexpect-scene level\n' $((21 + entry % 5))
  done
}

peak_kib() { # the peak resident memory of a headless run of the script $1, in KiB
  "$PROGRAMS/bench_peak_memory" "$GAME" --headless --script "$1" --documents "$(documents "memory-$2")" "${LEVEL[@]}" |
    awk '$4 != 0 { print "exit " $4 > "/dev/stderr"; exit 1 } { print $2 }'
}

memory() {
  local five thirty
  printf 'wait 60000\nexpect-scene level\n' >"$WORK/minute.script"
  echo "level 5-23 played headless for 60 s of virtual time (goal: about 19 MiB, unchanged or lower):"
  peak_kib "$WORK/minute.script" minute | awk '{ printf "peak resident memory %.1f MiB (%s KiB)\n", $1 / 1024, $1 }'
  entries_script 5 >"$WORK/five.script"
  entries_script 30 >"$WORK/thirty.script"
  five="$(peak_kib "$WORK/five.script" five)"
  thirty="$(peak_kib "$WORK/thirty.script" thirty)"
  echo "level entries through the restart scene (goal: no growth from 5 to 30):"
  awk -v a="$five" -v b="$thirty" 'BEGIN { printf "peak after 5 entries %.1f MiB, after 30 entries %.1f MiB, growth %+d KiB\n", a / 1024, b / 1024, b - a }'
}

case "$COMMAND" in
  idle) idle ;;
  launch) launch ;;
  memory) memory ;;
  *) echo "usage: $0 BUILD_DIR idle|launch|memory" >&2; exit 2 ;;
esac

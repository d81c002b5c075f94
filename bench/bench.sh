#!/usr/bin/env bash
# Whole-process benchmarks of the game, run by `./tessiva bench idle|launch|memory`:
#   idle     CPU of each still screen (home menu, chapter selector, level, paused page, completion
#            page, tutorial step) in a real window (under Xvfb) over 20 s, as % of one core, twice:
#            with the cues held and the snow hidden, and in season as a player launches the game
#            (snow falling, cues running); the home menu out of season with its cues running; and,
#            for reference, an animating level. The screens are reached by clicks (xdotool)
#   launch   headless start to exit against a trivial offscreen SDL program, and the first frame
#            in a window against a trivial SDL window, timed in turn A B A B; then a returning
#            launch in a window timed to the home menu's first frame, with the blank before it
#   memory   peak resident memory of a 7 x 7 level played headless for 60 s of virtual time, of a
#            whole chapter (30 levels solved by a script in one run), after 10, 100 and 1000 level
#            entries and exits, and the heap over the 1000 (heaptrack) by tenths (no growth expected)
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
# A development run that opens no level itself: scripts open them (open-level).
SIMULATOR=(--simulator --switch DEBUG_HIDE_EFFECTS)
# A level on which nothing moves once it is revealed.
STILL_LEVEL=(--simulator --switch DEBUG --switch DEBUG_PLAY_LEVEL --switch DEBUG_PATH=1 --switch DEBUG_LEVEL=10
  --switch DEBUG_HIDE_EFFECTS)
# The home screens, with the music's cues held (otherwise the showcase changes on every palette cue)
# and the snow hidden, as on the levels.
HOME=(--simulator --switch DEBUG_HOLD_CUES --switch DEBUG_HIDE_EFFECTS)
# In season, as a player launches the game: the holiday chapter (these documents name none) with
# its snow falling and the music's cues running.
SEASON=(--date 2026-12-01)
# Out of season, on a chapter of its own, with a track whose cues change the showcase and pulse
# the play control every few seconds (launch seed 1).
OUT_OF_SEASON_CUES=(--date 2027-03-01 --seed 1)
IDLE_SECONDS=20
SETTLE_SECONDS=6  # the slide, the reveal and the opening of the slices are over by then
HOME_SETTLE_SECONDS=9  # the splash (2 s) and the home menu's entrance
HOME_RUNS=5            # returning launches timed to the home menu
# The window is 750 x 1334 pixels; its content area, 320 x 568 units, is scaled from the top-left.
CONTENT_SCALE=2.34375

# A documents folder of a player past the intro and the tutorial ($2 = false: before the tutorial;
# $3: the chapter last played, none by default).
documents() {
  local folder="$WORK/$1" chapter=""
  [ -n "${3:-}" ] && chapter=",\"lastPathUsed\":$3"
  mkdir -p "$folder"
  echo "{\"initialized\":true,\"onboarded\":${2:-true},\"introShown\":true,\"holidayInitiated\":true,\"hintInstructionsShown\":true$chapter}" \
    >"$folder/settings.json"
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

# Starts the game in a window on documents $2 (a folder name) with the options after it, logging to
# game-$1.log and its analytics events to events-$1.jsonl; sets GAME_PID and GAME_DOCS.
# $2 may name the chapter too, as ONBOARDED:CHAPTER.
start_window_game() {
  local name="$1"
  GAME_DOCS="$(documents "idle-$name" "${2%%:*}" "$(echo "$2" | awk -F: '{ print $2 }')")"
  shift 2
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" TESSIVA_FRAME_PACING=1 "$GAME" --documents "$GAME_DOCS" \
    --events "$WORK/events-$name.jsonl" "$@" >"$WORK/game-$name.log" 2>&1 &
  GAME_PID=$!
}

# Presses and releases at a content point of the game's window.
click() {
  local window x y
  window="$(xdotool search --sync --name '^Tessiva 3$' | head -n 1)"
  x="$(awk -v v="$1" -v s="$CONTENT_SCALE" 'BEGIN { printf "%d", v * s }')"
  y="$(awk -v v="$2" -v s="$CONTENT_SCALE" 'BEGIN { printf "%d", v * s }')"
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

# Fails the run, with the game's log, when the game has ended or $1 does not hold.
expect_on_screen() {
  local name="$1" what="$2"
  shift 2
  kill -0 "$GAME_PID" 2>/dev/null || { echo "the game ended early:" >&2; cat "$WORK/game-$name.log" >&2; exit 1; }
  "$@" || { echo "$name: $what did not show" >&2; kill "$GAME_PID"; exit 1; }
}

# CPU of the running game over IDLE_SECONDS, as % of a core, into CPU_FIGURE; then the game is
# closed (and has written its frame pacing).
idle_cpu() {
  local before after ticks
  before="$(cpu_ticks "$GAME_PID")"
  sleep "$IDLE_SECONDS"
  after="$(cpu_ticks "$GAME_PID")"
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  ticks="$(getconf CLK_TCK)"
  CPU_FIGURE="$(awk -v t=$((after - before)) -v hz="$ticks" -v s="$IDLE_SECONDS" 'BEGIN { printf "%.1f", 100 * t / hz / s }')"
}

has_event() { grep -q "\"$2\"" "$WORK/events-$1.jsonl" 2>/dev/null; }
has_setting() { grep -q "\"$1\"" "$GAME_DOCS/settings.json"; }

# One screen's line: $1 labels it, $2 names the run, $3 says whether the player is onboarded, $4 is
# how the screen is reached, the rest opens the game.
report() {
  local label="$1" name="$2" onboarded="$3" reach="$4"
  shift 4
  start_window_game "$name" "$onboarded" "$@"
  "$reach" "$name"
  idle_cpu
  echo "  $label: $CPU_FIGURE %"
}

reach_level() { sleep "$SETTLE_SECONDS"; expect_on_screen "$1" "the level" has_event "$1" "Scene:level"; }
reach_home() { sleep "$HOME_SETTLE_SECONDS"; expect_on_screen "$1" "the home menu" has_event "$1" "Scene:home"; }
# The play control sits on row 4 of the showcase's five rows of 64 units.
reach_selector() {
  reach_home "$1"
  click 161 349
  sleep 4
  expect_on_screen "$1" "the chapter selector" has_setting lastPathUsed
}
# The pause control is in the middle of the header band.
reach_paused() {
  reach_level "$1"
  click 160 27
  sleep 4
  expect_on_screen "$1" "the paused page" has_event "$1" "Level:Pause"
}
# The level plays itself (DEMO) to its completion page.
reach_complete() {
  local waited
  for waited in $(seq 40); do
    has_event "$1" "Level:Complete" && break
    sleep 1
  done
  sleep 4
  expect_on_screen "$1" "the completion page" has_event "$1" "Level:Complete"
}
# "Show me how to play", at 40 % of the height, leads to the tutorial's first step.
reach_tutorial() {
  reach_level "$1"
  click 160 227
  sleep 4
}

level_run() { # the options that open level $1-$2 at once, the snow hidden
  echo --simulator --switch DEBUG --switch DEBUG_PLAY_LEVEL --switch "DEBUG_PATH=$1" --switch "DEBUG_LEVEL=$2" \
    --switch DEBUG_HIDE_EFFECTS
}
season_level_run() { # the same in season, the snow falling (chapter 1 is the holiday one)
  echo --simulator --switch DEBUG --switch DEBUG_PLAY_LEVEL --switch "DEBUG_PATH=$1" --switch "DEBUG_LEVEL=$2" \
    "${SEASON[@]}"
}

idle() {
  command -v xdotool >/dev/null 2>&1 ||
    { echo "xdotool is missing: install it with 'apt-get install xdotool' (./tessiva bench installs it)" >&2; exit 1; }
  start_xvfb
  echo "still screens in a window, % of a core over $IDLE_SECONDS s once settled (goal: at most 3 % each):"
  report "home menu (cues held)" home true reach_home "${HOME[@]}"
  report "chapter selector (cues held)" selector true reach_selector "${HOME[@]}"
  # Level 1-10 has neither hue drift nor turning dots: once revealed nothing on it moves.
  report "level 1-10" still true reach_level "${STILL_LEVEL[@]}"
  # The page shows the level's palette, drifting with it where the level drifts: so level 1-10.
  report "paused page of level 1-10" paused true reach_paused "${STILL_LEVEL[@]}"
  # shellcheck disable=SC2046
  report "completion page of level 1-2" complete true reach_complete $(level_run 1 2) --switch DEMO
  # shellcheck disable=SC2046
  report "tutorial step 1 on level 1-1" tutorial false reach_tutorial $(level_run 1 1)
  echo "the same screens in season, as a player launches the game: snow falling, cues running (goal: at most 20 % each):"
  report "home menu (snow, cues)" season-home true reach_home "${SEASON[@]}"
  report "chapter selector (snow, cues)" season-selector true reach_selector "${SEASON[@]}"
  # shellcheck disable=SC2046
  report "level 1-10 (snow)" season-still true reach_level $(season_level_run 1 10)
  # shellcheck disable=SC2046
  report "paused page of level 1-10 (snow)" season-paused true reach_paused $(season_level_run 1 10)
  # shellcheck disable=SC2046
  report "completion page of level 1-2 (snow)" season-complete true reach_complete $(season_level_run 1 2) \
    --switch DEMO
  # shellcheck disable=SC2046
  report "tutorial step 1 on level 1-1 (snow)" season-tutorial false reach_tutorial $(season_level_run 1 1)
  echo "out of season, chapter 2, a track with cues (goal: at most 20 %):"
  report "home menu (cues running)" cues-home true:2 reach_home "${OUT_OF_SEASON_CUES[@]}"
  # Level 5-23 animates every frame; its figure shows what a moving level costs.
  report "animating level 5-23 (for reference)" animating true reach_level "${LEVEL[@]}"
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
  echo
  home_timeline "$docs"
}

# A returning launch in a window, to the home menu: the game marks each scene's first frame on the
# screen (TESSIVA_FIRST_FRAME_MARK=1), with the last frame the scene before it showed in, in ms
# from the process's start. The timeline: the splash fades in over 1 s and stays 1 s, then fades
# out over 0.75 s as the home menu fades in over the next 0.75 s, so the home menu's first frame
# comes about 2.75 s after the first frame, with about a frame of blank between the two.
home_timeline() {
  local docs="$1" run log first splash home blank
  local -a homes=() blanks=()
  echo "returning launch in a window to the home menu's first frame, $HOME_RUNS runs (goal: about 2.75 s after the first frame, no blank beyond a frame or two):"
  for run in $(seq "$HOME_RUNS"); do
    log="$WORK/timeline-$run.log"
    SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" TESSIVA_FIRST_FRAME_MARK=1 "$GAME" --documents "$docs" >"$log" 2>&1 &
    GAME_PID=$!
    for _ in $(seq 600); do
      grep -q '^scene home ' "$log" && break
      kill -0 "$GAME_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    grep -q '^scene home ' "$log" || { echo "run $run: the home menu did not show:" >&2; cat "$log" >&2; exit 1; }
    # "first frame F", "scene splash S", "scene home H after splash last seen L"
    read -r first splash home blank < <(awk '/^first frame / { f = $3 } /^scene splash / { s = $3 }
      /^scene home / { h = $3; l = $NF } END { printf "%.0f %.0f %.0f %.0f\n", f, s, h, h - l }' "$log")
    echo "  run $run: first frame $first ms, splash $splash ms, home menu $home ms ($((home - first)) ms after the first frame), blank before it $blank ms"
    homes+=($((home - first)))
    blanks+=("$blank")
  done
  printf '%s\n' "${homes[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "  median: home menu %d ms after the first frame", v[int((NR + 1) / 2)] }'
  printf '%s\n' "${blanks[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf ", blank before it %d ms (longest %d ms)\n", v[int((NR + 1) / 2)], v[NR] }'
}

# A script entering $1 levels (a multiple of 5) one after another and leaving each for the chapter
# selector as a player does (the pause control in the header, then the page's close control
# above it); levels 21 to 25 of chapter 5 in turn, so the first 5 entries already see every
# level. The five are written once in a repeat, so the script is as long for 1000 entries as for
# 10 and its own memory does not count against the game.
entries_script() {
  local level
  echo "repeat $(($1 / 5))"
  for level in 21 22 23 24 25; do
    printf 'open-level 5 %d\nwait 4000\nexpect-scene level\ntap 160 27\nwait 3000\ntap 160 25\nwait 4500\nexpect-scene home\n' \
      "$level"
  done
  echo "end-repeat"
}

# A player of chapter 3 (no snow; the rating prompt comes only in the first two chapters).
chapter_documents() {
  local folder="$WORK/memory-$1"
  mkdir -p "$folder"
  echo '{"initialized":true,"onboarded":true,"introShown":true,"holidayInitiated":true,"hintInstructionsShown":true,"lastPathUsed":3}' \
    >"$folder/settings.json"
  echo "$folder"
}

peak_kib() { # the peak resident memory of a headless run of the script $1 (documents $2), in KiB
  local script="$1" docs="$2"
  shift 2
  "$PROGRAMS/bench_peak_memory" "$GAME" --headless --script "$script" --documents "$docs" "$@" |
    awk '$4 != 0 { print "exit " $4 > "/dev/stderr"; exit 1 } { print $2 }'
}

# The heap over a headless run of the script $1 under heaptrack, by tenths of the run: the low and
# the high water of each tenth from the 2nd to the 9th (the 1st holds the start-up, the 10th the
# exit), the growth of the low water from the 3rd to the 9th (the start-up, slow under heaptrack,
# reaches into the 2nd), and what was left allocated at exit.
heap_tenths() {
  local script="$1" data
  command -v heaptrack >/dev/null 2>&1 ||
    { echo "heaptrack is missing: install it with 'apt-get install heaptrack'" >&2; exit 1; }
  heaptrack -o "$WORK/heap" "$GAME" --headless --script "$script" --documents "$(chapter_documents heap)" \
    "${SIMULATOR[@]}" >"$WORK/heaptrack.log" 2>&1 || { cat "$WORK/heaptrack.log" >&2; exit 1; }
  data="$(ls "$WORK/heap".*)"
  heaptrack_print -f "$data" -p 0 -a 0 -T 0 -l 0 -M "$WORK/heap.massif" --massif-detailed-freq 0 >"$WORK/heap.txt"
  awk '/^time=/ { t = substr($0, 6) } /^mem_heap_B=/ { n++; T[n] = t; H[n] = substr($0, 12) }
    END {
      for (i = 1; i <= n; i++) {
        w = int(10 * T[i] / T[n]); if (w > 9) w = 9
        if (!(w in low) || H[i] < low[w]) low[w] = H[i]
        if (H[i] > high[w]) high[w] = H[i]
      }
      printf "  heap by tenths of the run (heaptrack), low-high MB:"
      for (w = 1; w <= 8; w++) printf " %.2f-%.2f", low[w] / 1e6, high[w] / 1e6
      printf "\n  low water growth from the 3rd to the 9th tenth: %+.0f KB\n", (low[8] - low[2]) / 1e3
    }' "$WORK/heap.massif"
  awk '/^peak heap memory consumption:/ { printf "  heap peak %s", $5 }
    /^total memory leaked:/ { printf ", left allocated at exit %s\n", $4 }' "$WORK/heap.txt"
}

memory() {
  local ten hundred thousand
  printf 'wait 60000\nexpect-scene level\n' >"$WORK/minute.script"
  echo "level 5-23 played headless for 60 s of virtual time (goal: about 19 MiB, unchanged or lower):"
  peak_kib "$WORK/minute.script" "$(documents memory-minute)" "${LEVEL[@]}" |
    awk '{ printf "  peak resident memory %.1f MiB (%s KiB)\n", $1 / 1024, $1 }'

  "$PROGRAMS/bench_chapter_script" "$BUILD/res/data/levels" 3 >"$WORK/chapter.script"
  echo "chapter 3 played headless in one run, its 30 levels solved by the script (goal: at most 60 MB):"
  peak_kib "$WORK/chapter.script" "$(chapter_documents chapter)" "${SIMULATOR[@]}" |
    awk '{ printf "  peak resident memory %.1f MB (%s KiB)\n", $1 * 1024 / 1e6, $1 }'

  entries_script 10 >"$WORK/ten.script"
  entries_script 100 >"$WORK/hundred.script"
  entries_script 1000 >"$WORK/thousand.script"
  echo "level entries and exits (level, paused page, chapter selector), 10, 100 and 1000 (goal: within 256 KiB from 100 to 1000):"
  ten="$(peak_kib "$WORK/ten.script" "$(chapter_documents ten)" "${SIMULATOR[@]}")"
  hundred="$(peak_kib "$WORK/hundred.script" "$(chapter_documents hundred)" "${SIMULATOR[@]}")"
  thousand="$(peak_kib "$WORK/thousand.script" "$(chapter_documents thousand)" "${SIMULATOR[@]}")"
  awk -v a="$ten" -v b="$hundred" -v c="$thousand" 'BEGIN { printf "  peak resident memory after 10 %.1f MiB, after 100 %.1f MiB, after 1000 %.1f MiB; growth from 100 to 1000 %+d KiB\n", a / 1024, b / 1024, c / 1024, c - b }'
  heap_tenths "$WORK/thousand.script"
}

case "$COMMAND" in
  idle) idle ;;
  launch) launch ;;
  memory) memory ;;
  *) echo "usage: $0 BUILD_DIR idle|launch|memory" >&2; exit 2 ;;
esac

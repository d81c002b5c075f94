#!/usr/bin/env bash
# The score server under load, run by `./tessiva bench server`: PLAYERS simulated players (500) on
# 127.0.0.1 post solves of today's daily level and read its board for SECONDS (60), each pausing
# about a second between rounds, first against the server on SQLite, then on PostgreSQL (Debian's
# server in a temporary cluster of this run's own). Prints p50 / p99 latency, throughput and errors
# for each; fails on any error.
# Usage: bench/server.sh BUILD_DIR
set -euo pipefail

BUILD="$1"
SERVER="$BUILD/server/tessiva-server"
LOAD="$BUILD/bench/bench_server_load"
PLAYERS="${TESSIVA_BENCH_PLAYERS:-500}"
SECONDS_RUN="${TESSIVA_BENCH_SECONDS:-60}"
PG_BIN="${TESSIVA_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tessiva3-bench-server-XXXXXX")"
SERVER_PID=""
PG_DATA=""

# The PostgreSQL programs refuse to run as root; as root they run as Debian's postgres user.
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  if [ -n "$PG_DATA" ]; then as_pg "$PG_BIN/pg_ctl" -D "$PG_DATA" -m immediate stop >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

start_postgres() {
  [ -x "$PG_BIN/initdb" ] || { echo "PostgreSQL's server programs are missing: run ./tessiva setup" >&2; exit 1; }
  PG_DATA="$WORK/pg"
  mkdir -p "$PG_DATA" "$WORK/pg-socket"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$WORK" "$PG_DATA" "$WORK/pg-socket"; chmod 755 "$WORK"; fi
  as_pg "$PG_BIN/initdb" -D "$PG_DATA" -U tessiva --auth=trust -E UTF8 >/dev/null
  PG_PORT="$(free_port)"
  as_pg "$PG_BIN/pg_ctl" -D "$PG_DATA" -w -l "$WORK/pg.log" \
    -o "-h 127.0.0.1 -p $PG_PORT -k $WORK/pg-socket -c max_connections=200" start >/dev/null
  as_pg "$PG_BIN/createdb" -h 127.0.0.1 -p "$PG_PORT" -U tessiva scores
}

# Runs the server on $1 (a database URL), waits for its "listening" line, then the load.
run() {
  local name="$1" db="$2" port
  port="$(free_port)"
  # The rate limits are lifted for the run: one address stands for every player here, and each
  # player posts far more often than the per-token limit lets a phone; the run measures the server.
  "$SERVER" --db "$db" --port "$port" --data "$WORK/data-$name" --resources "$BUILD/res" \
    --token-rate 0 --address-rate 0 >"$WORK/server-$name.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$WORK/server-$name.log" && break
    kill -0 "$SERVER_PID" 2>/dev/null || { cat "$WORK/server-$name.log" >&2; exit 1; }
    sleep 0.1
  done
  grep -q "listening on" "$WORK/server-$name.log" || { echo "the server did not start" >&2; exit 1; }
  # The level's maker logs a line of its own as it builds the day's level: only the summary shows.
  "$LOAD" --url "http://127.0.0.1:$port" --resources "$BUILD/res" --date "$(date -u +%F)" \
    --players "$PLAYERS" --seconds "$SECONDS_RUN" >"$WORK/load-$name.txt" 2>&1 ||
    { cat "$WORK/load-$name.txt" >&2; exit 1; }
  printf '  %-10s %s\n' "$name" "$(grep '^players' "$WORK/load-$name.txt")"
  kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null || true; SERVER_PID=""
}

echo "score server, $PLAYERS players for $SECONDS_RUN s on 127.0.0.1:"
run sqlite "sqlite:$WORK/scores.sqlite"
start_postgres
run postgresql "postgresql://tessiva@127.0.0.1:$PG_PORT/scores"

#!/usr/bin/env bash
# scripts/run under a signal: SIGTERM or SIGINT to the script ends the client
# first (the local game server still up when it goes), then the server, and
# the script exits with the client's status; no client is left behind. A
# client that ends by itself ends the script the same way.
#
# scripts/run runs in a copy of the source tree's outline whose install and
# build steps do nothing and whose client is a small stand-in; the game
# server is the real one.
set -uo pipefail
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
if ! command -v node >/dev/null || [ ! -d "$SOURCE/tests/peers/node_modules/socket.io" ]; then
  echo "skipped: node or the peers' packages are missing"
  exit 77
fi

WORK="$(mktemp -d)"
cleanup() {
  # Whatever a failed case left running (only what this test started).
  for f in "$WORK"/*.pid; do
    [ -f "$f" ] && kill -KILL "$(cat "$f")" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

ROOT="$WORK/tree"
mkdir -p "$ROOT/scripts" "$ROOT/tests" "$ROOT/build/run/app" "$WORK/bin"
cp "$SOURCE/scripts/run" "$ROOT/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$ROOT/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' >"$WORK/bin/cmake"
ln -s "$SOURCE/tests/peers" "$ROOT/tests/peers"

# The stand-in client: notes its pid, and on SIGTERM whether the server still
# answers, then exits with status 7; left alone it exits with status 3 after
# a while.
cat >"$ROOT/build/run/app/okey-client" <<'CLIENT'
#!/usr/bin/env bash
out="$OKEY_TEST_OUT"
server="${2#http://}"; server="${server%/}"
host="${server%:*}"; port="${server#*:}"
echo $$ >"$out/client.pid"
echo "$port" >"$out/port"
on_term() {
  if (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; then echo up >"$out/server-at-end"; else echo down >"$out/server-at-end"; fi
  exit 7
}
trap on_term TERM
for ((i = 0; i < ${OKEY_TEST_LIFE:-600}; i++)); do sleep 0.1; done
exit 3
CLIENT
chmod +x "$ROOT/scripts/run" "$ROOT/scripts/install-deps" "$WORK/bin/cmake" "$ROOT/build/run/app/okey-client"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

wait_for() {  # a file to appear, up to 20 s
  for ((i = 0; i < 200; i++)); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}
alive() { kill -0 "$1" 2>/dev/null; }
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# One case: how the client's life ends (a signal name, or "none"), the
# status the script must end with.
run_case() {
  local signal="$1" expected="$2" life="${3:-600}"
  local out="$WORK/$signal"
  mkdir -p "$out"
  echo "case: $signal"
  # With job control the script starts as a terminal would start it: in a
  # group of its own and with SIGINT not ignored (a plain background job of
  # a script ignores it).
  set -m
  OKEY_TEST_OUT="$out" OKEY_TEST_LIFE="$life" PATH="$WORK/bin:$PATH" OKEY_SERVER="" \
    XDG_DATA_HOME="$WORK/data" "$ROOT/scripts/run" 2>"$out/stderr" &
  local script=$!
  set +m
  echo "$script" >"$WORK/$signal-script.pid"
  if ! wait_for "$out/client.pid"; then
    fail "$signal: the client never started"; cat "$out/stderr"; return
  fi
  local client port
  client="$(cat "$out/client.pid")"
  echo "$client" >"$WORK/$signal-client.pid"
  port="$(cat "$out/port")"
  port_open "$port" || fail "$signal: the local game server does not answer on $port"
  if [ "$signal" != none ]; then kill "-$signal" "$script"; fi
  local status=0
  wait "$script" || status=$?
  [ "$status" = "$expected" ] || fail "$signal: the script ended with $status, not the client's $expected"
  if alive "$client"; then fail "$signal: the client was left running"; kill -KILL "$client"; fi
  if [ "$signal" != none ]; then
    [ "$(cat "$out/server-at-end" 2>/dev/null)" = up ] || fail "$signal: the server was gone before the client"
  fi
  port_open "$port" && fail "$signal: the local game server outlived the script"
  rm -f "$WORK/$signal-script.pid" "$WORK/$signal-client.pid"
}

run_case TERM 7
run_case INT 7
run_case none 3 20

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "all cases passed"

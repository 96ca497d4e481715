#!/bin/sh
# Installs what is missing, builds, and runs the app. Extra arguments go to the app.
# The local content server (catalog, slime packages, previews) is started in the
# background first, on port 8765 when it is free (else on any free port), and the app
# is pointed at it with --server; the server stops when the app exits (the event
# batches its collector kept stay in its data folder; the script says how to list
# them). Without the
# server (SLIMETOY_NO_SERVER=1, a --server of your own, or a server that does not
# start) the app runs on its stored or built-in catalog.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh
./scripts/build.sh

app=./build/app/slimetoy
server=./build/tools/slimetoy-server
log=$(mktemp)
server_pid=""

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap 'stop_server; rm -f "$log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts the server on port $1 and sets $port to the port it listens on (empty when it
# did not start).
start_server() {
  port=""
  "$server" --port "$1" >"$log" 2>&1 &
  server_pid=$!
  i=0
  while [ $i -lt 50 ]; do
    port=$(sed -n '1s/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$log")
    [ -n "$port" ] && return
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
    i=$((i + 1))
  done
  stop_server
}

want_server=1
[ "${SLIMETOY_NO_SERVER:-0}" = 1 ] && want_server=0
for a in "$@"; do
  case "$a" in
    --server | --help | -h) want_server=0 ;;
  esac
done

port=""
if [ $want_server = 1 ] && [ -x "$server" ]; then
  start_server 8765
  [ -n "$port" ] || start_server 0
  if [ -n "$port" ]; then
    echo "run-app: content server on http://127.0.0.1:$port" >&2
  else
    echo "run-app: the content server did not start; the app uses its stored or built-in catalog" >&2
  fi
fi

rc=0
if [ -n "$port" ]; then
  "$app" --server "http://127.0.0.1:$port" "$@" || rc=$?
else
  "$app" "$@" || rc=$?
fi
if [ -n "$port" ]; then
  echo "run-app: the event batches the collector kept: $server --collected" >&2
fi
exit $rc

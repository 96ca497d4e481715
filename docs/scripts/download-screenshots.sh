#!/bin/sh
# Regenerates the download window screenshots (docs/screenshots/download-progress.png
# and download-failed.png): a first launch against the local content server, where
# Matcha Latte downloads slowly (caught at about a third) and Cotton Candy's package
# answers 503. Needs a build (scripts/build.sh); BUILD=dir picks another build folder.
set -eu
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
for bin in "$build/app/slimetoy" "$build/tools/slimetoy-server"; do
  [ -x "$bin" ] || { echo "download-screenshots: $bin is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

"$build/tools/slimetoy-server" --port 0 \
  --fault "/content/packages/matcha_latte.zip=slow,bytes_per_second=30000" \
  --fault "/content/packages/cotton_candy.zip=status,status=503" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n '1s/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "download-screenshots: the content server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

mkdir -p docs/screenshots
# Real-time frames, so the slow download moves at the pace a person would see.
SDL_VIDEODRIVER=offscreen "$build/app/slimetoy" --offscreen --realtime --size 450x800 \
  --data-dir "$work/data" --server "http://127.0.0.1:$port" --script docs/scripts/download-window.json
echo "wrote docs/screenshots/download-progress.png and docs/screenshots/download-failed.png"

#!/bin/sh
# Regenerates the screenshots of the video unlock with the app's automation mode
# (offscreen, 450 x 800) against the local content server and backend, whose login
# starts the ads, and the sandbox ad networks: the unlock dialog of the first
# video-badged cell on the home page, and the test ad it plays (during its countdown
# and once the close button shows). Writes docs/screenshots/{unlock-dialog,test-ad,
# test-ad-close}.png. SLIMETOY names the app binary (default ./build/app/slimetoy),
# SLIMETOY_SERVER the server (default: tools/slimetoy-server of the app's build).
set -eu
cd "$(dirname "$0")/../.."
app=${SLIMETOY:-./build/app/slimetoy}
server=${SLIMETOY_SERVER:-$(dirname "$app")/../tools/slimetoy-server}
for bin in "$app" "$server"; do
  [ -x "$bin" ] || { echo "ads-screenshots: $bin is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Its backend files in a folder of this run: a first login, as on a new device.
"$server" --port 0 --data "$work/server" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n '1s/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "ads-screenshots: the content server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

run() {
  SDL_VIDEODRIVER=offscreen "$app" --offscreen --size 450x800 --data-dir "$work/data" \
    --server "http://127.0.0.1:$port" "$@"
}

# The home page after the first launch, to find a video-badged cell on screen.
echo "[{\"wait\": 40}, {\"dump\": \"$work/home.json\"}]" > "$work/home.in"
run --script "$work/home.in"
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
tree = json.load(open(work + "/home.json"))["tree"]
cells = [n["path"].split("/")[-3] for n in tree
         if n["path"].endswith("/Cell/TagView") and "iconAds" in json.dumps(n) and n["rect"][1] + n["rect"][3] < 800]
assert cells, "no video-badged cell on screen"
steps = [{"wait": 40}, {"tap": cells[0]}, {"wait": 0.6},
         {"screenshot": "docs/screenshots/unlock-dialog.png"}, {"dump": work + "/dialog.json"},
         {"tap": "VideoButton"}, {"wait": 1.5},
         {"screenshot": "docs/screenshots/test-ad.png"}, {"dump": work + "/ad.json"},
         {"wait": 4.0},
         {"screenshot": "docs/screenshots/test-ad-close.png"},
         {"tap": "CloseAd"}, {"wait": 1.0}, {"dump": work + "/after.json"}]
json.dump(steps, open(work + "/unlock.in", "w"))
PY
run --script "$work/unlock.in"

# Each run must have done what its picture shows.
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def text(dump, suffix):
    return next((n.get("text") for n in dump["tree"] if n["path"].endswith(suffix)), None)
dialog, ad, after = (json.load(open(work + "/%s.json" % n)) for n in ("dialog", "ad", "after"))
assert text(dialog, "PlayVideoUnlock/Panel/Title") == "Watch a video to unlock the picture?", text(dialog, "Title")
network = text(ad, "TestAd/Card/Network")
assert network, "no test ad on screen"
assert after["ads"]["video"]["shows"][-1]["reward"] is True, after["ads"]
print("unlocked %s with a %s test ad" % (after["prefs"].get("userdata.slime.unlock"), network))
PY

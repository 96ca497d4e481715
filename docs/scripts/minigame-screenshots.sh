#!/bin/sh
# Regenerates the screenshots of the mini games and the play scene with the app's
# automation mode (offscreen, 450 x 800): bubble wrap with popped and swelling
# bubbles, a wiped glass pane, and the selection wheel after switching slimes.
# Writes docs/screenshots/{bubble-wrap,glass-wipe,play-wheel}.png.
# SLIMETOY names the app binary (default ./build/app/slimetoy).
set -eu
cd "$(dirname "$0")/../.."
app=${SLIMETOY:-./build/app/slimetoy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  rm -rf "$work/data"
  SDL_VIDEODRIVER=offscreen "$app" --offscreen --size 450x800 --data-dir "$work/data" "$@"
}

# Steps as JSON from a few helpers: screen pixels from the top-left corner.
python3 - "$work" <<'PY'
import json, math, sys
work = sys.argv[1]

def touch(*fingers):
    return {"touch": [{"id": i, "phase": p, "x": round(x, 1), "y": round(y, 1)} for i, p, x, y in fingers]}

def stroke(points, finger=0):
    steps = [touch((finger, "began", *points[0]))]
    steps += [touch((finger, "moved", *p)) for p in points[1:]]
    steps.append(touch((finger, "ended", *points[-1])))
    return steps

# Bubble wrap: a heart of bubbles popped by as many fingers at once, then two more
# bubbles swelling under the fingers. Bubble centres of the 10 x 20 sheet on this
# screen: 39 px apart in a row, rows 33.76 px apart from the bottom, odd rows shifted.
def bubble(col, row):
    return (39.9 + (col + 0.5 * (row % 2)) * 38.98, 762.5 - row * 33.76)
def in_heart(x, y):
    X, Y = (x - 225) / 110, (420 - y) / 110 + 0.25
    return (X * X + Y * Y - 1) ** 3 - X * X * Y ** 3 <= 0
bubbles = [bubble(c, r) for r in range(20) for c in range(10) if in_heart(*bubble(c, r))]
swelling = [bubble(8, 14), bubble(1, 4)]
steps = [{"wait": 1.0}]
steps.append(touch(*[(i, "began", x, y) for i, (x, y) in enumerate(bubbles)]))
steps.append({"wait": 0.8})
steps.append(touch(*[(i, "ended", x, y) for i, (x, y) in enumerate(bubbles)]))
steps.append({"wait": 0.2})
steps.append(touch(*[(i, "began", x, y) for i, (x, y) in enumerate(swelling)]))
steps.append({"wait": 0.45})
steps.append({"screenshot": "docs/screenshots/bubble-wrap.png"})
steps.append(touch(*[(i, "ended", x, y) for i, (x, y) in enumerate(swelling)]))
steps.append({"dump": work + "/bubble.json"})
json.dump(steps, open(work + "/bubble.json.in", "w"))

# Glass (the beach design): a wave across the sea, rings around the sun and the umbrella.
def ring(cx, cy, rx, ry, turns=1.1, start=1.2):
    n = int(48 * turns)
    return [(cx + rx * math.cos(start + a / 48 * 2 * math.pi), cy + ry * math.sin(start + a / 48 * 2 * math.pi))
            for a in range(n + 1)]
wave = [(30 + 390 * k / 60, 470 + 36 * math.sin(k / 60 * 3 * math.pi)) for k in range(61)]
steps = [{"wait": 1.0}]
for path in (wave, ring(312, 358, 62, 62), ring(142, 560, 110, 72)):
    steps += stroke(path) + [{"wait": 0.1}]
steps.append({"wait": 0.2})
steps.append({"screenshot": "docs/screenshots/glass-wipe.png"})
steps.append({"dump": work + "/glass.json"})
json.dump(steps, open(work + "/glass.json.in", "w"))

# Play scene: open the wheel, turn it a little, then tap the slime left of the top.
cx, cy, r = 225, 786, 180
def on_ring(degrees):
    a = math.radians(degrees)
    return (cx + r * math.cos(a), cy - r * math.sin(a))
turn = [on_ring(60 + 2 * k) for k in range(11)] + [on_ring(80 - 2 * k) for k in range(11)]
steps = [{"wait": 1.0}, {"tap": "showMoreButton"}, {"wait": 0.5}] + stroke(turn) + [{"wait": 0.5}]
x, y = on_ring(126)
steps += [touch((0, "began", x, y)), touch((0, "ended", x, y)), {"wait": 1.2}]
steps.append({"screenshot": "docs/screenshots/play-wheel.png"})
steps.append({"dump": work + "/wheel.json"})
json.dump(steps, open(work + "/wheel.json.in", "w"))
PY

run --slime bubble --script "$work/bubble.json.in"
# The pane picks one of its three designs at random; the picture shows the beach.
tries=0
until run --slime glass --script "$work/glass.json.in" && grep -q 'glass02_fog' "$work/glass.json"; do
  tries=$((tries + 1))
  [ "$tries" -lt 20 ] || { echo "the beach design did not come up" >&2; exit 1; }
done
run --play-scene --script "$work/wheel.json.in"

# Each run must have done what its picture shows.
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
pops = [e for e in json.load(open(work + "/bubble.json"))["audio"]["events"]
        if e["what"] == "play" and e["clip"].startswith("bubble_1")]
assert pops, "no bubble popped"
calls = json.load(open(work + "/wheel.json"))["calls"]
started = [c for c in calls if c.get("arg") == "StartPlaySlime"]
assert started and started[-1]["parameters"]["slimeID"] == "galaxy_glitter", calls
print("bubble pops heard: %d; wheel switched to %s" % (len(pops), started[-1]["parameters"]["slimeID"]))
PY

#!/bin/sh
# Regenerates the README screenshots with the app's automation mode (offscreen).
set -eu
cd "$(dirname "$0")/.."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
  SDL_VIDEODRIVER=offscreen ./build/app/slimetoy --offscreen --size 450x800 "$@"
}
run --data-dir "$data/slime" --slime galaxy_glitter --script docs/scripts/slime-rest-and-pressed.json
run --data-dir "$data/mix" --slime mixstar --script docs/scripts/mixture-pressed.json
# A wide window keeps the portrait layout whole, in a centred column.
SDL_VIDEODRIVER=offscreen ./build/app/slimetoy --offscreen --size 1200x500 --data-dir "$data/wide" \
  --slime galaxy_glitter --script docs/scripts/wide-window.json
# A fresh data folder: a first launch, with its 30 s wait for login and attribution.
run --data-dir "$data/launch" --script docs/scripts/launch-home-game.json
for extra in docs/scripts/download-screenshots.sh docs/scripts/minigame-screenshots.sh docs/scripts/ads-screenshots.sh; do
  if [ -x "$extra" ]; then "$extra"; fi
done

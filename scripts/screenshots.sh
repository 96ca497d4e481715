#!/bin/sh
# Regenerates the README screenshots with the app's automation mode (offscreen).
set -eu
cd "$(dirname "$0")/.."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
  SDL_VIDEODRIVER=offscreen ./build/app/slimetoy --offscreen --size 450x800 --data-dir "$data" "$@"
}
run --slime galaxy_glitter --script docs/scripts/slime-rest-and-pressed.json

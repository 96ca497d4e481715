#!/bin/sh
# Installs what is missing, builds, and runs the app. Extra arguments go to the app.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh
./scripts/build.sh
exec ./build/app/slimetoy "$@"

#!/bin/sh
# Installs what is missing, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh
./scripts/build.sh
cd build
exec ctest --output-on-failure -j "$(../scripts/build.sh --jobs)" --timeout 900

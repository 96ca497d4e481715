#!/bin/sh
# Configures and builds into build/ at the repository root.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null | awk '{print ($1 > 2) ? 2 : $1}')"

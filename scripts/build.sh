#!/bin/sh
# Configures and builds one of the project's builds at the repository root:
#   scripts/build.sh          build/       g++, the app, tools, tests and benchmarks
#   scripts/build.sh asan     build-asan/  g++ with AddressSanitizer and UBSan, tests
#   scripts/build.sh tsan     build-tsan/  clang with ThreadSanitizer, tests
#   scripts/build.sh fuzz     build-fuzz/  clang, the libFuzzer targets (ASan and UBSan)
#   scripts/build.sh --jobs [KIND]         prints the job count a build would use
# Builds run as many jobs as the machine has cores, fewer when its free memory would not
# hold them (SLIMETOY_JOBS overrides).
set -eu
cd "$(dirname "$0")/.."

# Memory one compile job may take, in MiB: sanitizer builds and clang need more.
jobs_for() {
  case "$1" in
    "") per_job=1024 ;;
    *) per_job=1536 ;;
  esac
  if [ -n "${SLIMETOY_JOBS:-}" ]; then
    echo "$SLIMETOY_JOBS"
    return
  fi
  cores=$(nproc 2>/dev/null || echo 2)
  free_kib=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  awk -v c="$cores" -v m="$free_kib" -v p="$per_job" \
    'BEGIN { j = int(m / 1024 / p); if (m == 0 || j > c) j = c; if (j < 1) j = 1; print j }'
}

if [ "${1:-}" = "--jobs" ]; then
  jobs_for "${2:-}"
  exit 0
fi

kind=${1:-}
case "$kind" in
  "")
    dir=build
    set --
    target=all
    ;;
  asan)
    dir=build-asan
    set -- -DSLIMETOY_SANITIZE=address -DSLIMETOY_BENCH=OFF
    target=all
    ;;
  tsan)
    dir=build-tsan
    export CC=clang CXX=clang++
    set -- -DSLIMETOY_SANITIZE=thread -DSLIMETOY_BENCH=OFF
    target=all
    ;;
  fuzz)
    dir=build-fuzz
    export CC=clang CXX=clang++
    set -- -DSLIMETOY_SANITIZE=address -DSLIMETOY_FUZZ=ON -DSLIMETOY_TESTS=OFF -DSLIMETOY_BENCH=OFF
    target=fuzz_all
    ;;
  *)
    echo "usage: scripts/build.sh [asan|tsan|fuzz|--jobs [KIND]]" >&2
    exit 2
    ;;
esac

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$(jobs_for "$kind")" --target "$target"

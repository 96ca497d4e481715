#!/bin/sh
# Builds and runs the sanitizer builds (after scripts/run-tests.sh in CI):
#   build-asan   every test under AddressSanitizer, LeakSanitizer and
#                UndefinedBehaviorSanitizer (g++); any finding fails its test
#   build-tsan   every test under ThreadSanitizer (clang): the main-thread queues of the
#                engine, the ads and the analytics, the background queue, the HTTP
#                worker and everything downloading through it; the whole project is
#                built with clang here
#   build-fuzz   every libFuzzer target over its seed corpus (clang, ASan and UBSan)
# Each build uses the cores its memory allows (scripts/build.sh). Only findings inside
# libraries the project does not build are suppressed, by library name
# (tools/sanitizers/SanitizerDefaults.cpp).
#   scripts/run-sanitizers.sh [asan|tsan|fuzz]...     (default: all three)
set -eu
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh

kinds="$*"
[ -n "$kinds" ] || kinds="asan tsan fuzz"

export UBSAN_OPTIONS="print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=1"
export TSAN_OPTIONS="second_deadlock_stack=1"

for kind in $kinds; do
  echo "sanitizers: $kind"
  ./scripts/build.sh "$kind"
  jobs=$(./scripts/build.sh --jobs "$kind")
  case "$kind" in
    asan) (cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900) ;;
    tsan) (cd build-tsan && ctest --output-on-failure -j "$jobs" --timeout 900) ;;
    fuzz) (cd build-fuzz && ctest --output-on-failure -j "$jobs" --timeout 900 -L fuzz) ;;
    *)
      echo "usage: scripts/run-sanitizers.sh [asan|tsan|fuzz]..." >&2
      exit 2
      ;;
  esac
  # A CI machine keeps one sanitizer build on disk at a time.
  if [ "${CI:-}" = "true" ]; then rm -rf "build-$kind"; fi
done

#!/bin/sh
# Fuzzes for longer than CI does: builds the libFuzzer targets (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer) into build-fuzz/ and runs each target, or the ones
# named, for SECONDS from its seed corpus in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [-t SECONDS] [-j PROCESSES] [TARGET...]     (default: 300 s, all cores)
#
# Inputs that reach new code collect in build-fuzz/fuzz-work/<target>/. A crash, leak,
# timeout or out-of-memory input is kept in build-fuzz/fuzz-crashes/<target>/ and named
# at the end; the run goes on with the other targets. Reproduce one with
#   build-fuzz/fuzz/fuzz_<target> FILE
# and, once fixed, copy the file into fuzz/corpus/<target>/ so that CI checks it from
# then on.
set -eu
cd "$(dirname "$0")/.."

seconds=300
processes=""
while getopts t:j: opt; do
  case "$opt" in
    t) seconds=$OPTARG ;;
    j) processes=$OPTARG ;;
    *) echo "usage: scripts/fuzz.sh [-t SECONDS] [-j PROCESSES] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

./scripts/setup-debian.sh
./scripts/build.sh fuzz
[ -n "$processes" ] || processes=$(./scripts/build.sh --jobs fuzz)

targets="$*"
if [ -z "$targets" ]; then
  targets=$(ls fuzz/corpus)
fi

found=""
for t in $targets; do
  binary=build-fuzz/fuzz/fuzz_$t
  if [ ! -x "$binary" ] || [ ! -d "fuzz/corpus/$t" ]; then
    echo "fuzz: no target $t (targets: $(ls fuzz/corpus | tr '\n' ' '))" >&2
    exit 2
  fi
  work=build-fuzz/fuzz-work/$t
  crashes=build-fuzz/fuzz-crashes/$t
  mkdir -p "$work" "$crashes"
  echo "fuzz: $t for $seconds s on $processes processes"
  "$binary" -fork="$processes" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" \
    -timeout=30 -rss_limit_mb=3072 -max_len=32768 -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$t" \
    >"build-fuzz/fuzz-$t.log" 2>&1 || true
  tail -n 2 "build-fuzz/fuzz-$t.log" | sed "s/^/fuzz: $t: /"
  for f in "$crashes"/*; do
    [ -e "$f" ] && found="$found $f"
  done
done

if [ -n "$found" ]; then
  echo "fuzz: inputs to look at:" >&2
  for f in $found; do echo "  $f" >&2; done
  exit 1
fi
echo "fuzz: no crash"

#!/usr/bin/env bash
# Builds the fuzzing harnesses (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# them, MAPLARK_JOBS at a time.
#
#   tools/fuzz.sh [SECONDS [READER...]]
#
# By default it configures build-fuzz with only the libraries, the fixtures and the harnesses; with
# MAPLARK_FUZZ_BUILD=DIR it uses a build already configured with MAPLARK_FUZZ (./test.sh passes its
# build-test, where the tests and the harnesses share one compilation of the libraries).
# Each harness tests/fuzz/<reader>_fuzz.cpp writes its seeds into BUILD/corpus/<reader>, runs every
# seed and then fuzzes for SECONDS (default 5), adding what it finds to that corpus, which later runs start
# from. A failing input is kept as BUILD/findings/<reader>-crash-... (or leak-, timeout-, oom-); replay it
# with BUILD/tests/fuzz/fuzz_<reader> FILE. Without readers every harness runs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
shift || true
# libFuzzer reads 0 seconds as no limit at all.
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [SECONDS [READER...]], SECONDS at least 1" >&2
  exit 2
fi
jobs=${MAPLARK_JOBS:-$(nproc)}

build=${MAPLARK_FUZZ_BUILD:-build-fuzz}
if [ -z "${MAPLARK_FUZZ_BUILD:-}" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMAPLARK_FUZZ=ON -DMAPLARK_TESTS=OFF \
        -DMAPLARK_BENCH=OFF -DMAPLARK_WERROR=ON "${launcher[@]}" >/dev/null
elif ! grep -q '^MAPLARK_FUZZ:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "tools/fuzz.sh: $build is not a build configured with -DMAPLARK_FUZZ=ON" >&2
  exit 2
fi
cmake --build "$build" -j "$jobs" --target maplark_fuzz_harnesses
export build

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    readers+=("${name%_fuzz}")
  done
fi

mkdir -p "$build/corpus" "$build/findings" "$build/logs" "$build/tmp"
# Readers that take a device path leave their temporary devices here when a run is cut short.
export TMPDIR=$(cd "$build/tmp" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one harness, its output into $build/logs/<reader>.log, and says how it went in one line.
run_one() {
  local reader=$1 seconds=$2
  local program=$build/tests/fuzz/fuzz_$reader corpus=$build/corpus/$reader log=$build/logs/$reader.log
  if "$program" "--write-seeds=$corpus" >"$log" 2>&1 &&
     "$program" -max_total_time="$seconds" -timeout=20 -malloc_limit_mb=256 -print_final_stats=1 \
                -artifact_prefix="$build/findings/$reader-" "$corpus" >>"$log" 2>&1; then
    echo "fuzz_$reader: clean for ${seconds}s, $(ls "$corpus" | wc -l) inputs in the corpus"
  else
    echo "fuzz_$reader: FAILED"
  fi
}
export -f run_one

# Each run keeps its outcome apart, so that two runs at once do not mix their counts.
outcome=$(mktemp "$build/logs/outcome.XXXXXX")
trap 'rm -f "$outcome"' EXIT
printf '%s\n' "${readers[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" | tee "$outcome"
# The end of each failing harness's log, then the count in the form test runners close with.
failed=0
for reader in "${readers[@]}"; do
  if grep -q "^fuzz_$reader: FAILED" "$outcome"; then
    echo "---- fuzz_$reader ($build/logs/$reader.log):"
    tail -n 60 "$build/logs/$reader.log"
    failed=$((failed + 1))
  fi
done
echo "fuzzing: $(( ${#readers[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (clang, Debug, -O1, AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) with the unit tests and the fuzzing harnesses, runs every
# test, then the tests that reach a thread, of the folders up to the skin, under ThreadSanitizer, compiles
# every other test file with GCC's warnings as errors, then runs every fuzzing harness on its seeds and for a
# few seconds more (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test
jobs=${MAPLARK_JOBS:-$(nproc)}
# How long each step took, said at the end (docs/building-and-testing.md keeps the figures of a fresh clone).
steps=()
step_start=$SECONDS
step_done() {
  steps+=("$1 $((SECONDS - step_start)) s")
  step_start=$SECONDS
}
# ccache, where a developer has it, keeps rebuilds of other checkouts of the tree cheap.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The precompiled headers (cmake/Maplark.cmake) need this for ccache to cache the files that use them.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# One compilation of the libraries serves the tests and the harnesses: with MAPLARK_FUZZ they carry
# libFuzzer's coverage hooks beside the sanitizers, the tests link the sanitizers' runtime and the harnesses
# libFuzzer. -g1: line tables only, all the sanitizers' reports need, at a fraction of the compile time of
# full debug information (configure a build of your own with -g to step through code).
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMAPLARK_FUZZ=ON -DMAPLARK_WERROR=ON \
      "${launcher[@]}"
cmake --build build-test -j "$jobs"
step_done "build:"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-test --output-on-failure -j "$jobs"
step_done "tests:"
# ThreadSanitizer over the test files that reach a thread (they call a thread's entry: the framework's worker
# threads, the audio engine, the voices, the route searches, the map's drawing thread, the watches; the
# thread build's choice, cmake/ThreadTestChoice.cmake, which the test build above checks as its tests run),
# of the folders up to the skin, with GCC, whose warnings are errors there too; the build holds only the
# libraries those tests link. The engine's scenes take the skin and the voices that the test build made.
# The same call compiles every other test file with GCC's warnings as errors (not linked, not run), so that a
# test file GCC would refuse cannot hide among those only clang builds; those files wait for no library and
# fill the moments the thread build leaves a core idle (its links, its last long files).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
      -DMAPLARK_TSAN=ON -DMAPLARK_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-tsan -j "$jobs" --target maplark_thread_tests maplark_gcc_test_files
step_done "thread build and GCC test files:"
# GCC 12's ThreadSanitizer does not see a lock taken with a time-out (std::recursive_timed_mutex::try_lock_for
# goes through pthread_mutex_clocklock, which it does not intercept) and would report the unlock that follows
# as an unlock of an unlocked mutex; no test unlocks one (a lock tried without a wait is a plain try:
# platform/base/sync.cpp).
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1} \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs"
step_done "thread tests:"
MAPLARK_FUZZ_BUILD=build-test tools/fuzz.sh 5
step_done "fuzzing:"
echo "test.sh: ${steps[*]}; $SECONDS s in all"

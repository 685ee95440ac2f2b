#!/usr/bin/env bash
# Installs what running needs where it is missing, builds the program in the Release configuration with the
# sample world, its skin and its voice prompts (nothing else: no tests, no benchmarks), and starts it on them
# in a window. MAPLARK_JOBS compile jobs at a time (default: every core). Arguments go to the program:
# ./run.sh --help.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh run
jobs=${MAPLARK_JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# What ccache needs to cache the files that use the precompiled headers (as in test.sh).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# The precompiled standard headers take 40 % off a first build.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAPLARK_PCH_GCC=ON "${launcher[@]}" >/dev/null
# The program and the program folder it starts on: sample-data/ with the skin and the voices.
cmake --build build-release -j "$jobs" --target maplark maplark_sample_data maplark_skin_data maplark_voice_data
exec build-release/program/maplark "$@"

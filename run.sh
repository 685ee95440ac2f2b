#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration (with the sample world, its skin and its voice
# prompts) and starts the program on it in a window. Arguments go to the program: ./run.sh --help.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "$(nproc)"
exec build-release/program/maplark "$@"

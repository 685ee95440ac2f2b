#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and starts the program on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "$(nproc)"

if [ -x build-release/app/maplark ]; then
  exec build-release/app/maplark "$@"
fi
echo "Built:"
find build-release -maxdepth 2 -type f \( -name 'libmaplark_*.a' -o \( -executable \( -name 'test_*' -o -name 'maplark_bench' \) \) \) \
  -printf '  %p\n' | sort
echo "The program's start-up is not built yet; the libraries, tests and benchmarks above are."

#!/usr/bin/env bash
# Installs the Debian packages that a mode needs, where any is missing:
#   tools/install-deps.sh run    building the program, its sample world, skin and voices, and running it (run.sh)
#   tools/install-deps.sh test   all that, and the tests, benchmarks and fuzzing harnesses (test.sh; the default)
# Further arguments are more packages. As root it runs apt-get; otherwise it prints the line to run and fails.
set -euo pipefail

mode=test
case "${1:-}" in
  run | test) mode=$1; shift ;;
esac

# The compiler, the libraries the program links, the font the skin and the screens draw with, and the voice
# that speaks the prompts at build time.
packages=(build-essential cmake ninja-build pkg-config libjpeg62-turbo-dev zlib1g-dev libcairo2-dev
          libfreetype-dev libfontconfig-dev libsdl2-dev fonts-ipafont-gothic espeak-ng)
if [ "$mode" = test ]; then
  # GoogleTest and Google Benchmark; a virtual X server and the X test extension for the window tests; clang
  # with its sanitizer and libFuzzer runtime, and lld to link them.
  packages+=(googletest libgtest-dev libbenchmark-dev xvfb xauth libx11-dev libxtst-dev clang libclang-rt-14-dev lld)
fi
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"

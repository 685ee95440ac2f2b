#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, where any is missing.
# As root it runs apt-get; otherwise it prints the line to run and fails.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config googletest libgtest-dev libbenchmark-dev
          libjpeg62-turbo-dev zlib1g-dev libcairo2-dev libfreetype-dev libfontconfig-dev libsdl2-dev
          fonts-ipafont-gothic espeak-ng xvfb xauth libx11-dev libxtst-dev clang libclang-rt-14-dev lld "$@")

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

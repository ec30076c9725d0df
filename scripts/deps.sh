#!/bin/bash
# Makes sure the Debian packages the build and the tests need are present.
# As root it installs what is missing with apt-get; otherwise it prints the
# commands to run and fails. Options add what continuous integration uses:
#   --fuzz   clang and its fuzzing runtime
#   --lint   clang-format and clang-tidy, version 14 (the tree's format),
#            and shellcheck
#   --arm64  the cross compiler for 64-bit ARM, the arm64 libraries through
#            Debian multiarch, and qemu's user-mode emulator for its tests
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libpng-dev libfluidsynth-dev fluid-soundfont-gm
  libcli11-dev nlohmann-json3-dev libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick openbox sox
)
arm64=false
for option in "$@"; do
  case "$option" in
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  --lint) packages+=(clang-format-14 clang-tidy-14 shellcheck) ;;
  --arm64)
    arm64=true
    packages+=(g++-aarch64-linux-gnu qemu-user
      libsdl2-dev:arm64 libpng-dev:arm64 libfluidsynth-dev:arm64 libgif-dev:arm64
      libgtest-dev:arm64 libgmock-dev:arm64)
    ;;
  *)
    echo "usage: deps.sh [--fuzz] [--lint] [--arm64]" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if (( ${#missing[@]} == 0 )); then
  exit 0
fi
# The arm64 packages come from the same archive once dpkg takes the architecture.
add_arch=false
if $arm64 && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  add_arch=true
fi
if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if $add_arch; then
    dpkg --add-architecture arm64
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:"
  if $add_arch; then
    echo "  sudo dpkg --add-architecture arm64"
  fi
  echo "  sudo apt-get update"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi

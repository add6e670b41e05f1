#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only when some are missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libpango1.0-dev libcairo2-dev libsqlite3-dev libxml2-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libcups2-dev libjpeg-dev libxcb1-dev libx11-dev libxrender-dev libxi-dev
  fonts-liberation2 espeak-ng
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openbox imagemagick x11-utils poppler-utils xclip ccache
  ffmpeg sqlite3
  clang libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

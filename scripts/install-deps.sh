#!/usr/bin/env bash
# Installs every package Corvane needs to build, test and run. Safe to run again: packages that are
# already present are left alone, and nothing is asked of apt when all of them are installed.
set -euo pipefail

# The fonts give a glyph to every character of the texts the program ships (the strings table, the
# snippet packs, the settings pages' faces) beside DejaVu: CJK (ツ, ︵), emoji, Kannada (ಠ), Thai (ง) and
# Tibetan (༼ ༽). scripts/check-text-glyphs.py lists any character that no installed font draws.
PACKAGES=(
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libicu-dev nlohmann-json3-dev libssl-dev
  libcurl4-openssl-dev libtesseract-dev tesseract-ocr-eng libpng-dev
  libphonenumber-dev libexttextcat-dev libcld2-dev
  libxkbcommon-dev libxkbcommon-x11-dev libxkbregistry-dev libxcb-xkb-dev x11-xkb-utils xkb-data
  zlib1g-dev libx11-dev libxtst-dev libxfixes-dev libxi-dev libxres-dev libglib2.0-dev at-spi2-core dbus
  apertium apertium-eng-spa apertium-fr-es apertium-rus-ukr libexttextcat-data
  xvfb xclip xdotool matchbox-window-manager trayer x11-utils x11-xserver-utils tk python3-gi gir1.2-gtk-3.0
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-droid-fallback fonts-noto-color-emoji fonts-lohit-knda fonts-tlwg-loma fonts-tibetan-machine
  cmake ninja-build ccache pkg-config clang-format lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# Refresh the package lists only when apt does not know one of the packages yet.
need_update=0
for p in "${missing[@]}"; do
  if ! apt-cache show "$p" >/dev/null 2>&1; then need_update=1; break; fi
done
if [ $need_update -eq 1 ]; then $SUDO apt-get update; fi

# One command for the whole set: libcurl4-openssl-dev must be named beside libtesseract-dev, or
# tesseract pulls a conflicting curl flavour.
if ! $SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"
fi

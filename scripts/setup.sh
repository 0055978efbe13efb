#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and the tests need, and any further
# packages named as arguments. Runs apt-get only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libminizip-dev unzip zip libexpat1-dev libssl-dev
  sox libsox-fmt-all lame xxhash gzip locales netpbm python3 timgm6mb-soundfont fluidsynth aubio-tools
  libx11-dev libxext-dev libstb-dev xvfb xdotool xclip x11-apps x11-utils xdg-user-dirs
  libasound2-dev shared-mime-info adwaita-icon-theme desktop-file-utils xdg-utils
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-freefont-ttf fonts-ipafont-gothic
  python3-fonttools libxml2-utils lilypond-fonts imagemagick ghostscript poppler-utils
  libpixman-1-dev libcairo2-dev libcurl4-openssl-dev openssl midicsv abcmidi openmpt123 adplay
  liblua5.1-0-dev lua5.1 libfann-dev espeak-ng
  libmpg123-dev libmp3lame-dev libvorbis-dev libogg-dev mpg123 vorbis-tools ffmpeg mp3val id3v2 eyed3
  clang-14 libclang-rt-14-dev lld
  librsvg2-bin pngcheck fonts-liberation chromium nodejs libjpeg-turbo-progs qpdf librsvg2-dev t1utils
  fonts-urw-base35
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Sets up, builds a release build in build/ and starts Tessaro with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
# The run-time libraries beyond the build's: Lua 5.1 for the scripts.
./scripts/setup.sh liblua5.1-0
./scripts/configure.sh build -DCMAKE_BUILD_TYPE=Release -DTESSARO_TESTS=OFF -DTESSARO_BENCH=OFF
# Everything: the program and its read-only data (resources, themes, the music font).
cmake --build build -j"$(nproc)"
# The build tree holds the read-only data (resources, fonts, themes) under build/resources/.
export WIXEL="${WIXEL:-$PWD/build/resources/}"
exec ./build/tessaro "$@"

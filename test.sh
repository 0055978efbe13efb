#!/usr/bin/env bash
# Sets up, builds every target with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-test/, then runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/configure.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build-test -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-test
# Tests find the toolkit's system folder in the build tree and keep user folders in a
# home of their own.
export TESSARO_SOURCE_DIR="$(cd .. && pwd)" TESSARO_BINARY_DIR="$PWD"
export WIXEL="$PWD/resources/" HOME="$PWD/test-home"
# Error and confirmation boxes go to standard error: no modal box waits in a run.
export IXEL_BOXES_TO_STDERR=1
mkdir -p "$HOME"
ctest --output-on-failure -j"$(nproc)" --timeout 300

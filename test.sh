#!/usr/bin/env bash
# Sets up, builds every target but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/, then runs every test, the tests labelled
# "display" on an Xvfb server of their own. TESSARO_JOBS sets the parallel jobs
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/configure.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTESSARO_BENCH=OFF -DTESSARO_SHARED_LIBS=ON
jobs="${TESSARO_JOBS:-$(nproc)}"
cmake --build build-test -j"$jobs"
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

# One Xvfb for the run on a free display number, stopped at the end whatever the result.
# Without Xvfb the display tests skip.
unset DISPLAY
xvfb_pid=""
stop_xvfb() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; }
trap stop_xvfb EXIT
if command -v Xvfb >/dev/null 2>&1; then
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$display_file" ]; then
    export DISPLAY=":$(head -n1 "$display_file")"
  else
    echo "test.sh: Xvfb did not start; the display tests skip"
  fi
  rm -f "$display_file"
fi

ctest --output-on-failure -j"$jobs" --timeout 300

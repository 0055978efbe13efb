#!/usr/bin/env bash
# run_shuffled.sh [BUILD_DIR]: runs every test program of a built tree (default build-test/,
# as test.sh leaves it) three times with its cases in shuffled order, at fixed seeds, in the
# environment of test.sh. TESSARO_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build-test}" && pwd)"
jobs="${TESSARO_JOBS:-$(nproc)}"
. ./scripts/test_env.sh "$build"
# Programs whose cases still depend on the order they run in, left out until their state
# resets between cases.
order_bound='^(test_engine_score|test_engine_files|test_engine_drawing|test_toolkit_clock|test_toolkit_menus|test_toolkit_windows|test_toolkit_x11_display_window)(/|$)'
export GTEST_SHUFFLE=1
status=0
for seed in 7 11 23; do
  echo "== cases shuffled with seed $seed"
  GTEST_RANDOM_SEED=$seed ctest --output-on-failure -j"$jobs" --timeout 300 -LE fuzz \
    -E "$order_bound" || status=1
done
exit $status

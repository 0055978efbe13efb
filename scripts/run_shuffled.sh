#!/usr/bin/env bash
# run_shuffled.sh [BUILD_DIR]: runs every test program of a built tree (default build-test/,
# as test.sh leaves it) three times with its cases in shuffled order, at fixed seeds, in the
# environment of test.sh. TESSARO_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build-test}" && pwd)"
jobs="${TESSARO_JOBS:-$(nproc)}"
. ./scripts/test_env.sh "$build"
export GTEST_SHUFFLE=1
status=0
for seed in 7 11 23; do
  echo "== cases shuffled with seed $seed"
  GTEST_RANDOM_SEED=$seed ctest --output-on-failure -j"$jobs" --timeout 300 -LE fuzz || status=1
done
exit $status

#!/usr/bin/env bash
# Sets up, builds every target but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/, then runs every test, the tests labelled
# "display" on an Xvfb server of their own, with the cases of each program in shuffled
# order. TESSARO_TEST_SEED sets the seed of the order (default: a new one each run, printed
# first); TESSARO_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/configure.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTESSARO_BENCH=OFF -DTESSARO_SHARED_LIBS=ON
jobs="${TESSARO_JOBS:-$(nproc)}"
cmake --build build-test -j"$jobs"
exec ./scripts/run_shuffled.sh build-test "${TESSARO_TEST_SEED:-}"

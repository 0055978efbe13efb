#!/usr/bin/env bash
# Sets up, builds every target but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/, then runs every test, the tests labelled
# "display" on the run's Xvfb servers (each test on one of its own), with the cases of each
# program in shuffled order. TESSARO_TEST_SEED sets the seed of the order (default: a new
# one each run, printed first); TESSARO_JOBS sets the parallel jobs (default: every core;
# the tests run two more at once, see scripts/run_shuffled.sh).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
# Line tables alone (-g1): the sanitizers' reports keep their file:line, and the objects
# compile about a quarter faster than with full debug information.
./scripts/configure.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTESSARO_BENCH=OFF -DTESSARO_SHARED_LIBS=ON
jobs="${TESSARO_JOBS:-$(nproc)}"
cmake --build build-test -j"$jobs"
exec ./scripts/run_shuffled.sh build-test "${TESSARO_TEST_SEED:-}"

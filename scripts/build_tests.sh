#!/usr/bin/env bash
# Sets up and builds every target but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/ (test.sh then runs the tests). TESSARO_JOBS sets
# the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Line tables alone (-g1): the sanitizers' reports keep their file:line, and the objects
# compile about a quarter faster than with full debug information.
./scripts/configure.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTESSARO_BENCH=OFF -DTESSARO_SHARED_LIBS=ON
cmake --build build-test -j"${TESSARO_JOBS:-$(nproc)}"
# The mark that the build is whole (.ci/run starts its other builds after it).
touch build-test/.tests-built
echo "== scripts/build_tests.sh: set up and built in $SECONDS s"

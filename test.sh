#!/usr/bin/env bash
# Sets up, builds every target but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/ (scripts/build_tests.sh), then runs every test, the
# tests labelled "display" on the run's Xvfb servers (each test on one of its own), with the
# cases of each program in shuffled order. TESSARO_TEST_SEED sets the seed of the order
# (default: a new one each run, printed first); TESSARO_JOBS sets the parallel jobs (default:
# every core; the tests run two more at once, see scripts/run_shuffled.sh).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build_tests.sh
exec ./scripts/run_shuffled.sh build-test "${TESSARO_TEST_SEED:-}"

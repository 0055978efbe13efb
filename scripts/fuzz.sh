#!/usr/bin/env bash
# fuzz.sh READER SECONDS [libFuzzer options...]: builds fuzz_READER with clang 14 and
# libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer on) in build-fuzz/, then
# fuzzes for SECONDS starting from tests/corpus/READER/. New inputs go to
# build-fuzz/work/READER/, crashes to build-fuzz/artifacts/READER/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh READER SECONDS [libFuzzer options...]" >&2
  echo "readers: $(cd tests/fuzz && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
reader=$1
seconds=$2
shift 2
if [ ! -f "tests/fuzz/${reader}_fuzz.cpp" ]; then
  echo "fuzz.sh: no entry point tests/fuzz/${reader}_fuzz.cpp" >&2
  exit 2
fi

./scripts/setup.sh

CC=clang-14 CXX=clang++-14 ./scripts/configure.sh build-fuzz -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTESSARO_SANITIZE=ON -DTESSARO_LIBFUZZER=ON -DTESSARO_BENCH=OFF
cmake --build build-fuzz -j"${FUZZ_BUILD_JOBS:-4}" --target "fuzz_${reader}"

# Absolute paths: an entry point may change the current folder while libFuzzer writes its finds.
work="$PWD/build-fuzz/work/${reader}"
artifacts="$PWD/build-fuzz/artifacts/${reader}"
mkdir -p "$work" "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The system's font library keeps blocks of its lazy start that the leak check takes for an
# input's leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp}
export WIXEL="$PWD/build-fuzz/resources/"
# Temporary folders stay under the run's folder, even those of an input that aborts.
export TMPDIR="$PWD/build-fuzz/tmp/${reader}"
mkdir -p "$TMPDIR"
# Slow inputs (over 10 s) and allocations over 1 GiB are findings too; an abort (a failed
# check) goes through libFuzzer's handler, which saves the input.
exec "$PWD/build-fuzz/tests/fuzz/fuzz_${reader}" -max_total_time="$seconds" -timeout=10 \
  -handle_abort=1 -malloc_limit_mb=1024 -close_fd_mask=1 -artifact_prefix="$artifacts/" "$@" \
  "$work" "$PWD/tests/corpus/${reader}"

#!/usr/bin/env bash
# run_shuffled.sh [BUILD_DIR [SEED [CTEST_ARGS...]]]: runs the tests of a built tree (default
# build-test/, as test.sh leaves it) in the environment of test.sh, the cases of each program
# in the order GoogleTest's shuffle gives at SEED (1 to 99999; default: a new one, printed
# first). A failure prints the seed and the command that runs the failed tests again in the
# same order. CTEST_ARGS narrow the run (e.g. -LE display). TESSARO_JOBS sets the cores the
# run may use (default: every core). The tests without a display run two more than the cores
# at once; beside them, a display test on each of the run's X servers (a display test spends
# most of its time waiting for the program and the server, so the cores would idle while the
# display tests alone ran). TESSARO_TEST_JOBS caps the tests run at once (default: both counts
# added).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="$(cd "${1:-build-test}" && pwd)"
seed="${2:-}"
shift $(( $# < 2 ? $# : 2 ))
if [ -z "$seed" ]; then seed=$(( ($(od -An -N4 -tu4 /dev/urandom) % 99999) + 1 )); fi
case "$seed" in
  ''|*[!0-9]*) echo "run_shuffled.sh: the seed must be a number from 1 to 99999" >&2; exit 2 ;;
esac
if [ "$seed" -lt 1 ] || [ "$seed" -gt 99999 ]; then
  echo "run_shuffled.sh: the seed must be a number from 1 to 99999" >&2
  exit 2
fi
cpu_slots=$(( ${TESSARO_JOBS:-$(nproc)} + 2 ))
. ./scripts/test_env.sh "$build"
# The build's resources file (the one its CTest configuration names) rewritten with the run's
# share for the tests without a display (CTest's resource "cpu"; the X servers' ids as
# configured).
displays=1
if [ -f display-resources.json ]; then
  displays=$(grep -o '"xdisplay": \[[^]]*\]' display-resources.json | grep -o '"id"' | wc -l)
fi
[ "$displays" -ge 1 ] || displays=1
ids=""
for i in $(seq 0 $(( displays - 1 ))); do ids="${ids:+$ids, }{\"id\": \"$i\", \"slots\": 1}"; done
printf '{"version": {"major": 1, "minor": 0}, "local": [{"xdisplay": [%s], "cpu": [{"id": "0", "slots": %d}]}]}\n' \
  "$ids" "$cpu_slots" > display-resources.json
jobs="${TESSARO_TEST_JOBS:-$(( cpu_slots + displays ))}"
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed"
echo "== cases shuffled with seed $seed"
status=0
ctest --output-on-failure -j"$jobs" --timeout 300 "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "== failed with the cases shuffled at seed $seed; to run the failed tests again in that order:"
  failed="Testing/Temporary/LastTestsFailed.log"
  if [ -s "$failed" ]; then
    while IFS=: read -r _ name; do
      echo "   scripts/run_shuffled.sh $build $seed -R '^${name}\$'"
    done < "$failed"
    # The failed cases' own lines (a long output is shortened to its start and end elsewhere).
    while IFS=: read -r _ name; do
      echo "== what $name reported:"
      awk -v name="$name" '
        $0 ~ ("^[0-9]+/[0-9]+ Testing: " name "$") { inside = 1; next }
        inside && /^Test (Passed|Failed)\.|^<end of output>/ { inside = 0 }
        inside && /\[  FAILED  \]|: Failure$|^Expected|^  Actual|^Which is|^Value of|^  Expected|ERROR: (Address|Leak|Thread|UndefinedBehavior)Sanitizer|runtime error|^SUMMARY: |Segmentation fault|terminate called/ { print "   " $0 }
      ' Testing/Temporary/LastTest.log | head -n 60
    done < "$failed"
  else
    printf '   scripts/run_shuffled.sh %q %s' "$build" "$seed"; printf ' %q' "$@"; echo
  fi
fi
cd "$source_dir"
exit "$status"

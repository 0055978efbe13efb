# Sourced by test.sh and run_shuffled.sh with the build folder as $1: the environment the
# tests run in, and one Xvfb for the run on a free display number, stopped when the shell
# exits. Without Xvfb the display tests skip. Leaves the shell in the build folder.
# The source folder is found before the shell leaves for the build folder, since the
# path of this script may be relative.
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$1"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests find the toolkit's system folder in the build tree and keep user folders in a
# home of their own.
export TESSARO_SOURCE_DIR="$source_dir" TESSARO_BINARY_DIR="$PWD"
export WIXEL="$PWD/resources/" HOME="$PWD/test-home"
# Error and confirmation boxes go to standard error: no modal box waits in a run.
export IXEL_BOXES_TO_STDERR=1
mkdir -p "$HOME"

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
    echo "Xvfb did not start; the display tests skip"
  fi
  rm -f "$display_file"
fi

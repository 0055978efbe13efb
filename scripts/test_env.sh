# Sourced by test.sh and run_shuffled.sh with the build folder as $1: the environment the
# tests run in, and the run's Xvfb servers on free display numbers, stopped when the shell
# exits: one for each X server id of the build's display-resources.json (CTest gives each
# display test one of them), listed in TESSARO_X_DISPLAYS, the first also in DISPLAY.
# Without Xvfb the display tests skip. Leaves the shell in the build folder.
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

unset DISPLAY TESSARO_X_DISPLAYS
xvfb_pids=()
stop_xvfb() {
  local pid
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${xvfb_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_xvfb EXIT
# Starts one server and adds its display to TESSARO_X_DISPLAYS.
start_xvfb() {
  local display_file pid
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  pid=$!
  xvfb_pids+=("$pid")
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$display_file" ]; then
    TESSARO_X_DISPLAYS="${TESSARO_X_DISPLAYS:+$TESSARO_X_DISPLAYS }:$(head -n1 "$display_file")"
  fi
  rm -f "$display_file"
}
if command -v Xvfb >/dev/null 2>&1; then
  servers=1
  if [ -f display-resources.json ]; then
    servers=$(grep -o '"xdisplay": \[[^]]*\]' display-resources.json | grep -o '"id"' | wc -l)
  fi
  TESSARO_X_DISPLAYS=""
  for _ in $(seq "$servers"); do start_xvfb; done
  if [ -n "$TESSARO_X_DISPLAYS" ]; then
    export TESSARO_X_DISPLAYS DISPLAY="${TESSARO_X_DISPLAYS%% *}"
  else
    unset TESSARO_X_DISPLAYS
    echo "Xvfb did not start; the display tests skip"
  fi
fi

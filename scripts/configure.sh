#!/usr/bin/env bash
# configure.sh BUILD_DIR [cmake args...]: configures once, with Ninja when present.
set -euo pipefail
dir=$1; shift
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$(dirname "$0")/.." -B "$dir" "${gen[@]}" "$@"
else
  cmake "$dir" "$@" >/dev/null
fi

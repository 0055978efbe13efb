#!/usr/bin/env bash
# dated_compile.sh COMMAND...: the compiler launcher of the build. Runs the compile, then dates
# the object it wrote (the argument after -o) back to the moment the compile started. Ninja
# (before 1.12) takes an object as up to date when it is newer than its sources and headers;
# without this, a header changed while a long compile ran (a merge during a build) stayed
# older than the object built from its former text, and the object was never rebuilt.
start=$(date +%s.%N)
"$@" || exit $?
out=""
prev=""
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then out=$arg; fi
  prev=$arg
done
if [ -n "$out" ] && [ -f "$out" ]; then touch -c -m -d "@$start" -- "$out"; fi

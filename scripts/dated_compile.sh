#!/usr/bin/env bash
# dated_compile.sh COMMAND...: the compiler launcher of the build. Runs the compile, then dates
# the object it wrote (the argument after -o) back to the moment the compile started. Ninja
# (before 1.12) takes an object as up to date when it is newer than its sources and headers;
# without this, a header changed while a long compile ran (a merge during a build) stayed
# older than the object built from its former text, and the object was never rebuilt.
# A compile with -fsyntax-only writes no object: an empty one stands for it, so that the
# check-only build is up to date once checked.
start=$(date +%s.%N)
"$@" || exit $?
out=""
prev=""
syntax_only=0
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then out=$arg; fi
  if [ "$arg" = "-fsyntax-only" ]; then syntax_only=1; fi
  prev=$arg
done
if [ "$syntax_only" = 1 ] && [ -n "$out" ] && [ ! -e "$out" ]; then : > "$out"; fi
if [ -n "$out" ] && [ -f "$out" ]; then touch -c -m -d "@$start" -- "$out"; fi

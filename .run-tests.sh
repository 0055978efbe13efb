#!/bin/sh
cd /work/wt/w32a/build-test && env TESSARO_SOURCE_DIR=$PWD/.. TESSARO_BINARY_DIR=$PWD WIXEL=$PWD/resources/ HOME=$PWD/test-home IXEL_BOXES_TO_STDERR=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$@"

#!/bin/sh
# Makes this folder's MusicXML test files from its CSV texts with an outside producer.
# Run once by hand, on Debian 12 with the packages midicsv 1.1 and musescore3 3.2.3:
#   sh tests/corpus/musicxml/producer/make_files.sh
# The produced files are committed; the tests never run this script.
# For each NAME.csv: csvmidi NAME.csv NAME.mid, then
#   QT_QPA_PLATFORM=offscreen mscore3 -o NAME.musicxml NAME.mid
#   QT_QPA_PLATFORM=offscreen mscore3 -o NAME.mxl NAME.mid
# in a private home folder; the MIDI files are not kept.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
for csv in "$here"/*.csv; do
  name=$(basename "$csv" .csv)
  csvmidi "$csv" "$work/$name.mid"
  for ext in musicxml mxl; do
    (cd "$work" && HOME="$work/home" XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen \
      mscore3 -o "$name.$ext" "$name.mid")
    cp "$work/$name.$ext" "$here/$name.$ext"
  done
done

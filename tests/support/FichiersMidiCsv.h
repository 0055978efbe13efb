// MIDI files for the tests: written from CSV by csvmidi, read back to CSV by midicsv, and
// wrapped in a RIFF "RMID" chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace testsupport {

// The bytes csvmidi writes for the CSV text (empty when it fails).
inline std::vector<uint8_t> MidiDepuisCsv(const TempFolder& dir, const std::string& csv) {
  const std::string in = dir.Sub("in.csv"), out = dir.Sub("out.mid");
  if (!WriteFileText(in, csv)) return {};
  if (RunProgram({"csvmidi", in, out}, "", dir.Sub("csvmidi.err")) != 0) return {};
  Bytes b = ReadFile(out);
  return std::vector<uint8_t>(b.begin(), b.end());
}

// The CSV text midicsv prints for the file.
inline std::string CsvDepuisMidi(const TempFolder& dir, const std::string& path) {
  const std::string out = dir.Sub("out.csv");
  if (RunProgram({"midicsv", path, out}, "", dir.Sub("midicsv.err")) != 0) return {};
  return ReadFileText(out);
}

// A RIFF file of form RMID whose data chunk holds the MIDI bytes ("MThd" at offset 20).
inline std::vector<uint8_t> EnveloppeRiff(const std::vector<uint8_t>& midi) {
  auto le32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  std::vector<uint8_t> r = {'R', 'I', 'F', 'F'};
  le32(r, static_cast<uint32_t>(midi.size() + 12));
  for (char c : std::string("RMIDdata")) r.push_back(static_cast<uint8_t>(c));
  le32(r, static_cast<uint32_t>(midi.size()));
  r.insert(r.end(), midi.begin(), midi.end());
  return r;
}

}  // namespace testsupport

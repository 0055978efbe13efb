// Small tracker modules written by the tests: MOD (big-endian, 31 or 15 samples) and S3M
// (little-endian, parapointers, packed patterns).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace testsupport {

// Describes tracker modules as plain structs and serializes them to bytes in memory, one pair of
// module types per format with the same use: fill samples, orders and cells, then call Write. Cell
// creates blank patterns on demand, so a test sets just the notes it needs. The MOD writer appends
// front to back, while the S3M writer reserves room for pointers and headers and fills them in
// once the offsets are known. Several fields override a value that would otherwise be derived, so
// that a header can disagree with its content.
struct CelluleMod {
  int sample = 0, period = 0, command = 0, param = 0;
};

struct EchantillonModEcrit {
  std::string name;
  std::vector<int8_t> data;  // an odd count is padded
  int finetune = 0, volume = 64;
  int loopStartWords = 0, loopWords = 0;
  // Sets both the header field and the number of bytes written: 10 with 5 bytes of data stores 20
  // bytes, the last 15 zero.
  int lengthWords = -1;  // -1: from data
};

struct ModuleMod {
  // When not empty it needs at least four characters, since Write copies exactly four.
  std::string signature = "M.K.";  // empty: a 15-sample file
  // Set this before the first Pattern or Cell call: patterns are sized with it when created, and
  // Write reads 64 x channels cells from each.
  int channels = 4;
  std::vector<EchantillonModEcrit> samples;
  std::vector<int> orders;  // the song
  int songLength = -1;      // -1: orders.size()
  std::vector<std::vector<CelluleMod>> patterns;  // each 64 x channels, row by row
  size_t cutAt = 0;                                // not 0: the file ends there

  // Asking for pattern 3 of an empty module also creates 0 to 2. Growth can move the vectors, so a
  // reference returned earlier may no longer hold after a call with a higher number.
  std::vector<CelluleMod>& Pattern(size_t n) {
    while (patterns.size() <= n) patterns.emplace_back(64 * static_cast<size_t>(channels));
    return patterns[n];
  }
  CelluleMod& Cell(size_t pattern, int row, int channel) {
    return Pattern(pattern)[static_cast<size_t>(row * channels + channel)];
  }

  Bytes Write() const {
    Bytes b(20, 0);
    std::memcpy(b.data(), "test module", 11);
    const int n = signature.empty() ? 15 : 31;
    auto be16 = [&b](int v) {
      b.push_back(static_cast<uint8_t>(v >> 8));
      b.push_back(static_cast<uint8_t>(v));
    };
    // Each sample header takes 30 bytes (22 + 2 + 1 + 1 + 2 + 2), and missing samples get a
    // default one, so the signature lands at 20 + 31 x 30 + 130 = 1080. Samples beyond the 15 or
    // 31 are dropped.
    for (int i = 0; i < n; ++i) {
      EchantillonModEcrit s = i < static_cast<int>(samples.size()) ? samples[static_cast<size_t>(i)] : EchantillonModEcrit{};
      std::string name = s.name;
      name.resize(22, '\0');
      b.insert(b.end(), name.begin(), name.end());
      be16(s.lengthWords >= 0 ? s.lengthWords : static_cast<int>((s.data.size() + 1) / 2));
      b.push_back(static_cast<uint8_t>(s.finetune & 0xF));
      b.push_back(static_cast<uint8_t>(s.volume));
      be16(s.loopStartWords);
      be16(s.loopWords);
    }
    b.push_back(static_cast<uint8_t>(songLength >= 0 ? songLength : static_cast<int>(orders.size())));
    b.push_back(127);
    for (int i = 0; i < 128; ++i) b.push_back(static_cast<uint8_t>(i < static_cast<int>(orders.size()) ? orders[static_cast<size_t>(i)] : 0));
    if (!signature.empty()) b.insert(b.end(), signature.begin(), signature.begin() + 4);
    // The highest order sets how many patterns are stored, whatever songLength says. Orders {0, 2}
    // write three patterns, blank where none was made; a pattern above 2 is left out, and an empty
    // song still gets pattern 0.
    int greatest = 0;
    for (int o : orders) greatest = std::max(greatest, o);
    for (int p = 0; p <= greatest; ++p) {
      for (size_t k = 0; k < 64 * static_cast<size_t>(channels); ++k) {
        CelluleMod c = static_cast<size_t>(p) < patterns.size() ? patterns[static_cast<size_t>(p)][k] : CelluleMod{};
        // The sample number is split over two bytes: sample 17, period 428, command 0xC and param
        // 0x20 give 11 AC 1C 20.
        b.push_back(static_cast<uint8_t>((c.sample & 0xF0) | (c.period >> 8 & 0x0F)));
        b.push_back(static_cast<uint8_t>(c.period));
        b.push_back(static_cast<uint8_t>((c.sample & 0x0F) << 4 | (c.command & 0x0F)));
        b.push_back(static_cast<uint8_t>(c.param));
      }
    }
    for (int i = 0; i < n && i < static_cast<int>(samples.size()); ++i) {
      const EchantillonModEcrit& s = samples[static_cast<size_t>(i)];
      const size_t words = s.lengthWords >= 0 ? static_cast<size_t>(s.lengthWords) : (s.data.size() + 1) / 2;
      for (size_t k = 0; k < 2 * words; ++k) b.push_back(static_cast<uint8_t>(k < s.data.size() ? s.data[k] : 0));
    }
    // Cuts only ever shorten: a position at or past the end changes nothing.
    if (cutAt != 0 && cutAt < b.size()) b.resize(cutAt);
    return b;
  }
};

struct CelluleS3M {
  int note = -1;  // -1 none; else the byte (0x40 = C-4, 254 note off)
  int instrument = 0;
  int volume = -1;
  char command = 0;  // 'A'..'Z', 0 none
  int info = 0;
};

struct InstrumentS3MEcrit {
  int type = 1;
  std::string name, fileName = "sample.raw";
  std::vector<uint8_t> data;   // as stored (signed or unsigned per the header)
  std::vector<uint8_t> right;  // the second channel of a stereo sample
  int volume = 64, packing = 0, flags = 0;
  uint32_t loopBegin = 0, loopEnd = 0, c4 = 8363;
  bool signature = true;
  // Overrides the header's length alone; the bytes stored remain those of data and right.
  int length = -1;  // -1: data.size()
};

struct ModuleS3M {
  std::string scrm = "SCRM";
  int sampleFormat = 2;
  int globalVolume = 64, speed = 6, tempo = 125;
  std::vector<int> orders;
  std::vector<InstrumentS3MEcrit> instruments;
  std::vector<std::vector<CelluleS3M>> patterns;  // each 64 x 32

  CelluleS3M& Cell(size_t pattern, int row, int channel) {
    while (patterns.size() <= pattern) patterns.emplace_back(64 * 32);
    return patterns[pattern][static_cast<size_t>(row * 32 + channel)];
  }

  Bytes Write() const {
    Bytes b(96, 0);
    std::memcpy(b.data(), "test s3m", 8);
    // Both put helpers overwrite bytes already in the buffer, low byte first, so the space must be
    // reserved before they are called.
    auto put16 = [&b](size_t at, int v) {
      b[at] = static_cast<uint8_t>(v);
      b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&b](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[28] = 0x1A;
    b[29] = 16;
    put16(32, static_cast<int>(orders.size()));
    put16(34, static_cast<int>(instruments.size()));
    put16(36, static_cast<int>(patterns.size()));
    put16(40, 0x1320);
    put16(42, sampleFormat);
    std::memcpy(b.data() + 44, scrm.data(), std::min<size_t>(4, scrm.size()));
    b[48] = static_cast<uint8_t>(globalVolume);
    b[49] = static_cast<uint8_t>(speed);
    b[50] = static_cast<uint8_t>(tempo);
    b[51] = 0xB0;
    // Cells on channels 8 to 31 are still packed into the patterns, although these channels are
    // marked 255 here.
    for (int c = 0; c < 32; ++c) b[64 + static_cast<size_t>(c)] = static_cast<uint8_t>(c < 8 ? c : 255);
    for (int o : orders) b.push_back(static_cast<uint8_t>(o));
    const size_t ptrs = b.size();
    b.resize(b.size() + 2 * (instruments.size() + patterns.size()), 0);
    // Pointers are stored as offset / 16, so whatever they point to must start on a multiple of
    // 16. With one order, one instrument and one pattern, the pointer table ends at 101, the
    // instrument header starts at 112 and its pointer is 7.
    auto align = [&b]() {
      while (b.size() % 16 != 0) b.push_back(0);
    };
    std::vector<size_t> headers;
    for (size_t i = 0; i < instruments.size(); ++i) {
      align();
      headers.push_back(b.size());
      put16(ptrs + 2 * i, static_cast<int>(b.size() / 16));
      b.resize(b.size() + 80, 0);
    }
    // A second pass, because all headers come before the first sample data. The data position is
    // split into its high byte at 13 and its low 16 bits at 14.
    for (size_t i = 0; i < instruments.size(); ++i) {
      const InstrumentS3MEcrit& s = instruments[i];
      const size_t h = headers[i];
      align();
      const size_t data = b.size() / 16;
      b.insert(b.end(), s.data.begin(), s.data.end());
      b.insert(b.end(), s.right.begin(), s.right.end());
      b[h] = static_cast<uint8_t>(s.type);
      std::memcpy(b.data() + h + 1, s.fileName.data(), std::min<size_t>(12, s.fileName.size()));
      b[h + 13] = static_cast<uint8_t>(data >> 16);
      put16(h + 14, static_cast<int>(data & 0xFFFF));
      put32(h + 16, s.length >= 0 ? static_cast<uint32_t>(s.length) : static_cast<uint32_t>(s.data.size()));
      put32(h + 20, s.loopBegin);
      put32(h + 24, s.loopEnd);
      b[h + 28] = static_cast<uint8_t>(s.volume);
      b[h + 30] = static_cast<uint8_t>(s.packing);
      b[h + 31] = static_cast<uint8_t>(s.flags);
      put32(h + 32, s.c4);
      // At most 27 characters, so the name's last byte before the signature stays zero.
      std::memcpy(b.data() + h + 48, s.name.data(), std::min<size_t>(27, s.name.size()));
      if (s.signature) std::memcpy(b.data() + h + 76, "SCRS", 4);
    }
    for (size_t p = 0; p < patterns.size(); ++p) {
      align();
      put16(ptrs + 2 * instruments.size() + 2 * p, static_cast<int>(b.size() / 16));
      const size_t start = b.size();
      b.push_back(0);
      b.push_back(0);
      for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 32; ++c) {
          const CelluleS3M& x = patterns[p][static_cast<size_t>(r * 32 + c)];
          int w = c;
          if (x.note >= 0 || x.instrument != 0) w |= 0x20;
          if (x.volume >= 0) w |= 0x40;
          if (x.command != 0) w |= 0x80;
          // A cell with nothing set is skipped; on channel 0 its byte would be 0, the same as the
          // end of the row.
          if (w == c) continue;
          b.push_back(static_cast<uint8_t>(w));
          if (w & 0x20) {
            // An instrument without a note shares the note's flag, so 255 fills the note byte. On
            // channel 3, a note with a volume has the flag byte 0x63.
            b.push_back(static_cast<uint8_t>(x.note >= 0 ? x.note : 255));
            b.push_back(static_cast<uint8_t>(x.instrument));
          }
          if (w & 0x40) b.push_back(static_cast<uint8_t>(x.volume));
          if (w & 0x80) {
            b.push_back(static_cast<uint8_t>(x.command - 'A' + 1));
            b.push_back(static_cast<uint8_t>(x.info));
          }
        }
        b.push_back(0);
      }
      // The length counts its own two bytes: a blank pattern is 2 + 64 row ends = 66.
      put16(start, static_cast<int>(b.size() - start));
    }
    return b;
  }
};

}  // namespace testsupport

// The uncompressed audio writers: sizes patched at the end, AIFF's pad byte, rate and sample
// order, raw bytes, and outside readers (sox) accepting what they write; the WAV quality.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/synth/Synthe.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/samples/FichiersEchantillons.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

// Without sox the byte checks still run; only the comparisons with its report are left out.
bool SoxPresent() { return std::filesystem::exists("/usr/bin/sox"); }

// The top byte is widened to unsigned before its shift, because 0x80 or more shifted by 24 does
// not fit a signed int. The bytes 2C 01 00 00 give 300.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Writes one file of a kind through start, two blocks and finish.
std::vector<uint8_t> Ecrit(const std::string& path, int32_t kind, int32_t rate, int16_t bits, int16_t channels,
                           std::vector<uint8_t> data) {
  ResetEcrituresAudio();
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return {};
  // The channel field holds the count less one: 0 for mono, 1 for stereo.
  SortieFichierAudio s{nullptr, static_cast<int16_t>(channels - 1), channels == 1 ? 4 : 3,
                       CodeFrequenceEchantillon(rate), bits, 0, f};
  // The second block takes the remainder, so an odd length loses nothing: 101 bytes go as 50 and
  // 51. The 16-bit WAV and AIFF data used here split between whole samples. Raw data goes in a
  // single block.
  const int32_t moitie = static_cast<int32_t>(data.size() / 2);
  // The vector is this function's own copy, so the caller's expected bytes stay intact even if a
  // writer changes the buffer it is given.
  bool ok = true;
  if (kind == kTypeAudioWav) {
    ok = DebutFichierWAV(&s) && EcritBlocWAV(&s, data.data(), moitie) &&
         EcritBlocWAV(&s, data.data() + moitie, static_cast<int32_t>(data.size()) - moitie) &&
         FinFichierWAV(&s, static_cast<int64_t>(data.size()));
  } else if (kind == kTypeAudioAiff) {
    ok = DebutFichierAIFF(&s) && EcritBlocAIFF(&s, data.data(), moitie) &&
         EcritBlocAIFF(&s, data.data() + moitie, static_cast<int32_t>(data.size()) - moitie) &&
         FinFichierAIFF(&s, static_cast<int64_t>(data.size()));
  } else {
    ok = EcritBlocBrut(&s, data.data(), static_cast<int32_t>(data.size()));
  }
  EXPECT_TRUE(ok);
  // Closed before reading back, so that buffered bytes and the patched sizes are on disk.
  std::fclose(f);
  return testsupport::ReadFile(path);
}

// What `sox --i` reports of a file: rate, channels, bits and samples, one line.
std::string SoxInfo(const testsupport::TempFolder& dir, const std::string& path) {
  std::string out;
  for (const char* q : {"-r", "-c", "-b", "-s"}) {
    const std::string sortie = dir.Sub("soxi.out");
    // A distinct word, so that a file sox rejects shows up as such in the failed comparison.
    if (testsupport::RunProgram({"sox", "--i", q, path}, sortie, dir.Sub("soxi.err")) != 0) return "refused";
    std::string t = testsupport::ReadFileText(sortie);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    out += (out.empty() ? "" : " ") + t;
  }
  return out;
}

TEST(EcrituresAudio, WavSizesArePatchedAtTheEndAndSoxReadsTheHeader) {
  testsupport::TempFolder dir;
  struct Cas {
    int32_t rate;
    int16_t bits, channels;
    int32_t frames;
    size_t entete;
  };
  // The extensible format above 44100 Hz.
  for (const Cas& c : {Cas{44100, 16, 2, 100, 44}, Cas{22050, 8, 1, 101, 44}, Cas{48000, 16, 2, 30, 68}}) {
    const size_t octets = static_cast<size_t>(c.frames) * c.channels * (c.bits / 8);
    std::vector<uint8_t> data(octets);
    // Neighbouring bytes differ, so a swap or a shift of the samples would show.
    for (size_t i = 0; i < octets; ++i) data[i] = static_cast<uint8_t>(i * 7);
    const std::string p = dir.Sub("t.wav");
    const auto b = Ecrit(p, kTypeAudioWav, c.rate, c.bits, c.channels, data);
    ASSERT_EQ(b.size(), c.entete + octets) << c.rate;
    // The size at offset 4 leaves out the first 8 bytes. For the first case the file has 444
    // bytes, this field 436 and the data size 400.
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    // The data size is the last field before the samples: offset 40 with the 44-byte header, 64
    // with the 68-byte one.
    EXPECT_EQ(Le32(b, c.entete - 4), octets);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(c.entete), b.end()), data);
    if (SoxPresent()) {
      EXPECT_EQ(SoxInfo(dir, p), std::to_string(c.rate) + " " + std::to_string(c.channels) + " " +
                                     std::to_string(c.bits) + " " + std::to_string(c.frames));
    }
  }
}

TEST(EcrituresAudio, AiffPadsOddDataSwapsSamplesAndStoresTheRateAsSoxReadsIt) {
  testsupport::TempFolder dir;
  // 8-bit mono, 5 frames: signed samples, one pad byte after them.
  const auto a = Ecrit(dir.Sub("a.aif"), kTypeAudioAiff, 22050, 8, 1, {0, 128, 255, 129, 127});
  // The 54 bytes before the samples are 12 for FORM, 26 for COMM and 16 for the start of SSND.
  ASSERT_EQ(a.size(), 54u + 5 + 1);
  EXPECT_EQ(std::memcmp(a.data(), "FORM", 4), 0);
  // The FORM size counts the pad byte: 60 - 8 = 52.
  EXPECT_EQ(Be32(a, 4), a.size() - 8);
  EXPECT_EQ(Be32(a, 22), 5u);
  // The SSND size counts its two 4-byte fields and the 5 samples, but not the pad byte.
  EXPECT_EQ(Be32(a, 42), 5u + 8);
  // Unsigned samples become signed by moving the midpoint from 128 to 0: 0 gives 0x80, 255 gives
  // 0x7F and 127 gives 0xFF. The last 0 is the pad.
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 54, a.end()), (std::vector<uint8_t>{0x80, 0, 0x7F, 1, 0xFF, 0}));
  // 16-bit stereo: each sample big-endian.
  const auto b = Ecrit(dir.Sub("b.aif"), kTypeAudioAiff, 44100, 16, 2, {0x34, 0x12, 0xCD, 0xAB});
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()), (std::vector<uint8_t>{0x12, 0x34, 0xAB, 0xCD}));
  EXPECT_EQ(Be32(b, 22), 1u);
  if (SoxPresent()) {
    EXPECT_EQ(SoxInfo(dir, dir.Sub("a.aif")), "22050 1 8 5");
    for (int32_t rate : {44100, 22050, 48000, 96000, 11025}) {
      const std::string p = dir.Sub("r.aif");
      Ecrit(p, kTypeAudioAiff, rate, 16, 1, std::vector<uint8_t>(20));
      EXPECT_EQ(SoxInfo(dir, p), std::to_string(rate) + " 1 16 10");
    }
  }
  uint8_t zero[10];
  FrequenceAiff80(0, zero);
  EXPECT_EQ(zero[0] << 8 | zero[1], 16414);
  uint8_t r[10];
  FrequenceAiff80(44100, r);
  // The exponent 0x400E is 16383 + 15, as 44100 lies between 2^15 and 2^16. The mantissa keeps its
  // leading 1 explicitly, so it starts with 44100 itself, 0xAC44.
  EXPECT_EQ(std::vector<uint8_t>(r, r + 10), (std::vector<uint8_t>{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}));
}

TEST(EcrituresAudio, RawIsTheSampleBytesAlone) {
  testsupport::TempFolder dir;
  // Seven bytes are not a whole number of 4-byte frames, and still come out unchanged.
  const std::vector<uint8_t> data{1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(Ecrit(dir.Sub("r.brt"), kTypeAudioBrut, 44100, 16, 2, data), data);
}

TEST(EcrituresAudio, AFailedWriteIsReported) {
  // A stream open for reading refuses the header.
  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::WriteFileText(dir.Sub("lu.wav"), "x"));
  FILE* f = std::fopen(dir.Sub("lu.wav").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  SortieFichierAudio s{nullptr, 1, 3, 44100u << 16, 16, 0, f};
  EXPECT_FALSE(DebutFichierWAV(&s));
  EXPECT_FALSE(DebutFichierAIFF(&s));
  uint8_t b[4] = {};
  EXPECT_FALSE(EcritBlocBrut(&s, b, 4));
  std::fclose(f);
}

TEST(EcrituresAudio, WavQualityIsItsDataRate) {
  InfosQualiteAudio info{};
  ASSERT_TRUE(InfosQualiteExport(kTypeAudioWav, 2, 44100, 16, 2, &info));
  EXPECT_STREQ(info.version, "1.0");
  // The division by 1024 drops the fraction: 1411200 / 1024 gives 1378.
  EXPECT_EQ(info.KbitsNominal, 44100 * 16 * 2 / 1024);
  EXPECT_EQ(info.KbitsConstant, info.KbitsNominal);
  EXPECT_EQ(info.NbCanaux, 2);
  EXPECT_FALSE(InfosQualiteExport(kTypeAudioAiff, 2, 44100, 16, 2, &info));
  // Every WAV quality has the same rate: the first wins; a kind without qualities gives 2.
  EXPECT_EQ(ChoisitQualiteExport(kTypeAudioWav, 128, 44100, 16, 2), 0);
  EXPECT_EQ(ChoisitQualiteExport(kTypeAudioAiff, 128, 44100, 16, 2), 2);
}

}  // namespace

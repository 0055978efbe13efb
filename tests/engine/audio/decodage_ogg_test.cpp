// Ogg Vorbis decoding in memory: chained streams of one layout decode one after the other, a
// chained stream of another layout ends the decoding with a warning, keeping what came first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Codecs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// An Ogg file of a one-second tone made by sox and oggenc; its bytes.
std::vector<uint8_t> Ogg(const testsupport::TempFolder& dir, const std::string& nom, int canaux) {
  const std::string wav = dir.Sub(nom + ".wav"), ogg = dir.Sub(nom + ".ogg");
  EXPECT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", std::to_string(canaux), wav,
                                     "synth", "1", "sine", "440"},
                                    "", dir.Sub("sox.err")),
            0);
  EXPECT_EQ(testsupport::RunProgram({"oggenc", "-Q", "-o", ogg, wav}, "", dir.Sub("oggenc.err")), 0);
  return testsupport::ReadFile(ogg);
}

// The decoded bytes, -1 when refused.
int64_t Decode(const std::vector<uint8_t>& b, int32_t* rate, bool* stereo) {
  Handle h = DecodeOggMemoire(b.data(), static_cast<int32_t>(b.size()), 1 << 26, rate, stereo);
  if (h == nullptr) return -1;
  const int64_t n = IxelGetHandleSize(h);
  IxelDisposeHandle(h);
  return n;
}

TEST(DecodageOgg, ChainedStreamsDecodeInTurnUnlessTheirLayoutChanges) {
  for (const char* p : {"sox", "oggenc"})
    if (!std::filesystem::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  testsupport::TempFolder dir;
  const std::vector<uint8_t> stereo = Ogg(dir, "s", 2), mono = Ogg(dir, "m", 1);
  ASSERT_FALSE(stereo.empty());
  ASSERT_FALSE(mono.empty());
  int32_t rate = 0;
  bool deux = false;
  const int64_t un = Decode(stereo, &rate, &deux);
  EXPECT_EQ(un, 44100 * 4);
  EXPECT_EQ(rate, 44100);
  EXPECT_TRUE(deux);
  // Two streams of one layout: both, one after the other (the second's first block of overlap
  // included).
  std::vector<uint8_t> chaine = stereo;
  chaine.insert(chaine.end(), stereo.begin(), stereo.end());
  EXPECT_NEAR(static_cast<double>(Decode(chaine, &rate, &deux)), 2.0 * un, 2048 * 4);
  // Stereo then mono: the first stream alone, and the user is told.
  chaine = stereo;
  chaine.insert(chaine.end(), mono.begin(), mono.end());
  EXPECT_EQ(Decode(chaine, &rate, &deux), un);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("Ogg"), std::string::npos) << GetDernierAvertissement();
  // Empty and foreign bytes are refused.
  EXPECT_EQ(Decode({}, &rate, &deux), -1);
  EXPECT_EQ(Decode(std::vector<uint8_t>(8192, 0x55), &rate, &deux), -1);
}

}  // namespace

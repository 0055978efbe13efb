// Ogg Vorbis decoding in memory: chained streams of one layout decode one after the other, a
// chained stream of another layout ends the decoding with a warning, keeping what came first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/codecs/Codecs.h"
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

TEST(DecodageOgg, TheOwnDecoderGivesTheReferenceSamplesAndTellsWhatItRefuses) {
  for (const char* p : {"sox", "oggenc", "oggdec"})
    if (!std::filesystem::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  testsupport::TempFolder dir;
  const std::vector<uint8_t> ogg = Ogg(dir, "s", 2);
  ASSERT_FALSE(ogg.empty());
  // The reference decode: oggdec's raw 16-bit little-endian samples.
  ASSERT_EQ(testsupport::RunProgram({"oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", dir.Sub("ref.raw"),
                                     dir.Sub("s.ogg")},
                                    "", dir.Sub("oggdec.err")),
            0);
  const std::vector<uint8_t> ref = testsupport::ReadFile(dir.Sub("ref.raw"));
  struct Sortie {
    std::vector<int16_t> pcm;
    int32_t refus = -1;  // refuses the write of that index
    int32_t appels = 0;
  };
  struct Source {
    const std::vector<uint8_t>* b;
    size_t at, limite;
  };
  auto lire = [](void* src, uint8_t* out, int32_t n) -> int32_t {
    auto* s = static_cast<Source*>(src);
    const size_t k = std::min<size_t>(static_cast<size_t>(n), std::min(s->limite, s->b->size()) - s->at);
    std::memcpy(out, s->b->data() + s->at, k);
    s->at += k;
    return static_cast<int32_t>(k);
  };
  auto ecrire = [](void* arg, const int16_t* samples, int32_t bytes) {
    auto* o = static_cast<Sortie*>(arg);
    if (o->appels++ == o->refus) return false;
    o->pcm.insert(o->pcm.end(), samples, samples + bytes / 2);
    return true;
  };
  Sortie sortie;
  Source source{&ogg, 0, ogg.size()};
  int32_t rate = 0;
  bool stereo = false, sign = false;
  int16_t bits = 0;
  ASSERT_TRUE(DecodeOgg(&source, lire, &sortie, ecrire, &rate, &stereo, &bits, &sign));
  EXPECT_EQ(rate, 44100);
  EXPECT_TRUE(stereo);
  EXPECT_EQ(bits, 16);
  EXPECT_TRUE(sign);
  ASSERT_EQ(sortie.pcm.size() * 2, ref.size());
  int ecart = 0;
  for (size_t i = 0; i < sortie.pcm.size(); ++i) {
    const int16_t r = static_cast<int16_t>(ref[2 * i] | ref[2 * i + 1] << 8);
    ecart = std::max(ecart, std::abs(sortie.pcm[i] - r));
  }
  EXPECT_LE(ecart, 2) << "within the rounding of the float samples";
  // A writer that refuses stops the decoding: false, nothing after.
  Sortie refuse;
  refuse.refus = 2;
  source.at = 0;
  EXPECT_FALSE(DecodeOgg(&source, lire, &refuse, ecrire, &rate, &stereo, &bits, &sign));
  EXPECT_EQ(refuse.appels, 3);
  // Refusals and their messages: foreign bytes, headers cut short, an empty input (no message).
  struct Cas {
    std::vector<uint8_t> octets;
    size_t limite;
    const char* message;
  } cas[] = {{std::vector<uint8_t>(20000, 0x55), 20000, "Input does not appear to be an Ogg bitstream."},
             {ogg, 200, "End of file before finding all Vorbis Ogg headers!"},
             {{}, 0, nullptr}};
  for (const Cas& c : cas) {
    const int32_t avant = GetNbAvertissements();
    Sortie o;
    Source s{&c.octets, 0, c.limite};
    EXPECT_FALSE(DecodeOgg(&s, lire, &o, ecrire, &rate, &stereo, &bits, &sign)) << c.limite;
    EXPECT_TRUE(o.pcm.empty());
    if (c.message == nullptr) {
      EXPECT_EQ(GetNbAvertissements(), avant);
    } else {
      EXPECT_EQ(GetNbAvertissements(), avant + 1);
      EXPECT_NE(std::string(GetDernierAvertissement()).find(c.message), std::string::npos) << GetDernierAvertissement();
    }
  }
}

}  // namespace

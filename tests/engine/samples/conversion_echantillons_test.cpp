#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/files/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/samples/ConversionEchantillons.h"
#include "engine/score/Portee.h"
#include "support/ScoreRecords.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::vector<int32_t> Lit(int16_t flux) {
  std::vector<int32_t> v(static_cast<size_t>(LongueurFlux(flux)));
  SetPosFlux(flux, 0);
  ReadFlux(v.data(), static_cast<int32_t>(v.size()), flux);
  return v;
}

int16_t FluxDe(const std::vector<int16_t>& samples, int32_t rate) {
  int16_t f = CreeFlux("t", 0, 1, rate, 16);
  WriteFluxNatif(samples.data(), static_cast<int32_t>(samples.size()), f);
  return f;
}

TEST(ConversionEchantillons, SingleSamplesInEveryWidth) {
  struct Cas {
    std::vector<uint8_t> octets;
    int16_t width, order;
    uint32_t common;
  } cas[] = {
      {{128}, 8, 0, 0}, {{255}, 8, 0, 0x7F000000u}, {{0}, 8, 0, 0x80000000u},
      {{0x34, 0x12}, 16, 0, 0x12340000u}, {{0x12, 0x34}, 16, 1, 0x12340000u},
      {{0x56, 0x34, 0x12}, 24, 0, 0x12345600u}, {{1, 2}, 12, 0, 0},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(static_cast<uint32_t>(LitEchantillon32(c.octets.data(), c.width, c.order)), c.common)
        << c.width;
    if (c.width % 8 == 0) {
      std::vector<uint8_t> ecrit(c.octets.size(), 0xEE);
      EcritEchantillon32(static_cast<int32_t>(c.common), c.width, ecrit.data(), c.order);
      EXPECT_EQ(ecrit, c.octets) << c.width;
    }
  }
  uint8_t b[4] = {0, 0, 0, 0xEE};
  EcritEchantillon32(0x12345678, 24, b, 0);
  EXPECT_EQ(b[0], 0x56);
  EXPECT_EQ(b[1], 0x34);
  EXPECT_EQ(b[2], 0x12);
  EXPECT_EQ(b[3], 0xEE);
  EXPECT_EQ(LitEchantillon32(b, 24, 0), 0x12345600);

  EXPECT_EQ(EchantillonsParBloc(44100), 220);
  EXPECT_EQ(EchantillonsParBloc(22050), 110);
  EXPECT_EQ(EchantillonsParBloc(11025), 55);
  EXPECT_EQ(EchantillonsParBloc(48000), 239);
}

TEST(ConversionEchantillons, ResamplesByLinearInterpolation) {
  std::vector<int16_t> in(100);
  for (int i = 0; i < 100; ++i) in[static_cast<size_t>(i)] = static_cast<int16_t>(i * 100);
  int32_t n = 0;
  Ptr p = ReechantillonneSon(in.data(), 100, 44100, 16, true, 22050, 16, &n);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(n, 50);
  const int16_t* out = reinterpret_cast<const int16_t*>(p);
  for (int j = 0; j < 50; ++j) EXPECT_EQ(out[j], in[static_cast<size_t>(2 * j)]) << j;
  IxelDisposePtr(p);

  p = ReechantillonneSon(in.data(), 100, 22050, 16, true, 44100, 16, &n);
  ASSERT_EQ(n, 200);
  out = reinterpret_cast<const int16_t*>(p);
  for (int j = 1; j < 199; j += 2) EXPECT_EQ(out[j], (out[j - 1] + out[j + 1]) / 2) << j;
  EXPECT_EQ(out[199], in[99]);
  IxelDisposePtr(p);

  // Unsigned 8-bit data to signed 16 bits: the top bit flips.
  uint8_t u[2] = {0x80, 0x80};
  p = ReechantillonneSon(u, 2, 44100, 8, false, 44100, 16, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(static_cast<uint16_t>(reinterpret_cast<int16_t*>(p)[0]), 0x8000);
  IxelDisposePtr(p);
}

TEST(ConversionEchantillons, KaraokeMixesOrSubtracts) {
  std::vector<int16_t> s = {1000, -2000, 32767, -32768, 5};
  int16_t a = FluxDe(s, 44100), b = FluxDe(s, 44100);
  int16_t diff = CreeFluxKaraoke(a, b, 2);
  ASSERT_NE(diff, 0);
  EXPECT_EQ(Lit(diff), std::vector<int32_t>(5, 0));
  int16_t mix = CreeFluxKaraoke(a, b, 1);
  EXPECT_EQ(Lit(mix), Lit(a));

  // A shorter stream reads as zeros past its end.
  int16_t c = FluxDe({100}, 22050);
  int16_t m = CreeFluxKaraoke(c, a, 2);
  EXPECT_EQ(LongueurFlux(m), 5);
  EXPECT_EQ(FrequenceFlux(m), 44100);
  EXPECT_EQ(Lit(m)[1], Lit(a)[1]);

  SetAllocationFailure(2, 2);
  EXPECT_EQ(CreeFluxKaraoke(a, b, 2), 0);
  SetAllocationFailure(0);
  for (int16_t f : {a, b, c, diff, mix, m}) LibereFlux(f);
}

TEST(ConversionEchantillons, AudioTrackChangesRateAndScalesPositions) {
  PorteeHandle staff = testsupport::NewBareStaff();
  std::vector<int16_t> s(400, 7);
  (*staff)->streamNumber = FluxDe(s, 44100);
  (*staff)->sampleRate = 44100;
  (*staff)->sampleBits = 16;
  // Positions past 2^24 are where single precision would round.
  int32_t pos[3] = {200, 33554433, 1};
  (*staff)->markers = IxelNewHandle(sizeof pos, FourCC("mark"));
  std::memcpy(*(*staff)->markers, pos, sizeof pos);
  (*staff)->markerCount = 3;
  ASSERT_TRUE(ChangeFormatPisteAudio(staff, 22050, 0));
  EXPECT_EQ((*staff)->sampleRate, 22050);
  EXPECT_EQ((*staff)->sampleBits, 16);
  EXPECT_EQ(LongueurFlux((*staff)->streamNumber), 200);
  const int32_t* p = HandleData<int32_t>((*staff)->markers);
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[1], 16777216);
  EXPECT_EQ(p[2], 0);
  // A stream that cannot be converted leaves the staff as it was.
  LibereFlux((*staff)->streamNumber);
  EXPECT_FALSE(ChangeFormatPisteAudio(staff, 11025, 8));
  EXPECT_EQ((*staff)->sampleRate, 22050);
  IxelDisposeHandle((*staff)->markers);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

class TemporairesEnFlux : public ::testing::Test {
 protected:
  testsupport::TempFolder base;
  void SetUp() override {
    SetDossierTemporairePrefere(base.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
  }
  void TearDown() override {
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
  }
  int16_t Fichier(const std::vector<int16_t>& samples) {
    int16_t t = CreeFichierTemporaire("test", 0);
    if (!samples.empty())
      EcritFichierTemporaire(samples.data(), 2, static_cast<int32_t>(samples.size()), t);
    return t;
  }
};

TEST_F(TemporairesEnFlux, FilesBecomeStreams) {
  std::vector<int16_t> mono = {1, -2, 3, -4};
  int16_t f = ConvertitTemporaireEnFlux(Fichier(mono), 44100, 16, true, true, 44100, 16);
  ASSERT_NE(f, 0);
  std::vector<int32_t> attendu;
  for (int16_t v : mono) attendu.push_back(v * 65536);
  EXPECT_EQ(Lit(f), attendu);
  LibereFlux(f);

  // Stereo splits into two mono streams.
  int16_t g = 0, d = 0;
  bool split = false;
  ASSERT_TRUE(ConvertitSonTemporaire(Fichier({10, 20, 11, 21, 12, 22}), 44100, true, 16, true,
                                     44100, 16, &g, &d, &split));
  EXPECT_TRUE(split);
  EXPECT_EQ(Lit(g), (std::vector<int32_t>{10 * 65536, 11 * 65536, 12 * 65536}));
  EXPECT_EQ(Lit(d), (std::vector<int32_t>{20 * 65536, 21 * 65536, 22 * 65536}));
  LibereFlux(g);
  LibereFlux(d);

  // An empty file, or no block buffer, gives no stream rather than an empty one.
  EXPECT_EQ(ConvertitTemporaireEnFlux(Fichier({}), 44100, 16, true, true, 44100, 16), 0);
  int16_t t = Fichier(mono);
  SetAllocationFailure(1, 2);
  EXPECT_EQ(ConvertitTemporaireEnFlux(t, 44100, 16, true, true, 44100, 16), 0);
  SetAllocationFailure(0);
  EXPECT_EQ(ConvertitTemporaireEnFlux(Fichier(mono), 44100, 0, true, true, 44100, 16), 0);
}

}  // namespace

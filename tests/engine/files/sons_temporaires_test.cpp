/*
 * Temporary files of 16-bit samples are turned into audio streams, whose length, rate and contents
 * are then checked. The fixture directs temporary files to its own folder, Fichier fills one, and
 * the conversion hands back stream numbers, with 0 meaning none. Each stream obtained is released
 * by the test with LibereFlux.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Flux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/files/SonsTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::vector<int32_t> Lit(int16_t flux) {
  std::vector<int32_t> v(static_cast<size_t>(LongueurFlux(flux)));
  // Reading starts at the stream's current position, so it is first moved to the beginning.
  SetPosFlux(flux, 0);
  ReadFlux32(v.data(), static_cast<int32_t>(v.size()), flux);
  return v;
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
    // With no samples the file is created but never written, which provides the empty-file case.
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
  // A 16-bit sample lands in the upper half of the 32-bit one: 3 becomes 196608.
  for (int16_t v : mono) attendu.push_back(v * 65536);
  EXPECT_EQ(Lit(f), attendu);
  LibereFlux(f);

  // Stereo splits into two mono streams.
  int16_t g = 0, d = 0;
  bool split = false;
  // Samples alternate left and right, so 10, 11, 12 go to g and 20, 21, 22 to d.
  ASSERT_TRUE(ConvertitSonTemporaire(Fichier({10, 20, 11, 21, 12, 22}), 44100, true, 16, true,
                                     44100, 16, &g, &d, &split));
  EXPECT_TRUE(split);
  EXPECT_EQ(Lit(g), (std::vector<int32_t>{10 * 65536, 11 * 65536, 12 * 65536}));
  EXPECT_EQ(Lit(d), (std::vector<int32_t>{20 * 65536, 21 * 65536, 22 * 65536}));
  LibereFlux(g);
  LibereFlux(d);

  // Mono or stereo, the streams come at the rate asked: 1000 frames at 22050 Hz give 2000 at 44100.
  for (const bool stereo : {false, true}) {
    SCOPED_TRACE(stereo);
    g = d = 0;
    std::vector<int16_t> frames(stereo ? 2000 : 1000, 100);
    ASSERT_TRUE(ConvertitSonTemporaire(Fichier(frames), 22050, stereo, 16, true, 44100, 16, &g, &d, &split));
    EXPECT_EQ(FrequenceFlux(g), 44100);
    EXPECT_EQ(LongueurFlux(g), 2000);
    if (stereo) {
      EXPECT_EQ(LongueurFlux(d), 2000);
    }
    LibereFlux(g);
    // In the mono pass d keeps the 0 set above, so there is no second stream to free.
    if (d != 0) LibereFlux(d);
  }

  // An empty file, or no block buffer, gives no stream rather than an empty one.
  EXPECT_EQ(ConvertitTemporaireEnFlux(Fichier({}), 44100, 16, true, true, 44100, 16), 0);
  int16_t t = Fichier(mono);
  SetAllocationFailure(1, 2);
  EXPECT_EQ(ConvertitTemporaireEnFlux(t, 44100, 16, true, true, 44100, 16), 0);
  SetAllocationFailure(0);
  // A source width of 0 bits is refused as well, even though the file holds samples.
  EXPECT_EQ(ConvertitTemporaireEnFlux(Fichier(mono), 44100, 0, true, true, 44100, 16), 0);
}

}  // namespace

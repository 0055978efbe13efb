// The sound input over the recording PCM fake: the level meter, the mode faults, and the
// pitch input's notes from silence and sine tones (11025 Hz, 8 bits).
#include "engine/devices/EntreeAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/Peripheriques.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/GoldenImage.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {
namespace t_entree_audio {

class SonEntree : public ::testing::Test {
 protected:
  PcmFake* fake = nullptr;
  PiloteEntree* pilote = nullptr;
  void SetUp() override {
    ResetEngineGlobals();
    fake = InstallePcmFake();
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
  }
  void TearDown() override {
    FermeEntreeEnregistrement(pilote);
    if (GetEtatEntreeAudio() == kEntreeVuMetre) StopVuMetre();
    RetirePcmFake();
  }
  // Blocks of 512 unsigned 8-bit samples of a sine (0 Hz: silence).
  void Ton(double hz, int32_t blocs, double amplitude = 100.0) {
    const size_t debut = fake->entree.size();
    for (int32_t i = 0; i < 512 * blocs; ++i) {
      const double t = static_cast<double>(debut + static_cast<size_t>(i)) / 11025.0;
      fake->entree.push_back(static_cast<uint8_t>(std::lround(128.0 + (hz > 0 ? amplitude * std::sin(2 * M_PI * hz * t) : 0.0))));
    }
  }
  std::vector<std::pair<int, int>> Evenements() {
    std::vector<std::pair<int, int>> v;
    EvenementEntree e{};
    // One block is analysed per read that finds nothing waiting.
    for (int32_t essai = 0; essai < 64; ++essai)
      if (LitEvenementEntree(pilote, &e)) v.emplace_back(e.kind, e.data1);
    return v;
  }
};

TEST_F(SonEntree, SilenceGivesNoPeakNoEventAndNoNote) {
  Ton(0, 8);
  pilote = OuvreEntreeEnregistrement(EntreeAudio, true);
  ASSERT_NE(pilote, nullptr);
  int16_t niveau = -1, note = 0;
  EXPECT_EQ(SondeEntree(pilote, &niveau, &note), 500);
  EXPECT_EQ(note, -1);
  EXPECT_EQ(niveau, 0);
  EXPECT_EQ(GetSeuilAnalyse(), 120);
  EXPECT_EQ(GetNbPicsAnalyse(), 0);
  EXPECT_TRUE(Evenements().empty());
}

TEST_F(SonEntree, TonesGiveTheirNoteAndTuningAndLowOnesAreIgnored) {
  struct Cas {
    double hz;
    int note;
  } cas[] = {{440.0, 69}, {261.63, 60}, {880.0, 81}, {90.0, -1}};
  for (const Cas& c : cas) {
    fake = InstallePcmFake();
    Ton(c.hz, 6);
    pilote = OuvreEntreeEnregistrement(EntreeAudio, true);
    ASSERT_NE(pilote, nullptr);
    int16_t niveau = 0, note = 0;
    int32_t accord = 0;
    for (int i = 0; i < 3; ++i) accord = SondeEntree(pilote, &niveau, &note);
    EXPECT_EQ(note, c.note) << c.hz;
    if (c.note >= 0) {
      EXPECT_NEAR(accord, 1000, 15) << c.hz;
      EXPECT_GT(niveau, 0);
    } else {
      EXPECT_EQ(accord, 500);
    }
    FermeEntreeEnregistrement(pilote);
    pilote = nullptr;
  }
}

TEST_F(SonEntree, NotesEndIntoEventsAndALeapOverAnOctaveComesDown) {
  // A, silence, then D sharp an octave and a half higher: heard as the D sharp below.
  Ton(440.0, 6);
  Ton(0, 3);
  Ton(440.0 * std::pow(2.0, 18.0 / 12.0), 6);
  Ton(0, 3);
  pilote = OuvreEntreeEnregistrement(EntreeAudio, true);
  ASSERT_NE(pilote, nullptr);
  ASSERT_TRUE(DemarreEntree(pilote));
  const std::vector<std::pair<int, int>> attendu = {{1, 69}, {2, 69}, {1, 75}, {2, 75}};
  EXPECT_EQ(Evenements(), attendu);
}

TEST_F(SonEntree, ADeviceWithoutElevenKilohertzEightBitsIsRefused) {
  fake->tauxAccorde = 8000;
  Ton(440.0, 2);
  const int32_t avant = GetNbAvertissements();
  pilote = OuvreEntreeEnregistrement(EntreeAudio, true);
  EXPECT_EQ(pilote, nullptr);
  EXPECT_GT(GetNbAvertissements(), avant);
  EXPECT_EQ(GetEtatEntreeAudio(), kEntreeLibre);
}

TEST_F(SonEntree, TheMeterRisesAtOnceAndFallsByHalves) {
  // 16-bit mono at 44100 Hz, blocks of 1024 frames: a loud one, then silence.
  auto bloc = [&](int16_t amplitude) {
    for (int i = 0; i < 1024; ++i) {
      const int16_t v = i % 2 == 0 ? amplitude : static_cast<int16_t>(-amplitude);
      fake->entree.push_back(static_cast<uint8_t>(v & 0xFF));
      fake->entree.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  };
  bloc(20480);
  for (int i = 0; i < 3; ++i) bloc(0);
  ASSERT_TRUE(StartVuMetre());
  std::vector<int> niveaux;
  for (int i = 0; i < 4; ++i) niveaux.push_back(NiveauVuMetre());
  EXPECT_EQ(niveaux, (std::vector<int>{160, 80, 40, 20}));
  // Nothing more came: the last level stays.
  EXPECT_EQ(NiveauVuMetre(), 20);
  StopVuMetre();
  EXPECT_EQ(NiveauVuMetre(), 0);
}

TEST_F(SonEntree, AStartOverAnotherModeIsReportedAndGoesOn) {
  Ton(0, 4);
  ASSERT_TRUE(StartGetFreq(11025, 8));
  EXPECT_TRUE(StartVuMetre());
  EXPECT_EQ(std::string(GetRapportEntreeAudio()), "StartVuMetre error");
  EXPECT_EQ(GetEtatEntreeAudio(), kEntreeVuMetre);
  StopGetFreq();
  EXPECT_EQ(std::string(GetRapportEntreeAudio()), "StopGetFreq error");
  EXPECT_EQ(IdleGetSample(), 0);
  EXPECT_EQ(std::string(GetRapportEntreeAudio()), "IdleGetSample error");
  StopVuMetre();
  // Sample captures of fewer than 4096 bytes are refused before anything opens.
  const int32_t ouvertures = fake->nbOuverturesCapture;
  EXPECT_FALSE(StartGetSample(1000, 16, 44100u << 16));
  EXPECT_EQ(fake->nbOuverturesCapture, ouvertures);
}

// Meters at 0, 100, 199, 200 and 256 in 24 x 104 frames: green bars below 200, red from 200,
// each as high as its level over 256 of the inner frame; the clipping answer above 200 only.
TEST(VuMetre, BarsFollowTheLevelAndTurnRedFrom200) {
  IxelInitGraphics(nullptr, 0);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  PortRecord* port = NewOffscreenPort(160, 112, 32, 1);
  ASSERT_NE(port, nullptr);
  SetPort(port);
  for (int y = 0; y < 112; ++y) std::memset(port->drawBase + static_cast<int64_t>(y) * port->rowBytes, 0xFF, 160 * 4);
  port->foreAlpha = 255;
  port->backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  port->backAlpha = 255;
  const int16_t niveaux[] = {0, 100, 199, 200, 256};
  std::vector<bool> saturations;
  for (int i = 0; i < 5; ++i) {
    const Rect cadre{4, static_cast<int16_t>(4 + 30 * i), 108, static_cast<int16_t>(28 + 30 * i)};
    saturations.push_back(DessineBarreVuMetre(&cadre, niveaux[i]));
  }
  EXPECT_EQ(saturations, (std::vector<bool>{false, false, false, false, true}));
  // Inner frame rows 6 to 105 (100 rows): the bar's top row and its colour, read apart.
  auto pixel = [&](int x, int y) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + static_cast<int64_t>(y) * port->rowBytes + x * 4;
    return std::vector<int>{p[2], p[1], p[0]};  // r, g, b
  };
  for (int i = 0; i < 5; ++i) {
    const int x = 16 + 30 * i;
    const int hauteur = 100 * niveaux[i] / 256;
    int haut = 106;
    while (haut > 6 && pixel(x, haut - 1) != std::vector<int>{255, 255, 255}) --haut;
    EXPECT_EQ(106 - haut, hauteur) << niveaux[i];
    if (hauteur > 0) {
      const std::vector<int> c = pixel(x, 105);
      if (niveaux[i] >= 200) EXPECT_TRUE(c[0] > 200 && c[1] < 80) << niveaux[i];
      else EXPECT_TRUE(c[1] > 100 && c[0] < 80) << niveaux[i];
    }
  }
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 160, 112, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("level_meter", image));
  SetPort(avant);
  DisposePort(port);
}

}  // namespace t_entree_audio
}  // namespace

// Capture on ALSA itself, through the test folder's file PCMs: a buffer holds the input file's
// frames in order, the level meter reads a sox-made tone, and the pitch input hears its note.
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeAudio.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/Peripheriques.h"
#include "engine/playback/EntreeDigitale.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/Attente.h"
#include "support/TempFolder.h"
#include "tests/engine/devices_alsa/DossierAlsa.h"
#include "toolkit/sound/IxelPcm.h"

namespace {

class CaptureAlsa : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UtiliseDossierAlsa();
    ResetEngineGlobals();
  }
  void TearDown() override {
    FermeEntreeEnregistrement(pilote);
    if (GetEtatEntreeAudio() == kEntreeVuMetre) StopVuMetre();
    FermeCaptureDigit(nullptr, 0);
  }
  static void Entree(const char* nom) { SetPeripheriqueConfiguration(1, nom, nom); }
  PiloteEntree* pilote = nullptr;
};

TEST_F(CaptureAlsa, ABufferHoldsTheInputFramesInOrder) {
  Entree("tessaro_in_ramp");
  ASSERT_TRUE(OuvreEntreeAnalyse(44100, 16, 2, 1024)) << GetErreurCapture();
  EXPECT_EQ(GetTauxCapture(), 44100);
  bool plein = false;
  for (int essai = 0; essai < 1000 && !plein; ++essai) plein = LitTamponCapture(0);
  ASSERT_TRUE(plein) << GetErreurCapture();
  const TamponCapture* t = GetTamponCapture(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rempli, 1024);
  const int16_t* s = reinterpret_cast<const int16_t*>(t->donnees);
  int enOrdre = 0;
  while (enOrdre < 1024 && s[enOrdre] == enOrdre) ++enOrdre;
  EXPECT_EQ(enOrdre, 1024);
  // The next buffer goes on where this one ended.
  plein = false;
  for (int essai = 0; essai < 1000 && !plein; ++essai) plein = LitTamponCapture(1);
  ASSERT_TRUE(plein);
  EXPECT_EQ(reinterpret_cast<const int16_t*>(GetDonneesTampon(1))[0], 1024);
  EXPECT_EQ(FermeCaptureDigit(nullptr, 0), 2048);
}

TEST_F(CaptureAlsa, TheMeterShowsAHalfScaleToneBelowTheRed) {
  Entree("tessaro_in_a440_44k");
  ASSERT_TRUE(StartVuMetre()) << GetErreurCapture();
  int16_t niveau = 0;
  for (int essai = 0; essai < 200 && niveau == 0; ++essai) niveau = NiveauVuMetre();
  // Half scale: peaks of 16383, 63 a block after the shift by 8, shown doubled.
  EXPECT_GE(niveau, 120);
  EXPECT_LT(niveau, 200);
  StopVuMetre();
}

TEST_F(CaptureAlsa, ThePitchInputHearsTheToneAndNothingInSilence) {
  struct Cas {
    const char* entree;
    int note;
  } cas[] = {{"tessaro_in_a440_11k", 69}, {"tessaro_in_silence", -1}};
  for (const Cas& c : cas) {
    Entree(c.entree);
    pilote = OuvreEntreeEnregistrement(EntreeAudio, true);
    ASSERT_NE(pilote, nullptr) << c.entree << " " << GetErreurCapture();
    int16_t niveau = 0, note = 0;
    int32_t accord = 0;
    for (int i = 0; i < 4; ++i) accord = SondeEntree(pilote, &niveau, &note);
    EXPECT_EQ(note, c.note) << c.entree;
    if (c.note < 0) {
      EXPECT_EQ(accord, 500);
      EXPECT_EQ(GetSeuilAnalyse(), 120);
      EXPECT_EQ(GetNbPicsAnalyse(), 0);
    } else {
      EXPECT_NEAR(accord, 1000, 15);
    }
    FermeEntreeEnregistrement(pilote);
    pilote = nullptr;
  }
}

}  // namespace

namespace {

// The recording's input on ALSA: the captured file keeps growing while the flow step runs, even
// when the device fills the whole ring in one step, and holds the input's frames in order.
TEST(EntreeDigitaleAlsa, TheCapturedFileGrowsPastTheFirstBuffer) {
  testsupport::UtiliseDossierAlsa();
  ResetEngineGlobals();
  SetPeripheriqueConfiguration(1, "tessaro_in_ramp", "tessaro_in_ramp");
  GetReglagesEntreeNumerique()->Stereo = 0;
  testsupport::TempFolder temporaire;
  SetDossierTemporairePrefere(temporaire.path.c_str());
  ASSERT_TRUE(InitDossierTemporaire());
  // Buffers of 1000 frames: the 8192-frame ramp fills eight of them.
  EntreeDigitale* e = OuvreEntreeDigitale(0, 3, 1000);
  ASSERT_NE(e, nullptr) << GetDernierAvertissement();
  ASSERT_TRUE(LanceCaptureEntree(0, 0, false));
  const int16_t slot = e->file;
  const bool fini = testsupport::AttendQue(
      [&] {
        ServiceEntreeDigitale();
        return TailleFichierTemporaire(slot) >= 2 * 8000;
      },
      5000);
  EXPECT_TRUE(fini) << TailleFichierTemporaire(slot) << " bytes, " << e->ring.nbRemplis << " buffers filled, "
                    << GetErreurCapture();
  std::vector<int16_t> v(8000);
  SetPosFichierTemporaire(slot, 0);
  LitFichierTemporaire(v.data(), 2, 8000, slot);
  int enOrdre = 0;
  while (enOrdre < 8000 && v[static_cast<size_t>(enOrdre)] == enOrdre) ++enOrdre;
  EXPECT_EQ(enOrdre, 8000);
  FermeEntreeDigitaleNo(0, true);
  LibereFichiersTemporaires();
  ResetFichiersTemporaires();
  SetDossierTemporairePrefere("");
}

}  // namespace

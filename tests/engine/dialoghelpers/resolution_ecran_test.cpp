/*
 * Runs the screen resolution dialog under a scripted callback, and checks that closing with item 2
 * restores the old resolution while item 1 keeps and saves the new one. The callback's user record
 * counts its calls, so each dialog session needs a fresh record. A separate test reads the draw
 * log to see how far a ruler's labels go.
 */
#include "engine/dialoghelpers/ResolutionEcran.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/drawing/Potards.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/prefs/PrefsGenerales.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"

namespace {

struct EtapesResolution {
  int16_t fin;         // the item that closes the dialog
  int16_t pendant = 0;  // the resolution once the knob turned
  int pas = 0;
};

int16_t TourneEtFerme(DialogPtr d, void* user) {
  auto* e = static_cast<EtapesResolution*>(user);
  if (e->pas++ == 0) {
    TournePotard(d, 3, 150);
    e->pendant = GetDpiEcran();
    return 4;  // the rulers: nothing happens
  }
  return e->fin;
}

class ResolutionEcran : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
};

TEST_F(ResolutionEcran, CancelPutsTheResolutionBack) {
  SetDpiEcran(96);
  EtapesResolution e{2};
  SetDialogScript(TourneEtFerme, &e);
  // Compared as a difference, because the count may already be above zero when the test starts.
  const int32_t sauvegardes = NbSauvegardesSetupTheme();
  EXPECT_FALSE(DialogueResolutionEcran());
  EXPECT_EQ(e.pendant, 150);
  EXPECT_EQ(GetDpiEcran(), 96);
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes);
  EtapesResolution ok{1};
  SetDialogScript(TourneEtFerme, &ok);
  EXPECT_TRUE(DialogueResolutionEcran());
  EXPECT_EQ(GetDpiEcran(), 150);
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes + 1);
}

TEST(RegleEcran, LabelsCountTheTicks) {
  testsupport::CurrentDrawingPort port;
  // The second left edge shows that labels count from the ruler's own start.
  for (int16_t gauche : {0, 100}) {
    SCOPED_TRACE(gauche);
    IxelDrawLogClear();
    const Rect r{10, gauche, 80, static_cast<int16_t>(gauche + 400)};
    DessineRegle(&r, 72);
    const std::string log = IxelDrawLogText();
    // 28.35 pixels a centimetre, 72 an inch, over 400 pixels.
    EXPECT_NE(log.find("14 cm"), std::string::npos) << log;
    // 400 / 28.35 is 14.1 and 400 / 72 is 5.6, so 14 and 5 are the last labels.
    EXPECT_EQ(log.find("15 cm"), std::string::npos);
    EXPECT_NE(log.find("5 \""), std::string::npos);
    EXPECT_EQ(log.find("6 \""), std::string::npos);
  }
}

}  // namespace

// A piano score with a four-bar rhythm cell naming the shipped default groove, as a musician
// turns the rhythm band into drum staves from the band's menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "acceptance/BandeRythmes.h"
#include "acceptance/Seance.h"
#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/tablature/MotifsRythme.h"
#include "support/PartitionPiano.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

// Four bars of piano, the band shown, one cell over the four bars with the default pattern.
bool EcritPartitionRythmes(const std::string& path) {
  if (InitDossiersInstallation(nullptr, 0) != kDossiersOK) return false;
  char motif[1024];
  if (!CheminMotifRythmeDefaut(motif, sizeof motif)) return false;
  DocumentPartition* doc = testsupport::GenerePartitionPiano(4);
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  return EcritAvecCelluleRythme(path, doc, motif);
}

// The band's menu turns the cell into drum staves of their own: four bars of the groove, 8 bass
// drum, 8 snare and 32 hi-hat strokes, kept by the saved file.
TEST_F(Acceptance, TheRhythmBandsMenuTurnsTheCellIntoDrumStaves) {
  Seance s;
  const std::string chemin = s.travail.path + "/Rythmes.vor";
  ASSERT_TRUE(EcritPartitionRythmes(chemin));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  s.AttendStable();
  const Image vue = s.VueDefilee();
  ASSERT_GT(vue.width, 0) << "the score view did not open";
  int y = 0, gauche = 0;
  if (!BandeVerte(vue, &y, &gauche)) s.Garde(vue, "rhythm-band");
  ASSERT_TRUE(BandeVerte(vue, &y, &gauche)) << "no rhythm band in view";
  // The band's label, left of its rows, opens its menu; its second item makes the staves.
  const Point etiquette{static_cast<int16_t>(y), static_cast<int16_t>(gauche - 40)};
  ASSERT_TRUE(s.Clic(etiquette)) << "the band's menu did not open";
  const Image menu = s.Ecran();
  EXPECT_TRUE(s.Clic(Point{static_cast<int16_t>(y + 19), static_cast<int16_t>(gauche - 20)})) << "the menu's choice showed nothing";
  const auto avant = std::filesystem::last_write_time(chemin);
  s.Touche("ctrl+s");
  if (!testsupport::AttendQue([&] { return std::filesystem::last_write_time(chemin) != avant; })) {
    s.Garde(menu, "rhythm-menu");
    s.Garde(s.Ecran(), "rhythm-after");
  }
  s.AttendStable();
  s.Quitte();

  std::map<std::string, int> coups;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle staff = (*score)->staves[i];
      if ((*staff)->kind != TypePorteeBatterie) continue;
      const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      int n = 0;
      for (int32_t k = 0; k < (*staff)->eventCount; ++k) n += ev[k].pitch >= 0;
      coups[StyledTextPlainPart((*staff)->name)] = n;
    }
  }));
  EXPECT_EQ(coups, (std::map<std::string, int>{{"Bass drum", 8}, {"Snare", 8}, {"Closed hi-hat", 32}}));
}

}  // namespace
}  // namespace acceptance

namespace acceptance {
namespace {

// The pattern window lends the score's instruments to its own score: Ctrl+Q while it is open
// quits nothing and asks nothing (before, the program freed the lent table twice), Ctrl+W
// closes it as Cancel, and the program then quits as usual.
TEST_F(Acceptance, ThePatternWindowStaysUntilItsOwnCloseAndTheProgramThenQuits) {
  Seance s;
  const std::string chemin = s.travail.path + "/Rythmes.vor";
  ASSERT_TRUE(EcritPartitionRythmes(chemin));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  s.AttendStable();
  const Image vue = s.VueDefilee();
  int y = 0, gauche = 0;
  ASSERT_TRUE(BandeVerte(vue, &y, &gauche)) << "no rhythm band in view";
  // A right click on the cell, then "Edit as a drum pattern", the popup's second item.
  ASSERT_TRUE(s.Change([&] {
    testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(gauche + 60), std::to_string(y),
                          "mousedown", "3", "sleep", "0.06", "mouseup", "3"});
  })) << "the cell's menu did not open";
  const Image menu = s.Ecran();
  Image fenetre;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Point{static_cast<int16_t>(y + 19), static_cast<int16_t>(gauche + 80)}); },
                       &fenetre))
      << "the pattern window did not open";
  int yb = 0, gb = 0;
  EXPECT_FALSE(BandeVerte(fenetre, &yb, &gb)) << "the pattern window is not in front";
  s.Touche("ctrl+q");
  const Image apresQ = s.AttendStable();
  EXPECT_FALSE(s.p.Attend(10)) << "Ctrl+Q ended the program\n" << s.p.TexteErreurs();
  EXPECT_EQ(apresQ.pixels, fenetre.pixels) << "Ctrl+Q changed the screen";
  Image principal;
  EXPECT_TRUE(s.Change([&] { s.Touche("ctrl+w"); }, &principal)) << "Ctrl+W left the pattern window";
  EXPECT_TRUE(BandeVerte(principal, &yb, &gb)) << "the score is not back in front";
  if (HasFailure()) {
    s.Garde(menu, "pattern-menu");
    s.Garde(fenetre, "pattern-window");
    s.Garde(apresQ, "pattern-ctrl-q");
    s.Garde(principal, "pattern-ctrl-w");
  }
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance

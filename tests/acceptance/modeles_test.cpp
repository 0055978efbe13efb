// File > New in the real program: the model chooser lists the shipped models, and the chosen
// one becomes a new score.
#include <gtest/gtest.h>

#include <string>

#include "acceptance/Seance.h"
#include "engine/score/PorteeOps.h"

namespace acceptance {
namespace {
namespace modeles {

constexpr int16_t kItemNouveau = 1, kItemEnregistrerSous = 7;

// File > Save as... (a new unchanged score has Save dimmed) with the name typed into the dialog;
// the saved file's path, empty when none was written.
std::string EnregistreSous(Seance& s, const std::string& nom) {
  const std::string chemin = s.DossierMusique() + nom + ".vor";
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    if (!s.Menu(kMenuFichier, kItemEnregistrerSous)) continue;
    s.AttendStable(2000);
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
    testsupport::Xdotool({"type", "--delay", "60", nom});
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return fs::exists(chemin); }, 15000);
  }
  s.AttendStable();
  return fs::exists(chemin) ? chemin : "";
}

struct Contenu {
  int portees = -1;
  bool unInstrument = false;  // every staff plays the same instrument slot
  std::string remarques;
};

Contenu ContenuDe(const std::string& chemin) {
  Contenu c;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    c.portees = (*d->currentScore)->staffCount;
    PartitionHandle score = d->currentScore;
    c.unInstrument = (*score)->staffCount > 0;
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      c.unInstrument = c.unInstrument && (*(*score)->staves[i])->instrumentIndex >= 0 &&
                       (*(*score)->staves[i])->instrumentIndex == (*(*score)->staves[0])->instrumentIndex;
    c.remarques = d->fichier.titles[2].text;
  });
  return c;
}

// File > New shows the chooser with its OK button; Return takes the first model (the piano:
// a grand staff playing one instrument); a second New with Down takes the empty score (one staff
// with its instrument, to write on). The
// models' descriptions stay out of the new scores' remarks.
TEST_F(Acceptance, FileNewOpensTheModelChooserAndTheChosenModelBecomesTheNewScore) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Menu(kMenuFichier, kItemNouveau)) << "File > New showed nothing";
  const Image choix = s.AttendStable();
  EXPECT_GE(CentreBoutonParDefautBas(choix, 30).h, 0) << "the chooser shows no OK button";
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the chooser open";
  const std::string piano = EnregistreSous(s, "Piano");
  ASSERT_FALSE(piano.empty()) << "the new score could not be saved";

  ASSERT_TRUE(s.Menu(kMenuFichier, kItemNouveau)) << "File > New showed nothing the second time";
  const Image avant = s.AttendStable();
  // The arrow moves the selection: the preview shows the empty model's page.
  EXPECT_TRUE(s.Change([&] { s.Touche("Down"); })) << "Down changed nothing in the chooser";
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the chooser open";
  const std::string vide = EnregistreSous(s, "Vide");
  ASSERT_FALSE(vide.empty()) << "the empty score could not be saved";
  s.QuitteSansSauver();

  const Contenu p = ContenuDe(piano), v = ContenuDe(vide);
  EXPECT_EQ(p.portees, 2);
  EXPECT_TRUE(p.unInstrument) << "the grand staff plays one piano";
  EXPECT_EQ(p.remarques, "");
  EXPECT_EQ(v.portees, 1);
  EXPECT_TRUE(v.unInstrument) << "the empty score's staff plays an instrument";
  EXPECT_EQ(v.remarques, "");
  if (HasFailure()) {
    s.Garde(choix, "model-chooser");
    s.Garde(avant, "model-chooser-again");
  }
}

}  // namespace modeles
}  // namespace
}  // namespace acceptance

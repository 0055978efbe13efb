// File > New in the real program: the model chooser lists the shipped models, and the chosen
// one becomes a new score.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/devices/CartesMidi.h"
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
    testsupport::AttendQue([&] { return fs::exists(chemin); });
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

// File > New, Staves...: the violin model added from the Strings folder (a click opens the folder,
// a click chooses the violin, "Add the model" adds it), OK and OK. The saved score's violin staff
// plays the violin's program, not the piano's. The dialogs' items are found from their default
// buttons (the lowest orange frame) by the offsets of their item lists.
TEST_F(Acceptance, AViolinAddedInTheStavesDialogPlaysTheViolin) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Menu(kMenuFichier, kItemNouveau)) << "File > New showed nothing";
  const Image choix = s.AttendStable();
  const Point okChoix = CentreBoutonParDefautBas(choix, 30);
  ASSERT_GE(okChoix.h, 0) << "the chooser shows no OK button";
  ASSERT_TRUE(s.Clic(Decale(okChoix, Point{-60, -474}))) << "Staves... opened nothing";
  const Image portees = s.AttendStable();
  const Point ok = CentreBoutonParDefautBas(portees, 30);
  ASSERT_GT(ok.v, okChoix.v) << "no Staves dialog below the chooser";
  // The model rows, 16 pixels each: Voice, Keyboards, Strings, then the strings' Cello, Viola, Violin.
  auto rangee = [&ok](int k) { return Decale(ok, Point{static_cast<int16_t>(-448 + 16 * k), -662}); };
  ASSERT_TRUE(s.Clic(rangee(2))) << "the Strings folder did not open";
  ASSERT_TRUE(s.Clic(rangee(5))) << "the violin was not chosen";
  const Image choisi = s.AttendStable();
  ASSERT_TRUE(s.Clic(Decale(ok, Point{-30, -596}))) << "Add the model changed nothing";
  const Image ajoute = s.AttendStable();
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, ok); })) << "OK left the Staves dialog open";
  s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the chooser open";
  const std::string chemin = EnregistreSous(s, "Trio");
  ASSERT_FALSE(chemin.empty()) << "the new score could not be saved";
  s.QuitteSansSauver();

  std::vector<std::string> noms;
  int16_t programme = -1, banque = -1;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle staff = (*score)->staves[i];
      noms.push_back((*staff)->name);
      const int16_t n = (*staff)->instrumentIndex;
      if (noms.back() != "Violin" || n < 0 || n >= (*score)->instrumentCount) continue;
      InstrumentRecord ins = (*score)->instruments[n];
      CalculeProgrammeMidi(&ins);
      programme = ins.programme;
      banque = ins.MidiBankChange;
    }
  });
  EXPECT_EQ(noms.size(), 3u);
  EXPECT_NE(std::find(noms.begin(), noms.end(), "Violin"), noms.end()) << "no violin staff";
  EXPECT_EQ(programme, 40) << "the violin's MIDI program (General MIDI's violin, from 0)";
  EXPECT_EQ(banque, 0);
  if (HasFailure()) {
    s.Garde(portees, "staves-dialog");
    s.Garde(choisi, "staves-violin-chosen");
    s.Garde(ajoute, "staves-violin-added");
  }
}

}  // namespace modeles
}  // namespace
}  // namespace acceptance

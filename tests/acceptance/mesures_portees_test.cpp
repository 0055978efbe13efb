// Bars deleted through the delete-bars dialog and a staff split at a pitch through its command,
// in the real program: the saved file holds both edits and two undos give the first score back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "support/GoldenImage.h"
#include "support/PartitionPiano.h"
#include "support/ScorePixels.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

// Score > Measures > Delete measures...; Staves > Split at a pitch...
constexpr int16_t kItemMesures = 8, kMenuMesures = 128, kItemSupprimeMesures = 2;
constexpr int16_t kMenuPortees = 1003, kItemScindeHauteur = 24;
constexpr int16_t kMesures = 6;

// The right hand of measure m: two notes above middle C and two below, each measure its own.
std::vector<int> MainDroite(int m) { return {72 + m, 55 - m, 74 + m, 53 - m}; }
int MainGauche(int m, int k) { return 36 + m + k; }

bool EcritPartition(const std::string& path) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(kMesures, &score);
  if (score == nullptr) return false;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  PorteeHandle droite = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle gauche = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  if (droite == nullptr || gauche == nullptr) return false;
  SetNomPortee(droite, "Piano");
  for (int m = 0; m < kMesures; ++m)
    for (int k = 0; k < 4; ++k) {
      testsupport::AjouteNotesGravees(droite, {{MainDroite(m)[static_cast<size_t>(k)], kNoire}});
      testsupport::AjouteNotesGravees(gauche, {{MainGauche(m, k), kNoire}});
    }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return testsupport::EcritEtLibereDocument(path, doc);
}

// What the test reads back: each staff's name and its notes as (measure, pitch).
struct Portee {
  std::string nom;
  std::vector<std::pair<int, int>> notes;
};
struct Relu {
  int mesures = 0;
  std::vector<Portee> portees;
};

Relu Lit(const std::string& path) {
  Relu r;
  EXPECT_TRUE(testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    r.mesures = (*score)->measureCount;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      Portee p;
      p.nom = GetNomPortee(s);
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
      for (int32_t n = 0; n < (*s)->eventCount; ++n)
        if (ev[n].pitch >= 0) p.notes.push_back({GetDebutEvenement(s, n) / (4 * kNoire), ev[n].pitch});
      r.portees.push_back(p);
    }
  }));
  return r;
}

// Ctrl+S on a score that has its file: waits for the file to change.
bool Enregistre(Seance& s, const std::string& path) {
  const auto avant = fs::last_write_time(path);
  s.Touche("ctrl+s");
  const bool ecrit = testsupport::AttendQue([&] { return fs::last_write_time(path) != avant; });
  s.AttendStable(2000);
  return ecrit;
}

TEST_F(Acceptance, BarsDeletedAndAStaffSplitAtAPitchAreSavedAndTwoUndosGiveTheScoreBack) {
  Seance s;
  const std::string chemin = s.travail.path + "/Mesures.mus";
  ASSERT_TRUE(EcritPartition(chemin));
  const Relu premier = Lit(chemin);
  ASSERT_EQ(premier.mesures, kMesures);
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  s.AttendStable();

  // Bars 3 and 4: the count, then the first bar, typed into the dialog.
  ASSERT_TRUE(s.SousMenu(kMenuPartition, kItemMesures, kMenuMesures, kItemSupprimeMesures)) << "Delete measures... opened nothing";
  const Image dialogue = s.AttendStable();
  s.Touche("ctrl+a");
  testsupport::Xdotool({"type", "--delay", "60", "2"});
  s.Touche("Tab");
  s.Touche("ctrl+a");
  testsupport::Xdotool({"type", "--delay", "60", "3"});
  s.AttendStable(2000);
  const Image rempli = s.Ecran();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the dialog open";

  // The first staff at middle C: the prompt offers "C4"; the staff chooser, when it asks,
  // offers the first staff first.
  ASSERT_TRUE(s.Menu(kMenuPortees, kItemScindeHauteur)) << "Split at a pitch... opened nothing";
  const Image question = s.AttendStable();
  Image scinde;
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, &scinde));
  // The prompt after the chooser takes its Return too.
  if (CentreBoutonParDefautBas(scinde, 30).h >= 0) {
    ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, &scinde));
  }
  // The page shows the three staves: the split piano and the left hand.
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(scinde, scinde.width / 6);
  EXPECT_EQ(portees.size(), 3u);
  if (portees.size() == 3) {
    const PixelStaff& haut = portees[0];
    const int x0 = haut.left - 40, y0 = static_cast<int>(haut.Top() - 6 * haut.space);
    const int largeur = std::min(haut.right + 20, scinde.width) - x0;
    const int hauteur = static_cast<int>(portees[2].Bottom() + 6 * haut.space) - y0;
    EXPECT_TRUE(testsupport::MatchesGolden("acceptance/bars_deleted_staff_split", testsupport::Decoupe(scinde, x0, y0, largeur, hauteur), 40, 200));
  }
  ASSERT_TRUE(Enregistre(s, chemin)) << "Ctrl+S wrote nothing";
  const Relu edite = Lit(chemin);

  // Two undos: the split, then the deletion.
  s.Touche("ctrl+z");
  s.AttendStable(3000);
  s.Touche("ctrl+z");
  s.AttendStable(3000);
  ASSERT_TRUE(Enregistre(s, chemin)) << "Ctrl+S after the undos wrote nothing";
  const Relu defait = Lit(chemin);
  s.Quitte();

  // Measures 3 and 4 (indices 2 and 3) went on both staves; 5 and 6 are 3 and 4 now.
  ASSERT_EQ(edite.mesures, kMesures - 2);
  ASSERT_EQ(edite.portees.size(), 3u);
  EXPECT_EQ(edite.portees[0].nom, "Piano");
  EXPECT_EQ(edite.portees[1].nom, "Piano-2");
  std::vector<std::pair<int, int>> haut, bas, gauche;
  for (const int m : {0, 1, 4, 5}) {
    const int apres = m < 2 ? m : m - 2;
    for (int k = 0; k < 4; ++k) {
      const int p = MainDroite(m)[static_cast<size_t>(k)];
      (p >= 60 ? haut : bas).push_back({apres, p});
      gauche.push_back({apres, MainGauche(m, k)});
    }
  }
  EXPECT_EQ(edite.portees[0].notes, haut);
  EXPECT_EQ(edite.portees[1].notes, bas);
  EXPECT_EQ(edite.portees[2].notes, gauche);

  // Undone twice: the score as it was written.
  EXPECT_EQ(defait.mesures, premier.mesures);
  ASSERT_EQ(defait.portees.size(), premier.portees.size());
  for (size_t i = 0; i < premier.portees.size(); ++i) {
    EXPECT_EQ(defait.portees[i].nom, premier.portees[i].nom) << i;
    EXPECT_EQ(defait.portees[i].notes, premier.portees[i].notes) << i;
  }
  if (HasFailure()) {
    s.Garde(dialogue, "delete-bars-dialog");
    s.Garde(rempli, "delete-bars-filled");
    s.Garde(question, "split-question");
    s.Garde(scinde, "split-done");
  }
}

}  // namespace
}  // namespace acceptance

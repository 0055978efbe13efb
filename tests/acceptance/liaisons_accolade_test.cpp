// Ties, slurs and the brace of a piano score, as a pianist reads them: opened in the program,
// the curves are drawn over the notes they join and the brace beside the two staves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

// Two bars of a grand staff under its brace. Right hand: C5 tied to C5, E5 F5 | G5 F5 E5 D5
// under one slur. Left hand: C3 D3 E3 F3 under a slur | C3 tied over to the next C3, two
// quarters.
bool EcritPartitionLiaisons(const std::string& path) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  if (score == nullptr) return false;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  PorteeHandle droite = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle gauche = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  if (droite == nullptr || gauche == nullptr) return false;
  for (int p : {72, 72, 76, 77, 79, 77, 76, 74}) testsupport::AjouteNotesGravees(droite, {{p, testsupport::kNoire}});
  for (int p : {48, 50, 52, 53}) testsupport::AjouteNotesGravees(gauche, {{p, testsupport::kNoire}});
  testsupport::AjouteNotesGravees(gauche, {{48, testsupport::kBlanche}, {48, testsupport::kNoire}, {48, testsupport::kNoire}});
  AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, 1, 0);
  int32_t id = 0;
  const struct {
    PorteeHandle staff;
    int32_t from, to;
  } liens[] = {{droite, 0, 1}, {droite, 4, 7}, {gauche, 0, 3}, {gauche, 5, 6}};
  for (const auto& l : liens) {
    ++id;
    // As a stroke of the tie tool from one note to the other makes it.
    SetLiaisonDebut(l.staff, l.from, id, l.staff, JeuLiaisons);
    SetLiaisonCouleeDefaut(l.staff, l.from, JeuLiaisons);
    SetLiaisonFin(l.staff, l.to, id, l.staff, JeuLiaisons);
    FormeNouvelleLiaison(l.staff, l.from, l.staff, l.to);
    // The slurs as a file stores them: from head to head under the notes.
    if (l.to - l.from > 1) SetParamsLiaisonCoulee(l.staff, l.from, 0, 8, 500, 500, 0, 8);
  }
  RelieLiaisons(score);
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return testsupport::EcritEtLibereDocument(path, doc);
}


}  // namespace

TEST_F(Acceptance, TiesSlursAndTheBraceOfAnOpenedScoreDrawAsCurves) {
  Seance s;
  const std::string chemin = s.travail.path + "/Liaisons.mus";
  ASSERT_TRUE(EcritPartitionLiaisons(chemin));
  const Image vue = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(vue.width, 0) << s.p.TexteErreurs();
  const std::vector<PixelStaff> portees = Portees(vue);
  if (portees.size() < 2) s.Garde(vue, "ties-opened");
  ASSERT_GE(portees.size(), 2u) << "the two staves are not in view";
  const PixelStaff& haut = portees[0];
  const PixelStaff& bas = portees[1];
  const int x0 = haut.left - static_cast<int>(4 * haut.space), y0 = static_cast<int>(haut.Top() - 4 * haut.space);
  const int y1 = static_cast<int>(bas.Bottom() + 4 * bas.space);
  // The brace and the two bars, whatever width the zoomed window takes.
  const Image partie = testsupport::Decoupe(vue, x0, y0, 560, y1 - y0);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/ties_slurs_brace", partie, 40, 200));
  if (HasFailure()) s.Garde(vue, "ties-slurs-brace");
  s.QuitteSansSauver();
}

}  // namespace acceptance

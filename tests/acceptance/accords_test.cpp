// Chord names and chord diagrams on staves, as a guitarist reads them in a score: the names a
// staff gives its own notes with their diagrams above it, and a name typed on another staff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/Chords.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/BandesPortees.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

constexpr int32_t kMancheGuitare = 1001;

// A staff's chord-name line at its default place above the staff.
void LigneAccords(PorteeHandle staff, bool automatique) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  (*staff)->secondTextLine = 1;
  f.IsChord = 1;
  f.IsAutoChord = automatique ? 1 : 0;
  f.IsAutoChordOnePerBar = automatique ? 1 : 0;
  f.AutoChordNumberOfNotes = 4;
  f.ChordDiagramNeck = kMancheGuitare;
  AjusteYLigneAccords(staff);
  AjusteHauteurPortee(staff);
}

// Two treble staves over four 4/4 bars: the upper one plays C, A minor, F and G7 in quarters
// and names them itself, one name a bar with its guitar diagram; the lower one has an empty
// line of typed names. The chord grid's band is shown.
bool EcritPartitionAccords(const std::string& path, bool pageGrille = false) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  if (score == nullptr) return false;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  PorteeHandle haut = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  if (haut == nullptr || bas == nullptr) return false;
  const int accords[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 65}};
  for (const auto& a : accords)
    for (int p : a) testsupport::AjouteNotesGravees(haut, {{p, kNoire}});
  for (int m = 0; m < 4; ++m) testsupport::AjouteNotesGravees(bas, {{-1, 4 * kNoire}});
  LigneAccords(haut, true);
  (*haut)->fichier.InChordGrid = 1;
  (*haut)->fichier.IsDrawChordDiagram = 1;
  (*haut)->fichier.IsDrawChordDiagramAbove = 1;
  LigneAccords(bas, false);
  doc->fichier.IsChordGridDisplayed = 1;
  if (pageGrille) {
    PageSetup principal{};
    if (!GetPageSetupDocument(doc, 0, &principal)) return false;
    principal.AddChordGrid = 1;
    SetPageSetupDocument(doc, 0, &principal);
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return testsupport::EcritEtLibereDocument(path, doc);
}

// The score opens with the upper staff's own chord names C, Am, F and G7, a guitar diagram
// over each name, clear of the staff and of the bar numbers, and the chord grid's band naming
// the same chords one a bar. A name typed on the lower staff's line and two beats a bar chosen in
// the band's menu are saved with the score.
TEST_F(Acceptance, TheChordNamesOfAStaffShowWithTheirDiagramsAboveIt) {
  Seance s;
  const std::string chemin = s.travail.path + "/Accords.mus";
  ASSERT_TRUE(EcritPartitionAccords(chemin));
  const Image vue = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(vue.width, 0) << s.p.TexteErreurs();
  const std::vector<PixelStaff> portees = Portees(vue);
  if (portees.size() < 2) s.Garde(vue, "chords-opened");
  ASSERT_GE(portees.size(), 2u) << "the two staves are not in view";
  const PixelStaff& haut = portees[0];
  const int x0 = haut.left - 8, y0 = static_cast<int>(haut.Top() - 17 * haut.space);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/chord_names_diagrams_grid",
                                         testsupport::Decoupe(vue, x0, y0, 790, static_cast<int>(portees[1].Bottom()) + 12 - y0), 40, 200));
  // Dm7 typed into the lower staff's chord line at its first bar.
  const PixelStaff& bas = portees[1];
  const Point ligne{static_cast<int16_t>(std::lround(bas.Top() - 2 * bas.space)),
                    static_cast<int16_t>(bas.left + 12 * bas.space)};
  if (!s.Clic(ligne)) s.Garde(vue, "chords-line-click");
  testsupport::Xdotool({"type", "--delay", "60", "Dm7"});
  s.AttendStable(2000);
  s.Touche("Return");
  s.AttendStable(2000);
  s.Touche("Escape");
  const Image tape = s.AttendStable();
  // The band's menu button, left of its title; "2 beats a bar", the tenth of the popup's 22 rows.
  const Point bouton{static_cast<int16_t>(y0 + 6), 6};
  Image popup;
  if (!s.Change([&] { testsupport::Clique(s.w, bouton); }, &popup)) {
    s.Garde(popup, "chords-band-menu");
    FAIL() << "the band's menu button opened nothing";
  }
  int gauche = popup.width, droite = -1, dessus = popup.height, dessous = -1;
  for (int y = 0; y < popup.height; ++y)
    for (int x = 0; x < popup.width; ++x)
      if (popup.pixels[static_cast<size_t>(y) * popup.width + x] != tape.pixels[static_cast<size_t>(y) * tape.width + x]) {
        gauche = std::min(gauche, x), droite = std::max(droite, x);
        dessus = std::min(dessus, y), dessous = std::max(dessous, y);
      }
  ASSERT_GT(dessous, dessus + 22 * 8) << "no popup of 22 rows";
  const int rangee = (dessous - dessus + 1) / 22;
  EXPECT_TRUE(s.Clic(Point{static_cast<int16_t>(dessus + 9 * rangee + rangee / 2), static_cast<int16_t>((gauche + droite) / 2)}))
      << "the popup's row changed nothing";
  const std::string sauve = s.travail.path + "/Accords.mus";
  const auto avant = std::filesystem::last_write_time(sauve);
  s.Touche("ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return std::filesystem::last_write_time(sauve) != avant; }, 5000))
      << "Ctrl+S wrote nothing";
  s.Quitte();
  std::string texte;
  std::vector<int> temps;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(sauve, [&](DocumentPartition* d) {
    for (int32_t b = 0; b < (*d->currentScore)->chordGridCount; ++b) temps.push_back(GetCaseGrille(d->currentScore, b)->count);
    PorteeHandle staff = (*d->currentScore)->staves[1];
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(staff, n); ++n)
      if (b->type == BlocTexteAccords && b->texte != nullptr) texte += std::string(StyledTextPlainPart(*b->texte)) + "|";
  }));
  EXPECT_EQ(temps, (std::vector<int>{2, 2, 2, 2})) << "every bar of the grid has two beats";
  EXPECT_NE(texte.find("Dm7"), std::string::npos) << "the lower staff's first bar holds \"" << texte << "\"";
  if (HasFailure()) s.Garde(tape, "chords-typed");
}

// With the chord-grid page asked for in the page options, the page view shows after the music a
// page of the grid: one box a bar with the names the staff gives the grid, C, Am, F and G7.
TEST_F(Acceptance, ThePageViewEndsWithTheChordGridPage) {
  Seance s;
  const std::string chemin = s.travail.path + "/Grille.mus";
  ASSERT_TRUE(EcritPartitionAccords(chemin, true));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  const Image ouvert = s.AttendStable();
  ASSERT_GT(ouvert.width, 0);
  s.Touche("End");
  const Image vue = s.AttendStable();
  // The grid: the ink of the right-hand page, below the window's title bar and above its scroll bar.
  int gauche = vue.width, droite = -1, dessus = vue.height, dessous = -1;
  for (int y = 70; y < vue.height - 30; ++y)
    for (int x = vue.width / 2 + 40; x < vue.width - 40; ++x) {
      const uint32_t c = vue.At(x, y);
      if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) >= 200) continue;
      gauche = std::min(gauche, x), droite = std::max(droite, x);
      dessus = std::min(dessus, y), dessous = std::max(dessous, y);
    }
  if (droite < gauche + 200 || dessous < dessus + 100) s.Garde(vue, "grid-page");
  ASSERT_GT(droite, gauche + 200) << "no chord grid on the last page";
  ASSERT_GT(dessous, dessus + 100);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/chord_grid_last_page",
                                         testsupport::Decoupe(vue, gauche - 6, dessus - 6, droite - gauche + 13,
                                                              dessous - dessus + 13),
                                         40, 120));
  s.Quitte();
}

}  // namespace
}  // namespace acceptance

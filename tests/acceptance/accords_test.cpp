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
#include "support/FilesAndPrograms.h"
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
  if (!s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, bouton); }, &popup)) {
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
  EXPECT_TRUE(testsupport::AttendQue([&] { return std::filesystem::last_write_time(sauve) != avant; }))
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

namespace acceptance {
namespace {

// An imported bar of four quarters with a chord name on each beat: in the score view the four
// names stand apart above the staff, each starting over its own note.
TEST_F(Acceptance, ChordNamesOfAnImportedBarStandApartOverTheirBeats) {
  Seance s;
  const std::string chemin = s.travail.path + "/Accords du chant.musicxml";
  std::string texte =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"4.0\"><part-list><score-part id=\"P1\">"
      "<part-name>Voice</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes>"
      "<divisions>1</divisions><key><fifths>1</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
      "<clef><sign>G</sign><line>2</line></clef></attributes>";
  for (const char* accord : {"<root-step>G</root-step></root><kind>major-seventh", "<root-step>C</root-step></root><kind>major",
                             "<root-step>D</root-step></root><kind>dominant", "<root-step>E</root-step></root><kind>minor"})
    texte += (*accord != 0 ? std::string("<harmony><root>") + accord + "</kind></harmony>" : std::string()) +
             "<note><pitch><step>B</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>";
  texte += "</measure><measure number=\"2\"><note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration>"
           "<type>whole</type></note></measure></part></score-partwise>";
  ASSERT_TRUE(testsupport::WriteFileText(chemin, texte));
  const Image vue = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(vue.width, 0) << s.p.TexteErreurs();
  const std::vector<PixelStaff> portees = Portees(vue);
  ASSERT_GE(portees.size(), 1u);
  const PixelStaff& p = portees[0];
  std::vector<PixelHead> tetes;
  for (const PixelHead& h : testsupport::FindPixelHeads(vue, portees))
    if (h.staff == 0 && h.stem != 0) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  // The quarters are the last heads with a stem (the whole note has none; the signs' blobs
  // come first).
  ASSERT_GE(tetes.size(), 4u);
  tetes.erase(tetes.begin(), tetes.end() - 4);
  // The columns of ink in the band of the names, from four spaces over the top line (below the
  // chord grid's band) to half a space over it; gaps narrower than half a space part letters,
  // not names.
  const int espace = static_cast<int>(std::lround(p.space));
  const int y0 = static_cast<int>(p.Top()) - 4 * espace, y1 = static_cast<int>(p.Top()) - espace / 2;
  std::vector<std::pair<int, int>> noms;
  int fin = -1000;
  for (int x = tetes[0].left - espace; x < p.right; ++x) {
    bool encre = false;
    for (int y = std::max(y0, 0); y < y1 && !encre; ++y) encre = testsupport::IsDarkPixel(vue.pixels[static_cast<size_t>(y) * vue.width + x]);
    if (!encre) continue;
    if (x - fin > espace / 2) noms.emplace_back(x, x);
    noms.back().second = fin = x;
  }
  std::string vus;
  for (const auto& [a, b] : noms) vus += " " + std::to_string(a) + "-" + std::to_string(b);
  for (const PixelHead& h : tetes) vus += " head " + std::to_string(h.left);
  if (noms.size() != 4u) s.Garde(vue, "chord-names");
  ASSERT_EQ(noms.size(), 4u) << "GM7, C, D7 and Em, each on its own:" << vus;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(noms[i].first, tetes[i].left, 2 * espace) << "name " << i << " over its note";
    if (i > 0) {
      EXPECT_GT(noms[i].first, noms[i - 1].second) << "name " << i << " after the one before";
    }
  }
  if (HasFailure()) s.Garde(vue, "chord-names");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance

// A chord grid laid out on a page: the automatic columns, the repeat sign of a bar that repeats
// the one before, the play highlight and the box under a point.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/score/Document.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TimeModel.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/diagrams/PagesGrille.h"
#include "support/DrawingPort.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

class PagesGrille : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  // Bars of two chords each; bar 2 repeats bar 1.
  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(7, &score);
    ASSERT_NE(score, nullptr);
    SetNbCasesGrille(score, 7);
    for (int32_t m = 0; m < 7; ++m) {
      CaseGrille* c = GetCaseGrille(score, m);
      c->count = 2;
      for (int k = 0; k < 2; ++k)
        std::snprintf(c->chords[k].name, sizeof c->chords[k].name, "N%d%d", m == 2 ? 1 : m, k);
    }
  }
  void TearDown() override { testsupport::LiberePartitionGravee(doc); }
};

TEST_F(PagesGrille, SevenBarsGetAnEvenColumnCountAndARepeatedBarShowsOnlyTheSign) {
  testsupport::CurrentDrawingPort port(600, 400);
  IxelDrawLogClear();
  MiseEnPageGrilleRecord g;
  const Rect zone{0, 0, 300, 400};
  ASSERT_TRUE(MiseEnPageGrille("", score, nullptr, &g, 1, 7, 0, false, false, &zone));
  EXPECT_EQ(g.premiere, 0);
  EXPECT_EQ(g.fin, 7);
  EXPECT_GT(g.colonnes, 0);
  EXPECT_EQ(g.colonnes % 2, 0);
  EXPECT_GE(g.colonnes * g.rangees, 7);
  EXPECT_LE(g.colonnes * g.largeurCellule, 400);
  EXPECT_LE(g.rangees * g.hauteurCellule, 300);
  EXPECT_EQ(g.celluleSurlignee, -1);

  EXPECT_TRUE(CelluleRepeteePrecedente(score, 2));
  EXPECT_FALSE(CelluleRepeteePrecedente(score, 1));
  EXPECT_FALSE(CelluleRepeteePrecedente(score, 0));
  // Bar 1's names are drawn once (bar 2 shows the sign), the other bars' each once.
  const std::string log = IxelDrawLogText();
  auto fois = [&](const std::string& nom) {
    int n = 0;
    for (size_t p = log.find("\"" + nom + "\""); p != std::string::npos; p = log.find("\"" + nom + "\"", p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(fois("N10"), 1) << log;
  EXPECT_EQ(fois("N11"), 1);
  EXPECT_EQ(fois("N30"), 1);
  EXPECT_EQ(fois("N61"), 1);
  // A set column count: 3 columns of equal width.
  ASSERT_TRUE(MiseEnPageGrille("", score, nullptr, &g, 1, 7, 3, false, false, &zone));
  EXPECT_EQ(g.colonnes, 3);
  EXPECT_EQ(g.largeurCellule, 133);
  EXPECT_EQ(g.rangees, 3);
}

TEST_F(PagesGrille, ThePlayHighlightRedrawsOnlyWhenTheBeatChanges) {
  testsupport::CurrentDrawingPort port(600, 400);
  MiseEnPageGrilleRecord g;
  const Rect zone{0, 0, 300, 400};
  ASSERT_TRUE(MiseEnPageGrille("", score, nullptr, &g, 1, 7, 0, false, false, &zone));
  const int32_t bar1 = GetTempsDebutMesure(score, 1);
  const int32_t demi = GetDureeMesure(score, 1) / 2;
  EXPECT_EQ(SurligneGrille(score, nullptr, &g, bar1), 1);  // nothing highlighted before
  EXPECT_EQ(g.celluleSurlignee, 1);
  EXPECT_EQ(g.tempsSurligne, 0);
  EXPECT_EQ(SurligneGrille(score, nullptr, &g, bar1 + demi - 1), 0);  // within the same beat
  EXPECT_EQ(SurligneGrille(score, nullptr, &g, bar1 + demi), 2);      // the second beat: old and new
  EXPECT_EQ(g.tempsSurligne, 1);
  EXPECT_EQ(SurligneGrille(score, nullptr, &g, GetTempsDebutMesure(score, 3)), 2);
  EXPECT_EQ(g.celluleSurlignee, 3);
}

TEST_F(PagesGrille, ThePointFindsItsCellAndNeverOnePastTheEnd) {
  testsupport::CurrentDrawingPort port(600, 400);
  MiseEnPageGrilleRecord g;
  const Rect zone{10, 20, 310, 420};
  ASSERT_TRUE(MiseEnPageGrille("", score, nullptr, &g, 1, 7, 3, false, false, &zone));
  for (int16_t c = 0; c < 7; ++c) {
    Rect r;
    ASSERT_TRUE(RectCelluleGrille(&g, c, &r)) << c;
    const Point milieu{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    EXPECT_EQ(CelluleGrilleAt(&g, milieu), c);
  }
  // Right of the last box of the last row and below every row: the last cell.
  EXPECT_EQ(CelluleGrilleAt(&g, Point{305, 415}), 6);
  EXPECT_EQ(CelluleGrilleAt(&g, Point{32000, 32000}), 6);
  EXPECT_EQ(CelluleGrilleAt(&g, Point{0, 0}), 0);
  MiseEnPageGrilleRecord vide{};
  EXPECT_EQ(CelluleGrilleAt(&vide, Point{10, 10}), -1);
  // The page's first bar: a grid from bar 4 shows cells 3 to 6.
  ASSERT_TRUE(MiseEnPageGrille("", score, nullptr, &g, 4, 7, 2, false, false, &zone));
  EXPECT_EQ(g.premiere, 3);
  EXPECT_EQ(CelluleGrilleAt(&g, Point{12, 22}), 3);
}

// The layout's chord-grid page draws the score's grid in its item; the play highlight moves only
// with the beat, follows the page where it has scrolled, and waits at another size; a click finds
// the box under it. None of it without AddChordGrid on the main page setup.
TEST_F(PagesGrille, TheChordGridPageDrawsTheScoresGridAndThePlayHighlightFollowsIt) {
  (*score)->chordGridUpToDate = 1;  // the cells the fixture named stay as they are
  PageSetup principal{};
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &principal));
  principal.AddChordGrid = 1;
  ASSERT_TRUE(SetPageSetupDocument(doc, 0, &principal));
  CalculeMiseEnPageDocument(doc);
  const int32_t pages = NbEntreesTablePages(score);
  ASSERT_GE(pages, 2);
  const int32_t p = pages - 1;
  ItemMiseEnPage* it = TrouveItemEntreeMiseEnPage(score, p, ItemGrilleAccords);
  ASSERT_NE(it, nullptr);
  for (int32_t k = 0; k < pages; ++k) GetEntreeMiseEnPage(score, k)->shown = k == p ? 1 : 0;
  it->displayFrame = it->unmirroredFrame = Rect{20, 20, 320, 420};
  (*score)->viewKind = 1;
  doc->rectVue = Rect{0, 0, 400, 600};
  testsupport::CurrentDrawingPort port(600, 400);
  IxelDrawLogClear();
  CableDessinPage();
  EXPECT_EQ(DessinePage(doc, static_cast<int16_t>(p + 1), 1, 1), -pages);
  InstalleRappelsDessinPage(RappelsDessinPage{});
  const std::string log = IxelDrawLogText();
  EXPECT_NE(log.find("\"N60\""), std::string::npos) << log;
  it = TrouveItemEntreeMiseEnPage(score, p, ItemGrilleAccords);
  ASSERT_NE(it, nullptr);
  const MiseEnPageGrilleRecord g = (*score)->grillePage;
  EXPECT_EQ(g.haut, 20);
  EXPECT_EQ(g.gauche, 20);
  EXPECT_EQ(g.fin, 7);
  EXPECT_EQ(g.colonnes % 2, 0);  // the chord-grid setup's columns: automatic
  EXPECT_EQ(g.celluleSurlignee, -1);

  const int32_t bar1 = GetTempsDebutMesure(score, 1);
  EXPECT_EQ(SurligneGrillesDocument(doc, bar1, false), 1);
  EXPECT_EQ(SurligneGrillesDocument(doc, bar1 + 1, false), 0);
  // Scrolled 30 down: the highlight's boxes move with the page.
  it->displayFrame = Rect{50, 20, 350, 420};
  EXPECT_EQ(SurligneGrillesDocument(doc, GetTempsDebutMesure(score, 3), false), 2);
  EXPECT_EQ((*score)->grillePage.haut, 50);
  EXPECT_EQ((*score)->grillePage.celluleSurlignee, 3);
  Rect boite{};
  MiseEnPageGrilleRecord suivie = (*score)->grillePage;
  ASSERT_TRUE(RectCelluleGrille(&suivie, 4, &boite));
  const Point milieu{static_cast<int16_t>((boite.top + boite.bottom) / 2), static_cast<int16_t>((boite.left + boite.right) / 2)};
  EXPECT_EQ(CelluleGrillePartitionAt(score, &it->displayFrame, milieu), 4);
  // Zoomed: another size waits for the next drawing.
  const Rect zoom{50, 20, 650, 820};
  EXPECT_EQ(CelluleGrillePartitionAt(score, &zoom, milieu), -1);
  it->displayFrame = zoom;
  EXPECT_EQ(SurligneGrillesDocument(doc, GetTempsDebutMesure(score, 5), false), 0);
  it->displayFrame = Rect{50, 20, 350, 420};
  principal.AddChordGrid = 0;
  ASSERT_TRUE(SetPageSetupDocument(doc, 0, &principal));
  EXPECT_EQ(SurligneGrillesDocument(doc, GetTempsDebutMesure(score, 5), false), 0);
  (*score)->viewKind = 0;
}

// A staff's chord-grid page shows its chord line bar by bar under its name, the score's own
// grid left as it was.
TEST_F(PagesGrille, AStaffsGridPageShowsItsChordLineUnderItsName) {
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(staff, nullptr);
  std::snprintf((*staff)->name, sizeof (*staff)->name, "%s", "Guitar");
  const struct {
    int16_t mesure;
    const char* nom;
  } ligne[] = {{0, "Cmaj7"}, {1, "G7"}, {1, "Fm6"}, {3, "Bb9"}, {40, "Ebm"}};  // bar 41 lies past the score
  Handle cache = IxelNewHandleClear(static_cast<int32_t>(sizeof ligne / sizeof ligne[0] * sizeof(EntreeAccordPortee)),
                                    FourCC("ccal"));
  ASSERT_NE(cache, nullptr);
  for (size_t i = 0; i < sizeof ligne / sizeof ligne[0]; ++i) {
    EntreeAccordPortee& e = reinterpret_cast<EntreeAccordPortee*>(*cache)[i];
    e.mesure = ligne[i].mesure;
    e.temps = GetTempsDebutMesure(score, std::min<int16_t>(ligne[i].mesure, 6));
    std::snprintf(e.accord.name, sizeof e.accord.name, "%s", ligne[i].nom);
  }
  IxelDisposeHandle((*staff)->chordCache);
  (*staff)->chordCache = cache;
  Handle propre = (*score)->chordGrid;
  testsupport::CurrentDrawingPort port(600, 400);
  IxelDrawLogClear();
  const Rect zone{10, 10, 390, 590};
  PageSetup page{};
  page.FirstBar = 1;
  page.LastBar = 9999;
  page.NumberOfColumns = 4;
  ASSERT_TRUE(DessineGrillePortee(staff, &zone, &page, false));
  const std::string log = IxelDrawLogText();
  for (const char* attendu : {"\"Guitar\"", "\"Cmaj7\"", "\"G7\"", "\"Fm6\"", "\"Bb9\""})
    EXPECT_NE(log.find(attendu), std::string::npos) << attendu << "\n" << log;
  EXPECT_EQ(log.find("\"Ebm\""), std::string::npos);
  EXPECT_EQ(log.find("\"N00\""), std::string::npos);  // the score's own grid is not drawn
  EXPECT_EQ((*score)->chordGrid, propre);
  EXPECT_EQ((*score)->chordGridCount, 7);
  EXPECT_EQ(std::string(GetCaseGrille(score, 0)->chords[0].name), "N00");
}

// A staff's chord-grid page (kind 10) lights its played box as the score's grid does: only when
// the beat changes, following the page where it has scrolled, nothing at another size; the
// score's own grid is left as it was.
TEST_F(PagesGrille, AStaffsGridPageFollowsThePlayPosition) {
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(staff, nullptr);
  std::snprintf((*staff)->name, sizeof (*staff)->name, "%s", "Guitar");
  (*staff)->fichier.IsChord = 1;
  const struct {
    int16_t mesure;
    const char* nom;
  } ligne[] = {{0, "C"}, {1, "G7"}, {1, "F"}, {2, "Am"}, {3, "Dm"}};
  Handle cache = IxelNewHandleClear(static_cast<int32_t>(sizeof ligne / sizeof ligne[0] * sizeof(EntreeAccordPortee)),
                                    FourCC("ccal"));
  ASSERT_NE(cache, nullptr);
  for (size_t i = 0; i < sizeof ligne / sizeof ligne[0]; ++i) {
    EntreeAccordPortee& e = reinterpret_cast<EntreeAccordPortee*>(*cache)[i];
    e.mesure = ligne[i].mesure;
    e.temps = GetTempsDebutMesure(score, ligne[i].mesure);
    std::snprintf(e.accord.name, sizeof e.accord.name, "%s", ligne[i].nom);
  }
  IxelDisposeHandle((*staff)->chordCache);
  (*staff)->chordCache = cache;
  (*score)->chordGridUpToDate = 1;
  PageSetup principal{};
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &principal));
  principal.AddChordGrid = 1;
  principal.AddStavesChordGrid = 1;
  ASSERT_TRUE(SetPageSetupDocument(doc, 0, &principal));
  CalculeMiseEnPageDocument(doc);
  const int32_t pages = NbEntreesTablePages(score);
  int32_t p = -1;
  ItemMiseEnPage* it = nullptr;
  for (int32_t k = 0; k < pages && it == nullptr; ++k)
    if ((it = TrouveItemEntreeMiseEnPage(score, k, ItemGrillePortee)) != nullptr) p = k;
  ASSERT_NE(it, nullptr);
  for (int32_t k = 0; k < pages; ++k) GetEntreeMiseEnPage(score, k)->shown = k == p ? 1 : 0;
  it->displayFrame = it->unmirroredFrame = Rect{20, 20, 320, 420};
  (*score)->viewKind = 1;
  doc->rectVue = Rect{0, 0, 400, 600};
  testsupport::CurrentDrawingPort port(600, 400);
  CableDessinPage();
  DessinePage(doc, static_cast<int16_t>(p + 1), 1, 1);
  InstalleRappelsDessinPage(RappelsDessinPage{});
  it = TrouveItemEntreeMiseEnPage(score, p, ItemGrillePortee);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ((*staff)->grillePage.haut, 20 + DocToScreen(32));  // under the staff's name
  EXPECT_EQ((*staff)->grillePage.celluleSurlignee, -1);
  const Handle propre = (*score)->chordGrid;

  const int32_t bar1 = GetTempsDebutMesure(score, 1), demi = GetDureeMesure(score, 1) / 2;
  EXPECT_EQ(SurligneGrillesDocument(doc, bar1, false), 1);
  EXPECT_EQ((*staff)->grillePage.celluleSurlignee, 1);
  EXPECT_EQ(SurligneGrillesDocument(doc, bar1 + demi - 1, false), 0);  // the same beat of G7 F
  EXPECT_EQ(SurligneGrillesDocument(doc, bar1 + demi, false), 2);
  EXPECT_EQ((*staff)->grillePage.tempsSurligne, 1);
  it->displayFrame = Rect{50, 20, 350, 420};
  EXPECT_EQ(SurligneGrillesDocument(doc, GetTempsDebutMesure(score, 3), false), 2);
  EXPECT_EQ((*staff)->grillePage.celluleSurlignee, 3);
  EXPECT_EQ((*staff)->grillePage.haut, 50 + DocToScreen(32));
  it->displayFrame = Rect{50, 20, 650, 820};
  EXPECT_EQ(SurligneGrillesDocument(doc, GetTempsDebutMesure(score, 4), false), 0);
  EXPECT_EQ((*score)->chordGrid, propre);
  EXPECT_EQ(std::string(GetCaseGrille(score, 0)->chords[0].name), "N00");
  (*score)->viewKind = 0;
}

// A page of eight bars: one, two, three, four and six chords, a bar repeating the one before and
// a chord repeating the chord before it, the second bar's second beat highlighted.
TEST_F(PagesGrille, AGridPageDrawsItsBoxesAsTheGoldenShows) {
  SetNbCasesGrille(score, 8);
  const std::vector<std::vector<const char*>> bars = {
      {"C"}, {"G7", "C"}, {"G7", "C"}, {"Am", "Dm", "E7"}, {"F", "G", "Em", "Am"},
      {"D", "D"}, {"C", "F", "G", "C", "F", "G"}, {"C"}};
  for (int32_t m = 0; m < 8; ++m) {
    CaseGrille* c = GetCaseGrille(score, m);
    c->count = static_cast<uint8_t>(bars[static_cast<size_t>(m)].size());
    for (size_t k = 0; k < bars[static_cast<size_t>(m)].size(); ++k)
      std::snprintf(c->chords[k].name, sizeof c->chords[k].name, "%s", bars[static_cast<size_t>(m)][k]);
  }
  const int16_t w = 560, h = 320;
  testsupport::CurrentDrawingPort port(w, h);
  const Rect tout{0, 0, h, w};
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&blanc);
  PaintRect(&tout);
  MiseEnPageGrilleRecord g;
  const Rect zone{10, 10, static_cast<int16_t>(h - 10), static_cast<int16_t>(w - 10)};
  ASSERT_TRUE(MiseEnPageGrille("Grid", score, nullptr, &g, 1, 8, 4, false, false, &zone));
  EXPECT_EQ(SurligneGrille(score, nullptr, &g, GetTempsDebutMesure(score, 1) + GetDureeMesure(score, 1) / 2), 1);
  PortRecord* p = port.get();
  const testsupport::Image image = testsupport::ImageOf32(p->drawBase, w, h, p->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("chord_grid_page", image, 40, 60));
}

// With diagrams shown each chord stands as its keyboard over its name (C, F and G sharing a box,
// D, C); the bars' repeat and volta marks: a start repeat with its dots on bar 1, an end
// repeat with its dots and the first-time text on bar 2, a plain end repeat on bar 3 and the
// second-time text at the top right of bar 4.
TEST_F(PagesGrille, DiagramsAndRepeatMarksDrawInTheirBoxesAsTheGoldenShows) {
  SetNbCasesGrille(score, 4);
  const std::vector<std::vector<std::pair<const char*, uint8_t>>> bars = {
      {{"C", 0}}, {{"F", 3}, {"G", 4}}, {{"D", 1}}, {{"C", 0}}};  // roots as note letters
  for (int32_t m = 0; m < 4; ++m) {
    CaseGrille* c = GetCaseGrille(score, m);
    const auto& b = bars[static_cast<size_t>(m)];
    c->count = static_cast<uint8_t>(b.size());
    for (size_t k = 0; k < b.size(); ++k) {
      PartieAccord& a = c->chords[k];
      a = PartieAccord{};
      std::snprintf(a.name, sizeof a.name, "%s", b[k].first);
      a.RootNote = b[k].second, a.Accidental = 2, a.Third = 0;
      a.Fifth = 0, a.Seventh = 2, a.Ninth = 2, a.Octave = 4;
    }
  }
  (*score)->fichier.IsChordGridDisplayDiagrams = 1;
  (*score)->fichier.ChordGridDiagramNeck = 4000;
  const RepriseGrille marques[] = {{0, 6, ""}, {1, 8, "1."}, {2, 7, ""}, {3, 3, "2."}};
  (*score)->chordGridRepeatCount = 4;
  std::copy(std::begin(marques), std::end(marques), (*score)->chordGridRepeats);
  const int16_t w = 560, h = 200;
  testsupport::CurrentDrawingPort port(w, h);
  const Rect tout{0, 0, h, w};
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&blanc);
  PaintRect(&tout);
  IxelDrawLogClear();
  MiseEnPageGrilleRecord g;
  const Rect zone{10, 10, static_cast<int16_t>(h - 10), static_cast<int16_t>(w - 10)};
  ASSERT_TRUE(MiseEnPageGrille("", score, nullptr, &g, 1, 4, 4, false, false, &zone));
  EXPECT_EQ(g.diagrammes, 1);
  const std::string log = IxelDrawLogText();
  for (const char* texte : {"\"1.\"", "\"2.\"", "\"D\"", "\"F\"", "\"G\""})
    EXPECT_NE(log.find(texte), std::string::npos) << texte << "\n" << log;
  PortRecord* p = port.get();
  const testsupport::Image image = testsupport::ImageOf32(p->drawBase, w, h, p->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("chord_grid_page_diagrams", image, 40, 60));
  // Without diagrams the names alone; no mark past the table's count.
  (*score)->fichier.IsChordGridDisplayDiagrams = 0;
  (*score)->chordGridRepeatCount = 1;
  IxelDrawLogClear();
  ASSERT_TRUE(MiseEnPageGrille("", score, nullptr, &g, 1, 4, 4, false, false, &zone));
  EXPECT_EQ(g.diagrammes, 0);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("\"1.\""), std::string::npos);
}

}  // namespace

namespace {

// A bar action as the bar-action templates give it: placement, bar line kind, play action and
// the passes of an ending.
ActionMesure Action(int16_t bar, int32_t position, int32_t type, int32_t action, std::initializer_list<int> passes = {}) {
  ActionMesure a{};
  a.Bar = bar;
  a.BarlinePosition = position;
  a.Type = type;
  a.Action = action;
  for (int k : passes) a.TriggerMask[k - 1] = 1;
  return a;
}

// The score's repeat and its two endings reach the grid: bar 2 opens the repeat, bar 3 is the
// first ending that ends it, bar 4 the second ending closing the score; a repeat end placed at
// the start of bar 6 borders bar 5, and a start placed at the end of bar 5 opens bar 6.
TEST_F(PagesGrille, TheScoresRepeatsAndEndingsFillTheGridsRepeatTable) {
  const ActionMesure actions[] = {
      Action(1, 1, 6, 13),    Action(2, 1, 0, 11, {1}), Action(2, 3, 8, 14),
      Action(3, 1, 0, 11, {2, 3}), Action(3, 3, 7, 10), Action(5, 0, 8, 14), Action(5, 3, 5, 0),
      Action(6, 3, 5, 0),  // opens a box past the last: nothing
  };
  const int32_t n = static_cast<int32_t>(std::size(actions));
  (*score)->barActions = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(ActionMesure)), FourCC("T098"));
  ASSERT_NE((*score)->barActions, nullptr);
  std::memcpy(*(*score)->barActions, actions, sizeof actions);
  (*score)->barActionCount = static_cast<int16_t>(n);

  testsupport::CurrentDrawingPort port(600, 400);
  IxelDrawLogClear();
  const Rect zone{0, 0, 300, 400};
  ASSERT_TRUE(DessineGrillePartition(score, &zone, nullptr, false));
  struct Attendu {
    int16_t bar, kind;
    const char* text;
  };
  const Attendu attendus[] = {{1, 6, ""}, {2, 0, "1."}, {2, 8, ""}, {3, 0, "2.3."}, {3, 7, ""}, {4, 8, ""}, {6, 5, ""}};
  ASSERT_EQ((*score)->chordGridRepeatCount, static_cast<int16_t>(std::size(attendus)));
  for (size_t i = 0; i < std::size(attendus); ++i) {
    const RepriseGrille& e = (*score)->chordGridRepeats[i];
    EXPECT_EQ(e.bar, attendus[i].bar) << i;
    EXPECT_EQ(e.kind, attendus[i].kind) << i;
    EXPECT_STREQ(e.text, attendus[i].text) << i;
  }
  const std::string log = IxelDrawLogText();
  EXPECT_NE(log.find("\"1.\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"2.3.\""), std::string::npos) << log;

  // Removing the actions empties the table at the next drawing.
  IxelDisposeHandle((*score)->barActions);
  (*score)->barActions = nullptr;
  (*score)->barActionCount = 0;
  ASSERT_TRUE(DessineGrillePartition(score, &zone, nullptr, false));
  EXPECT_EQ((*score)->chordGridRepeatCount, 0);
}

}  // namespace

namespace {

std::vector<std::pair<std::string, Rect>> gBandes;
void NoteBande(DocumentPartition*, const PageHeader* h, int16_t, int16_t, int16_t, int16_t, int16_t, const Rect* box) {
  gBandes.emplace_back(h->MiddleTextString, *box);
}

// The print page of the grid: one page within the margins, its header over the boxes, the
// zoom's resolution back as it was; no second page.
TEST_F(PagesGrille, ThePrintPageDrawsTheGridUnderItsHeaderWithinTheMargins) {
  (*score)->chordGridUpToDate = 1;
  testsupport::CurrentDrawingPort port(612, 792);
  PageSetup setup{};
  setup.kind = 3;
  setup.Scale = 1;
  setup.LeftMargin = setup.RightMargin = setup.BottomMargin = 254;  // 72 points
  std::strcpy(setup.TopPageHeader.MiddleTextString, "Grid head");
  setup.TopPageHeader.MiddleTextStyle.size = 12;
  const InfoPapier paper{0, 72, 72, Rect{0, 0, 792, 612}};
  const int16_t zoom = GetZoomResolution();
  EXPECT_EQ(ImprimePageGrille(doc, &setup, nullptr, 9999, 9999, 0, &paper), -1);
  EXPECT_EQ(ImprimePageGrille(doc, &setup, nullptr, 2, 2, 1, &paper), 0);
  EXPECT_EQ(ImprimePageGrille(nullptr, &setup, nullptr, 1, 1, 1, &paper), 0);
  IxelDrawLogClear();
  gBandes.clear();
  RappelsDessinPage rappels{};
  rappels.entetePied = NoteBande;
  InstalleRappelsDessinPage(rappels);
  EXPECT_EQ(ImprimePageGrille(doc, &setup, nullptr, 1, 1, 1, &paper), -1);
  InstalleRappelsDessinPage(RappelsDessinPage{});
  EXPECT_EQ(GetZoomResolution(), zoom);
  const std::string log = IxelDrawLogText();
  ASSERT_EQ(gBandes.size(), 1u);  // the footer has no text
  EXPECT_EQ(gBandes[0].first, "Grid head");
  EXPECT_EQ(gBandes[0].second.top, 0);
  EXPECT_EQ(gBandes[0].second.bottom, 15);
  EXPECT_NE(log.find("\"N61\""), std::string::npos);
  const MiseEnPageGrilleRecord& g = (*score)->grillePage;
  EXPECT_GE(g.gauche, 72);
  EXPECT_GE(g.haut, 15);  // below the 15-point header band at the paper's top
  EXPECT_LE(g.gauche + g.colonnes * g.largeurCellule, 612 - 72);
  EXPECT_LE(g.haut + g.rangees * g.hauteurCellule, 792 - 72);
}

}  // namespace

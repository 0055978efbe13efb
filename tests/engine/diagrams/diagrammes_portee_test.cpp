/*
 * Checks the diagrams laid on a staff against a small chord library: placing, removing, moving,
 * hit testing, drawing, selecting and relinking them. The fixture swaps a three-record library
 * into the global chord list, and the tests then read the staff's entries back by index. An entry
 * points to its library record twice, by key and by position in the list (ChordNumber), and
 * several tests check that the two stay in step. Drawing is checked through the draw log or a
 * pixel of the current port, so a port is made current before anything is drawn.
 */
#include "engine/diagrams/DiagrammesPortee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/score/Document.h"
#include "engine/score/FenetreDocument.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

AccordRecord Accord(const char* name, int32_t key, uint8_t firstFret) {
  AccordRecord a{};
  std::strcpy(a.chord.name, name);
  a.chord.neck = 1001;
  a.chord.Seventh = 2, a.chord.Ninth = 2, a.chord.Octave = 4;
  a.key = key;
  a.firstFret = firstFret;
  // Exactly six marks, one per string and no terminator: the first string not played, the other
  // five unmarked.
  std::memcpy(a.frets, "X     ", 6);
  return a;
}

class DiagrammesPortee : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  Handle avant = nullptr;
  void SetUp() override {
    MakeScore(4);
    staff = AddStaff();
    (*staff)->fichier.ChordDiagramNeck = 1001;
    (*staff)->frame = Rect{100, 0, 200, 600};
    (*staff)->metriquesVue.echelle = 100;
    // Read before SetListeAccords replaces it, since the list is global and TearDown has to put it
    // back.
    avant = GetListeAccords();
    // The handle starts empty and each record is appended, so C, Am and G7 get positions 0, 1 and
    // 2, which the ChordNumber checks below count on.
    Handle l = IxelNewHandle(0, FourCC("diag"));
    for (const AccordRecord& a : {Accord("C", 11, 1), Accord("Am", 12, 1), Accord("G7", 13, 3)})
      IxelPtrAndHand(&a, l, static_cast<int32_t>(sizeof a));
    SetListeAccords(l);
  }
  // The staff is still needed to free its diagrams, so the base fixture's teardown comes last.
  void TearDown() override {
    SetListeAccords(avant);
    LibereDiagrammes(staff);
    ScoreFixture::TearDown();
  }
  // The pointer is dereferenced unchecked: n must be the index of an existing entry.
  static DiagrammePortee& D(PorteeHandle s, int16_t n) { return *GetDiagrammePorteeObjet(s, n); }
  // A fixed-scale diagram from x to x + w points, from y down h points.
  int16_t Pose(int32_t x, int32_t w, int32_t y, int32_t h) {
    const int16_t n = AjouteDiagramme(staff);
    D(staff, n).IsFixedScale = 1;
    // Horizontal edges are kept in 32nds of a point, vertical ones in whole points: Pose(20, 52,
    // 10, 52) stores left 640, right 2304, top 10, bottom 62.
    D(staff, n).AreaLeft = x * 32, D(staff, n).AreaRight = (x + w) * 32;
    D(staff, n).AreaTop = y, D(staff, n).AreaBottom = y + h;
    return n;
  }
};

TEST_F(DiagrammesPortee, AddingByNameShortensTheTextAndPlacesTheDiagram) {
  EXPECT_EQ((*staff)->chordDiagrams, nullptr);
  // At x 10 points the left edge would be negative: 0 and 52 points.
  const int16_t a = AjouteDiagrammeParNom(staff, "Amqqq", 10, 20);
  ASSERT_EQ(a, 0);
  EXPECT_EQ(NbDiagrammes(staff), 1);  // the list was made with one entry
  EXPECT_STREQ(D(staff, a).chord.name, "Am");
  EXPECT_EQ(D(staff, a).key, 12);
  EXPECT_EQ(D(staff, a).ChordNumber, 1);
  EXPECT_EQ(D(staff, a).AreaLeft, 0);
  EXPECT_EQ(D(staff, a).AreaRight, 1664);
  EXPECT_EQ(D(staff, a).AreaTop, 20);
  EXPECT_EQ(D(staff, a).AreaBottom, 88);
  EXPECT_EQ(D(staff, a).IsFixedScale, 1);
  EXPECT_EQ(D(staff, a).AfficheNom, 1);
  const int16_t b = AjouteDiagrammeParNom(staff, "G7", 100, 0);
  // The left edge lies 25 points before the given x: 100 - 25 = 75, times 32 is 2400. The width
  // stays 52 points, 1664, hence 4064 on the right.
  EXPECT_EQ(D(staff, b).AreaLeft, 2400);
  EXPECT_EQ(D(staff, b).AreaRight, 4064);
  // Taken from the firstFret of the library's G7.
  EXPECT_EQ(D(staff, b).firstCase, 3);
  // Nothing of the name in the library, or no name: nothing added.
  EXPECT_EQ(AjouteDiagrammeParNom(staff, "Xyz", 100, 0), -1);
  EXPECT_EQ(AjouteDiagrammeParNom(staff, "", 100, 0), -1);
  EXPECT_EQ(NbDiagrammes(staff), 2);
}

TEST_F(DiagrammesPortee, BadIndicesAreReportedAndChangeNothing) {
  Pose(0, 52, 0, 52);
  // Static because the hooks are plain functions whose lambdas can capture no local; statics
  // outlive a run, hence the clearing before use.
  static std::string source;
  static int32_t ligne = 0;
  source.clear();
  EngineHooks h{};
  h.bigBadError = [](const char* where, int32_t n) { source = where, ligne = n; };
  InstallEngineHooks(h);
  // With a single entry, 1 is the first index out of range.
  SupprimeDiagramme(staff, 1);
  EXPECT_EQ(source, "OstDiagramme");
  EXPECT_EQ(ligne, 1);
  EXPECT_EQ(NbDiagrammes(staff), 1);
  // A move of a missing entry appends nothing to the target.
  PorteeHandle autre = AddStaff();
  const LongRect r{0, 10, 0, 10};
  source.clear();
  EXPECT_EQ(DeplaceDiagrammePortee(staff, autre, 5, &r), -1);
  EXPECT_EQ(source, "OstDiagramme");
  EXPECT_EQ(NbDiagrammes(autre), 0);
  InstallEngineHooks(EngineHooks{});
  static std::vector<std::string> rapports;
  rapports.clear();
  // The whole table is copied and one hook changed, so the others keep working until the saved
  // copy returns.
  IxelAppHooks ih = IxelHooks();
  const IxelAppHooks sauve = ih;
  ih.collapse = [](const char* m) { rapports.push_back(m); };
  InstallIxelHooks(ih);
  SetEtatSelectDiagramme(staff, -1, true);
  SetEtatSelectDiagramme(staff, 0, true);
  InstallIxelHooks(sauve);
  // One report for two calls: index -1 was refused, index 0 accepted.
  EXPECT_EQ(rapports, std::vector<std::string>{"SetEtatSelectDiagramme: hors borne"});
  EXPECT_EQ(D(staff, 0).Selectionne, 1);
  SupprimeDiagramme(staff, 0);
  EXPECT_EQ(NbDiagrammes(staff), 0);
}

TEST_F(DiagrammesPortee, TheFirstDiagramInListOrderIsHitAndAHiddenStaffHasNone) {
  Pose(0, 52, 0, 52);
  Pose(20, 52, 10, 52);
  LongRect r0{}, r1{};
  ASSERT_TRUE(RectDiagrammeVue(staff, 0, &r0));
  ASSERT_TRUE(RectDiagrammeVue(staff, 1, &r1));
  // Without this overlap the point midway between r1's top left and r0's bottom right would not
  // lie in both. Point takes the vertical coordinate first.
  ASSERT_LT(r1.left, r0.right);
  ASSERT_LT(r1.top, r0.bottom);
  // A point in both: the first; a point in the second alone: the second, near its right edge.
  const Point deux{static_cast<int16_t>((r1.top + r0.bottom) / 2), static_cast<int16_t>((r1.left + r0.right) / 2)};
  int16_t bord = -1;
  EXPECT_EQ(TrouveDiagrammePoint(staff, deux, &bord), 0);
  const Point droite{static_cast<int16_t>(r1.bottom - 20), static_cast<int16_t>(r1.right - 2)};
  EXPECT_EQ(TrouveDiagrammePoint(staff, droite, &bord), 1);
  EXPECT_EQ(bord, 1);
  const Point dehors{static_cast<int16_t>(r1.bottom + 50), static_cast<int16_t>(r1.right + 50)};
  EXPECT_EQ(TrouveDiagrammePoint(staff, dehors, &bord), -1);
  // Hidden staves and hidden diagrams are neither hit nor drawn.
  testsupport::CurrentDrawingPort port(800, 600);
  const Rect tout{-1000, -1000, 1000, 2000};
  IxelDrawLogClear();
  DessineDiagrammesPortee(staff, &tout, 0, 0, 4 * 161280);
  EXPECT_NE(std::string(IxelDrawLogText()).find("LineTo"), std::string::npos);
  (*staff)->hidden = 1;
  EXPECT_EQ(TrouveDiagrammePoint(staff, deux, &bord), -1);
  // Emptied again, or the lines logged by the visible staff would still be found.
  IxelDrawLogClear();
  DessineDiagrammesPortee(staff, &tout, 0, 0, 4 * 161280);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("LineTo"), std::string::npos);
  (*staff)->hidden = 0;
  (*staff)->fichier.IsHideChordDiagram = 1;
  EXPECT_EQ(TrouveDiagrammePoint(staff, deux, &bord), -1);
}

TEST_F(DiagrammesPortee, OnlySelectedDiagramsGetASelectionFrame) {
  const int16_t choisi = Pose(0, 52, 0, 52), libre = Pose(100, 52, 0, 52), sansCadre = Pose(200, 52, 0, 52);
  D(staff, choisi).Selectionne = 1;
  D(staff, sansCadre).Selectionne = 1;
  D(staff, sansCadre).EtatDiagramme = 2;
  DocumentPartition doc{};
  doc.currentScore = score;
  // Top, left, bottom, right: 600 high and 800 wide, like the port.
  doc.rectVue = Rect{0, 0, 600, 800};
  testsupport::CurrentDrawingPort port(800, 600);
  // A frame changes the pixel at the middle of its rectangle's top edge.
  auto pixel = [&](int16_t n) {
    Rect r{};
    EXPECT_TRUE(GetRectDiagrammeVue(&doc, staff, n, &r));
    RGBColor c{};
    GetCPixel(static_cast<int16_t>((r.left + r.right) / 2), r.top, &c);
    return std::tuple{c.red, c.green, c.blue};
  };
  // Background colour before any frame, the reference for all three diagrams. This local hides the
  // fixture's member of the same name.
  const auto avant = pixel(choisi);
  ASSERT_EQ(pixel(libre), avant);
  DessineSelectionDiagrammes(&doc);
  EXPECT_NE(pixel(choisi), avant);
  EXPECT_EQ(pixel(libre), avant);
  EXPECT_EQ(pixel(sansCadre), avant);
  DessineSelectionDiagrammes(nullptr);
}

TEST_F(DiagrammesPortee, RelinkingTakesTheLibraryKeyElseTheChordsLookup) {
  const int16_t a = Pose(0, 52, 0, 52);
  const int16_t b = Pose(60, 52, 0, 52);
  D(staff, a).key = 13;  // the library's G7
  D(staff, a).ChordNumber = 2;
  D(staff, b).key = 999;  // no such key: the chord's name finds Am
  std::strcpy(D(staff, b).chord.name, "Am");
  D(staff, b).chord.neck = 1001;
  D(staff, b).ChordNumber = -1;
  // True because of the second diagram alone: key 13 is already at position 2, so the first keeps
  // its number.
  EXPECT_TRUE(RelieDiagrammesAccords(staff));
  EXPECT_EQ(D(staff, a).ChordNumber, 2);
  EXPECT_EQ(D(staff, b).ChordNumber, 1);
  EXPECT_EQ(D(staff, b).key, 12);
  EXPECT_FALSE(RelieDiagrammesAccords(staff));  // nothing changes a second time
}

TEST_F(DiagrammesPortee, SortingTheLibraryRelinksTheDiagramsOfOpenScores) {
  DocumentPartition doc{};
  doc.currentScore = score;
  const Rect bounds{50, 50, 150, 200};
  // The sort is given only the list; the window leads to the score, carrying the document as its
  // reference value and marked as a document window just below.
  WindowPtr w = NewWindow(nullptr, &bounds, "Score", false, 8, kInFront, true, &doc);
  ASSERT_NE(w, nullptr);
  SetMagicWindow(w, kMagicFenetreDocument);
  const int16_t a = Pose(0, 52, 0, 52);
  D(staff, a).key = 12;  // Am, second in the unsorted list
  D(staff, a).ChordNumber = 1;
  // Sorted by name, Am comes first.
  TrieListeAccords(GetListeAccords(), nullptr);
  EXPECT_EQ(reinterpret_cast<const AccordRecord*>(*GetListeAccords())[0].key, 12);
  // The order goes from C, Am, G7 to Am, C, G7: key 12 moves from position 1 to 0 and the
  // diagram's number follows.
  EXPECT_EQ(D(staff, a).ChordNumber, 0);
  // Closed before the local document it points to goes out of scope.
  DisposeWindow(w);
}

}  // namespace

// A page drawn (printed, exported, previewed) puts the staff's frame where the page has it,
// far from the view's band: the diagram is drawn from that frame, inside the page's clip.
TEST_F(DiagrammesPortee, APageDrawsTheDiagramAtTheStaffsFrame) {
  Pose(10, 52, -60, 52);
  LongRect vue{};
  // Taken while the staff still has the fixture's frame, to know where the view would put the
  // diagram.
  ASSERT_TRUE(RectDiagrammeVue(staff, 0, &vue));
  (*staff)->frame = Rect{900, 0, 1000, 600};
  (*staff)->formesBande.ligneBaseEcran = 80;
  const Rect page{850, -1000, 1100, 2000};
  // This gives the last check its meaning: a diagram drawn at the view's place would fall above
  // the clip, which starts at 850.
  ASSERT_LT(vue.bottom, page.top) << "the view's place lies outside the page's clip";
  // Taller than the other ports, so that the page's band down to 1100 fits in it.
  testsupport::CurrentDrawingPort port(800, 1200);
  IxelDrawLogClear();
  DessineDiagrammesPortee(staff, &page, 0, 0, 4 * 161280);
  EXPECT_NE(std::string(IxelDrawLogText()).find("LineTo"), std::string::npos);
}

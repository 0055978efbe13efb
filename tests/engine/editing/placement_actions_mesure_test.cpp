/*
 * Checks where bar actions (barlines, repeats, voltas and texts) are drawn and how much room they
 * take. The fixture fixes the line thicknesses and the zoom, so expected widths can be worked out
 * by hand from quarter points. Tests go from the width of one barline to its rectangle, then to
 * text alignment, page coordinates and a view with wider bars. The last one compares the batch
 * look-ups with the single-measure ones.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Editing.h"
#include "engine/files/ActionsMesures.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/layout/LargeursActionsMesure.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreFixture.h"

namespace {

class PlacementActions : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(8);
    SetZoomResolution(72);
    // The score's setup becomes the current one whenever the score is laid out.
    GraphicSetup* g = &(*score)->graphicSetup;
    // The defaults are filled in first and the four tested thicknesses written over them; the
    // setup is installed only once it is complete.
    InitGraphicSetup(g);
    g->BreakSymbolHeavyLineThickNess = 14;
    g->BreakSymbolThinLineThickNess = 3;
    g->BreakSymbolSpaceBetweenHeavyLineAndThinLine = 8;
    g->BreakSymbolSpaceBetweenDoubleBarlines = 9;
    InstalleReglagesGraphiques(score);
  }
  void TearDown() override {
    // The list is freed and its pointer and count cleared before the base teardown, so nothing
    // there can meet the freed handle.
    IxelDisposeHandle((*score)->barActions);
    (*score)->barActions = nullptr;
    (*score)->barActionCount = 0;
    ScoreFixture::TearDown();
  }
  // The reference points into the handle's block, so take it again after a call that may grow the
  // list.
  ActionMesure& A(int32_t i) { return reinterpret_cast<ActionMesure*>(*(*score)->barActions)[i]; }
  // The other fields stay zero, which means bar position 0 and no text offset.
  static ActionMesure Style(int32_t style) {
    ActionMesure a{};
    a.Type = style;
    return a;
  }
};

TEST_F(PlacementActions, BarlineWidthsByStyle) {
  // Quarter points: thick 14, thin 3, heavy gap 8, double gap 9.
  const struct {
    int32_t style, width;
  } cas[] = {{0, 0}, {1, 15 / 4}, {3, 15 / 4}, {2, 0}, {9, 0}, {4, 17 / 4}, {5, 25 / 4}, {7, 25 / 4},
             {6, 45 / 4}, {8, 45 / 4}, {10, 0}, {-1, 0}};
  // The sums are in quarter points, and the division drops the remainder. Style 1 is thin + double
  // gap + thin = 3 + 9 + 3 = 15, giving 3; style 5 is 14 + 8 + 3 = 25, giving 6; style 6 is 3 + 8
  // + 14 + 8 + 3 + 9 = 45, giving 11.
  for (const auto& c : cas) {
    const ActionMesure a = Style(c.style);
    EXPECT_EQ(LargeurBarreActionMesure(true, score, &a), c.width) << c.style;
    EXPECT_EQ(LargeurBarreActionMesure(false, score, &a), c.width) << c.style;
  }
  const ActionMesure six = Style(6);
  EXPECT_EQ(LargeurBarreActionMesure(true, score, &six), 11);
  SetZoomResolution(144);
  // Twice the resolution doubles the width: 45 * 2 / 4 = 22.
  EXPECT_EQ(LargeurBarreActionMesure(true, score, &six), 22);
}

TEST_F(PlacementActions, BarlineRectangleCoversTheStaffAndEndsAtAClosingAnchor) {
  ActionMesure debut = Style(6);
  LongRect b{}, t{};
  CalculeRectsActionMesure(false, false, score, nullptr, &debut, &b, &t);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 11);
  // The vertical origin is the staff's base line and up is negative: four interlines of 6 give
  // -24.
  EXPECT_EQ(b.top, -24);
  EXPECT_EQ(b.bottom, 0);
  ActionMesure fin = Style(8);
  // Position 3 hangs the barline on the closing edge, so its right side is at 0 and its 11 units
  // extend to the left.
  fin.BarlinePosition = 3;
  CalculeRectsActionMesure(false, false, score, nullptr, &fin, &b, &t);
  EXPECT_EQ(b.left, -11);
  EXPECT_EQ(b.right, 0);
}

TEST_F(PlacementActions, FineAtTheEndAlignsOnTheClosingBarline) {
  ActionMesure fine{};
  ASSERT_TRUE(ModeleActionMesure(13, &fine));
  LongRect b{}, droite{}, gauche{};
  CalculeRectsActionMesure(false, true, score, nullptr, &fine, &b, &droite);
  CalculeRectsActionMesure(false, false, score, nullptr, &fine, &b, &gauche);
  // An empty rectangle would pass the alignment checks below without proving anything.
  EXPECT_GT(droite.right - droite.left, 0);
  EXPECT_EQ(droite.right, 0);
  EXPECT_EQ(gauche.left, 0);
  EXPECT_EQ(gauche.right - gauche.left, droite.right - droite.left);
  // The baseline is five interlines above the staff's base line, moved by the offset.
  EXPECT_EQ(gauche.bottom, -30);
  EXPECT_LT(gauche.top, gauche.bottom);
  fine.TextYOffset = 7;
  fine.TextXOffset = 3;
  CalculeRectsActionMesure(false, false, score, nullptr, &fine, &b, &gauche);
  // The offset is added to the baseline: -30 + 7 = -23, so a positive Y offset moves the text
  // down.
  EXPECT_EQ(gauche.bottom, -23);
  EXPECT_EQ(gauche.left, 3);
}

TEST_F(PlacementActions, OpeningRoomCountsOnlyActionsAtTheBarStart) {
  EXPECT_EQ(LargeurDebutMesureActions(score, 2), 0);
  AjouteActionMesureType(score, 3, 2, true, false);   // repeat start, position 1
  AjouteActionMesureType(score, 4, 2, true, false);   // repeat end, position 3
  // Both repeats belong to bar 2, but neither is at position 0, so the bar opens with no extra
  // room.
  EXPECT_EQ(LargeurDebutMesureActions(score, 2), 0);
  const int32_t i = AjouteActionMesureType(score, 1, 2, true, false);  // start barline, position 0
  ASSERT_GE(i, 0);
  EXPECT_EQ(LargeurDebutMesureActions(score, 2), 25 / 4);
  EXPECT_EQ(LargeurActionsMesure(score, 2), 25 / 4);
  EXPECT_EQ(LargeurDebutMesureActions(score, 3), 0);
}

TEST_F(PlacementActions, StackingUnderAnEmptyVoltaSetsTheOffsetsToZero) {
  const int32_t v = AjouteActionMesureType(score, 9, 4, true, false);
  ASSERT_GE(v, 0);
  // The model may bring a text of its own; clearing it gives the empty volta this test needs.
  std::memset(A(v).Text, 0, sizeof A(v).Text);
  const int32_t d = AjouteActionMesureType(score, 11, 4, true, false);  // segno at position 2
  ASSERT_GE(d, 0);
  // Starts from a nonzero offset, so that a zero afterwards can only come from the alignment.
  for (int32_t i = 0; i < (*score)->barActionCount; ++i) A(i).TextYOffset = 12;
  AligneTextesActionsMesure(score, 0);
  for (int32_t i = 0; i < (*score)->barActionCount; ++i) {
    // Action 11 is the volta itself, the reference the others are aligned to.
    if (A(i).Action == 11) continue;
    EXPECT_EQ(A(i).TextYOffset, 0) << i;
  }
  // With a volta text the others go up to its top.
  const int32_t w = ChercheActionMesureGenre(score, 0, 4, 11, -1);
  std::strcpy(A(w).Text, "$[$#");
  AligneTextesActionsMesure(score, 0);
  LongRect t{};
  // A copy, so the pointer handed over does not depend on the list's block staying where it is.
  const ActionMesure volta = A(w);
  CalculeRectsActionMesure(false, false, score, nullptr, &volta, nullptr, &t);
  EXPECT_EQ(A(ChercheActionMesureGenre(score, 0, 4, 7, -1)).TextYOffset, t.top);
}

TEST_F(PlacementActions, PageRectanglesMoveByTheAnchorBar) {
  const int32_t i = AjouteActionMesureType(score, 2, 3, false, false);  // final barline, end of bar 3
  ASSERT_GE(i, 0);
  DocumentPartition doc{};
  doc.currentScore = score;
  LongRect b{}, t{};
  ASSERT_TRUE(GetRectsActionMesurePage(&doc, nullptr, i, &b, &t));
  // The action closes bar 3, so its right edge falls exactly on the start of bar 4.
  EXPECT_EQ(b.right, BarStartX(score, 4));
  EXPECT_EQ(b.right - b.left, 25 / 4);
  // An index outside the list still returns true. The inverted rectangle is what tells the caller
  // there is nothing to draw.
  ASSERT_TRUE(GetRectsActionMesurePage(&doc, nullptr, 99, &b, &t));
  EXPECT_LT(b.right, b.left);
}

TEST_F(PlacementActions, TextsKeepTheirShareOfTheNotesZoneInAWiderView) {
  // Page table: bar 2 has its notes from 20 to 100; the view's table has them twice as wide.
  auto* page = reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]);
  for (int m = 0; m < 8; ++m) {
    page[m].xDebut = 110 * m;
    page[m].largeurZoneDebut = 6;
    page[m].decalageNotes = 20;
    page[m].largeurNotes = 80;
    page[m].espaceFin = 10;
    page[m].largeurTotale = 110;
  }
  // Copying the page table keeps every field the loop below does not touch, so the two tables
  // differ only in notes width and end space.
  Handle vue = IxelHandToHand((*score)->measureTables[0], FourCC("gtm0"));
  ASSERT_NE(vue, nullptr);
  auto* v = reinterpret_cast<MesureRecord*>(*vue);
  for (int m = 0; m < 8; ++m) {
    v[m].largeurNotes = 160;
    v[m].espaceFin = 30;
  }
  (*score)->measureTables[2] = vue;
  (*score)->viewKind = 2;
  const int32_t i = AjouteActionMesure(score);
  ASSERT_GE(i, 0);
  ModeleActionMesure(11, &A(i));
  A(i).Bar = 2;
  // A quarter of the notes zone, a point before the bar's end zone, and before the header.
  const struct {
    int32_t position;
    int16_t offset;
    int32_t vue;
  } cas[] = {{2, 20, 20 + 40}, {3, -5, -15}, {3, -50, -30 + 160 * (-40) / 80}, {1, -3, 6 * 3 / 6}, {0, -5, -5 * 30 / 10}};
  // An offset keeps its share of the zone it falls in. From the notes' start, 20 of 80 becomes 40
  // of 160, after the 20 before the notes: 60. From the bar's end, -50 uses up the end zone (10
  // becomes 30) and 40 of the 80 notes units (80 of 160): -110. Before the bar, -5 falls in an end
  // space of 10 and becomes -15 of 30.
  for (const auto& c : cas) {
    A(i).BarlinePosition = c.position;
    A(i).TextXOffset = c.offset;
    const ActionMesure a = A(i);
    LongRect t{};
    CalculeRectsActionMesure(true, false, score, nullptr, &a, nullptr, &t);
    EXPECT_EQ(t.left, c.vue) << c.position << " " << c.offset;
  }
  (*score)->viewKind = 0;
  (*score)->measureTables[2] = IxelDisposeHandle(vue);
}

}  // namespace

// The page layout reads every measure's actions in one pass: the batch look-ups give what
// each measure's own look-up gives, over an unsorted list with several actions a bar, kinds
// that count at the next bar (3) or not at all (1), actions past the range and one before it.
TEST_F(PlacementActions, BatchLookUpsAgreeWithEachMeasuresOwn) {
  const struct {
    int16_t bar;
    int32_t type, position;
  } liste[] = {{5, 6, 0}, {2, 4, 0}, {2, 1, 0}, {7, 3, 0}, {0, 5, 0}, {2, 8, 0}, {3, 4, 3},
               {-1, 4, 0}, {6, 3, 0}, {40, 4, 0}, {5, 2, 0}, {1, 1, 0}};
  const int32_t n = static_cast<int32_t>(std::size(liste));
  (*score)->barActions = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(ActionMesure)), FourCC("T098"));
  (*score)->barActionCount = static_cast<int16_t>(n);
  for (int32_t i = 0; i < n; ++i) {
    A(i).Bar = liste[i].bar;
    A(i).Type = liste[i].type;
    A(i).BarlinePosition = liste[i].position;
  }
  // The second start checks that results are stored from the range's first bar and not from bar 0.
  for (const int32_t first : {0, 2}) {
    const int32_t count = 8 - first;
    // The fill value -7 matches no expected result, so a slot the batch call skipped would show.
    std::vector<int32_t> largeurs(static_cast<size_t>(count), -7);
    std::vector<int16_t> actions(static_cast<size_t>(count), -7);
    LargeursDebutMesuresActions(score, first, count, largeurs.data());
    TrouveActionsMesures(score, first, count, actions.data());
    for (int32_t k = 0; k < count; ++k) {
      EXPECT_EQ(largeurs[static_cast<size_t>(k)], LargeurDebutMesureActions(score, first + k)) << first + k;
      EXPECT_EQ(actions[static_cast<size_t>(k)], TrouveActionMesure(score, static_cast<int16_t>(first + k))) << first + k;
    }
  }
  // Bar 2 carries three barlines: the widest counts; bar 8 is the kind-3 action of bar 7.
  std::vector<int32_t> largeurs(9);
  LargeursDebutMesuresActions(score, 0, 9, largeurs.data());
  EXPECT_EQ(largeurs[2], 45 / 4);
  std::vector<int16_t> actions(9);
  TrouveActionsMesures(score, 0, 9, actions.data());
  EXPECT_EQ(actions[8], 3);
  // Bar 1 has only a kind-1 action, which this look-up ignores, so it reports none.
  EXPECT_EQ(actions[1], -1);
}

/*
 * Tests dragging bar actions, such as voltas and Da Capo marks, with the mouse on an engraved
 * score in a scrolling view. Each test adds actions, converts score positions to window points,
 * runs DeplaceActionMesureSouris over a prepared mouse path, and then reads the score's action
 * list again. A drag can change the order and the number of actions, so they are searched for
 * again afterwards by bar and action number. The fixture counts the undo steps through an engine
 * hook and restores the hooks, the mouse and the current port at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/files/ActionsMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/PartitionGravee.h"
#include "support/SourisMinutee.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// Global because the hook below captures nothing and so cannot reach the fixture. SetUp resets it
// for each test.
int gEtapesGlisse = 0;

class DeplacementActions : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  PortRecord* port = nullptr;
  GrafPtr avant = nullptr;

  void SetUp() override {
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    score = doc->currentScore;
    ASSERT_NE(score, nullptr);
    testsupport::PrepareVueDefilee(doc, 72, 1400, 300);
    staff = (*score)->staves[0];
    // The current port is saved before the offscreen one replaces it. TearDown must put it back
    // before disposing of the offscreen port, or the current port would be one that no longer
    // exists.
    GetPort(&avant);
    port = NewOffscreenPort(1400, 300, 32, 1);
    SetPort(port);
    gEtapesGlisse = 0;
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition*, uint32_t, int16_t, int16_t) {
      // Answering true reports the step as taken, and the counter then tells how many steps a drag
      // asked for.
      ++gEtapesGlisse;
      return true;
    };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    SetPort(avant);
    DisposePort(port);
    testsupport::LiberePartitionGravee(doc);
  }
  // The reference points straight into the block behind the handle. It must not be kept across a
  // call that can change the list, which is why the helpers and tests copy the action before
  // dragging it.
  const ActionMesure& A(int32_t i) { return reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i]; }
  // The window point of a score point on the staff's base line.
  Point Fenetre(int32_t x) {
    Point p{};
    int16_t entree = -1;
    EXPECT_TRUE(ScorePointToWindow(doc, PointPartition{x, Base()}, &p, &entree));
    return p;
  }
  int32_t Base() const { return (*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue; }
  // Drags action i by its barline from its own boundary to score x `vers`.
  void Glisse(int32_t i, int32_t vers, bool barre = true, int16_t copie = 0) {
    const ActionMesure a = A(i);
    // An action with barline position 3 sits on the closing line of its bar, which is where the
    // next bar starts. For bar 2 the drag therefore begins at the start of bar 3.
    const int32_t depuis = BarStartX(score, a.Bar + (a.BarlinePosition == 3 ? 1 : 0));
    // The path has a halfway point, so the drag goes through an intermediate position and must
    // still end as a single move.
    const Point chemin[] = {Fenetre((depuis + vers) / 2), Fenetre(vers)};
    SetSuiviSouris(chemin, 2);
    const PointPartition clic{depuis, Base()};
    const LongRect r{depuis - 2, depuis + 2, Base() - 20, Base()};
    EXPECT_TRUE(DeplaceActionMesureSouris(doc, staff, i, clic, barre, &r, copie));
  }
  // The real mouse pressed at window point `de`, then moved to `vers` and released in one
  // batch that the drag loop reads after its last turn.
  static Point Global(Point p) {
    // Converts through the current port, so it relies on SetUp having made the offscreen port
    // current.
    LocalToGlobal(&p);
    return p;
  }
  void GlisseEnLot(int32_t i, Point de, Point vers, PointPartition clic, bool barre, const LongRect& r) {
    // No mouse track is installed here, so the drag loop reads the simulated platform input. The
    // single event carries both the final position and the released button.
    testsupport::SourisMinutee souris(Global(de), 1, {{0, Global(vers), 0}});
    EXPECT_TRUE(DeplaceActionMesureSouris(doc, staff, i, clic, barre, &r, 0));
  }
  std::vector<int32_t> Actions(int32_t bar) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < (*score)->barActionCount; ++i)
      if (A(i).Bar == bar) out.push_back(A(i).Action);
    // Sorted so that the tests can compare the contents of a bar without depending on the order of
    // the list.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(DeplacementActions, VoltaEndMovesToTheNearestBoundaryInOneUndoStep) {
  const int32_t fin = AjouteActionMesureType(score, 10, 2, false, false);
  ASSERT_GE(fin, 0);
  ASSERT_EQ(A(fin).Bar, 2);
  // A little before the end of bar 5: the closing boundary of bar 5 is the nearest.
  Glisse(fin, BarStartX(score, 6) - 3);
  ASSERT_EQ((*score)->barActionCount, 1);
  // The number passed when adding an action is not the one stored: kind 10 is stored as action 12.
  // The searches and comparisons in these tests use the stored number.
  EXPECT_EQ(A(0).Bar, 5);
  EXPECT_EQ(A(0).Action, 12);
  EXPECT_EQ(A(0).BarlinePosition, 3);
  EXPECT_EQ(gEtapesGlisse, 1);
}

TEST_F(DeplacementActions, ABatchOfMovesAndReleaseEndsTheDragWhereTheButtonWentUp) {
  const int32_t fin = AjouteActionMesureType(score, 10, 2, false, false);
  ASSERT_GE(fin, 0);
  const int32_t depuis = BarStartX(score, 3);
  const LongRect r{depuis - 2, depuis + 2, Base() - 20, Base()};
  GlisseEnLot(fin, Fenetre(depuis), Fenetre(BarStartX(score, 6) - 3), PointPartition{depuis, Base()}, true, r);
  EXPECT_EQ(A(0).Bar, 5) << "by its bar line";

  AjouteActionMesureType(score, 16, 1, false, false);  // Dal Segno
  // The volta added first is still in the list, so the new action is looked up by bar 1 and stored
  // number 5 rather than by a fixed index.
  const int32_t i = ChercheActionMesureGenre(score, 0, 1, 5, -1);
  const ActionMesure a = A(i);
  LongRect t{};
  CalculeRectsActionMesure(false, true, score, staff, &a, nullptr, &t);
  // The text rectangle is relative to the action's boundary, here the start of bar 2. One unit
  // inside its right edge is a point on the text.
  const int32_t x = BarStartX(score, 2) + t.right - 1;
  Point haut = Fenetre(x);
  haut.v = static_cast<int16_t>(haut.v - 10);
  GlisseEnLot(i, Fenetre(x), haut, PointPartition{x, Base()}, false, LongRect{x - 20, x + 1, Base() - 40, Base() - 30});
  // Ten window pixels up give an offset of -10, so one pixel is one score unit in this view, with
  // negative values upwards.
  EXPECT_EQ(A(ChercheActionMesureGenre(score, 0, 1, 5, -1)).TextYOffset, -10) << "by its text";
}

TEST_F(DeplacementActions, ADropReplacesOnlyAnActionOfTheSameActionAndRole) {
  AjouteActionMesureType(score, 15, 1, false, false);  // Da Capo, end of bar 1
  AjouteActionMesureType(score, 13, 4, false, false);  // Fine, end of bar 4
  AjouteActionMesureType(score, 15, 6, false, false);  // another Da Capo, end of bar 6
  ASSERT_EQ((*score)->barActionCount, 3);
  // A point 2 units before bar 5 belongs to the end of bar 4, where a Fine already stands. The
  // actions differ, so both stay and the count remains 3.
  Glisse(ChercheActionMesureGenre(score, 0, 1, 3, -1), BarStartX(score, 5) - 2);
  EXPECT_EQ(Actions(4), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ((*score)->barActionCount, 3);
  // Bar 6 already has a Da Capo in the same role, so the dropped one takes its place and the count
  // falls to 2. The Fine stays behind in bar 4.
  Glisse(ChercheActionMesureGenre(score, 0, 4, 3, -1), BarStartX(score, 7) - 2);
  EXPECT_EQ(Actions(4), (std::vector<int32_t>{1}));
  EXPECT_EQ(Actions(6), (std::vector<int32_t>{3}));
  EXPECT_EQ((*score)->barActionCount, 2);

  // A segno dropped on a coda's bar leaves the coda.
  AjouteActionMesureType(score, 11, 2, true, false);
  AjouteActionMesureType(score, 12, 3, true, false);
  Glisse(ChercheActionMesureGenre(score, 0, 2, 7, -1), BarStartX(score, 3) + 2);
  EXPECT_EQ(Actions(3), (std::vector<int32_t>{7, 8}));
  // Three drags and three steps: adding actions through AjouteActionMesureType does not go through
  // the hook.
  EXPECT_EQ(gEtapesGlisse, 3);
}

TEST_F(DeplacementActions, TextDragWithShiftGivesTheSameActionsItsHeight) {
  AjouteActionMesureType(score, 16, 1, false, false);  // Dal Segno
  AjouteActionMesureType(score, 16, 5, false, false);
  AjouteActionMesureType(score, 13, 6, false, false);  // Fine
  const int32_t i = ChercheActionMesureGenre(score, 0, 1, 5, -1);
  const ActionMesure a = A(i);
  LongRect t{};
  CalculeRectsActionMesure(false, true, score, staff, &a, nullptr, &t);
  const int32_t x = BarStartX(score, 2) + t.right - 1;
  // Ten units up, in the same bar.
  Point chemin[] = {Fenetre(x), Fenetre(x)};
  // Only the height changes, so the horizontal offset must stay 0 and the action stays in its bar.
  chemin[1].v = static_cast<int16_t>(chemin[1].v - 10);
  SetSuiviSouris(chemin, 2);
  const LongRect r{x - 20, x + 1, Base() - 40, Base() - 30};
  // The final 2 stands for the shift key: the other Dal Segno, in bar 5, receives the same height,
  // while the Fine in bar 6 keeps 0.
  EXPECT_TRUE(DeplaceActionMesureSouris(doc, staff, i, PointPartition{x, Base()}, false, &r, 2));
  const int32_t d1 = ChercheActionMesureGenre(score, 0, 1, 5, -1), d5 = ChercheActionMesureGenre(score, 0, 5, 5, -1);
  ASSERT_GE(d1, 0);
  EXPECT_EQ(A(d1).TextYOffset, -10);
  EXPECT_EQ(A(d5).TextYOffset, -10);
  EXPECT_EQ(A(d1).TextXOffset, 0);
  EXPECT_EQ(A(ChercheActionMesureGenre(score, 0, 6, 1, -1)).TextYOffset, 0);
}

}  // namespace

/*
 * Drives the range bands under the staves by simulated mouse input and checks the list of ranges
 * that results. A test adds ranges, draws the band, sets modifier keys and a scripted release
 * point, then calls a click or drag function with a packed window position. Dialogs and
 * confirmations are answered by installed callbacks, and the undo labels are collected in a global
 * vector. Mouse script, keys, hooks and palette mode are global state, so the fixture puts them
 * back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/PageLayout.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/links/BandesPlages.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "links_fixture.h"
#include "support/DrawingPort.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

std::vector<int> gUndo;
int gLabels = 0;

// A plain function, because the engine takes a function pointer for its undo callback; hence the
// globals, which SetUp empties.
void Undo(DocumentPartition*, int16_t label) { gUndo.push_back(label); }

class BandesPlages : public LinksFixture {
 protected:
  testsupport::CurrentDrawingPort port_{800, 300};
  DocumentPartition doc{};
  Handle list = nullptr;
  Rect band{};

  // The sizes must agree: a band of 48 holds four rows of 12, and At counts on that row height.
  // Overwriting is set to go unconfirmed, so that a drag onto another range needs no answer unless
  // a test asks for one.
  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(8);
    (*score)->document = &doc;
    doc.currentScore = score;
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    list = NouvelleListePlages(0);
    Header()->rowHeight = 12;
    Header()->bandHeight = 48;
    band = Rect{100, 0, 148, 790};
    Draw();
    gUndo.clear();
    gLabels = 0;
    SetConfirmeEcraseRange(false);
  }
  // The document is a member of the fixture, so the score's pointer to it is cleared before the
  // base class tears the score down.
  void TearDown() override {
    LibereListePlages(&list);
    SetSuiviSouris(nullptr, 0);
    SetExtraClicks(0);
    InstallDialogHooks(DialogHooks{});
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    SetConfirmeEcraseRange(true);
    ModePaletteEdition = 0;
    (*score)->document = nullptr;
    LinksFixture::TearDown();
  }
  // Dereferences the handle afresh on each call, so that no pointer is kept across an edit that
  // may move the block.
  ListePlages* Header() { return reinterpret_cast<ListePlages*>(*list); }
  void Draw() { DessinePlages(score, list, &band, 0, 8 * 161280 - 1, false); }
  // The window x of bar m: the band lies under the measures of the staves.
  int32_t X(int m) { return XFenetreDeXScore(&doc, BarStartX(score, m)); }
  // Packs x into the high 16 bits and y into the low 16, with y at the middle of the row: row 2
  // gives 100 + 24 + 6 = 130. The unsigned cast lets a negative x, as left of the band, be
  // shifted; y must not be negative, or its sign bits would overwrite x.
  int32_t At(int32_t x, int row) { return static_cast<int32_t>((static_cast<uint32_t>(x) << 16) | (band.top + row * 12 + 6)); }
  std::vector<std::vector<int>> Ranges() {
    std::vector<std::vector<int>> v;
    for (int32_t i = 0; i < NbPlages(list); ++i) {
      const Plage& p = PlagesDe(list)[i];
      v.push_back({p.row, p.first, p.last, p.key});
    }
    return v;
  }
  // The point is static because SetSuiviSouris receives its address and the drag runs after this
  // helper has returned. Point takes y first, the reverse of the packed form.
  void Release(int32_t x, int row) {
    static Point p;
    p = Point{static_cast<int16_t>(band.top + row * 12 + 6), static_cast<int16_t>(x)};
    SetSuiviSouris(&p, 1);
  }
};

TEST_F(BandesPlages, NeighboursOfOneItemJoinOthersResize) {
  AjoutePlage(list, -1, 0, 0, 1, 3);
  AjoutePlage(list, -1, 0, 2, 3, 3);
  Draw();
  // A range's right edge is one pixel before the next bar, so this aims two pixels inside the left
  // range. Both ranges carry item 3, so the cursor is 9 and a click merges them.
  EXPECT_EQ(GetCurseurBandePlages(&doc, list, At(X(2) - 1 - 2, 0), nullptr), 9);
  EXPECT_TRUE(ManipulePlagesSouris(&doc, list, At(X(2) - 1 - 2, 0), nullptr, Undo));
  EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{0, 0, 3, 3}}));
  EXPECT_EQ(gUndo, std::vector<int>{168});

  // With another item the same place resizes the left range's end, released at a boundary.
  AjoutePlage(list, -1, 1, 0, 1, 3);
  AjoutePlage(list, -1, 1, 2, 3, 4);
  Draw();
  EXPECT_EQ(GetCurseurBandePlages(&doc, list, At(X(2) - 3, 1), nullptr), 7);
  // Released by the start of bar 1, the left range now ends with bar 0.
  Release(X(1) + 2, 1);
  gUndo.clear();
  EXPECT_TRUE(ManipulePlagesSouris(&doc, list, At(X(2) - 3, 1), nullptr, Undo));
  EXPECT_EQ(Ranges()[1], (std::vector<int>{1, 0, 0, 3}));
  EXPECT_EQ(gUndo, std::vector<int>{85});
  EXPECT_EQ(GetCurseurBandePlages(&doc, list, At(X(2) + 2, 1), nullptr), 6);
}

TEST_F(BandesPlages, ABoundaryInsideARangeSplitsIt) {
  const int32_t n = AjoutePlage(list, -1, 2, 1, 4, 7);
  PlagesDe(list)[n].patternOffset = 5;
  PlagesDe(list)[n].fillColour = 9;
  Draw();
  // The boundary before bar 3 lies inside range 1-4. The click cuts it into 1-2 and 3-4, and the
  // new half inherits the item, the pattern offset and the colour.
  EXPECT_EQ(GetCurseurBandePlages(&doc, list, At(X(3) + 3, 2), nullptr), 8);
  EXPECT_TRUE(ManipulePlagesSouris(&doc, list, At(X(3) + 3, 2), nullptr, Undo));
  EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{2, 1, 2, 7}, {2, 3, 4, 7}}));
  EXPECT_EQ(PlagesDe(list)[1].patternOffset, 5);
  EXPECT_EQ(PlagesDe(list)[1].fillColour, 9);
}

TEST_F(BandesPlages, ShiftDragCopiesAndTheDialogBoundsResizes) {
  AjoutePlage(list, -1, 0, 0, 1, 3);
  Draw();
  UpdatePlatformInputState(shiftKey, Point{0, 0}, 0);
  EXPECT_EQ(GetCurseurBandePlages(&doc, list, At((X(0) + X(1)) / 2, 0), nullptr), 10);
  // Grabbed in the middle of bar 0 and dropped in the middle of bar 3, the copy shifts by three
  // bars: 0-1 becomes 3-4, on row 2. The original stays.
  Release((X(3) + X(4)) / 2, 2);
  EXPECT_TRUE(ManipulePlagesSouris(&doc, list, At((X(0) + X(1)) / 2, 0), nullptr, Undo));
  EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{0, 0, 1, 3}, {2, 3, 4, 3}}));
  UpdatePlatformInputState(0, Point{0, 0}, 0);

  Draw();
  // With an extra click pending, the edge asks for a bar number through the dialog instead of
  // following the mouse.
  SetExtraClicks(1);
  InstallDialogHooks(DialogHooks{.valeurCourte = [](int16_t, int16_t* v) {
    *v = 99;
    return true;
  }});
  EXPECT_TRUE(ManipulePlagesSouris(&doc, list, At(X(2) - 3, 0), nullptr, Undo));
  EXPECT_EQ(Ranges()[0][2], 7);  // the score's last measure
  InstallDialogHooks(DialogHooks{.valeurCourte = [](int16_t, int16_t* v) {
    *v = 99;
    return true;
  }});
  Draw();
  EXPECT_TRUE(ManipulePlagesSouris(&doc, list, At(X(0) + 2, 0), nullptr, Undo));
  EXPECT_EQ(Ranges()[0][1], 7);  // start after the end: the end
}

TEST_F(BandesPlages, ARefusedOverwriteRestoresTheList) {
  AjoutePlage(list, -1, 0, 0, 1, 3);
  AjoutePlage(list, -1, 1, 2, 5, 4);
  Draw();
  RappelsFichiers r{};
  r.confirmeTexte = [](const char*) { return false; };
  InstalleRappelsFichiers(r);
  SetConfirmeEcraseRange(true);
  const auto before = Ranges();
  UpdatePlatformInputState(shiftKey, Point{0, 0}, 0);
  // Held by its first bar, range 0-1 would land on 3-4 of row 1, inside the 2-5 already there.
  // Refusing must leave the list exactly as it was.
  Release((X(3) + X(4)) / 2, 1);  // a copy over the second range
  ManipulePlagesSouris(&doc, list, At((X(0) + X(1)) / 2, 0), nullptr, Undo);
  EXPECT_EQ(Ranges(), before);
  // Accepted, the copy cuts the other range back.
  r.confirmeTexte = [](const char*) { return true; };
  InstalleRappelsFichiers(r);
  Release((X(3) + X(4)) / 2, 1);
  ManipulePlagesSouris(&doc, list, At((X(0) + X(1)) / 2, 0), nullptr, Undo);
  InstalleRappelsFichiers(RappelsFichiers{});
  const auto after = Ranges();
  EXPECT_NE(std::find(after.begin(), after.end(), std::vector<int>{1, 3, 4, 3}), after.end());
  for (const auto& p : after) {
    // What remains of item 4 must end before bar 3 or start after bar 4, whether it was trimmed or
    // split.
    if (p[3] == 4) {
      EXPECT_TRUE(p[2] < 3 || p[1] > 4) << p[1] << "-" << p[2];
    }
  }
}

TEST_F(BandesPlages, RowsAndBandHeight) {
  AjoutePlage(list, -1, 0, 0, 0, 1);
  AjoutePlage(list, -1, 1, 1, 1, 2);
  AjoutePlage(list, -1, 2, 2, 2, 3);
  Header()->rowMuted[0] = 1;
  Draw();
  // With the command key the drag moves whole rows: row 0 goes to 2 while 1 and 2 move up by one.
  // The mute flag has to travel with its row, or another row would fall silent.
  UpdatePlatformInputState(cmdKey, Point{0, 0}, 0);
  Release(100, 2);
  EXPECT_TRUE(ClicColonneRangeesPlages(&doc, list, At(100, 0)));
  EXPECT_EQ(Ranges(), (std::vector<std::vector<int>>{{2, 0, 0, 1}, {0, 1, 1, 2}, {1, 2, 2, 3}}));
  EXPECT_EQ((std::vector<int>{Header()->rowMuted[0], Header()->rowMuted[1], Header()->rowMuted[2]}),
            (std::vector<int>{0, 0, 1}));
  UpdatePlatformInputState(0, Point{0, 0}, 0);

  // The button column toggles one row.
  EXPECT_TRUE(ClicColonneRangeesPlages(&doc, list, At(band.left - 10, 3)));
  EXPECT_EQ(Header()->rowMuted[3], 1);
  EXPECT_EQ(Header()->rowMuted[2], 1);
  EXPECT_EQ(Header()->rowMuted[4], 0);

  // Extreme drags show the limits: the band never shrinks below one row of 12 and never grows
  // beyond 128 rows.
  const Point up[] = {{-3000, 0}};
  SetSuiviSouris(up, 1);
  RedimensionneBandePlages(&doc, list, At(0, 3));
  EXPECT_EQ(Header()->bandHeight, 12);
  const Point down[] = {{30000, 0}};
  SetSuiviSouris(down, 1);
  RedimensionneBandePlages(&doc, list, At(0, 0));
  EXPECT_EQ(Header()->bandHeight, 12 * 128);
}

TEST_F(BandesPlages, LabelsNeedRowsHigherThanEleven) {
  Header()->label = [](PartitionHandle, Handle, int32_t, int32_t, char* name, char*) {
    ++gLabels;
    name[0] = 'A';
    name[1] = 0;
  };
  AjoutePlage(list, -1, 0, 0, 1, 1);
  Header()->rowHeight = 10;
  Draw();
  EXPECT_EQ(gLabels, 0);
  Header()->rowHeight = 12;
  Draw();
  // The single range asks for its label twice in one drawing.
  EXPECT_EQ(gLabels, 2);
  EXPECT_EQ(PlagesDe(list)[0].rect.left, X(0));
  EXPECT_EQ(PlagesDe(list)[0].rect.right, X(2) - 1);
}

TEST_F(BandesPlages, EffectObjectsAreInsertedMovedAndErased) {
  AjoutePlage(list, -1, 1, 0, 3, 5);
  Draw();
  ModePaletteEdition = 15;
  // No effect dialog is installed yet, which counts as a cancel. The undo label is recorded even
  // so, which is why 75 appears twice below.
  EXPECT_FALSE(ClicBandePlages(&doc, list, At(X(1) + 5, 1), nullptr, nullptr, nullptr, Undo));
  EXPECT_EQ(Header()->effectCount, 0);  // the dialog was cancelled
  InstallDialogHooks(DialogHooks{.effetFX = [](PartitionHandle, Handle, int32_t) { return true; }});
  EXPECT_TRUE(ClicBandePlages(&doc, list, At(X(1) + 5, 1), nullptr, nullptr, nullptr, Undo));
  ASSERT_EQ(Header()->effectCount, 1);
  const ObjetFX* fx = reinterpret_cast<const ObjetFX*>(*Header()->effects);
  EXPECT_EQ(fx->AreaTop, 1);
  EXPECT_EQ(fx->AreaRight, fx->AreaLeft + 1);
  EXPECT_EQ(gUndo, (std::vector<int>{75, 75}));
  ModePaletteEdition = 0;

  // Dragged two rows down, the object takes the row at its drop point.
  Rect marque{};
  GetRectEffetPlages(&doc, list, 0, &marque);
  // Grabs the mark just inside its corner. The drop adds 24 pixels, two rows of 12, and the width
  // of bar 1.
  const int32_t grab = static_cast<int32_t>((static_cast<uint32_t>(marque.left + 2) << 16) | (marque.top + 4));
  const Point drop[] = {{static_cast<int16_t>(marque.top + 4 + 24), static_cast<int16_t>(marque.left + 2 + X(2) - X(1))}};
  SetSuiviSouris(drop, 1);
  EXPECT_TRUE(ManipulePlagesSouris(&doc, list, grab, nullptr, Undo));
  // The pointer is fetched again, since the drag may have moved the block behind the handle.
  fx = reinterpret_cast<const ObjetFX*>(*Header()->effects);
  EXPECT_EQ(fx->AreaTop, 3);
  EXPECT_GT(fx->AreaLeft, 161280);

  // Erasing takes the effect object before the range under it.
  GetRectEffetPlages(&doc, list, 0, &marque);
  ModePaletteEdition = 2;
  const int32_t on = static_cast<int32_t>((static_cast<uint32_t>(marque.left + 2) << 16) | (marque.top + 4));
  EXPECT_TRUE(ClicBandePlages(&doc, list, on, nullptr, nullptr, nullptr, Undo));
  EXPECT_EQ(Header()->effectCount, 0);
  EXPECT_EQ(NbPlages(list), 1);
  EXPECT_TRUE(ClicBandePlages(&doc, list, At(X(1) + 20, 1), nullptr, nullptr, nullptr, Undo));
  EXPECT_EQ(NbPlages(list), 0);
}

}  // namespace

// The staff drawing through a recording operation table: the order of the frame, symbol and
// measure-start calls, the header column, the frameless page form, folded measures and the
// events that reach into the range from before it.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/DessinPortees.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegions.h"
#include "support/PartitionsGenerees.h"

namespace {

// One call of the table: its slot and what it was given.
struct AppelSlot {
  int slot;
  Rect r;           // slot 1: the rectangle
  int32_t a, b, c;  // slot 1: x, start, flag; slot 7: n, measure; slot 8: measure, x, first-measure flag
};
std::vector<AppelSlot> gAppelsSlots;
std::vector<std::string> gNomsDessines;

void InstalleOpsEnregistreuses(PorteeHandle staff) {
  PorteeOps& ops = (*staff)->ops;
  ops.dessine = [](PorteeHandle, const Rect* r, int32_t x, const Rect*, int32_t start, int32_t flag) {
    gAppelsSlots.push_back({1, *r, x, start, flag});
  };
  ops.dessineExtra = [](PorteeHandle, const Rect*, const Rect*, int32_t time, int32_t) {
    gAppelsSlots.push_back({2, {}, time, 0, 0});
  };
  ops.dessineSymboles = [](PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t n, int32_t,
                           int32_t m, int16_t, int32_t, int32_t) {
    gAppelsSlots.push_back({7, {}, n, m, 0});
    return n + 1;
  };
  ops.debutMesure = [](PorteeHandle, int32_t m, int32_t x, int32_t, int32_t first, int32_t) {
    // The clip the measure start is drawn in.
    RgnHandle clip = NewRgn();
    GetClip(clip);
    gAppelsSlots.push_back({8, (*clip)->rgnBBox, m, x, first});
    DisposeRgn(clip);
    return x;
  };
}

std::vector<int32_t> Slots() {
  std::vector<int32_t> v;
  for (const AppelSlot& a : gAppelsSlots) v.push_back(a.slot);
  return v;
}

// Argument a of every call of a slot.
std::vector<int32_t> Valeurs(int slot) {
  std::vector<int32_t> v;
  for (const AppelSlot& a : gAppelsSlots)
    if (a.slot == slot) v.push_back(a.a);
  return v;
}

class DessinPortees : public ::testing::Test {
 protected:
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  std::unique_ptr<testsupport::CurrentDrawingPort> port;

  // Four measures of four quarter notes each, the header column 40 wide.
  void SetUp() override {
    SetZoomResolution(72);
    port = std::make_unique<testsupport::CurrentDrawingPort>(2000, 120);
    testsupport::Generation g;
    g.staves = 1;
    g.measures = 4;
    g.notesPerMeasure = 4;
    score = testsupport::GenerePartition(g);
    ASSERT_NE(score, nullptr);
    staff = (*score)->staves[0];
    (*score)->widestHeader = 40;
    (*staff)->frame = Rect{0, 0, 100, 2000};
    std::strcpy((*staff)->name, "Violoncelle");
    std::strcpy((*staff)->shortName, "Vc.");
    InstalleOpsEnregistreuses(staff);
    gAppelsSlots.clear();
    gNomsDessines.clear();
    RappelsSymbolesPortee texte{};
    texte.dessineTexteStyle = [](const char* text, int32_t length, const Rect*, int16_t, const TextStyle*) {
      gNomsDessines.emplace_back(text, static_cast<size_t>(length));
    };
    InstalleRappelsSymbolesPortee(texte);
  }
  void TearDown() override {
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    if (score != nullptr) LiberePartition(score);
  }
  int32_t Debut(int32_t m) { return GetTempsDebutMesure(score, m); }
  void Dessine(int32_t start, int32_t end, uint8_t headerMode = 1) {
    gAppelsSlots.clear();
    DessinePortee(staff, nullptr, start, end, 0, 1, 1, headerMode, 0);
  }
};

TEST_F(DessinPortees, FrameThenSymbolsThenMeasureStartsToTheRightEdge) {
  Dessine(0, Debut(4));
  const std::vector<int32_t> s = Slots();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.front(), 1);
  EXPECT_EQ(s.back(), 8);
  EXPECT_EQ(Valeurs(7), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // Every event drawn after its measure's start, measure 0 opening the line.
  size_t premier7 = 0;
  while (premier7 < s.size() && s[premier7] != 7) premier7++;
  ASSERT_LT(premier7, s.size());
  ASSERT_EQ(gAppelsSlots[premier7 - 1].slot, 8);
  EXPECT_EQ(gAppelsSlots[premier7 - 1].a, 0);
  EXPECT_EQ(gAppelsSlots[premier7 - 1].c, 0);
  std::vector<int32_t> mesures = Valeurs(8);
  ASSERT_GE(mesures.size(), 5u);
  for (size_t i = 0; i < mesures.size(); i++) EXPECT_EQ(mesures[i], static_cast<int32_t>(i));
  // The measure starts fill the staff to its right edge and no further.
  const AppelSlot& dernier = gAppelsSlots.back();
  EXPECT_GE(dernier.b, (*staff)->frame.right);
  EXPECT_LT(gAppelsSlots[gAppelsSlots.size() - 2].b, (*staff)->frame.right);
}

TEST_F(DessinPortees, HeaderColumnAtTheStartAndInsideTheScore) {
  struct Cas {
    int32_t mesure;
    int16_t gauche;       // slot 1's rectangle left
    int32_t drapeau;      // slot 1's score-beginning flag
    const char* nom;
  } cas[] = {
      {0, 40, 1, "Violoncelle"},
      {1, 0, 0, "Vc."},
  };
  for (const Cas& c : cas) {
    gNomsDessines.clear();
    Dessine(Debut(c.mesure), Debut(4));
    ASSERT_FALSE(gAppelsSlots.empty());
    const AppelSlot& cadre = gAppelsSlots.front();
    EXPECT_EQ(cadre.slot, 1) << c.mesure;
    EXPECT_EQ(cadre.r.left, c.gauche) << c.mesure;
    EXPECT_EQ(cadre.r.right, 2000) << c.mesure;
    EXPECT_EQ(cadre.a, 40) << c.mesure;  // the notes begin after the header column
    EXPECT_EQ(cadre.c, c.drapeau) << c.mesure;
    EXPECT_EQ(gNomsDessines, (std::vector<std::string>{c.nom})) << c.mesure;
  }
  // Without the header mode the whole rectangle, the notes from its left.
  Dessine(0, Debut(4), 0);
  EXPECT_EQ(gAppelsSlots.front().r.left, 0);
  EXPECT_EQ(gAppelsSlots.front().a, 0);
  EXPECT_EQ(gAppelsSlots.front().c, 0);
}

// Scrolled into the score, the start of a bar that lies under the header column (its bar line
// and number) is drawn in a clip that begins right of the column, as the notes under it are.
TEST_F(DessinPortees, WhatLiesScrolledUnderTheHeaderColumnStaysRightOfIt) {
  for (const int32_t debut : {0, Debut(1) + 20160}) {
    SCOPED_TRACE(debut);
    Dessine(debut, Debut(4));
    bool vu = false;
    for (const AppelSlot& a : gAppelsSlots) {
      if (a.slot != 8) continue;
      vu = true;
      if (debut > 0) {
        EXPECT_GE(a.r.left, 40) << "measure " << a.a << " at x " << a.b;
      } else {
        EXPECT_LE(a.r.left, 0) << "measure " << a.a;
      }
    }
    EXPECT_TRUE(vu);
  }
}

TEST_F(DessinPortees, FramelessDrawsMeasureStartsOnlyPastTheScore) {
  gAppelsSlots.clear();
  DessinePorteePage(staff, nullptr, 0, Debut(4), 0, 1, 0, 1);
  EXPECT_EQ(Valeurs(1), std::vector<int32_t>{});
  EXPECT_EQ(Valeurs(7).size(), 16u);
  const std::vector<int32_t> mesures = Valeurs(8);
  ASSERT_FALSE(mesures.empty());
  for (int32_t m : mesures) EXPECT_GE(m, 4);
  EXPECT_EQ(mesures.front(), 4);
}

TEST_F(DessinPortees, FoldedMeasureGetsNoSymbolsNorMeasureStart) {
  Handle table = (*score)->measureTables[0];
  reinterpret_cast<MesureRecord*>(*table)[1].invisible = 2;
  reinterpret_cast<MesureRecord*>(*table)[2].invisible = 1;
  Dessine(0, Debut(4));
  // Measure 1 opens the block: its start is drawn, its symbols are not; measure 2 has neither.
  EXPECT_EQ(Valeurs(7), (std::vector<int32_t>{0, 1, 2, 3, 12, 13, 14, 15}));
  const std::vector<int32_t> mesures = Valeurs(8);
  EXPECT_EQ(std::count(mesures.begin(), mesures.end(), 1), 1);
  EXPECT_EQ(std::count(mesures.begin(), mesures.end(), 2), 0);
  EXPECT_EQ(std::count(mesures.begin(), mesures.end(), 3), 1);
}

TEST_F(DessinPortees, EventsBeforeTheRangeDrawnWhenTiedOrBeamedIntoIt) {
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  // Event 7 (last of measure 1) beamed to event 8; event 5 tied to event 9 (from its slot).
  ev[7].flags |= EvtLigature;
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 5), 0);
  ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  RappelsDessinPortee liens{};
  liens.finLiaison = [](PorteeHandle s, int32_t n, int16_t set, PorteeHandle* partner) -> int32_t {
    *partner = s;
    return set == 0 && n == 5 ? 9 : -1;
  };
  InstalleRappelsDessinPortee(liens);
  Dessine(Debut(2), Debut(4));
  EXPECT_EQ(Valeurs(7), (std::vector<int32_t>{5, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // A beam into a rest does not count.
  ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  ev[8].pitch = HauteurSilence;
  InstalleRappelsDessinPortee(RappelsDessinPortee{});
  Dessine(Debut(2), Debut(4));
  EXPECT_EQ(Valeurs(7), (std::vector<int32_t>{8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(DessinPortees, WithoutSymbolsSwapsTheSymbolSlotForTheCall) {
  const auto symboles = (*staff)->ops.dessineSymboles;
  gAppelsSlots.clear();
  DessinePorteeSansSymboles(staff, nullptr, 0, Debut(4), 0, 1, 1, 1, 0);
  EXPECT_EQ(Valeurs(7), std::vector<int32_t>{});
  EXPECT_FALSE(Valeurs(8).empty());
  EXPECT_EQ((*staff)->ops.dessineSymboles, symboles);
}

TEST_F(DessinPortees, LastEventLeavesTheChordAndNothingElseChanges) {
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  const int32_t n = (*staff)->eventCount;
  ev[n - 1].flags |= EvtChaine;
  Dessine(0, Debut(4));
  ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  EXPECT_EQ(ev[n - 1].flags & EvtChaine, 0);
  std::vector<EvenementRecord> avant(ev, ev + n);
  Dessine(0, Debut(4));
  ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  EXPECT_EQ(std::memcmp(avant.data(), ev, sizeof(EvenementRecord) * n), 0);
}

// Each measure's start (its bar line and number) is drawn once, whatever part of the staff an
// update draws: the whole staff, a clip over one measure or over one bar line, or a range that
// starts in an empty measure past the notes.
TEST_F(DessinPortees, EachMeasureStartIsDrawnOnce) {
  const int32_t x2 = GetXDebutMesure(score, 2), x3 = GetXDebutMesure(score, 3);
  const struct {
    const char* nom;
    Rect clip;
    int32_t debut;
  } cas[] = {
      {"whole staff", (*staff)->frame, 0},
      {"measure 2", Rect{0, static_cast<int16_t>(x2), 100, static_cast<int16_t>(x3)}, 0},
      {"bar line 3", Rect{0, static_cast<int16_t>(x3 - 4), 100, static_cast<int16_t>(x3 + 10)}, 0},
      {"past the notes", (*staff)->frame, Debut(4)},
  };
  for (const auto& c : cas) {
    gAppelsSlots.clear();
    DessinePortee(staff, &c.clip, c.debut, Debut(6), 0, 1, 1, 1, 0);
    const std::vector<int32_t> mesures = Valeurs(8);
    ASSERT_FALSE(mesures.empty()) << c.nom;
    for (int32_t m : mesures) EXPECT_EQ(std::count(mesures.begin(), mesures.end(), m), 1) << c.nom << ", measure " << m;
  }
}

}  // namespace

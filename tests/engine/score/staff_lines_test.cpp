/*
 * Scripts the staff-lines dialog and checks what it writes to a staff. Each step runs an optional
 * action while the dialog is open, such as placing the pointer, queueing a drag or turning a knob,
 * and then reports an item hit. The edits show on a preview staff; item 1 carries them to the real
 * staff and item 2 drops them. Small geometry helpers turn staff line numbers into the points
 * where the preview has its toggles and markers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/dialogs/editing/LignesPortee.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/platform/PlatformInput.h"

namespace {
// One step of the scripted dialog: an action on the open dialog, then the item hit.
struct Pas {
  int16_t item;
  std::function<void(DialogPtr)> avant;
};

struct Script {
  std::vector<Pas> pas;
  size_t pos = 0;
};

int16_t JoueLignes(DialogPtr d, void* user) {
  Script* s = static_cast<Script*>(user);
  // The preview's drawing rectangle only: its control stays where the clicks find it.
  if (s->pos == 0) GetDialogItemEntry(d, 3)->rect = Rect{0, 0, 300, 400};
  // Running out of steps answers 2, so an unfinished script ends as a cancel.
  if (s->pos >= s->pas.size()) return 2;
  Pas& p = s->pas[s->pos++];
  if (p.avant) p.avant(d);
  return p.item;
}

// The pointer at a point of the front dialog, no button down.
void Souris(int16_t h, int16_t v) {
  // Point lists v before h. The position is relative to the dialog and is shifted by the window's
  // origin, because the input state is given global coordinates.
  Point p{v, h};
  if (WindowPtr w = FrontWindow()) {
    p.h = static_cast<int16_t>(p.h + w->port.globalOrigin.h);
    p.v = static_cast<int16_t>(p.v + w->port.globalOrigin.v);
  }
  UpdatePlatformInputState(0, p, 0);
}

// The preview staff's frame slot records its rectangle as "Cadre left top right bottom".
void EnregistreCadre() {
  // The preview score is there only while the dialog runs, so this has to be called from a step. A
  // failed ASSERT leaves this helper alone, not the whole test.
  PartitionHandle apercu = GetPartitionApercuLignes();
  ASSERT_TRUE(apercu != nullptr && (*apercu)->staffCount > 0);
  (*(*apercu)->staves[0])->ops.dessine = [](PorteeHandle, const Rect* a, int32_t, const Rect*, int32_t, int32_t) {
    IxelDrawLogAppend("Cadre %d %d %d %d", a->left, a->top, a->right, a->bottom);
  };
}

// Preview geometry: base 120 below the item's top, the lines 6 apart as the preview staff
// draws them (music size 72 / 12), toggles 384-396.
constexpr int16_t kToggleX = 390;
constexpr int16_t kMarqueurX = 360;
int16_t Y(int16_t ligne) { return static_cast<int16_t>(120 - 6 * ligne); }

class StaffLines : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_NE(staff, nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    LiberePartition(score);
  }
  bool Lance(Script& s) {
    SetDialogScript(JoueLignes, &s);
    return DialogueLignesPortee(staff);
  }
  std::vector<int> Lignes() {
    std::vector<int> v;
    for (int i = 0; i < 16; i++)
      if ((*staff)->lineVisible[i]) v.push_back(i - 5);
    return v;
  }
};
}  // namespace

TEST_F(StaffLines, CancelLeavesTheStaffAsItWas) {
  // The whole record is kept as bytes, so a change to any field shows, a replaced pointer or
  // handle included.
  std::vector<uint8_t> avant(sizeof(PorteeRecord));
  std::memcpy(avant.data(), *staff, sizeof(PorteeRecord));
  Script s;
  s.pas = {{5, nullptr}, {8, nullptr}, {14, nullptr},
           {3, [](DialogPtr) { Souris(kToggleX, Y(7)); }},
           {3, [](DialogPtr) { Souris(kMarqueurX, Y(0)); Point p{Y(6), kMarqueurX}; SetSuiviSouris(&p, 1); }},
           {4, [](DialogPtr d) { TournePotard(d, 10, 40); }},
           {2, nullptr}};
  EXPECT_FALSE(Lance(s));
  // reading the clef may refresh the settings lookup cache; nothing else may change
  PorteeRecord* a = reinterpret_cast<PorteeRecord*>(avant.data());
  a->settingsCacheMeasure = (*staff)->settingsCacheMeasure;
  a->settingsCacheIndex = (*staff)->settingsCacheIndex;
  EXPECT_EQ(std::memcmp(avant.data(), *staff, sizeof(PorteeRecord)), 0);
  EXPECT_EQ(GetPartitionApercuLignes(), nullptr);
}

TEST_F(StaffLines, PresetsAndLineToggles) {
  Script s;
  s.pas = {{5, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(s));
  EXPECT_EQ(Lignes(), (std::vector<int>{2}));
  EXPECT_EQ((*staff)->tabMarkA, 1);
  EXPECT_EQ((*staff)->tabMarkB, 3);

  // This run opens on what the first one wrote. A toggle flips its line: -2 and 10 come on, while
  // 2, visible until then, goes off.
  Script t;
  t.pas = {{6, nullptr},
           {3, [](DialogPtr) { Souris(kToggleX, Y(-2)); }},
           {3, [](DialogPtr) { Souris(kToggleX, Y(10)); }},
           {3, [](DialogPtr) { Souris(kToggleX, Y(2)); }},
           {1, nullptr}};
  EXPECT_TRUE(Lance(t));
  EXPECT_EQ(Lignes(), (std::vector<int>{-2, 10}));
  EXPECT_EQ((*staff)->tabMarkA, 0);
  EXPECT_EQ((*staff)->tabMarkB, 4);

  Script u;
  u.pas = {{4, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(u));
  EXPECT_EQ(Lignes(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(StaffLines, DraggingAMarkerKeepsTheOtherOneLineAway) {
  Script s;
  s.pas = {{3, [](DialogPtr) {
              Souris(kMarqueurX, Y(0));
              Point p[2] = {{Y(2), kMarqueurX}, {Y(7), kMarqueurX}};
              SetSuiviSouris(p, 2);
            }},
           {1, nullptr}};
  EXPECT_TRUE(Lance(s));
  EXPECT_EQ((*staff)->tabMarkA, 7);
  EXPECT_EQ((*staff)->tabMarkB, 8);

  Script t;  // the last-line marker dragged below the first line pushes the first line down
  t.pas = {{3, [](DialogPtr) {
              Souris(kMarqueurX, Y(8));
              Point p{Y(-3), kMarqueurX};
              SetSuiviSouris(&p, 1);
            }},
           {1, nullptr}};
  EXPECT_TRUE(Lance(t));
  EXPECT_EQ((*staff)->tabMarkB, -3);
  EXPECT_EQ((*staff)->tabMarkA, -4);
}

TEST_F(StaffLines, KnobsChecksAndBeamingTravelBack) {
  // A stem drawn down on a staff whose stems default up: turned when the staff is re-beamed.
  ASSERT_TRUE(InsereEvenement(staff, 0));
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  InitSymbole(&ev[0], 60, 40320);
  ev[0].flags = EvtHampeBas;
  (*staff)->fichier.DefaultStemDirection = 2;
  Script s;
  s.pas = {{8, nullptr}, {9, nullptr}, {14, nullptr},
           {12, [](DialogPtr d) { EnregistreCadre(); IxelDrawLogClear(); TournePotard(d, 7, 9); TournePotard(d, 16, 30); }},
           {1, nullptr}};
  EXPECT_TRUE(Lance(s));
  // The log was emptied inside the step just before the knobs turned, so a frame found here means
  // the preview was redrawn after that.
  EXPECT_NE(std::string(IxelDrawLogText()).find("Cadre "), std::string::npos);
  EXPECT_EQ((*staff)->tabMarkC, 9);
  EXPECT_EQ((*staff)->tabMarkSizes[3], 30);
  EXPECT_EQ((*staff)->tabMarkSizes[0], 12);
  EXPECT_EQ((*staff)->lineCheck1, 1);
  EXPECT_EQ((*staff)->lineCheck3, 1);
  EXPECT_EQ((*staff)->lineCheck2, 0);
  EXPECT_EQ((*staff)->beamingMode, 2);
  // Read again through the handle, because the dialog may have moved the events block and left the
  // earlier pointer stale.
  ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  EXPECT_EQ(ev[0].flags & EvtHampeBas, 0);
}

TEST_F(StaffLines, PreviewDrawsTogglesMarkersAndFrame) {
  Script s;
  // Item 0 only lets the action run with the dialog open. The script then runs out and the dialog
  // cancels, so the result of Lance is not checked.
  s.pas = {{0, [](DialogPtr d) {
    EnregistreCadre();
    IxelDrawLogClear();
    SetDrawLogTrace(true);
    DessineItemDialogue(d, 3);
    SetDrawLogTrace(false);
  }}};
  Lance(s);
  std::string log = IxelDrawLogText();
  // Rect lists top, left, bottom, right but the log writes left, top, right, bottom, so the item's
  // {0, 0, 300, 400} reads 0 0 400 300.
  EXPECT_NE(log.find("Cadre 0 0 400 300"), std::string::npos) << log;
  EXPECT_NE(log.find("BoutonLigne 0 on"), std::string::npos);
  EXPECT_NE(log.find("BoutonLigne 5 off"), std::string::npos);
  EXPECT_NE(log.find("FrameRect 352 117 368 123"), std::string::npos) << log;  // first line 0
  EXPECT_NE(log.find("FrameRect 352 93 368 99"), std::string::npos);    // last line 4
  EXPECT_NE(log.rfind("FrameRect 0 0 400 300"), std::string::npos);
}

/*
 * Plays the tempo mark dialogue from a script and checks what it leaves in the mark. The fixture
 * makes a one-staff score and a mark at 120; a test lists steps, an item number with an optional
 * action on the open dialogue, and Lance plays them and returns the dialogue's result. The
 * dialogue works on the mark through a pointer, so the assertions read the fixture's own record.
 * Item 1 is OK and item 2 is Cancel, and a script ends with one of them.
 */
#include "engine/dialogs/editing/MarqueTempo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/chords/Dynamiques.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

class MarqueTempo : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  NuanceRecord mark{};
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    ASSERT_NE(CreePorteeAvecClef(score, 0, 1, true), nullptr);
    InitNuance(&mark, 22);
    SetTempoCentiemes(&mark, 120.0f);
  }
  void TearDown() override {
    // The script is installed by address and lives on the test's stack, so it is taken out here
    // before another test can reach it.
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    LiberePartition(score);
  }
  bool Lance(testsupport::ScriptDialogue& s, uint8_t withChange = 1) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueMarqueTempo(score, &mark, withChange, 0);
  }
};

}  // namespace

TEST_F(MarqueTempo, UnitTablePositionIsTheFirstValueNotAboveTheUnit) {
  struct Cas {
    int32_t unite;
    int16_t position;
  };
  // Values in the table fall as the position grows: 40320 sits at 5 and 2520 at 13. 500000 gives
  // the first position, while 1000 is below the whole table and gives -1, so a caller must be
  // ready for a negative position.
  for (const Cas& c : {Cas{10000, 10}, Cas{40320, 5}, Cas{500000, 0}, Cas{2520, 13}, Cas{1000, -1}})
    EXPECT_EQ(PositionUniteTempo(c.unite), c.position) << c.unite;
  // Opened on 10000 ticks, OK stores the scroll bar's unit and keeps the tempo.
  mark.TempoReferenceNote = 10000;
  testsupport::ScriptDialogue s;
  s.pas = {{1, nullptr}};
  ASSERT_TRUE(Lance(s));
  EXPECT_EQ(mark.TempoReferenceNote, 7560);
  EXPECT_FLOAT_EQ(GetTempoCentiemes(&mark), 120.0f);
}

TEST_F(MarqueTempo, QuarterToHalfKeepsTheSpeedAndOkReadsTheFields) {
  ASSERT_EQ(mark.TempoReferenceNote, 40320);
  // Clicks 4 pixels inside the left end of item 5, halfway down, where the left arrow is. Point
  // takes the vertical coordinate first.
  auto flecheGauche = [](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 5, &r);
    testsupport::SourisSurDialogue(d, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + 4)});
  };
  testsupport::ScriptDialogue s;
  s.pas = {{5, flecheGauche},
           {5, flecheGauche},
           {9, [](DialogPtr d) { SetTexteStyleItem(d, 3, "Lento"); }},
           {11, nullptr},
           {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  // Two arrow clicks double the unit, 40320 to 80640, so the number is halved, 120 to 60, and the
  // music runs as fast as before.
  EXPECT_EQ(mark.TempoReferenceNote, 80640);
  EXPECT_FLOAT_EQ(GetTempoCentiemes(&mark), 60.0f);
  EXPECT_STREQ(TitreNuance(&mark), "Lento");
  EXPECT_EQ(mark.TempoAlignment, 2);
  EXPECT_EQ(mark.IsTempoDrawLine, 1);
}

TEST_F(MarqueTempo, ChangeSpanIsKeptInTheScoreAndAtLeastTenTicks) {
  const int32_t finPartition = GetTempsDebutMesure(score, (*score)->measureCount);
  const int32_t debut = GetTempsBattue(score, 0, 1, 0);
  struct Cas {
    int32_t d[3], f[3];  // measure, beat, hundredths as typed
    int32_t debut, fin;
  };
  // Typed measures and beats count from 1 while GetTempsBattue counts from 0, so typed 1/2 is
  // GetTempsBattue(score, 0, 1, 0). Measure 999 is brought back to the end of the score, and the
  // ten ticks are still added, so the stored end can pass finPartition.
  for (const Cas& c : {Cas{{1, 2, 0}, {1, 2, 0}, debut, debut + 10},   // the same place
                       Cas{{1, 2, 0}, {1, 1, 0}, debut, debut + 10},   // end before start
                       Cas{{1, 2, 0}, {1, 3, 0}, debut, GetTempsBattue(score, 0, 2, 0)},
                       Cas{{999, 1, 0}, {999, 1, 0}, finPartition, finPartition + 10}}) {
    mark.IsTempoSoftChange = 1;
    testsupport::ScriptDialogue s;
    // The fields are filled in the action of the OK step, which runs before OK is handled, so OK
    // reads these numbers. Items 15 to 17 take the start, 18 to 20 the end.
    s.pas = {{1, [&](DialogPtr d) {
      for (int16_t i = 0; i < 3; ++i) {
        SetValTexteStyleItem(d, static_cast<int16_t>(15 + i), c.d[i]);
        SetValTexteStyleItem(d, static_cast<int16_t>(18 + i), c.f[i]);
      }
    }}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(mark.AreaLeft, c.debut) << c.d[0] << "/" << c.f[1];
    EXPECT_EQ(mark.AreaRight, c.fin) << c.d[0] << "/" << c.f[1];
  }
}

TEST_F(MarqueTempo, DraggingTheLeftHalfSetsTheFirstValueAndPresetsSetBoth) {
  // An end tempo below the score's tempo before the change slows down and turns the
  // vertical scale.
  struct Cas {
    float tempo;
    int16_t premier;
  };
  ASSERT_FLOAT_EQ(GetTempoAtTemps(score, -1), 60.0f);
  for (const Cas& c : {Cas{120.0f, 75}, Cas{30.0f, 24}}) {
    mark.IsTempoSoftChange = 1;
    mark.TempoCurvePoint1 = 33;
    mark.TempoCurvePoint2 = 66;
    SetTempoCentiemes(&mark, c.tempo);
    testsupport::ScriptDialogue s;
    s.pas = {{21, [](DialogPtr d) {
               Rect r{};
               GetItemRect(d, 21, &r);
               const int16_t h = static_cast<int16_t>(r.left + 10);
               // The last position decides: a quarter of the height below the top, so 75 on the
               // rising scale and 24 on the turned one. Both points are 10 pixels from the left
               // edge, in the left half, so the second value keeps its 66.
               const Point pas[2] = {{static_cast<int16_t>(r.bottom - 10), h},
                                     {static_cast<int16_t>(r.top + (r.bottom - r.top) / 4), h}};
               SetSuiviSouris(pas, 2);
             }},
             {1, nullptr}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(mark.TempoCurvePoint1, c.premier) << c.tempo;
    EXPECT_EQ(mark.TempoCurvePoint2, 66) << c.tempo;
  }

  testsupport::ScriptDialogue t;
  t.pas = {{24, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(t));
  EXPECT_EQ(mark.TempoCurvePoint1, 4);
  EXPECT_EQ(mark.TempoCurvePoint2, 21);
}

TEST_F(MarqueTempo, WithoutTheChangeItsItemsHideAndTheButtonsMoveUp) {
  mark.IsTempoSoftChange = 1;
  mark.AreaLeft = 100;
  mark.AreaRight = 50;
  SetTitreNuance(&mark, "Presto");
  // The flags start at the values that fail, so a step that did not run is noticed.
  bool cache = false, boutons = false, courbe = true;
  testsupport::ScriptDialogue s;
  s.pas = {{2, [&](DialogPtr d) {
    cache = !IsItemVisible(d, 13);
    courbe = IsItemVisible(d, 21) || IsItemVisible(d, 27) || IsItemVisible(d, 35);
    Rect ok{}, port = d->window.port.portRect;
    GetItemRect(d, 1, &ok);
    // Leaving the change out takes 424 - 204 = 220 off the window height, 456 to 236, and puts the
    // top of OK at 196 + 8 = 204.
    boutons = ok.top == 196 + 8 && port.bottom - port.top == 456 - (424 - 204);
    SetTexteStyleItem(d, 3, "changed");
  }}};
  EXPECT_FALSE(Lance(s, 0));
  EXPECT_TRUE(cache);
  EXPECT_FALSE(courbe);
  EXPECT_TRUE(boutons);
  // Cancel keeps the mark as it was.
  EXPECT_STREQ(TitreNuance(&mark), "Presto");
  EXPECT_EQ(mark.AreaRight, 50);
}

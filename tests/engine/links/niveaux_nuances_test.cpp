/*
 * Checks the values a dynamics record starts with for its kind, and the lookups between kinds and
 * levels. The level table is global state, so the test writes the entries it relies on before
 * reading them.
 */
#include <gtest/gtest.h>

#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/ReglagesGeneraux.h"

namespace {

TEST(NiveauxNuances, DefaultsFollowTheKind) {
  struct Cas {
    int32_t kind;
    int16_t start, end;
    int32_t appliedTo;
  };
  ReglagesGeneraux().TablePredefNuances[0] = 12;
  const Cas cas[] = {{1, 50, 100, 1}, {2, 100, 50, 1}, {3, 12, 0, 1}, {12, 100, 0, 1},
                     {18, 100, 0, 1}, {23, 100, 0, 2}, {24, 0, 0, 2}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.kind);
    NuanceRecord r;
    // A stale value shows that InitNuance writes EndValue even where the result is 0, as for kind
    // 3.
    r.EndValue = 77;
    InitNuance(&r, c.kind);
    EXPECT_EQ(r.Type, c.kind);
    EXPECT_EQ(r.StartValue, c.start);
    EXPECT_EQ(r.EndValue, c.end);
    EXPECT_EQ(r.AppliedTo, c.appliedTo);
    EXPECT_EQ(r.IsPlayed, 1);
    EXPECT_EQ(r.ValeurNuance32, 0x3FFFFFFF);
    EXPECT_EQ(r.IsPrinted, 1);
    EXPECT_EQ(r.EchelleNuance, 100);
    EXPECT_EQ(r.TempoCurvePoint1, 33);
    EXPECT_EQ(r.TempoCurvePoint2, 66);
    EXPECT_EQ(r.titleStyle.size, 12);
  }
  NuanceRecord tempo;
  InitNuance(&tempo, 22);
  EXPECT_EQ(tempo.TempoReferenceNote, 40320);
  EXPECT_EQ(tempo.TempoAlignment, 1);
  EXPECT_EQ(tempo.StartValue, 0);
  // The kind of a level is the first whose table level reaches it; 10 above the loudest.
  int16_t* table = ReglagesGeneraux().TablePredefNuances;
  // The table becomes 10, 20, 30 and so on, entry 0 belonging to kind 3. Level 30 is reached by
  // entry 2, hence kind 5; level 31 needs entry 3, hence kind 6.
  for (int i = 0; i < kNbNuancesPredefinies; ++i) table[i] = static_cast<int16_t>(10 * (i + 1));
  EXPECT_EQ(TypeNuancePourNiveau(500), 10);
  EXPECT_EQ(TypeNuancePourNiveau(31), 6);
  EXPECT_EQ(TypeNuancePourNiveau(30), 5);
  EXPECT_EQ(NiveauTypeNuance(5), 30);
  EXPECT_EQ(NiveauTypeNuance(18), 100);
}

}  // namespace

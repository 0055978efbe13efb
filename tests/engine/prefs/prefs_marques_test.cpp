// The mark placement table: its defaults and how mark records take the preferred values.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/score/Microtons.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/prefs/PrefsMarques.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesGeneraux.h"

namespace {

// The record is zeroed first, so the fields not given here are 0 and not leftovers from the stack.
MarqueRecord Marque(int16_t type, uint8_t origin, uint8_t stem, int8_t x = 0, int8_t y = 0) {
  MarqueRecord m;
  std::memset(&m, 0, sizeof m);
  m.Type = type;
  m.Origin = origin;
  m.AlongStemDirection = stem;
  m.XOffset = x;
  m.YOffset = y;
  return m;
}

TEST(PrefsMarques, DefaultPlacementsByGroup) {
  InitMarquesDefaut();
  // Origin and stem flag by group; the offsets those of the kind at that origin, stem up.
  struct Cas {
    int16_t mark;
    uint8_t origin;
    uint8_t stem;
    int16_t x, y;
  };
  // The table is indexed by mark number. Origin and stem flag are set separately: 109 and 44 share
  // origin 128 but only 44 has the flag. Offsets can differ within a group too, as 51 and 54 do
  // with -13 and -10.
  const Cas cas[] = {{0, 64, 1, 0, 0},    {16, 0, 0, -2, 6},     {110, 0, 0, 0, 0},   {51, 0, 1, 3, -13},
                     {54, 0, 1, 3, -10},  {19, 32, 0, -5, -5},   {98, 32, 0, -4, 15}, {1, 96, 0, 0, 0},
                     {10, 96, 0, 0, 0},   {11, 64, 1, 0, 0},     {29, 128, 0, 0, 0},  {35, 64, 1, 0, 1},
                     {36, 128, 0, 0, 0},  {109, 128, 0, 0, 0},   {44, 128, 1, 0, 0},  {101, 128, 1, 0, 0},
                     {14, 192, 1, 0, -17}, {105, 192, 1, 0, -14}, {112, 64, 1, 0, -6}};
  for (const Cas& c : cas) {
    const PlacementMarque& p = ReglagesGeneraux().Marques[c.mark];
    EXPECT_EQ(p.MarkOrigine, c.origin) << c.mark;
    EXPECT_EQ(p.MarkStem, c.stem) << c.mark;
    EXPECT_EQ(p.MarkX, c.x) << c.mark;
    EXPECT_EQ(p.MarkY, c.y) << c.mark;
  }
}

TEST(PrefsMarques, ReferenceAndStemStandingForThePreference) {
  InitMarquesDefaut();
  // Values unlike the defaults of mark 44 (128 and 1), so the result can only come from this
  // entry.
  ReglagesGeneraux().Marques[44] = PlacementMarque{192, 0, 5, 6};

  // Origin 16 and stem 2 are not placements but stand for "use the preference", and are replaced
  // by the table's 192 and 0.
  MarqueRecord m = Marque(44, 16, 2);
  ResoutPlacementMarque(&m);
  EXPECT_EQ(m.Origin, 192);
  EXPECT_EQ(m.AlongStemDirection, 0);

  // Explicit values stay whatever the table holds.
  m = Marque(44, 64, 1);
  ResoutPlacementMarque(&m);
  EXPECT_EQ(m.Origin, 64);
  EXPECT_EQ(m.AlongStemDirection, 1);

  // Mark 1005 takes its offset from the width of accidental 5, not from the table: it is placed
  // that width to the left, in a signed byte like XOffset. The 9 passed in is replaced.
  const int8_t moinsLargeur = static_cast<int8_t>(-static_cast<int>(LargeurAlteration(5)));
  m = Marque(1005, 16, 2, 9);
  ResoutPlacementMarque(&m);
  EXPECT_EQ(m.Origin, 32);
  EXPECT_EQ(m.XOffset, moinsLargeur);
  EXPECT_EQ(m.AlongStemDirection, 0);

  // A number with no entry (a script may pass any) is left alone.
  for (const int16_t n : {int16_t{-1}, int16_t{113}, int16_t{999}, int16_t{1358}}) {
    m = Marque(n, 16, 2, 3, 4);
    ResoutPlacementMarque(&m);
    EXPECT_EQ(m.Origin, 16) << n;
    EXPECT_EQ(m.AlongStemDirection, 2) << n;
    AppliqueDecalageMarque(&m);
    EXPECT_EQ(m.XOffset, 3) << n;
    EXPECT_EQ(m.YOffset, 4) << n;
  }
  // The table is global; the defaults go back for the tests that follow.
  InitMarquesDefaut();
}

TEST(PrefsMarques, OffsetsReachTheRecordAsTheirLowBytes) {
  InitMarquesDefaut();
  // The table's offsets are wider than the record's signed bytes. 300 is 256 + 44, so 44 remains,
  // while -3 fits and is kept. The offsets replace the 1 and 1 already in the record and are not
  // added to them.
  ReglagesGeneraux().Marques[20] = PlacementMarque{64, 1, 300, -3};
  MarqueRecord m = Marque(20, 64, 1, 1, 1);
  AppliqueDecalageMarque(&m);
  EXPECT_EQ(m.XOffset, 44);
  EXPECT_EQ(m.YOffset, -3);

  // For an accidental the horizontal offset is again minus its width and the vertical one becomes
  // 0, whatever the record held.
  m = Marque(1005, 32, 0, 7, 7);
  AppliqueDecalageMarque(&m);
  EXPECT_EQ(m.XOffset, static_cast<int8_t>(-static_cast<int>(LargeurAlteration(5))));
  EXPECT_EQ(m.YOffset, 0);
  InitMarquesDefaut();
}

// The object starts zeroed, so the 32s and the slur flag must come from the remembered defaults.
// These are shared, and the reset at the end keeps the changed ones from reaching other tests.
TEST(PrefsMarques, AGraceNoteSlotTakesTheRememberedGraceNoteDefaults) {
  ObjetPortee o{};
  CopiePreferencesAppogiatures(&o);
  EXPECT_EQ(o.GraceNoteStdPlayDuration, 32);
  EXPECT_EQ(o.GraceNoteStdDisplayDuration, 32);
  EXPECT_EQ(o.IsGraceNoteBeamHorizontal, 0);
  EXPECT_EQ(o.IsGraceNoteSlur, 1);
  EXPECT_EQ(o.IsGraceNoteCrossAlone, 0);
  // 200 is beyond a signed byte: it comes through whole.
  SetPreferencesAppogiatures(PreferencesAppogiatures{200, 16, 1, 0, 1});
  CopiePreferencesAppogiatures(&o);
  EXPECT_EQ(o.GraceNoteStdPlayDuration, 200);
  EXPECT_EQ(o.GraceNoteStdDisplayDuration, 16);
  EXPECT_EQ(o.IsGraceNoteBeamHorizontal, 1);
  EXPECT_EQ(o.IsGraceNoteSlur, 0);
  EXPECT_EQ(o.IsGraceNoteCrossAlone, 1);
  ResetPreferencesAppogiatures();
}

}  // namespace

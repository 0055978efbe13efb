/*
 * The pitch range of two joined staves is computed, drawn and cached here. Notes and grace notes
 * of both staves count towards one low and one high, and the first staff draws a line between them
 * when they differ. The drawing is checked through the text of the draw log. The range stays
 * cached on the first staff until RecalculePortees clears it, so a pitch edit alone does not show.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

class AmbitusGroupe : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(1); }
  // The last two staves joined into one group, the range drawn by the first.
  void Groupe(PorteeHandle a, PorteeHandle b) {
    (*a)->index = static_cast<int16_t>(staves.size() - 2), (*b)->index = static_cast<int16_t>(staves.size() - 1);
    (*a)->joinToNext = 1;
    (*a)->groupRole = (*b)->groupRole = RoleGroupeActif;
    (*a)->fichier.IsAmbitusEnabled = 1;
    (*a)->ops.positionEcran = [](PorteeHandle, int32_t, int32_t, EvenementRecord* e, int8_t* kind) -> int32_t {
      *kind = 2;
      // A higher pitch gives a smaller y, so two different pitches never share a position and the
      // line has a length.
      return 200 - e->pitch;
    };
    (*score)->ambitusHalfGap = 10;
    (*score)->ambitusLineThickness = 12;
  }
  // Takes the first unused entry, which keeps the list without gaps. The offset is in pitch units
  // relative to the main note.
  static void Appogiature(PorteeHandle s, int32_t n, int8_t offset) {
    ObjetPortee* o = GetSlotPortee(s, GetOuCreeObjetSymbole(s, n));
    ASSERT_NE(o, nullptr);
    int i = 0;
    while (AppogiaturesEcrites(o)[i].used) ++i;
    AppogiaturesEcrites(o)[i].used = 1;
    AppogiaturesEcrites(o)[i].PitchOffset = offset;
  }
  // Whether drawing the first staff's range drew the joining line.
  bool DessineLigne(PorteeHandle a) {
    testsupport::CurrentDrawingPort port(200, 200);
    // The log is emptied first, so that a LineTo found below comes from this drawing and not from
    // an earlier one.
    IxelDrawLogClear();
    DessineAmbitusGroupe(score, a, 50);
    return std::string(IxelDrawLogText()).find("LineTo") != std::string::npos;
  }
};

// With rests only, low stays at 9999 and high at -1, an inverted pair that means no range. A
// single pitch gives equal bounds and no line. A grace note widens the range from its own note: 60
// + 9 gives the high of 69, 60 - 7 the low of 53.
TEST_F(AmbitusGroupe, RangeOfNotesAndGraceNotes) {
  struct Cas {
    const char* nom;
    std::initializer_list<Evt> a, b;
    int8_t grace;  // offset of a grace note on a's first event, 0 none
    int16_t low, high;
    bool drawn;
  } cas[] = {
      {"rests only", {{-1, 100}}, {{-1, 100}}, 0, 9999, -1, false},
      {"one pitch", {{60, 100}, {-1, 100}}, {{60, 100}}, 0, 60, 60, false},
      {"both staves", {{60, 100}, {-1, 100}, {62, 100}}, {{55, 100}}, 0, 55, 62, true},
      {"grace note above", {{60, 100}}, {{64, 100}}, 9, 60, 69, true},
      {"grace note below", {{60, 100}}, {{64, 100}}, -7, 53, 64, true},
  };
  for (const Cas& c : cas) {
    // Each case adds two more staves to the same score, which is why Groupe takes its indices from
    // the end of the list.
    PorteeHandle a = AddStaff(c.a), b = AddStaff(c.b);
    Groupe(a, b);
    if (c.grace != 0) Appogiature(a, 0, c.grace);
    int16_t low = 0, high = 0;
    // Asked through the second staff, the range still covers the whole group.
    GetAmbitusGroupe(b, &low, &high);
    EXPECT_EQ(low, c.low) << c.nom;
    EXPECT_EQ(high, c.high) << c.nom;
    EXPECT_EQ(DessineLigne(a), c.drawn) << c.nom;
  }
}

TEST_F(AmbitusGroupe, CachedUntilTheStavesAreLaidOutAgain) {
  PorteeHandle a = AddStaff({{60, 100}, {67, 100}}), b = AddStaff();
  Groupe(a, b);
  (*a)->fichier.IsAmbitusEnabled = 0;
  EXPECT_FALSE(DessineLigne(a));
  // With the option off nothing is drawn and the cache stays unset, so the drawing at the next
  // step computes the range 60 to 67.
  EXPECT_EQ((*a)->ambitusCached, 0);
  (*a)->fichier.IsAmbitusEnabled = 1;
  EXPECT_TRUE(DessineLigne(a));
  // An edit the cache has not seen: the old range still draws.
  Ev(a, 1).pitch = 60;
  EXPECT_TRUE(DessineLigne(a));
  RecalculePortees(score);
  EXPECT_EQ((*a)->ambitusCached, 0);
  // Both notes are now 60, so the fresh range has no extent and the line disappears.
  EXPECT_FALSE(DessineLigne(a));
}

TEST_F(AmbitusGroupe, KindPropagatesToTheGroup) {
  PorteeHandle a = AddStaff({}, 1), b = AddStaff();
  Groupe(a, b);
  // The table is a copy of the current one with a single entry replaced, so the other observers
  // stay as they were.
  ObservateursModele table = Observateurs();
  table.typePorteeChoisi = [](PorteeHandle s, int32_t kind) { (*s)->kind = kind; };
  InstalleObservateurs(table);
  PropageTypeGroupe(a);
  EXPECT_EQ((*b)->kind, 1);
}

}  // namespace

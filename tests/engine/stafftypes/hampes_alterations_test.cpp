/*
 * Checks three helpers used when drawing chords: the sideways offset of a stem, the columns that
 * keep close accidentals apart, and the grace notes collected around a note. The first two run
 * from tables but depend on the global zoom and graphic setup, which the tests set before calling.
 * The third needs a staff symbol with an attached object holding the grace notes.
 */
#include "engine/stafftypes/HampesAlterations.h"

#include <vector>

#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/ObjetsPortee.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"

namespace {

TEST(Alterations, StemAttachmentByShape) {
  SetZoomResolution(72);
  struct Cas {
    uint8_t shape;
    bool down, inverted;
    float offset;
  } cas[] = {
      {0, true, true, -1}, {0, true, false, 1}, {0, false, true, 1}, {1, false, false, 3},
      {3, true, false, 3}, {23, false, false, -3}, {6, false, false, -1}, {10, true, false, -1},
      {14, true, false, -3}, {22, true, false, 4}, {22, false, false, -4}, {7, true, false, 0},
  };
  for (const Cas& c : cas)
    EXPECT_FLOAT_EQ(DecalageHampeForme(c.shape, c.down, c.inverted), c.offset) << +c.shape << " " << c.down;
  // The offset scales with the zoom: shape 22 with the stem down gives 4 at resolution 72 and 8 at
  // 144.
  SetZoomResolution(144);
  EXPECT_FLOAT_EQ(DecalageHampeForme(22, true, false), 8.0f);
}

TEST(Alterations, ColumnsFromTheTopLeftward) {
  // Line spacing 16: the minimum distance is the setting itself, the column step 16 + gap.
  GetGraphicSetupCourant()->SpaceBetweenAccidentalOnNotes = 4;
  // Each step to the left is 16 + 4 = 20. With minimum 35 the accidental at 32 is too close to
  // those at 0 (x 100) and 16 (x 80), so it goes to 60; with 24 it clears the first one and
  // returns to 100.
  struct Cas {
    int16_t minimum;
    std::vector<PositionAlteration> in;
    std::vector<float> x;
  } cas[] = {
      // Thirds (one spacing) with a minimum above a third: top and bottom share a column.
      {24, {{100, 0}, {100, 16}, {100, 32}}, {100, 80, 100}},
      {35, {{100, 0}, {100, 16}, {100, 32}}, {100, 80, 60}},
      {8, {{100, 0}, {100, 16}, {100, 32}}, {100, 100, 100}},
      // No accidentals: every x stays.
      {24, {{100, kSansAlteration}, {90, kSansAlteration}}, {100, 90}},
      // The first column starts at the smallest x, whatever the order.
      {24, {{100, 32}, {96, 0}}, {96, 96}},
  };
  for (const Cas& c : cas) {
    GetGraphicSetupCourant()->MinimumVerticalSpacingBetweenAccidental = c.minimum;
    // The placing rewrites x in the array itself, so it gets a copy of the row.
    std::vector<PositionAlteration> v = c.in;
    PlaceColonnesAlterations(v.data(), static_cast<int32_t>(v.size()), 16.0f);
    std::vector<float> x;
    for (const PositionAlteration& p : v) x.push_back(p.x);
    EXPECT_EQ(x, c.x) << "minimum " << c.minimum;
  }
  // An accidental no column can hold ends the placing.
  PositionAlteration haut[] = {{100, -40000}};
  PlaceColonnesAlterations(haut, 1, 16.0f);
  EXPECT_FLOAT_EQ(haut[0].x, 100);
}

class NotesSupplementaires : public symbolestest::SymbolesFixture {};

TEST_F(NotesSupplementaires, GraceNotesBeforeAndAfter) {
  Ajoute(30, 40320);
  NoteSupplementaire avant[16], apres[16];
  int16_t nbAvant = -1, nbApres = -1, pasAvant = -1, pasApres = -1;
  EXPECT_FALSE(CollecteNotesSupplementaires(staff, 0, 0, true, &nbAvant, &nbApres, avant, apres, &pasAvant, &pasApres));
  EXPECT_EQ(nbAvant + nbApres, 0);
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  // The slot must be stored in the event before the second lookup, which finds the object through
  // it.
  if (o == nullptr) {
    const int16_t slot = AjouteObjetPortee(staff);
    ASSERT_GE(slot, 0);
    Ev(staff, 0).objectSlot = slot;
    o = GetObjetSymbole(staff, 0);
  }
  ASSERT_NE(o, nullptr);
  o->libre = 0;
  AppogiaturesEcrites(o)[0] = {1, 0, 2, 1, 0, -1, 0, 0};
  AppogiaturesEcrites(o)[1] = {1, 0, 4, 2, 0, -1, 1, 0};
  AppogiaturesEcrites(o)[2] = {1, 1, -1, 2, 0, -1, 0, 1};
  EXPECT_TRUE(CollecteNotesSupplementaires(staff, 0, 0, false, &nbAvant, &nbApres, avant, apres, &pasAvant, &pasApres));
  EXPECT_EQ(nbAvant, 2);
  EXPECT_EQ(nbApres, 1);
  EXPECT_EQ(pasAvant, 1);  // the second is chorded with the first
  EXPECT_EQ(pasApres, 1);
  EXPECT_EQ(avant[1].pitchOffset, 4);
  EXPECT_EQ(apres[0].parenthesis, 1);
  o = GetObjetSymbole(staff, 0);
  // Hiding wins over the three entries still written in the object. The step counts are optional,
  // so null is passed for both.
  o->appogiaturesCachees = 1;
  EXPECT_FALSE(CollecteNotesSupplementaires(staff, 0, 0, false, &nbAvant, &nbApres, avant, apres, nullptr, nullptr));
}

}  // namespace

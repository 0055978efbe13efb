/*
 * Follows a stem from its length to its drawing. Lengths are computed from a staff record in
 * units, then converted to screen units through the line spacing, and one computed length can be
 * kept for drawing. The later tests file stems in a shared list, derive flag and beam counts from
 * the entries, and check what is drawn through the glyph traces and the draw log. That list, the
 * zoom and the graphic setup are global, so the tests set or empty them around their cases.
 */
#include "engine/stafftypes/HampesCrochets.h"

#include <cstring>

#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/layout/Zoom.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"

namespace {

using symbolestest::SymbolesFixture;

class Hampes : public SymbolesFixture {};

TEST_F(Hampes, LengthReachesTheMiddleLineOnlyWhenPointingToIt) {
  // pitch: half spaces above the bottom line (the middle line is 4).
  struct Cas {
    int pitch;
    bool down;
    uint8_t scale;
    int16_t addition;
    int16_t units;
  } cas[] = {
      {4, false, 100, 0, 21},   {4, true, 100, 0, 21},    {4, false, 100, 5, 26},
      {14, false, 100, 0, 21},  {14, true, 100, 0, 31},   {14, true, 50, 0, 62},
      {14, true, 0, 0, 31},  // Scale 0 counts as 100
      {-6, false, 100, 0, 31},  {-6, true, 100, 0, 21},   {8, true, 100, 0, 21},
      {14, true, 100, 40, 61},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.down ? " down" : " up") << " scale " << +c.scale);
    GetGraphicSetupCourant()->StemOffsetLength = c.addition;
    (*staff)->eventCount = 0;
    EvenementRecord& e = Ajoute(c.pitch, 40320, c.down ? EvtHampeBas : 0);
    // The length calculation reads the symbol's scale from the volume field.
    e.volume = c.scale;
    EXPECT_EQ(CalculeLongueurHampe(staff, &e, 0, false), c.units);
    // With the last argument true, neither the middle line nor the scale counts.
    EXPECT_EQ(CalculeLongueurHampe(staff, &e, 0, true), 21 + c.addition);
  }
}

// Both 14 and -6 give 31 units alone; a beamed neighbour two half spaces away changes that by 1. A
// higher neighbour lengthens a stem that points down and shortens one that points up.
TEST_F(Hampes, BeamedNeighboursCorrectTheLength) {
  struct Cas {
    int first, second;
    int n;
    bool down;
    int16_t units;
  } cas[] = {
      {14, 16, 0, true, 32},  // the next is higher
      {16, 14, 1, true, 32},  // below the previous one
      {-6, -4, 0, false, 30}, // stem up: negated
      {-6, -8, 0, false, 32},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.second << " n " << c.n);
    (*staff)->eventCount = 0;
    const uint8_t down = c.down ? EvtHampeBas : 0;
    // Only the first record carries the beam flag, which means beamed to the next; the second has
    // to find its beam by looking back.
    Ajoute(c.first, 20160, EvtLigature | down);
    Ajoute(c.second, 20160, down);
    EXPECT_EQ(CalculeLongueurHampe(staff, &Ev(staff, c.n), c.n, false), c.units);
  }
}

TEST_F(Hampes, ExplicitStemHeightKeepsItsSign) {
  for (int8_t h : {int8_t{12}, int8_t{-5}}) {
    (*staff)->eventCount = 0;
    EvenementRecord& e = Ajoute(14, 40320, EvtHampeBas);
    // The height is stored in an unsigned byte, so -5 goes in as 251 and must be read back as
    // signed. On screen it gives -4.84, cut to -4, while 12 gives 11.61, cut to 11.
    e.rest[champs_evenement::kHauteurHampe] = static_cast<uint8_t>(h);
    EXPECT_EQ(GetLongueurHampeUnites(staff, &e, 0, false), h);
    // Units x line spacing 6 x 100 / 620, truncated toward zero.
    EXPECT_EQ(GetLongueurHampeVue(staff, &e, 0), static_cast<int32_t>(h * 6 * 100 / 620.0f));
    EXPECT_EQ(GetLongueurHampeVue2(staff, &e, 0, false), static_cast<int32_t>(100 * 6.0f * h / 620.0f));
  }
  EXPECT_EQ(LongueurVueVersUnites(staff, 30), 31);
  (*staff)->layoutValues[1] = 0.0f;
  // A line spacing of zero gives 0 instead of a division by zero.
  EXPECT_EQ(LongueurVueVersUnites(staff, 30), 0);
}

TEST_F(Hampes, KeptStemUnitsServeOnlyTheSameUnchangedRecord) {
  // Pitch 14 stem down computes 31 units (30 screen units); 40 kept units give 38.
  Ajoute(14, 40320, EvtHampeBas);
  // This second record is added with the same arguments, so equal content alone must not be enough
  // to receive the units kept for the first.
  Ajoute(14, 40320, EvtHampeBas);
  const int32_t calcule = GetLongueurHampeVue2(staff, &Ev(staff, 0), 0, false);
  ASSERT_EQ(calcule, 30);
  const int32_t retenu = static_cast<int32_t>(100 * 6.0f * 40 / 620.0f);
  struct Cas {
    const char* nom;
    void (*change)(PorteeHandle, EvenementRecord&);
    // -1 stands for the length computed afresh after the change, since zoom and stem addition can
    // alter the result itself.
    int32_t attendu;
  } cas[] = {
      {"unchanged", [](PorteeHandle, EvenementRecord&) {}, retenu},
      {"a record byte", [](PorteeHandle, EvenementRecord& e) { e.velocity ^= 1; }, calcule},
      {"the zoom", [](PorteeHandle, EvenementRecord&) { SetZoomResolution(144); }, -1},
      {"the stem addition", [](PorteeHandle, EvenementRecord&) { GetGraphicSetupCourant()->StemOffsetLength = 3; },
       -1},
      {"forgotten", [](PorteeHandle, EvenementRecord&) { OublieLongueurHampe(); }, calcule},
      {"reset", [](PorteeHandle, EvenementRecord&) { ResetDessinSymboles(); }, calcule},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetZoomResolution(72);
    GetGraphicSetupCourant()->StemOffsetLength = 0;
    EvenementRecord& e = Ev(staff, 0);
    const EvenementRecord avant = e;
    RetientLongueurHampe(staff, &e, 0, 40);
    c.change(staff, e);
    const int32_t attendu = c.attendu >= 0 ? c.attendu : GetLongueurHampeVue2(staff, &e, 0, false);
    EXPECT_EQ(GetLongueurHampeVue2Dessin(staff, &e, 0), attendu);
    // Another index or record of the staff is never served the kept units.
    EXPECT_EQ(GetLongueurHampeVue2Dessin(staff, &e, 1), GetLongueurHampeVue2(staff, &e, 1, false));
    EXPECT_EQ(GetLongueurHampeVue2Dessin(staff, &Ev(staff, 1), 1), GetLongueurHampeVue2(staff, &Ev(staff, 1), 1, false));
    // The record is edited in place in the staff, so it is restored before the next case.
    e = avant;
    OublieLongueurHampe();
  }
  SetZoomResolution(72);
  GetGraphicSetupCourant()->StemOffsetLength = 0;
}

EntreeHampe Entree(int16_t crochets, int32_t valeur, bool nolet = false) {
  EntreeHampe e{};
  e.nbCrochets = crochets;
  e.valeur = valeur;
  e.nolet.ratio = nolet ? 0x23 : 0x20;
  e.echelle = 100;
  return e;
}

// Tablature adds one to the flag count, and a count of 0 inside a tuplet becomes -997. So a
// tablature half in a tuplet goes from -1 to 0 to -997. Outside tuplets, tablature values longer
// than a half add their negative count to -997: -2 becomes -1, then -998. The count -20 with a
// quarter's value is left out of this and gives -19.
TEST(StemEntries, FlagCountsAndLongValueCodes) {
  struct Cas {
    int16_t c;
    int32_t valeur;
    bool nolet, tab;
    int16_t k;
  } cas[] = {
      {1, 20160, false, false, 1},     {0, 40320, true, false, -997},   {-1, 80640, true, false, -1},
      {-1, 80640, false, false, -1},   {2, 10080, true, false, 2},      {-1, 80640, true, true, -997},
      {-1, 80640, false, true, 0},     {-2, 161280, false, true, -998}, {-3, 322560, false, true, -999},
      {-4, 645120, false, true, -1000}, {-2, 161280, true, true, -1},   {1, 20160, false, true, 2},
      {0, 40320, true, true, 1},       {-20, 40320, false, true, -19},
  };
  for (const Cas& c : cas) {
    const EntreeHampe e = Entree(c.c, c.valeur, c.nolet);
    EXPECT_EQ(GetNbCrochetsEntree(&e, c.tab), c.k) << c.c << " " << c.valeur << " tuplet " << c.nolet << " tab " << c.tab;
  }
}

TEST(StemEntries, TheListRefusesEntry257) {
  // The list outlives each test, so it is emptied before and after use.
  VideEntreesHampes();
  for (int32_t i = 0; i < kMaxEntreesHampes; ++i) ASSERT_EQ(AjouteEntreeHampe(Entree(1, 20160)), i);
  EXPECT_EQ(AjouteEntreeHampe(Entree(1, 20160)), -1);
  EXPECT_EQ(NbEntreesHampes(), kMaxEntreesHampes);
  EXPECT_EQ(GetEntreeHampe(kMaxEntreesHampes), nullptr);
  VideEntreesHampes();
  EXPECT_EQ(NbEntreesHampes(), 0);
  EXPECT_EQ(GetEntreeHampe(0), nullptr);
}

// Each side carries the beams shared with that neighbour. At the ends of the group the outer side
// gets the negated count. When both neighbours have fewer beams, the surplus goes left: 1, 2, 1
// gives 2 and 1 for the middle stem. An entry with debutLien set sends no beam to its right.
TEST(StemEntries, BeamsLeavingEachSideOfAStem) {
  struct Cas {
    std::vector<int16_t> crochets;
    int32_t i;
    bool debutLien;
    int16_t left, right;
  } cas[] = {
      {{2, 2, 2, 2}, 0, false, -2, 2}, {{2, 2, 2, 2}, 1, false, 2, 2}, {{2, 2, 2, 2}, 3, false, 2, -2},
      {{1, 2, 1}, 1, false, 2, 1},     {{1, 2, 2}, 1, false, 1, 2},    {{2, 1, 2}, 1, false, 1, 1},
      {{2, 2, 2, 2}, 1, true, 2, 0},
  };
  for (const Cas& c : cas) {
    VideEntreesHampes();
    for (int16_t k : c.crochets) AjouteEntreeHampe(Entree(k, 40320 >> k));
    GetEntreeHampe(c.i)->debutLien = c.debutLien;
    int16_t l = 0, r = 0;
    GetNbBarresCotes(0, static_cast<int32_t>(c.crochets.size()) - 1, c.i, false, &l, &r);
    EXPECT_EQ(l, c.left) << "entry " << c.i;
    EXPECT_EQ(r, c.right) << "entry " << c.i;
  }
  VideEntreesHampes();
}

// One and two flags have glyphs of their own; from three to seven, one glyph is repeated for each
// flag, and eight draw none.
TEST_F(Hampes, FlagGlyphsByCountAndSide) {
  struct Cas {
    int16_t k;
    bool down;
    std::vector<int16_t> codes;
  } cas[] = {
      {1, true, {74}}, {2, true, {75}}, {3, true, {240, 240, 240}}, {5, true, {240, 240, 240, 240, 240}},
      {1, false, {106}}, {2, false, {107}}, {4, false, {251, 251, 251, 251}},
      {7, false, {251, 251, 251, 251, 251, 251, 251}}, {8, false, {}},
      {0, false, {}},
  };
  testsupport::CurrentDrawingPort port(200, 200);
  for (const Cas& c : cas) {
    symbolestest::gTraces.clear();
    VideEntreesHampes();
    EntreeHampe e = Entree(c.k, 40320 >> std::max<int16_t>(c.k, 0));
    e.x = 50;
    e.largeurTete = 7;
    e.haut = 40;
    e.bas = 80;
    e.versBas = c.down;
    AjouteEntreeHampe(e);
    DessineHampeEntree(staff, 0, 1.0f, true, nullptr);
    EXPECT_EQ(symbolestest::Codes(), c.codes) << "flags " << c.k << (c.down ? " down" : " up");
  }
  VideEntreesHampes();
}

TEST_F(Hampes, FlagStyleDrawsStrokes) {
  testsupport::CurrentDrawingPort port(200, 200);
  (*staff)->fichier.BeamFlag = 1;
  for (bool down : {true, false}) {
    symbolestest::gTraces.clear();
    VideEntreesHampes();
    EntreeHampe e = Entree(3, 5040);
    e.x = 50;
    e.largeurTete = 7;
    e.haut = 40;
    e.bas = 80;
    e.versBas = down;
    AjouteEntreeHampe(e);
    // Cleared just before drawing, so that the count of LineTo covers this stem alone.
    IxelDrawLogClear();
    DessineHampeEntree(staff, 0, 1.0f, true, nullptr);
    EXPECT_TRUE(symbolestest::gTraces.empty());
    const std::string log = IxelDrawLogText();
    int lignes = 0;
    for (size_t p = log.find("LineTo"); p != std::string::npos; p = log.find("LineTo", p + 1)) ++lignes;
    EXPECT_EQ(lignes, 1 + 3) << log;  // the stem and three strokes
  }
  VideEntreesHampes();
}

TEST_F(Hampes, TablatureHalfInsideATupletDrawsNoFlag) {
  testsupport::CurrentDrawingPort port(200, 200);
  TablatureRecord tab{};
  tab.flags = 0x21;
  VideEntreesHampes();
  EntreeHampe e = Entree(-1, 80640, true);
  e.haut = 40;
  e.bas = 80;
  AjouteEntreeHampe(e);
  EXPECT_EQ(GetNbCrochetsEntree(GetEntreeHampe(0), true), -997);
  IxelDrawLogClear();
  DessineHampeEntree(staff, 0, 1.0f, true, &tab);
  EXPECT_TRUE(symbolestest::gTraces.empty());
  EXPECT_EQ(std::string(IxelDrawLogText()).find("Line"), std::string::npos) << IxelDrawLogText();
  // A quarter inside the tuplet keeps its stem.
  GetEntreeHampe(0)->nbCrochets = 0;
  // The value has to change together with the flag count, because the code for the entry depends
  // on both.
  GetEntreeHampe(0)->valeur = 40320;
  IxelDrawLogClear();
  DessineHampeEntree(staff, 0, 1.0f, true, &tab);
  EXPECT_NE(std::string(IxelDrawLogText()).find("Line"), std::string::npos) << IxelDrawLogText();
  VideEntreesHampes();
}

}  // namespace

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/StaffTypes.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

class PorteeStandard : public symbolestest::SymbolesFixture {
 protected:
  std::unique_ptr<testsupport::CurrentDrawingPort> port;
  void SetUp() override {
    SymbolesFixture::SetUp();
    port = std::make_unique<testsupport::CurrentDrawingPort>(400, 200);
    InstallePorteeNotes(staff);
    (*staff)->metriquesVue.echelle = 6.0f;
    for (int16_t l = 0; l <= 4; l++) SetLigneVisiblePortee(staff, l, true);
  }
  std::vector<int16_t> Verticales() const {
    std::vector<int16_t> v;
    for (const symbolestest::Trace& t : symbolestest::gTraces) v.push_back(t.v);
    return v;
  }
  static size_t Compte(const std::string& texte, const char* mot) {
    size_t n = 0;
    for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1)) n++;
    return n;
  }
};

TEST_F(PorteeStandard, NotesTakeTheirPlaceFromPitchClefAndStem) {
  // G clef: E4 (64) on the bottom line at y 60, half a space (3) per step; from the middle
  // line up (h < -3) the stem goes down (0x80).
  struct Cas {
    int pitch;
    uint8_t stem;  // stem-direction byte
    int32_t y;
    uint8_t info;
  } cas[] = {
      {64, 0, 60, 2}, {65, 0, 57, 2}, {60, 0, 66, 2}, {61, 0, 66, 1}, {69, 0, 51, 2},
      {71, 0, 48, 0x82}, {76, 0, 39, 0x82}, {70, 0, 51, 1}, {64, 1, 60, 0x82}, {76, 2, 39, 2},
  };
  for (const Cas& c : cas) {
    EvenementRecord e{};
    e.pitch = static_cast<int8_t>(c.pitch);
    e.notation = 2;
    e.stemOverride = c.stem;
    int8_t info = -1;
    EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, -1, &e, &info), c.y) << c.pitch;
    EXPECT_EQ(static_cast<uint8_t>(info), c.info) << c.pitch;
  }
  // The staff's rule sends every automatic stem down; rests sit two spaces up, the
  // one-measure repeat sign one.
  (*staff)->fichier.DefaultStemDirection = 1;
  EvenementRecord e{};
  e.pitch = 64;
  e.notation = 2;
  int8_t info = 0;
  (*staff)->ops.positionEcran(staff, 0, -1, &e, &info);
  EXPECT_EQ(static_cast<uint8_t>(info), 0x82);
  for (int8_t p : {int8_t{-1}, int8_t{-2}, int8_t{-3}}) {
    e.pitch = p;
    EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, -1, &e, &info), p == -3 ? 54 : 48) << +p;
    EXPECT_EQ(info, 2);
  }
}

// A rest's vertical offset (points, upwards) raises it where it is drawn and hit, in both
// units; the same byte on a note (its accidental's offset) and on a repeat sign moves nothing,
// and nor does a rest's sideways shift.
TEST_F(PorteeStandard, ARestStandsAtItsVerticalOffset) {
  ASSERT_NE((*staff)->score, nullptr);
  struct Cas {
    int8_t pitch, offset, shift;
    bool monte;
  } cas[] = {{-1, 6, 0, true}, {-2, -4, 0, true}, {-1, 0, 40, false}, {-3, 6, 0, false}, {64, 6, 0, false}};
  for (const Cas& c : cas) {
    EvenementRecord e{};
    e.pitch = c.pitch;
    e.notation = 2;
    EvenementRecord d = e;
    SetDecalageAlteration(d, c.offset);
    d.shift = c.shift;
    const int32_t ecran = c.monte ? DocToScreen(c.offset) : 0, vue = c.monte ? PointsToViewUnits((*staff)->score, c.offset) : 0;
    EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, -1, &e, nullptr) - (*staff)->ops.positionEcran(staff, 0, -1, &d, nullptr),
              ecran) << +c.pitch << " " << +c.offset;
    EXPECT_EQ((*staff)->ops.positionPoints(staff, 0, -1, &e, nullptr) - (*staff)->ops.positionPoints(staff, 0, -1, &d, nullptr),
              vue) << +c.pitch << " " << +c.offset;
  }
  // The hit box of a rest in the staff goes up with it.
  EvenementRecord& r = Ajoute(-1, 40320);
  LongRect sans{}, avec{};
  ASSERT_EQ((*staff)->ops.rectSymbole(staff, 0, &sans, 0), 1);
  SetDecalageAlteration(r, 6);
  ASSERT_EQ((*staff)->ops.rectSymbole(staff, 0, &avec, 0), 1);
  EXPECT_EQ(sans.top - avec.top, PointsToViewUnits((*staff)->score, 6));
  EXPECT_EQ(sans.bottom - avec.bottom, PointsToViewUnits((*staff)->score, 6));
}

TEST_F(PorteeStandard, NotesAreSpeltFromTheirStoredAccidental) {
  // notation: the event's accidental byte (2 follows the key; 0x08 shows it where the key holds
  // it, and rides along in the display byte).
  struct Cas {
    bool troisBemols;
    int pitch;
    uint8_t notation;
    int32_t y;
    uint8_t info;
  } cas[] = {
      {false, 61, 3, 63, 3},    // D flat
      {false, 65, 1, 60, 1},    // E sharp
      {false, 61, 0, 66, 1},    // a natural that does not fit: spelt from the key
      {false, 64, 0x08, 60, 0x08}, // a natural shown where the key has none
      {true, 66, 2, 54, 3},     // G flat in a flat key
      {true, 66, 1, 57, 1},     // F sharp in a flat key
      {true, 75, 2, 39, 0x82},  // E flat held by the key
      {true, 75, 0x0B, 39, 0x8B},  // the same with a courtesy flat
  };
  ArmureRecord trois{};
  InitArmure(10, 1, &trois);
  for (const Cas& c : cas) {
    ArmureRecord cle{};
    if (c.troisBemols) cle = trois;
    SetReglagePorteeMesure(staff, 0, &cle, nullptr, ReglageArmure, 0, -1);
    EvenementRecord e{};
    e.pitch = static_cast<int8_t>(c.pitch);
    e.notation = static_cast<int8_t>(c.notation);
    int8_t info = -1;
    EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, -1, &e, &info), c.y) << c.pitch << " " << +c.notation;
    EXPECT_EQ(static_cast<uint8_t>(info), c.info) << c.pitch << " " << +c.notation;
  }
}

// Inside a key batch a note asked again takes its kept place: every answer, asked back and
// forth, with and without the display byte, at one index with other times and pitches, and at
// indices past the kept table's room that share a slot (8 apart), stays the one given outside
// the batch.
TEST_F(PorteeStandard, AKeyBatchKeepsEachNotesOwnPlace) {
  ArmureRecord trois{};
  InitArmure(10, 1, &trois);
  SetReglagePorteeMesure(staff, 1, &trois, nullptr, ReglageArmure, 0, -1);
  const int32_t mesure1 = GetTempsDebutMesure((*staff)->score, 1);
  struct Demande {
    int32_t time, hint;
    int pitch;
    uint8_t notation;
    bool info;
  };
  std::vector<Demande> demandes;
  for (bool info : {false, true})
    for (int32_t hint : {0, 8, 16, 7, -1, 15, 1 << 18, (1 << 18) + 8, (1 << 18) - 1})
      for (int32_t time : {0, mesure1})
        for (int pitch : {63, 64, 66}) demandes.push_back({time, hint, pitch, static_cast<uint8_t>(pitch == 66 ? 1 : 2), info});
  std::vector<std::pair<int32_t, int>> sans;
  auto demande = [&](const Demande& d) {
    EvenementRecord e{};
    e.pitch = static_cast<int8_t>(d.pitch);
    e.notation = static_cast<int8_t>(d.notation);
    int8_t info = -1;
    const int32_t y = (*staff)->ops.positionEcran(staff, d.time, d.hint, &e, d.info ? &info : nullptr);
    return std::pair<int32_t, int>{y, info};
  };
  for (const Demande& d : demandes) sans.push_back(demande(d));
  const LotArmures lot;
  for (int tour = 0; tour < 2; ++tour)
    for (size_t k = 0; k < demandes.size(); ++k) {
      const size_t i = tour == 0 ? k : demandes.size() - 1 - k;
      EXPECT_EQ(demande(demandes[i]), sans[i]) << i;
    }
}

TEST_F(PorteeStandard, PitchesFromPositions) {
  EvenementRecord e{};
  e.pitch = 60;
  e.notation = 2;
  // 'c' makes a rest; repeat signs keep their code and take mode 2.
  EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 0, 60, 'c', &e, false), -1);
  EXPECT_EQ(e.pitch, HauteurSilence);
  EXPECT_EQ(e.notation, 2);
  for (int8_t code : {int8_t{-3}, int8_t{-4}, int8_t{-5}}) {
    e.pitch = code;
    e.notation = 0;
    EXPECT_EQ((*staff)->ops.hauteurDepuisY(staff, 60, 0, 0, &e, false), code);
    EXPECT_EQ(e.pitch, code);
    EXPECT_EQ(e.notation, 2);
  }
  // Half a space per step from the bottom line's E; the display byte's kind sharpens it and
  // its bits 0x18 go into the accidental byte; below the lowest step the step is 0.
  struct Cas {
    int32_t y;
    uint8_t display;
    int pitch;
  } cas[] = {{60, 2, 64}, {57, 2, 65}, {48, 2, 71}, {63, 2, 62}, {51, 1, 70}, {54, 3, 66}, {60, 0x18 | 2, 64},
             {400, 2, 0}};
  for (const Cas& c : cas) {
    e.pitch = 60;
    EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 0, c.y, c.display, &e, false), c.pitch) << c.y;
    EXPECT_EQ(e.pitch, c.pitch) << c.y;
    EXPECT_EQ(e.notation & 0x18, c.display & 0x18) << c.y;
  }
  // A staff lower in the stack of staves (the second of a grand staff): the view point counts
  // from the top of the stack, the pitch from the staff's own band; slot 5 takes y in the staff.
  (*staff)->metriquesVue.bande.top = 200;
  (*staff)->metriquesVue.bande.bottom = 272;
  for (const Cas& c : cas) {
    e.pitch = 60;
    EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 0, c.y + 200, c.display, &e, false), c.pitch) << c.y;
  }
  e.pitch = 60;
  EXPECT_EQ((*staff)->ops.hauteurDepuisY(staff, 60, 0, 2, &e, false), 64);
  // The neutral-clef staff has no slot 5 and keeps slot 6.
  InstallePorteeNeutre(staff);
  EXPECT_EQ((*staff)->ops.hauteurDepuisY, nullptr);
  EXPECT_NE((*staff)->ops.hauteurAPosition, nullptr);
  EXPECT_EQ((*staff)->kind, TypePorteeSansArmure);
  EXPECT_EQ((*staff)->keySignatureShown, 0);
}

TEST_F(PorteeStandard, EditCodes) {
  Ajoute(64, 40320);
  struct Cas {
    int32_t code;
    float length, delay;
    uint8_t velocity;
    int8_t notation;
    float lengthAfter, delayAfter;
    uint8_t velocityAfter;
    int8_t notationAfter;
  } cas[] = {
      {31, 380, 0, 64, 2, 100, 0, 64, 2},  {31, 368, 0, 64, 2, 400, 0, 64, 2},
      {30, 20, 0, 64, 2, 0, 0, 64, 2},     {29, 7, 0, 64, 2, 100, 0, 64, 2},
      {22, 100, 0, 15, 2, 100, 0, 0, 2},   {23, 100, 0, 110, 2, 100, 0, 127, 2},
      {23, 100, 0, 107, 2, 100, 0, 127, 2}, {21, 100, 0, 3, 2, 100, 0, 64, 2},
      {27, 100, 250, 64, 2, 100, 256, 64, 2}, {27, 100, 248, 64, 2, 100, 256, 64, 2},
      {26, 100, 5, 64, 2, 100, 0, 64, 2},
      {15, 100, 0, 64, 0x0B, 100, 0, 64, 0x0A}, {16, 100, 0, 64, 1, 100, 0, 64, 4},
      {16, 100, 0, 64, 4, 100, 0, 64, 1},  {17, 100, 0, 64, 3, 100, 0, 64, 5},
      {19, 100, 0, 64, 3, 100, 0, 64, 0x0B}, {8, 100, 0, 64, 3, 100, 0, 64, 3},
  };
  for (const Cas& c : cas) {
    EvenementRecord e = Ev(staff, 0);
    e.playedLength = c.length;
    e.startDelay = c.delay;
    e.velocity = c.velocity;
    e.notation = c.notation;
    EXPECT_EQ(AppliqueCodeEdition(staff, 0, &e, c.code), c.code - 32);
    EXPECT_FLOAT_EQ(e.playedLength, c.lengthAfter) << c.code;
    EXPECT_FLOAT_EQ(e.startDelay, c.delayAfter) << c.code;
    EXPECT_EQ(e.velocity, c.velocityAfter) << c.code;
    EXPECT_EQ(e.notation, c.notationAfter) << c.code;
  }
  // On the stored event: transposition and removal.
  EXPECT_EQ(AppliqueCodeEditionSelection(staff, 0, 12), 0);
  EXPECT_EQ(Ev(staff, 0).pitch, 76);
  AppliqueCodeEditionSelection(staff, 0, 9);
  EXPECT_EQ(Ev(staff, 0).pitch, 75);
  EvenementRecord e = Ev(staff, 0);
  AppliqueCodeEdition(staff, 0, &e, 7);
  EXPECT_EQ(e.pitch, HauteurSilence);
  EXPECT_EQ(Ev(staff, 0).pitch, HauteurSilence);
}

TEST_F(PorteeStandard, StaffPopupItemsAndTheSymbolPopup) {
  MenuRef menu = NewMenu(300, "Staff");
  ASSERT_NE(menu, nullptr);
  (*staff)->ops.remplitMenu(staff, menu);
  ASSERT_EQ(CountMenuItems(menu), 12 + 10 + 2);
  // The tablature export needs a fretted part, the rules staff rules, the dynamics items
  // dynamics; the separator stays off; the chord-line section follows (without a line only its
  // instrument and play items and the section's closing separator off); the overlap report and
  // the organ adaptation end it.
  for (int16_t i = 1; i <= 12; i++) EXPECT_EQ(IsMenuItemEnabled(menu, i), i != 6 && i != 8 && i != 9 && i != 11) << i;
  for (int16_t i = 13; i <= 22; i++) EXPECT_EQ(IsMenuItemEnabled(menu, i), i == 13 || i == 21) << i;
  EXPECT_TRUE(IsMenuItemEnabled(menu, 23));
  EXPECT_TRUE(IsMenuItemEnabled(menu, 24));
  DisposeMenu(menu);

  // "Louder" on a selected note: every selected symbol of the score, then the clicked copy.
  Ajoute(64, 40320).marks = kSymboleSelectionne;
  Ajoute(66, 40320).marks = kSymboleSelectionne;
  Ajoute(67, 40320);
  for (int i = 0; i < 3; i++) Ev(staff, i).velocity = 64;
  RappelsPorteeNotes r{};
  r.popup = [](int16_t list, int32_t, int32_t) -> int16_t { return list == 1071 ? 23 : 0; };
  InstalleRappelsPorteeNotes(r);
  EvenementRecord copie = Ev(staff, 0);
  uint8_t pris = 1;
  int32_t marque = 5;
  EXPECT_EQ((*staff)->ops.menuSymbole(staff, 0, 0, 0, 0, &copie, &pris, &marque, false), 0);
  EXPECT_EQ(marque, 0);
  EXPECT_EQ(Ev(staff, 0).velocity, 64);  // the clicked event changes through its copy alone
  EXPECT_EQ(Ev(staff, 1).velocity, 84);
  EXPECT_EQ(Ev(staff, 2).velocity, 64);
  EXPECT_EQ(copie.velocity, 84);
  EXPECT_TRUE(Ev(staff, 0).marks & kSymboleSelectionne);
  // Without the popup flag nothing is shown.
  copie = Ev(staff, 2);
  (*staff)->ops.menuSymbole(staff, 0, 0, 2, 0, &copie, &pris, &marque, true);
  EXPECT_EQ(copie.velocity, 64);
  InstalleRappelsPorteeNotes(RappelsPorteeNotes{});
}

TEST_F(PorteeStandard, LinesFollowTheirShownBytes) {
  SetLigneVisiblePortee(staff, -6, true);
  SetLigneVisiblePortee(staff, 11, true);
  for (int16_t l = -6; l <= 11; l++) EXPECT_EQ(GetLigneVisiblePortee(staff, l), l >= 0 && l <= 4 ? 1 : 0) << l;
  // A part draws its own body; the left edge line comes on the first system only.
  TablatureRecord** tab = GetStaffTable(staff, PartieFrettee);
  ASSERT_NE(tab, nullptr);
  static int corps;
  corps = 0;
  (*tab)->ops.slots[OpTabLignes] = [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) -> intptr_t {
    corps++;
    return 0;
  };
  (*staff)->fichier.IsDrawLeftLimit = 1;
  const Rect zone{0, 10, 100, 300};
  auto sombre = [](int16_t h, int16_t v) {
    RGBColor c{};
    GetCPixel(h, v, &c);
    return c.red < 0x8000;
  };
  auto dessine = [&](int32_t debut) {
    EraseRect(&zone);
    (*staff)->ops.dessine(staff, &zone, 10, &zone, 0, debut);
  };
  for (int32_t debut : {0, 1}) {
    dessine(debut);
    for (int k = 0; k <= 4; k++) EXPECT_TRUE(sombre(150, static_cast<int16_t>(60 - 6 * k))) << k;
    EXPECT_FALSE(sombre(150, 57));
    EXPECT_EQ(sombre(10, 45), debut == 1);
  }
  for (int16_t l = 0; l <= 4; l++) SetLigneVisiblePortee(staff, l, false);
  SetLigneVisiblePortee(staff, -1, true);
  dessine(1);
  for (int k = 0; k <= 4; k++) EXPECT_FALSE(sombre(150, static_cast<int16_t>(60 - 6 * k))) << k;
  EXPECT_TRUE(sombre(150, 66));
  EXPECT_TRUE(sombre(10, 45));
  EXPECT_EQ(corps, 3);
}

TEST_F(PorteeStandard, KeySignaturePlaces) {
  ClefRecord sol{};
  InitClefDefaut(&sol);
  int8_t bemols[7], dieses[7];
  PlacesArmure(&sol, false, bemols);
  PlacesArmure(&sol, true, dieses);
  EXPECT_EQ(std::vector<int>(bemols, bemols + 7), (std::vector<int>{4, 7, 3, 6, 2, 5, 1}));
  EXPECT_EQ(std::vector<int>(dieses, dieses + 7), (std::vector<int>{8, 5, 9, 6, 3, 7, 4}));
  // Each clef keeps every accidental between -1 and its upper limit.
  struct Cas {
    int32_t type;
    int8_t base;
    int8_t haut;
  } cas[] = {{ClefSol, 64, 9}, {ClefFa, 43, 7}, {ClefUt, 53, 8}, {ClefSol, 52, 9}, {ClefFa, 31, 7}};
  for (const Cas& c : cas) {
    ClefRecord clef{c.type, 0, 0, c.base, 0, 0};
    for (bool d : {false, true}) {
      int8_t p[7];
      PlacesArmure(&clef, d, p);
      for (int8_t v : p) {
        EXPECT_GE(v, -1) << c.type << " " << +c.base;
        EXPECT_LE(v, c.haut) << c.type << " " << +c.base;
      }
    }
  }
  ClefRecord fa{ClefFa, 0, 0, 43, 0, 0};
  PlacesArmure(&fa, true, dieses);
  EXPECT_EQ(std::vector<int>(dieses, dieses + 7), (std::vector<int>{6, 3, 7, 4, 1, 5, 2}));
}

TEST_F(PorteeStandard, KeySignaturesWithTheirCancellations) {
  struct Cas {
    int16_t avant;  // -1: no key before
    int16_t apres;
    int32_t mode;   // cancellation mode of the new key
    std::vector<int16_t> codes;
  } cas[] = {
      {-1, 10, 1, {'b', 'b', 'b'}},
      {-1, 2, 1, {'#', '#'}},
      {2, 0, 0, {}},               // mode 0: no naturals
      {2, 0, 1, {'n', 'n'}},
      {9, 8, 1, {'n', 'b'}},       // one flat of two cancelled
      // Seven sharps to one flat: B sharp becomes B flat, with a natural only in mode 2.
      {7, 8, 1, {'n', 'n', 'n', 'n', 'n', 'n', 'b'}},
      {7, 8, 2, {'n', 'n', 'n', 'n', 'n', 'n', 'n', 'b'}},
  };
  ClefRecord sol{};
  InitClefDefaut(&sol);
  for (const Cas& c : cas) {
    symbolestest::gTraces.clear();
    ArmureRecord avant{}, apres{};
    if (c.avant >= 0) InitArmure(c.avant, 1, &avant);
    InitArmure(c.apres, 1, &apres);
    apres.relativeDisplay = c.mode;
    const int32_t fin = DessineArmure(staff, c.avant >= 0 ? &avant : nullptr, &apres, &sol, 10, 4);
    EXPECT_EQ(symbolestest::Codes(), c.codes) << c.avant << " " << c.apres << " " << c.mode;
    EXPECT_EQ(fin > 10, !c.codes.empty());
  }
  // Three flats on B, E, A of the G clef.
  symbolestest::gTraces.clear();
  ArmureRecord trois{};
  InitArmure(10, 1, &trois);
  DessineArmure(staff, nullptr, &trois, &sol, 10, 4);
  EXPECT_EQ(Verticales(), (std::vector<int16_t>{48, 39, 51}));
}

// A microtonal step draws its accidental kind (recorded as 1000 + kind) in the flats' order
// and places, never the music character of the kind's number; a step of kind 0 draws nothing.
TEST_F(PorteeStandard, MicrotonalStepsOfAKeyDrawTheirKinds) {
  RappelsSymbolesPortee r{};
  r.dessineCaractere = symbolestest::Enregistre;
  r.dessineAlteration = [](int32_t kind, float) {
    if (kind != 0) symbolestest::Enregistre(static_cast<int16_t>(1000 + kind));
  };
  InstalleRappelsSymbolesPortee(r);
  ClefRecord sol{};
  InitClefDefaut(&sol);
  ArmureRecord k{};
  InitArmure(0, 1, &k);
  k.mode = 2;
  k.degres[2] = 6;  // E a quarter tone flat
  k.explicites[2] = {52, -50};
  k.degres[6] = 3;  // B flat
  k.degres[1] = 6;  // D: typed cents only
  k.explicites[1] = {0, -30};
  DessineArmure(staff, nullptr, &k, &sol, 10, 4);
  EXPECT_EQ(symbolestest::Codes(), (std::vector<int16_t>{'b', 1052}));
  EXPECT_EQ(Verticales(), (std::vector<int16_t>{48, 39}));
}

TEST_F(PorteeStandard, ClefChangesAndTheNeutralBox) {
  ClefRecord fa{ClefFa, 0, 0, 43, 0, 0};
  ArmureRecord une{};
  InitArmure(8, 1, &une);
  const int32_t fin = DessineCleEtArmure(staff, nullptr, &une, &fa, 20, 4, true, true);
  EXPECT_EQ(symbolestest::Codes(), (std::vector<int16_t>{'?', 'b'}));
  EXPECT_GT(fin, 20);
  symbolestest::gTraces.clear();
  EXPECT_EQ(DessineCleEtArmure(staff, nullptr, &une, &fa, 20, 4, false, false), 20);
  InstallePorteeNeutre(staff);
  IxelDrawLogClear();
  EXPECT_EQ(DessineCleEtArmure(staff, nullptr, &une, &fa, 20, 4, true, true), 20 + DocToScreen(6));
  EXPECT_EQ(DessineCleEtArmure(staff, nullptr, &une, &fa, 20, 4, false, true), 20 + DocToScreen(4));
  EXPECT_TRUE(symbolestest::gTraces.empty());
  EXPECT_EQ(Compte(IxelDrawLogText(), "FrameRect"), 1u) << IxelDrawLogText();
}

TEST_F(PorteeStandard, TheSymbolSlotDrawsTheNotesAtTheirPlaces) {
  for (int k = 0; k < 4; k++) Ajoute(64 + k, 40320);
  // Unbeamed notes: each call draws one and names the next.
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  std::vector<int32_t> suivants;
  for (int32_t n = 0; n < 4; n = suivants.back())
    suivants.push_back((*staff)->ops.dessineSymboles(staff, 20 * n, -32768, ev, 40320 * n, n, 4, -1, -1, 0, 0));
  EXPECT_EQ(suivants, (std::vector<int32_t>{1, 2, 3, 4}));
  // E, F, F sharp (its head, then its sharp) and G, each drawn once over the four passes.
  std::vector<int16_t> codes, v;
  for (const symbolestest::Trace& t : symbolestest::gTraces) {
    codes.push_back(t.code);
    v.push_back(t.v);
  }
  EXPECT_EQ(codes, (std::vector<int16_t>{207, 207, 207, 35, 207}));
  EXPECT_EQ(v, (std::vector<int16_t>{61, 58, 58, 57, 55}));
}

}  // namespace

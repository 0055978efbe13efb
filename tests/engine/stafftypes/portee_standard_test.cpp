#include <memory>
#include <vector>

#include "engine/score/Armure.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"

namespace {

class PorteeStandard : public symbolestest::SymbolesFixture {
 protected:
  std::unique_ptr<testsupport::CurrentDrawingPort> port;
  void SetUp() override {
    SymbolesFixture::SetUp();
    port = std::make_unique<testsupport::CurrentDrawingPort>(400, 200);
    InstalleOpsNotation(staff);
  }
};

TEST_F(PorteeStandard, NotesTakeTheirPlaceFromPitchAndClef) {
  // G clef: E4 (64) on the bottom line at y 60, half a space (3) per step.
  struct Cas {
    int pitch;
    int32_t y;
    int8_t info;
  } cas[] = {
      {64, 60, 2}, {65, 57, 2}, {60, 66, 2}, {61, 66, 1}, {71, 48, 2}, {76, 39, 2}, {70, 51, 1},
  };
  for (const Cas& c : cas) {
    EvenementRecord e{};
    e.pitch = static_cast<int8_t>(c.pitch);
    int8_t info = -1;
    EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, 0, &e, &info), c.y) << c.pitch;
    EXPECT_EQ(info, c.info) << c.pitch;
  }
}

TEST_F(PorteeStandard, NotesAreSpeltFromTheirStoredAccidental) {
  // notation: the event's accidental byte (2 follows the key; 0x08 shows it where the key holds it).
  struct Cas {
    bool troisBemols;
    int pitch;
    uint8_t notation;
    int32_t y;
    int8_t info;
  } cas[] = {
      {false, 61, 3, 63, 3},    // D flat
      {false, 65, 1, 60, 1},    // E sharp
      {false, 61, 0, 66, 1},    // a natural that does not fit: spelt from the key
      {false, 64, 0x08, 60, 0}, // a natural shown where the key has none
      {true, 66, 2, 54, 3},     // G flat in a flat key
      {true, 66, 1, 57, 1},     // F sharp in a flat key
      {true, 75, 2, 39, 2},     // E flat held by the key
      {true, 75, 0x0B, 39, 3},  // the same with a courtesy flat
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
    EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, 0, &e, &info), c.y) << c.pitch << " " << +c.notation;
    EXPECT_EQ(info, c.info) << c.pitch << " " << +c.notation;
  }
}

TEST_F(PorteeStandard, KeySignaturesOnTheirLinesWithNaturalsForACancelledKey) {
  struct Cas {
    int16_t avant;  // -1: no key before
    int16_t apres;
    std::vector<int16_t> codes;
    std::vector<int16_t> v;
  } cas[] = {
      {-1, 10, {98, 98, 98}, {48, 39, 51}},             // three flats at 4, 7, 3
      {-1, 2, {35, 35}, {36, 45}},                      // two sharps at 8, 5
      {2, 8, {110, 110, 98}, {36, 45, 48}},             // sharps cancelled, then a flat
      {9, 8, {110, 98}, {39, 48}},                      // one flat of two cancelled
      {-1, 0, {}, {}},
  };
  for (const Cas& c : cas) {
    symbolestest::gTraces.clear();
    ArmureRecord avant{}, apres{};
    if (c.avant >= 0) InitArmure(c.avant, 1, &avant);
    InitArmure(c.apres, 1, &apres);
    const int16_t fin = DessineArmureStandard(staff, c.avant >= 0 ? &avant : nullptr, &apres, 0, 10, 24);
    std::vector<int16_t> v;
    for (const symbolestest::Trace& t : symbolestest::gTraces) v.push_back(t.v);
    EXPECT_EQ(symbolestest::Codes(), c.codes) << c.avant << " " << c.apres;
    EXPECT_EQ(v, c.v) << c.avant << " " << c.apres;
    EXPECT_EQ(fin > 10, !c.codes.empty());
  }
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

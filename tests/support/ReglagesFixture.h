// Scores whose staves carry per-measure settings, for the key, clef and
// settings tests.
#pragma once

#include <cstring>

#include "engine/hooks/EngineHooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/ReglagesPortee.h"
#include "support/ScoreFixture.h"

inline ArmureRecord Cle(int16_t numero, int16_t mode = ModeMajeur) {
  ArmureRecord a;
  std::memset(&a, 0, sizeof a);
  InitArmure(numero, mode, &a);
  return a;
}

inline ClefRecord Clef(int32_t type) {
  ClefRecord c;
  CalcPositionClef(type, &c);
  return c;
}

class ReglagesFixture : public ScoreFixture {
 protected:
  // The engine's own hooks: the shell's, left installed by an earlier test of the program,
  // would keep undo steps in rings that the fixture's documents never free.
  void SetUp() override { InstallEngineHooks(EngineHooks{}); }
  // A shown staff with its first setting: C major, G clef, flags 7.
  PorteeHandle Portee(int32_t kind = 0, std::initializer_list<Evt> evts = {}) {
    PorteeHandle staff = AddStaff(evts, kind);
    (*staff)->shown = 1;
    (*staff)->settingsCacheMeasure = -1;
    ArmureRecord c = Cle(0);
    ClefRecord g = Clef(ClefSol);
    SetReglagePorteeMesure(staff, 0, &c, &g, 7, 0, -1);
    return staff;
  }

  // Instrument slots in use with the given transpositions.
  void Instruments(std::initializer_list<int16_t> transpositions) {
    int16_t n = static_cast<int16_t>(transpositions.size());
    auto* slots = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord) * n), FourCC("inst")));
    int16_t i = 0;
    for (int16_t t : transpositions) {
      slots[i].transposition = t;
      slots[i++].enService = 1;
    }
    (*score)->instruments = slots;
    (*score)->instrumentCount = n;
  }

  static PorteeDescription& Reglage(PorteeHandle staff, int i) {
    return reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[i];
  }

  static std::vector<int> Mesures(PorteeHandle staff) {
    std::vector<int> v;
    for (int i = 0; i < (*staff)->settingsCount; ++i) v.push_back(Reglage(staff, i).measure);
    return v;
  }

  static int16_t Numero(PorteeHandle staff, int16_t m) { return GetNumeroArmurePortee(staff, m); }

  void TearDown() override {
    for (PorteeHandle s : staves) LibereReglagesPortee(s);
    if (score && (*score)->instruments) {
      IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
      (*score)->instruments = nullptr;
    }
    ScoreFixture::TearDown();
  }
};

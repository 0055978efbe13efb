// A staff for the symbol-drawing tests: line spacing 6 and head width 7 (screen and view
// units at 72 dpi), the bottom line at y 60, slot 4 placing a symbol `pitch` half spaces
// above the bottom line, and the music-font services recorded (code and pen) instead of drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelPen.h"

namespace symbolestest {

struct Trace {
  int16_t code;
  int16_t h, v;
};
inline std::vector<Trace> gTraces;
inline std::vector<int16_t> gTailles;

inline void Enregistre(int16_t code) {
  Point p{};
  GetPen(&p);
  gTraces.push_back({code, p.h, p.v});
  Move(5, 0);
}

inline std::vector<int16_t> Codes() {
  std::vector<int16_t> v;
  for (const Trace& t : gTraces) v.push_back(t.code);
  return v;
}

class SymbolesFixture : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;

  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(4);
    staff = AddStaff();
    PorteeRecord* s = *staff;
    s->layoutValues[0] = 7.0f;
    s->layoutValues[1] = 6.0f;
    s->metriquesVue.echelle = 6.0f;  // the view line spacing, at scale 1 the same
    s->frame.top = 0;
    s->formesBande.ligneBaseEcran = 60;
    s->formesBande.ligneBaseVue = 60;
    s->ops.positionPoints = [](PorteeHandle, int32_t, int32_t, EvenementRecord* e, int32_t*) -> int32_t {
      return 60 - e->pitch * 3;
    };
    gTraces.clear();
    gTailles.clear();
    RappelsSymbolesPortee r{};
    r.choisitPolice = [](PorteeHandle, int16_t size) { gTailles.push_back(size); };
    r.dessineCaractere = Enregistre;
    r.dessineSilenceCourt = [](int32_t ticks) { Enregistre(static_cast<int16_t>(-ticks)); };
    r.largeurCaractere = [](int16_t) { return 4.0f; };
    InstalleRappelsSymbolesPortee(r);
  }
  void TearDown() override {
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    ScoreFixture::TearDown();
  }
  // Appends a symbol of pitch (half spaces above the bottom line) and flags.
  EvenementRecord& Ajoute(int pitch, int duration, int flags = 0) {
    Append(staff, Evt{pitch, duration, flags});
    EvenementRecord& e = Ev(staff, (*staff)->eventCount - 1);
    e.cachedStart = 1;
    return e;
  }
};

}  // namespace symbolestest

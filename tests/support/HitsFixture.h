// A laid-out score for the hit-test tests: 4/4 measures 200 units wide whose
// note area (160 units, 40 a quarter) starts 40 units in; staves with a head
// width of 10 and a line spacing of 8, whose events sit at y = 100 - pitch, the middle line
// at y 40 (pitch 60). The stem addition of 1 gives 22-unit stems (28 units of the view).
#pragma once

#include "engine/score/Document.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"

class HitsFixture : public ScoreFixture {
 protected:
  DocumentPartition doc{};

  void Layout(int mesures) {
    MakeScore(mesures);
    for (int i = 0; i < mesures; ++i) {
      MesureRecord& m = Mesure(score, i);
      m.xDebut = 200 * i;
      m.decalageNotes = 40;
      m.largeurNotes = 160;
      m.largeurTotale = 200;
      m.echelleNotes = 1000;
      m.Scale = 1000;
    }
    doc.currentScore = score;
  }

  static int32_t Y(PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int32_t*) {
    return 100 - ev->pitch;
  }
  static int32_t YEcran(PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int8_t*) {
    return 100 - ev->pitch;
  }
  // The head's box: from the drawn x, one head wide, half a line spacing up and down.
  static int32_t Rect12(PorteeHandle staff, int32_t n, LongRect* out, int32_t) {
    EvenementRecord e = Ev(staff, n);
    int32_t x = GetXEvenement(staff, n);
    int32_t y = 100 - e.pitch;
    *out = LongRect{x, x + 10, y - 4, y + 4};
    return 1;
  }

  PorteeHandle Staff(std::initializer_list<Evt> evts, int32_t kind = 0) {
    PorteeHandle s = AddStaff(evts, kind);
    PorteeRecord* p = *s;
    p->shown = 1;
    p->index = static_cast<int16_t>(staves.size() - 1);
    p->layoutValues[0] = 10;  // head width
    p->layoutValues[1] = 8;   // line spacing
    p->metriquesVue.echelle = 8;  // in view units, at scale 1 the same
    p->tabMarkSizes[1] = 12;  // beam thickness
    p->tabMarkSizes[2] = 6;   // beam gap
    p->tabMarkSizes[3] = 100; // no slope limit
    p->gridSubdivision = 4;
    p->frame = Rect{0, 0, 200, 2000};
    p->formesBande.ligneBaseVue = 56;
    GetGraphicSetupCourant()->StemOffsetLength = 1;
    p->ops.positionPoints = Y;
    p->ops.positionEcran = YEcran;
    p->ops.rectSymbole = Rect12;
    return s;
  }

  // x of a time in measure 0 of the layout.
  static int32_t X(int32_t t) { return 40 + t / 1008; }
};

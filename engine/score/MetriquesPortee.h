// Named views of the staff's layout values used by hit-testing and stems.
#pragma once

#include <cstdint>
#include "engine/score/Portee.h"

// Note-head width and line spacing, in view units.
inline float LargeurTetePortee(const PorteeRecord* s) { return s->layoutValues[0]; }
inline float InterlignePortee(const PorteeRecord* s) { return s->layoutValues[1]; }
// Horizontal stem offset added at the last note of a beamed group (view units).
inline float DecalageHampeFinPortee(const PorteeRecord* s) { return s->layoutValues[2]; }
// Distance from the frame's top to the staff's reference line.
inline int32_t DecalageLigneReferencePortee(const PorteeRecord* s) { return s->baseLine; }
// Beam thickness and gap (quarter points), and the beam-slope limit in percent
// (100: no limit).
inline int32_t EpaisseurLigaturePortee(const PorteeRecord* s) { return s->lineKnobs[1]; }
inline int32_t EcartLigaturePortee(const PorteeRecord* s) { return s->lineKnobs[2]; }
inline int32_t PenteMaxLigaturePortee(const PorteeRecord* s) {
  return static_cast<int8_t>(s->lineKnob5);
}
// Height the staff takes in the view; 0 when it takes none.
inline int32_t HauteurVisiblePortee(const PorteeRecord* s) {
  int32_t h = s->frame.bottom - s->frame.top;
  return h > 0 ? h : 0;
}

#include "engine/stafftypes/TempoPortee.h"

float GetTempoEvenement(const EvenementRecord* e) {
  if (e == nullptr) return 0.0f;
  return e->playedLength + e->startDelay / 32000.0f;
}

#include "engine/score/PreserveObjets.h"

namespace {
bool gPreservation = true;
}

bool SetPreservationObjets(bool on) {
  bool old = gPreservation;
  gPreservation = on;
  return old;
}

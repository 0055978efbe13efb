#include "engine/prefs/PrefsGenerales.h"

#include <cstdint>

namespace {
uint8_t gMemoireVirtuelle = 0;
}

bool MemoireVirtuelle() { return gMemoireVirtuelle != 0; }

bool SetMemoireVirtuelle(bool on) {
  bool previous = gMemoireVirtuelle != 0;
  gMemoireVirtuelle = on ? 1 : 0;
  return previous;
}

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

namespace {
uint8_t gCharsetSauveTexte = 4;  // UTF-8
}
uint8_t GetCharsetSauveTexte() { return gCharsetSauveTexte; }
void SetCharsetSauveTexte(uint8_t charset) { gCharsetSauveTexte = charset; }

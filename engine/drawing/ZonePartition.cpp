#include "engine/drawing/ZonePartition.h"

#include "toolkit/windows/IxelScreen.h"

// Without document windows the score area is the usable screen.
void ZonePartition(DocumentPartition*, int32_t, Rect* out) {
  if (out != nullptr) GetScreenRect(out);
}

// Panes have neither drawing port nor window yet.
void SetPortDocument(DocumentPartition*) {}

#include "voice/ChantPortee.h"

#include "engine/score/Portee.h"

// Least form: do nothing.
void MarkPartSungDirty(PorteeHandle) {}

// Least form: do nothing.
void MarkAllPartsSungDirty(PartitionHandle) {}

bool IsScoreKindDocument(PorteeHandle staff) {
  if (staff == nullptr) return false;
  const PorteeRecord* s = *staff;
  switch (s->kind) {
    case 9: return true;
    case 0:
    case 7:
    case 11: return s->lyricsFlag || s->singingSwitch;
    case 3: return s->lyricsFlag;
    default: return false;
  }
}

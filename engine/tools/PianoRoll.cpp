#include "engine/tools/PianoRoll.h"

#include "engine/score/Evenements.h"

// Least form: refuse with -1.
int32_t InsereSymbolePianoRoll(PorteeHandle, const EvenementRecord*, int32_t, int32_t) {
  return -1;
}

// Least form: the raw deletion only.
bool SupprimeSymbolePianoRoll(PorteeHandle staff, int32_t n) { return SupprimeEvenement(staff, n); }

// Least form: answers as cancelled; the dialog is not shown.
bool DialogueReglagesPianoRoll(PorteeHandle) { return false; }

#include "engine/tools/PianoRoll.h"

#include "engine/score/Evenements.h"

// Least form: refuse with -1.
int32_t InsereSymbolePianoRoll(PorteeHandle, const EvenementRecord*, int32_t, int32_t) {
  return -1;
}

// Least form: the raw deletion only.
bool SupprimeSymbolePianoRoll(PorteeHandle staff, int32_t n) { return SupprimeEvenement(staff, n); }

// Least form: the body and the notes are not drawn, no edit action (0), no row refresh.
void DessineCorpsPianoRollVue(PorteeHandle, const Rect*, int32_t, const Rect*, int32_t, int32_t) {}
// Least form: the body and the notes are not drawn, no edit action (0), no row refresh.
int32_t DessineSymbolePianoRollVue(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t n, int32_t,
                                   int32_t, int16_t, int32_t, int32_t) {
  return n + 1;
}
// Least form: the body and the notes are not drawn, no edit action (0), no row refresh.
int32_t ActionPianoRollVue(PorteeHandle, int32_t, int32_t, int32_t, char, EvenementRecord*, uint8_t*, int32_t*,
                           bool) {
  return 0;
}
// Least form: the body and the notes are not drawn, no edit action (0), no row refresh.
void RafraichitLignePianoRoll(PorteeHandle, int16_t) {}

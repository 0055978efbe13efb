#include "engine/chords/MarquesTablature.h"

#include "engine/score/Portee.h"

bool EstMarqueGuitare(int32_t kind) { return kind >= 1 && kind <= 11; }

// Least form: the engine draws no tablature figures (string and fret numbers with their technique
//   marks) yet, so there is nothing of the event to refresh.
void DessineTabEvenement(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || (*staff)->partRecord == nullptr) return;
}

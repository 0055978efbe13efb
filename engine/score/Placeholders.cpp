#include "engine/score/Placeholders.h"

// Least form: returns the range end unchanged; successive placeholders that end a chord are not
//   joined or shortened.
int32_t NormalisePlaceholders(PorteeHandle, int32_t, int32_t fin) { return fin; }

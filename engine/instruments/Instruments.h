// Instrument slots and accompaniment entries of a score.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct InstrumentRecord {
  char nom[64];
  int16_t valeur;     // set to 0 by ornament refresh
  int16_t programme;
  Handle son;         // loaded samples, released by LibereInstrumentsSon
};

struct AccordeonRecord {
  int16_t portee;     // staff generated for the accompaniment line, -1 none
  int16_t reserve;
  Handle objet;       // attached object
};

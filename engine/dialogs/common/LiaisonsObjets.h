// The generic parameter dialog of marks: up to five knobs, five check boxes and five
// popup menus over the caller's variables, a defaults button and a listen button.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct ObjetPortee;
struct InstrumentRecord;

// One parameter and the variable it edits; a list ends with id -1. Ids 1..1000 are knobs
// ('POTA' resource id, 16-bit variable), 1001..2000 check boxes titled by message
// id - 1000 (8-bit flag), above 2000 popups over string list id - 2000 (16-bit index).
// Knobs come first, then check boxes, then popups.
struct PotardChamp {
  int16_t id;
  void* champ;  // not necessarily aligned
};
typedef void (*RappelParametres)(EvenementRecord* events, int32_t n, int32_t count,
                                 ObjetPortee* copy);
// Updates the edited symbol and slot from the variables.
typedef void (*RappelAppliqueParametres)(EvenementRecord* symbol, int32_t index, ObjetPortee* slot);
// Plays the symbol with the variables in force.
typedef void (*RappelEcouteParametres)(PorteeHandle staff, int32_t index, const EvenementRecord* symbol,
                                       const ObjetPortee* slot);

// Dialog 1085, titled with string kind + 1 of list 1003; true when confirmed, the
// variables then hold the values shown. Listening needs a staff or an instrument.
bool DialogueParametres(PorteeHandle staff, const InstrumentRecord* instrument,
                        RappelAppliqueParametres apply, RappelEcouteParametres audition,
                        int32_t index, ObjetPortee* slot, EvenementRecord* symbol, int16_t kind,
                        const PotardChamp* pairs);
// The form of the mark editors: the apply callback gets the events; 1 when accepted.
int32_t DialogueParametresMarques(void* owner, int32_t n, EvenementRecord* events, int32_t count,
                                  ObjetPortee* copy, int16_t kind, const PotardChamp* knobs,
                                  RappelParametres change);

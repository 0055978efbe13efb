// Settings of a score's auto-numbered text marks, and the jump targets they name.
#pragma once

#include <cstdint>

#include "engine/text/TextStyleRecord.h"

#pragma pack(push, 1)
struct ReglagesMarquesTexte {
  uint8_t automatique;      // marks rebuilt after every change of the targets
  int16_t mode;             // 'N' names, 'A' letters, '#' numbers
  uint8_t encadre;          // the mark text is framed
  TextStyleRecord style;
  int16_t decalageH;        // points added to the mark's left edge
  int16_t decalageV;        // points: the mark's bottom from the staff's top
};

// One jump target; a score's targets lie back to back in its 'cibl' handle.
struct CibleSaut {
  char nom[256];            // zero-terminated
  int16_t mesure;
  uint8_t nonNumerotee;     // no mark, not counted
};
#pragma pack(pop)
static_assert(sizeof(CibleSaut) == 259);

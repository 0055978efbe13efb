// Settings of a score's auto-numbered text marks, and the jump targets they name.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/TextStyleRecord.h"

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
  uint8_t libre;
};
#pragma pack(pop)
static_assert(sizeof(CibleSaut) == 260);

// The default text style of a mark.
void StyleDefautMarque(TextStyleRecord* s);
// Defaults: automatic, letters, framed, font 20 face 129 size 24 black, offsets 0 and -8.
void InitReglagesMarques(PartitionHandle score);

// The score's jump targets: a copy ('dpC1'; null when it has none or memory is short), freed,
// and forgotten without being freed (a score record copied raw shares the block).
Handle CopieCibles(PartitionHandle score);
void LibereCibles(PartitionHandle score);
void OublieCibles(PartitionHandle score);

// The staff record of the native score file: every field of a staff and its attached
// lists, in one sequence walked alike by the writer and the reader under the file version.
// Its writer and reader are declared with the score record (engine/files/PartitionFichier.h).
#pragma once

#include "engine/files/PartitionFichier.h"

// Titles of a staff read from a file before 2320: each name-width field grows by what its
// styled name measures beyond the plain text, plus 6 points; the short title goes 4 points up.
void CorrigeLargeursNoms(PorteeHandle staff);
inline void ConvertitTitresPortee(PorteeHandle staff) {
  CorrigeLargeursNoms(staff);
}

#include "engine/editing/CurseurTemps.h"

// Least form: no time slider; position 0, nothing drawn or moved.
int32_t GetPositionCurseurTemps(DocumentPartition*) { return 0; }

// Least form: no time slider; position 0, nothing drawn or moved.
void DessineCurseurTemps(DocumentPartition*, const Rect*) {}

// Least form: no time slider; position 0, nothing drawn or moved.
void CliqueCurseurTemps(DocumentPartition*, const Rect*, Point) {}

// Least form: no time slider; position 0, nothing drawn or moved.
void MetAJourCurseurTemps(DocumentPartition*) {}

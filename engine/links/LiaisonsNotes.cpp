#include "engine/links/LiaisonsNotes.h"

// Tie and slur links are not built yet: no note carries one.
int32_t GetLiaisonDebut(PorteeHandle, int32_t, void*, int16_t) { return 0; }
int32_t GetLiaisonFin(PorteeHandle, int32_t, void*, int16_t) { return 0; }

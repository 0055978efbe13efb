#include "engine/chords/Dynamiques.h"

int16_t NbMarquesTempo(PorteeHandle) { return 0; }

bool GetMarqueTempo(PorteeHandle, int16_t, MarqueTempoInfo*) { return false; }

float GetTempoCentiemes(PorteeHandle, int16_t) { return 0.0f; }

void SetTempoCentiemes(PorteeHandle, int16_t, float) {}

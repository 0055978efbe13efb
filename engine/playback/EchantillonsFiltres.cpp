#include "engine/playback/SyntheBackEnd.h"

// Least form: makes no velocity-filtered copies (the instrument plays its plain samples); the filter
//   design and the cache files are missing.
bool PrepareEchantillonsFiltres(InstrumentRecord* ins, bool) { return ins != nullptr; }

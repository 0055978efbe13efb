#include "engine/layout/VuePixels.h"

#include "engine/score/GeometrieMesures.h"

// Least form: `GetTempsOfX` of the score's own layout; no header rule.
int32_t PixelToTime(PartitionHandle score, int32_t x) { return GetTempsOfX(score, x); }

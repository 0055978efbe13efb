#include "engine/layout/VuePixels.h"

#include "engine/score/GeometrieMesures.h"

int32_t PixelToTime(PartitionHandle score, int32_t x) { return GetTempsOfX(score, x); }

#include "engine/layout/VuePixels.h"

#include "engine/layout/GeometrieMesures.h"

int32_t PixelToTime(PartitionHandle score, int32_t x) { return GetTempsOfX(score, x); }

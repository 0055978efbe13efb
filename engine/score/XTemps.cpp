/*
 * Score times become x positions through TimeToPixel; view x values pass through unchanged.
 */
#include "engine/score/XTemps.h"

#include "engine/layout/VuePixels.h"

int32_t GetXOfTemps(PartitionHandle score, int32_t t) { return TimeToPixel(score, t); }

int32_t ConvertitXVueFenetre(DocumentPartition*, int32_t x) { return x; }

/*
 * Defines the layout entry point with an empty body: calls change nothing.
 */
#include "engine/score/MiseEnPageMesures.h"

void CalculeMiseEnPageMesures(PartitionHandle, const void*, Handle, int32_t, int32_t, int16_t,
                              int32_t) {}

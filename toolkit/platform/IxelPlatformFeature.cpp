/*
 * Answers 0 to each feature query, whatever number is passed.
 */
#include "toolkit/platform/IxelPlatformFeature.h"

int QueryPlatformFeature(int) { return 0; }

/*
 * Answers 0 to a feature query, whatever selector is passed.
 */
#include "toolkit/x11/IxelPlatformFeature.h"

int QueryPlatformFeature(int) { return 0; }

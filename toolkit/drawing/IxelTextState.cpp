#include "toolkit/drawing/IxelTextState.h"

#include "toolkit/resources/IxelResources.h"

int16_t CachedTextFont = -1;

void ResetTextStateCaches() {
  ReleaseResourcesOfType(FourCC("FONT"));
  CachedTextFont = -1;
}

#include "toolkit/text/IxelFontNames.h"

int16_t FontNameToID(const char*) { return 0; }

const char* FontIDToName(int16_t) { return nullptr; }

#include "toolkit/themes/IxelLanguage.h"

namespace {
uint16_t gLanguage = kLanguageUnset;
}

uint16_t IxelGetLanguage() { return gLanguage; }

bool IsLanguageJapanese() { return gLanguage == kLanguageJapanese; }

void IxelSetLanguage(uint16_t number) { gLanguage = number; }

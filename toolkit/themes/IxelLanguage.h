// The toolkit's interface language number.
#pragma once

#include <cstdint>

// fr 0, en 1, it 2, de 3, es 4, ja 5, pt 6, nl 7, ar 8; 0xFFFF until first set.
enum : uint16_t { kLanguageJapanese = 5, kLanguageUnset = 0xFFFF };

uint16_t IxelGetLanguage();
bool IsLanguageJapanese();
void IxelSetLanguage(uint16_t number);

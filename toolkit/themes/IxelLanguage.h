// The toolkit's interface language number and its language resource file.
#pragma once

#include <cstdint>

// fr 0, en 1, it 2, de 3, es 4, ja 5, pt 6, nl 7, ar 8; 0xFFFF until first set.
enum : uint16_t { kLanguageFrench = 0, kLanguageEnglish = 1, kLanguageJapanese = 5,
                  kLanguageUnset = 0xFFFF };

uint16_t IxelGetLanguage();
bool IsLanguageJapanese();
// Opens "WLang.rsr" for French and "WLangUS.rsr" for every other language, closing the
// one open before; nothing when the number is the current one.
void IxelSetLanguage(uint16_t number);
// The number for the first two letters of LANG (English when LANG is shorter).
uint16_t IxelGetSystemLanguage();
// Reference number of the open language file, -1 when none is open.
int16_t IxelGetLanguageResFile();

// Opens "WInit.rsr" (the start ends with status 1 when it is missing), then "WAdd.rsr",
// whose reference number is returned (negative when missing).
int16_t OpenToolkitResourceFiles();
// The start: the toolkit's resource files, then the system language; a missing
// language file ends the start with status 1. Returns the reference of "WAdd.rsr".
int16_t StartToolkitResources();

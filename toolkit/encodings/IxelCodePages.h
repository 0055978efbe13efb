// The program's numbered code pages (0 to 53) and the old character-set numbers.
#pragma once

#include <cstdint>

constexpr int16_t kNbCodePages = 54;

// "auto" for -1, the table name for 0 to 53, null otherwise.
const char* CodePageName(int16_t codePage);
// -1 for "auto", the number of an equal table name, -2 otherwise.
int16_t CodePageFromName(const char* name);
// The old character-set number of a code page, and back.
int16_t CodePageToCharSet(int16_t codePage);
int16_t CharSetToCodePage(int16_t charSet);

// Theme setup files: the grammar of a theme's setup text and the items it writes
// into a theme collection.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

// Longest word or text the readers keep (the buffer holds one more byte).
enum : int32_t { kThemeWordMax = 254, kThemeWordBuffer = 256 };

// Reads "./<name>/Setup.txt" of the current folder (the Themes folder) into the
// collection; 1 when the whole file was read, 0 when it could not be opened or a line
// failed it. Items written before a failure stay.
int16_t ReadThemeConfigFile(const char* themeName, Collection collection);

int32_t ParseThemeTransition(const char* word);
int16_t ParseThemeLanguageCode(const char* word);

// Text readers of the setup grammar; buffers of kThemeWordBuffer bytes.
void ReadThemeWord(FILE* file, char* buffer);
void ReadThemeLineRest(FILE* file, char* buffer);
void SkipThemeLine(FILE* file);

// The whole file in a handle (tag 'Asl1'); null when it cannot be opened or read.
Handle ReadWholeFile(const char* path);

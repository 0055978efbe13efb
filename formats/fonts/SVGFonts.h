// SVG 1.1 font documents made from TrueType font files, cached for the run in a private
// folder (mode 0700) of the temporary folder.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Appends the SVG font document of the font file to the handle: 0 (from this run's cache or
// made now), 2 (the header check failed, or the file does not open as a font), 4 (closing
// failed) or -1 (a reader error; the handle holds what was written).
int32_t TrueTypeToSVGFont(const char* fontPath, Handle out);
// The check of the font file's offset table before converting (on at start).
void SetSVGFontHeaderCheck(int16_t on);
// Deletes the files the cache made (and its folder once empty); run at exit.
void DeleteSVGFontCache();

// The run's private folder (made at the first call), or null when it cannot be made.
const char* GetSVGFontFolder();
// A new file of that folder, created exclusively under the name (or the name with a number
// before its extension when taken) and deleted with the cache; its path in path (size bytes).
FILE* CreateSVGFontFolderFile(const char* name, char* path, int32_t size);

// Font numbers and names of the font table.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// One family of the font table.
struct FontEntry {
  int16_t number;
  char name[256];  // family name
  uint8_t kind;
};

// Appends a copy of the entry; false when memory is short.
bool AddFontEntry(const FontEntry* entry);
void DisposeFontTable();
int16_t CountFonts();
// Entry at index 0..CountFonts() - 1, else null. Moves when an entry is added.
const FontEntry* GetFontEntryByIndex(int16_t index);

// Font number of a name (case-insensitive), 0 when unknown.
int16_t FontNameToID(const char* name);
// Name of a font number, or null when unknown.
const char* FontIDToName(int16_t number);
// Number of a font by name: 0 when it matched, 1 when a substitute was chosen (its
// name, at most 255 bytes, in substituteName), 2 when the table is empty (number 0).
int16_t GetIDFontSelonNom(const char* name, int16_t* number, char* substituteName);

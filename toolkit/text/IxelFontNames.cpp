#include "toolkit/text/IxelFontNames.h"

#include <cstring>
#include <strings.h>

#include "toolkit/memory/IxelMemory.h"

namespace {
Handle gTable = nullptr;
int16_t gCount = 0;

FontEntry* Entries() { return gTable ? reinterpret_cast<FontEntry*>(*gTable) : nullptr; }
}  // namespace

bool AddFontEntry(const FontEntry* entry) {
  if (!entry || gCount == INT16_MAX) return false;
  int32_t size = (gCount + 1) * static_cast<int32_t>(sizeof(FontEntry));
  if (!gTable) {
    gTable = IxelNewHandle(size, FourCC("Afn1"));
    if (!gTable) return false;
  } else {
    IxelSetHandleSize(gTable, size);
    if (MemError() != noErr) return false;
  }
  FontEntry* e = Entries() + gCount;
  *e = *entry;
  e->name[sizeof e->name - 1] = 0;
  ++gCount;
  return true;
}

void DisposeFontTable() {
  gTable = IxelDisposeHandle(gTable);
  gCount = 0;
}

int16_t CountFonts() { return gCount; }

const FontEntry* GetFontEntryByIndex(int16_t index) {
  return index >= 0 && index < gCount ? Entries() + index : nullptr;
}

int16_t FontNameToID(const char* name) {
  if (!name) return 0;
  for (int16_t i = 0; i < gCount; ++i)
    if (strcasecmp(Entries()[i].name, name) == 0) return Entries()[i].number;
  return 0;
}

const char* FontIDToName(int16_t number) {
  for (int16_t i = 0; i < gCount; ++i)
    if (Entries()[i].number == number) return Entries()[i].name;
  return nullptr;
}

int16_t GetIDFontSelonNom(const char* name, int16_t* number, char* substituteName) {
  if (substituteName) substituteName[0] = 0;
  if (number) *number = 0;
  if (name) {
    for (int16_t i = 0; i < gCount; ++i) {
      if (strcasecmp(Entries()[i].name, name) != 0) continue;
      if (number) *number = Entries()[i].number;
      return 0;
    }
  }
  if (gCount == 0) return 2;
  // The first family of the table stands in for a font that is not there.
  if (number) *number = Entries()[0].number;
  if (substituteName) {
    size_t n = strnlen(Entries()[0].name, 255);
    memcpy(substituteName, Entries()[0].name, n);
    substituteName[n] = 0;
  }
  return 1;
}

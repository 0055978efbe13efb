#include "toolkit/text/IxelFontNames.h"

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

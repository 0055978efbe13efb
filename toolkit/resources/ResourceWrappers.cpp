// Font calls, image file test and the thin wrappers the music engine uses.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/resources/ResourceInternal.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

struct FileNameState {
  Boolean fileNameConversion = 1;
  Boolean wideFileNames = 1;
};
FileNameState gFileNameState;
void ResetFileNameState() { gFileNameState = FileNameState{}; }
[[maybe_unused]] const bool kFileNameStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetFileNameState);

}  // namespace

void GetFNum(const char* name, int16_t* numberOut) {
  if (!numberOut) return;
  *numberOut = 0;
  // An unknown name gives 0, not the default font.
  if (name && FontNameToIndex(name) >= 0 && FindFontEntryByName(name) &&
      strcasecmp(FindFontEntryByName(name)->name, name) == 0)
    *numberOut = FindFontEntryByName(name)->number;
}

Boolean GetFontFile(int16_t number, char* pathOut, int32_t size) {
  if (pathOut == nullptr || size <= 0) return false;
  pathOut[0] = 0;
  return FindFaceFilePath(number, 0, pathOut, size);
}

void GetFontName(int16_t number, char* nameOut) {
  if (!nameOut) return;
  if (number == 1) number = 3;
  const char* name = FontNumberExists(number) ? FontIDToName(number) : nullptr;
  nameOut[0] = 0;
  if (!name) return;
  size_t n = strnlen(name, 255);
  memcpy(nameOut, name, n);
  nameOut[n] = 0;
}

void GetFontFamilyName(int16_t number, char* nameOut) {
  GetFontName(number, nameOut);
  if (nameOut && nameOut[0] == '~') memmove(nameOut, nameOut + 1, strlen(nameOut));
}

Boolean RealFont(int16_t number, int16_t size) {
  if (static_cast<uint16_t>(number) & 0x8000) return 1;
  int16_t id = static_cast<int16_t>(number * 128 + size);
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next) {
    ResourceTypeEntry* te = ResFindType(m, FourCC("FONT"));
    if (!te) continue;
    Handle eh = te->first;
    for (int16_t i = 0; i < te->count && eh; ++i, eh = ResEntry(eh)->next)
      if (ResEntry(eh)->id == id) return 1;
  }
  return 0;
}

Boolean IsPNGFile(const char* path) {
  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) return 0;
  unsigned char b[4] = {};
  bool png = fread(b, 1, 4, f) == 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
  fclose(f);
  return png ? 1 : 0;
}

Handle GetRessource(ResType type, int16_t id) { return GetResource(type, id); }
Handle Get1Ressource(ResType type, int16_t id) { return Get1Resource(type, id); }
Handle Get1IndRessource(ResType type, int16_t index) { return Get1IndResource(type, index); }
void DetacheRessource(Handle resource) { DetachResource(resource); }
void LibereRessource(Handle resource) { ReleaseResource(resource); }

Handle NouveauHandleTemp(int32_t size) { return IxelNewHandleClear(size, FourCC("mtmp")); }

void LibereHandle(Handle h) { IxelDisposeHandle(h); }

int16_t ChangeTailleHandle(Handle h, int32_t size) {
  SetSignaleManqueMemoire(0);
  IxelSetHandleSize(h, size);
  SetSignaleManqueMemoire(1);
  OSErr err = MemError();
  if (err == noErr) return 1;
  ReportMemoryError(err);
  return 0;
}

void SetFileNameConversion(Boolean on) { gFileNameState.fileNameConversion = on ? 1 : 0; }

Boolean GetFileNameConversion() { return gFileNameState.fileNameConversion; }

Boolean SetWideFileNames(Boolean on) {
  Boolean old = gFileNameState.wideFileNames;
  gFileNameState.wideFileNames = on ? 1 : 0;
  return old;
}

#include <cstdio>
#include <cstring>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/IxelStrings.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

constexpr int32_t kLineBuffer = 1575;

// Stays across resets: error lists loaded once, shared by their users.
Handle gLists[kErrorListCount];
int32_t gUseCounts[kErrorListCount];

bool ValidList(int16_t n) { return n >= 0 && n < kErrorListCount; }

// The preferences folder with a trailing '/', false when it cannot be found.
bool PreferencesFolder(char* out) {
  out[0] = 0;
  int16_t volume = 0;
  int32_t id = 0;
  if (FindFolder(kUserDomain, FourCC("pref"), 1, &volume, &id) != noErr &&
      FindFolder(kOnSystemDisk, FourCC("pref"), 1, &volume, &id) != noErr) {
    return false;
  }
  if (!LookupFolderPath(id, out) || !out[0]) {
    out[0] = 0;
    return false;
  }
  size_t len = std::strlen(out);
  if (out[len - 1] != '/') {
    if (len + 1 >= static_cast<size_t>(kIxelPathBufferSize)) {
      out[0] = 0;
      return false;
    }
    out[len] = '/';
    out[len + 1] = 0;
  }
  return true;
}

int32_t EntryCount(Handle list) {
  return list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(ErrorListEntry)) : 0;
}

ErrorListEntry* Entries(Handle list) { return reinterpret_cast<ErrorListEntry*>(*list); }

bool PathFits(const char* path) {
  return path && std::strlen(path) < static_cast<size_t>(kErrorListPathField);
}

void AppendEntry(Handle list, const char* path, int64_t value) {
  ErrorListEntry entry;
  std::memset(&entry, 0, sizeof entry);
  std::memcpy(entry.path, path, std::strlen(path));
  entry.value = value;
  IxelPtrAndHand(&entry, list, static_cast<int32_t>(sizeof entry));
}

int32_t FindEntry(Handle list, const char* path, int64_t value) {
  int32_t count = EntryCount(list);
  for (int32_t i = 0; i < count; ++i) {
    const ErrorListEntry& e = Entries(list)[i];
    if (e.value == value && std::strcmp(e.path, path) == 0) return i;
  }
  return -1;
}

void RemoveEntry(Handle list, int32_t index) {
  int32_t count = EntryCount(list);
  ErrorListEntry* e = Entries(list);
  std::memmove(e + index, e + index + 1, static_cast<size_t>(count - index - 1) * sizeof(ErrorListEntry));
  IxelSetHandleSize(list, (count - 1) * static_cast<int32_t>(sizeof(ErrorListEntry)));
}

// Reads the next line after characters of code 32 or less; false at the end of the
// file. A line runs to the first character below 32; characters beyond the buffer
// are dropped.
bool ReadLine(FILE* f, char* line) {
  int c;
  do {
    c = std::fgetc(f);
  } while (c != EOF && static_cast<unsigned char>(c) <= 32);
  if (c == EOF) return false;
  int32_t n = 0;
  while (c != EOF && static_cast<unsigned char>(c) >= 32) {
    if (n < kLineBuffer - 1) line[n++] = static_cast<char>(c);
    c = std::fgetc(f);
  }
  line[n] = 0;
  return true;
}

// One entry: "path" value. False when the line does not begin with a quote, has no
// closing quote or a path too long for the field.
bool ParseEntry(const char* line, char* path, int64_t* value) {
  if (line[0] != '"') return false;
  const char* end = std::strchr(line + 1, '"');
  if (!end) return false;
  size_t len = static_cast<size_t>(end - (line + 1));
  if (len >= static_cast<size_t>(kErrorListPathField)) return false;
  std::memcpy(path, line + 1, len);
  path[len] = 0;
  long long v = 0;
  if (std::sscanf(end + 1, " %lld", &v) != 1) v = 0;
  *value = v;
  return true;
}

void LoadList(int16_t n) {
  char file[kIxelPathBufferSize];
  if (!GetErrorListPath(n, file)) return;
  FILE* f = std::fopen(file, "r");
  if (!f) return;
  Handle list = IxelNewHandle(0, FourCC("erlt"));
  if (!list) {
    std::fclose(f);
    return;
  }
  char line[kLineBuffer];
  short version = 0;
  if (ReadLine(f, line) && std::sscanf(line, "%hd", &version) == 1 && version > 0) {
    char path[kErrorListPathField];
    int64_t value;
    while (ReadLine(f, line)) {
      if (ParseEntry(line, path, &value)) AppendEntry(list, path, value);
    }
  }
  std::fclose(f);
  if (gLists[n]) IxelDisposeHandle(gLists[n]);
  gLists[n] = list;
}

}  // namespace

Boolean GetErrorListPath(int16_t n, char* buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  char folder[kIxelPathBufferSize];
  if (!ValidList(n) || !PreferencesFolder(folder)) return 0;
  int written = std::snprintf(buffer, kIxelPathBufferSize, "%sIxelErrorList-%d.txt", folder, n);
  if (written < 0 || written >= kIxelPathBufferSize) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

Boolean GetCrashSafePath(int16_t n, char* buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  char folder[kIxelPathBufferSize];
  if (!ValidList(n) || !PreferencesFolder(folder)) return 0;
  int written = std::snprintf(buffer, kIxelPathBufferSize, "%sIxelCrashSafe-%d-%s.txt", folder, n,
                              GetApplicationFileName());
  if (written < 0 || written >= kIxelPathBufferSize) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

void OpenErrorList(int16_t n) {
  if (!ValidList(n)) return;
  if (gUseCounts[n]++ == 0) LoadList(n);
}

void CloseErrorList(int16_t n) {
  if (!ValidList(n)) return;
  if (--gUseCounts[n] <= 0) {
    gLists[n] = IxelDisposeHandle(gLists[n]);
    gUseCounts[n] = 0;
  }
}

void AddToErrorList(int16_t n, const char* path, int64_t value) {
  if (!ValidList(n) || !PathFits(path)) return;
  if (!gLists[n]) gLists[n] = IxelNewHandle(0, FourCC("Fela"));
  if (!gLists[n] || FindEntry(gLists[n], path, value) >= 0) return;
  AppendEntry(gLists[n], path, value);
}

int16_t IsInErrorList(int16_t n, const char* path, int64_t value) {
  if (!ValidList(n) || !path || !gLists[n]) return 0;
  return FindEntry(gLists[n], path, value) >= 0 ? 1 : 0;
}

int64_t GetErrorListValue(int16_t n, const char* path) {
  if (!ValidList(n) || !path) return 0;
  int32_t count = EntryCount(gLists[n]);
  for (int32_t i = 0; i < count; ++i) {
    if (std::strcmp(Entries(gLists[n])[i].path, path) == 0) return Entries(gLists[n])[i].value;
  }
  return 0;
}

int16_t DeleteErrorListEntry(int16_t n, const char* path, int64_t value) {
  if (!ValidList(n) || !path || !gLists[n]) return 0;
  int32_t index = FindEntry(gLists[n], path, value);
  if (index < 0) return 0;
  RemoveEntry(gLists[n], index);
  return 1;
}

void SaveErrorList(int16_t n) {
  char file[kIxelPathBufferSize];
  if (!GetErrorListPath(n, file)) return;
  FILE* f = std::fopen(file, "w");
  if (!f) return;
  std::fprintf(f, "%d\n", 1);
  int32_t count = EntryCount(gLists[n]);
  for (int32_t i = 0; i < count; ++i) {
    const ErrorListEntry& e = Entries(gLists[n])[i];
    std::fprintf(f, "\"%s\" %lld\n", e.path, static_cast<long long>(e.value));
  }
  std::fclose(f);
}

void WriteCrashSafeFile(int16_t n, const char* path, int64_t value) {
  char file[kIxelPathBufferSize];
  if (!path || !GetCrashSafePath(n, file)) return;
  FILE* f = std::fopen(file, "w");
  if (!f) return;
  std::fprintf(f, "\"%s\" %lld", path, static_cast<long long>(value));
  std::fclose(f);
}

void DeleteCrashSafe(int16_t n) {
  char file[kIxelPathBufferSize];
  if (GetCrashSafePath(n, file)) std::remove(file);
}

void DeleteCrashSafeFile() { DeleteCrashSafe(kCrashList); }

void LoadCrashSafe() {
  OpenErrorList(kCrashList);
  char file[kIxelPathBufferSize];
  if (!GetCrashSafePath(kCrashList, file)) return;
  FILE* f = std::fopen(file, "r");
  if (!f) return;
  char line[kLineBuffer];
  char path[kErrorListPathField];
  int64_t value;
  if (ReadLine(f, line) && ParseEntry(line, path, &value)) {
    AddToErrorList(kCrashList, path, value);
    SaveErrorList(kCrashList);
  }
  std::fclose(f);
  std::remove(file);
}

void CloseCrashSafeList() { CloseErrorList(kCrashList); }

int16_t IsInCrashSafeList(const char* path) {
  if (!path) return 0;
  return IsInErrorList(kCrashList, path, GetFileModTime(path));
}

void RemoveFromCrashSafeList(const char* path) {
  if (!path) return;
  int64_t now = GetFileModTime(path);
  Handle list = gLists[kCrashList];
  int32_t count = EntryCount(list);
  for (int32_t i = 0; i < count; ++i) {
    const ErrorListEntry& e = Entries(list)[i];
    if (e.value != 0 && std::strcmp(e.path, path) == 0) {
      RemoveEntry(list, i);
      SaveErrorList(kCrashList);
      break;
    }
  }
  WriteCrashSafeFile(kCrashList, path, now);
}

void ClearCrashList() {
  char file[kIxelPathBufferSize];
  if (GetErrorListPath(kCrashList, file)) std::remove(file);
  if (gLists[kCrashList]) IxelSetHandleSize(gLists[kCrashList], 0);
}

void LoadCrashSafeList() { LoadCrashSafe(); }

void ClearCrashSafeList() { ClearCrashList(); }

Handle GetErrorListHandle(int16_t n) { return ValidList(n) ? gLists[n] : nullptr; }
int32_t GetErrorListUseCount(int16_t n) { return ValidList(n) ? gUseCounts[n] : 0; }

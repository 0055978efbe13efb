/*
 * Keeps numbered lists of path and 64-bit value pairs in memory and stores them as text files in
 * the preferences folder. A list is a handle of packed ErrorListEntry records, loaded by the first
 * OpenErrorList and disposed by the last CloseErrorList. AddToErrorList and DeleteErrorListEntry
 * change memory only, so SaveErrorList must follow for a change to reach the disk. A separate
 * crash-safe file holds one path and time; LoadCrashSafe moves an entry found there into the
 * kCrashList list and deletes the file.
 */
#include <cstdio>
#include <cstring>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/IxelStrings.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

// Stays across resets: error lists loaded once, shared by their users.
Handle gLists[kErrorListCount];
// Opens not yet matched by a close. Adding to a list creates its handle without raising this
// count, so a list can exist while its count is 0.
int32_t gUseCounts[kErrorListCount];

bool ValidList(int16_t n) { return n >= 0 && n < kErrorListCount; }

// The preferences folder with a trailing '/', false when it cannot be found.
bool PreferencesFolder(char* out) {
  // out must have room for kIxelPathBufferSize characters. The user's folder is tried before the
  // one on the system disk, and out is left empty on failure.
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
    // The slash and the terminator both have to fit, so the longest accepted folder is
    // kIxelPathBufferSize - 2 characters.
    if (len + 1 >= static_cast<size_t>(kIxelPathBufferSize)) {
      out[0] = 0;
      return false;
    }
    out[len] = '/';
    out[len + 1] = 0;
  }
  return true;
}

// The number of entries is not stored anywhere; it follows from the size of the handle. A null
// list counts as empty.
int32_t EntryCount(Handle list) {
  return list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(ErrorListEntry)) : 0;
}

// The pointer goes straight into the handle's block, which may move when it is resized, so fetch
// it again after an append or removal.
ErrorListEntry* Entries(Handle list) { return reinterpret_cast<ErrorListEntry*>(*list); }

bool PathFits(const char* path) {
  return path && std::strlen(path) < static_cast<size_t>(kErrorListPathField);
}

// A path that leaves no room for its terminator is dropped without notice. The record is cleared
// first so that the bytes after the path are zero.
void AppendEntry(Handle list, const char* path, int64_t value) {
  ErrorListEntry entry;
  std::memset(&entry, 0, sizeof entry);
  const size_t n = std::strlen(path);
  if (n >= sizeof entry.path) return;
  std::memcpy(entry.path, path, n);
  entry.value = value;
  IxelPtrAndHand(&entry, list, static_cast<int32_t>(sizeof entry));
}

// Path and value must both match, so one path can be listed several times with different values.
int32_t FindEntry(Handle list, const char* path, int64_t value) {
  int32_t count = EntryCount(list);
  for (int32_t i = 0; i < count; ++i) {
    const ErrorListEntry& e = Entries(list)[i];
    if (e.value == value && std::strcmp(e.path, path) == 0) return i;
  }
  return -1;
}

// index must be valid. The later entries are moved down before the handle shrinks, or the last one
// would be cut off: with 5 entries and index 1, three move.
void RemoveEntry(Handle list, int32_t index) {
  int32_t count = EntryCount(list);
  ErrorListEntry* e = Entries(list);
  std::memmove(e + index, e + index + 1, static_cast<size_t>(count - index - 1) * sizeof(ErrorListEntry));
  IxelSetHandleSize(list, (count - 1) * static_cast<int32_t>(sizeof(ErrorListEntry)));
}

// The line buffer: 1575 characters and a terminator.
constexpr int32_t kCrashSafeLineBuffer = 1576;

// kTooLong is separate from kEnd so that LoadList can skip one oversized line and carry on with
// the next.
enum class LineRead { kEnd, kLine, kTooLong };

// Reads the next line after characters of code 32 or less. A line runs to the first
// character below 32; one longer than the buffer is read to its end and reported.
LineRead ReadLine(FILE* f, char* line) {
  int c;
  do {
    c = std::fgetc(f);
  } while (c != EOF && static_cast<unsigned char>(c) <= 32);
  if (c == EOF) return LineRead::kEnd;
  int32_t n = 0;
  bool tooLong = false;
  while (c != EOF && static_cast<unsigned char>(c) >= 32) {
    // Characters past the limit are read but not stored; otherwise the rest of a long line would
    // come back as the next line.
    if (n < kCrashSafeLineBuffer - 1) line[n++] = static_cast<char>(c);
    else tooLong = true;
    c = std::fgetc(f);
  }
  line[n] = 0;
  return tooLong ? LineRead::kTooLong : LineRead::kLine;
}

// One entry: "path" time. False when the line does not begin with a quote, has no
// closing quote or a path too long for the field; a missing time leaves it unchanged.
bool ParseEntry(const char* line, CrashSafeEntry* entry) {
  // The line "/a/b" 12, with its quotes, gives the path /a/b and the value 12.
  entry->path[0] = 0;
  if (line[0] != '"') return false;
  const char* end = std::strchr(line + 1, '"');
  if (!end) return false;
  size_t len = static_cast<size_t>(end - (line + 1));
  if (len >= static_cast<size_t>(kErrorListPathField)) return false;
  std::memcpy(entry->path, line + 1, len);
  entry->path[len] = 0;
  long long v = 0;
  if (std::sscanf(end + 1, " %lld", &v) == 1) entry->value = v;
  return true;
}

// The first line must hold a version above 0, and entries follow one per line; lines that do not
// parse are skipped. A file that cannot be opened leaves gLists[n] as it was, while one without a
// proper version yields an empty list.
void LoadList(int16_t n) {
  char file[kIxelPathBufferSize];
  if (!GetErrorListPath(n, file)) return;
  FILE* f = std::fopen(file, "r");
  if (!f) return;
  Handle list = IxelNewHandle(0, FourCC("Fela"));
  if (!list) {
    std::fclose(f);
    return;
  }
  char line[kCrashSafeLineBuffer];
  short version = 0;
  if (ReadLine(f, line) == LineRead::kLine && std::sscanf(line, "%hd", &version) == 1 && version > 0) {
    for (LineRead read; (read = ReadLine(f, line)) != LineRead::kEnd;) {
      // Cleared for each line, so an entry without a time gets 0 and not the time of the line
      // before.
      CrashSafeEntry entry{};
      if (read == LineRead::kLine && ParseEntry(line, &entry)) AppendEntry(list, entry.path, entry.value);
    }
  }
  std::fclose(f);
  // A list created by an add before the first open is replaced here, not merged.
  if (gLists[n]) IxelDisposeHandle(gLists[n]);
  gLists[n] = list;
}

}  // namespace

// buffer must hold kIxelPathBufferSize characters and is empty whenever the result is 0.
Boolean GetErrorListPath(int16_t n, char* buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  char folder[kIxelPathBufferSize];
  if (!ValidList(n) || !PreferencesFolder(folder)) return 0;
  int written = std::snprintf(buffer, kIxelPathBufferSize, "%sIxelErrorList-%d.txt", folder, n);
  // snprintf returns the length it needed, so a value at or above the size means a shortened path,
  // which could name a different file.
  if (written < 0 || written >= kIxelPathBufferSize) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

// The application's file name is part of this name, so programs with different names keep separate
// crash-safe files, while the list file name varies only with n.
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
  // An extra close resets the count to 0. If it stayed negative, the next open would not see 0 and
  // would skip loading.
  if (--gUseCounts[n] <= 0) {
    gLists[n] = IxelDisposeHandle(gLists[n]);
    gUseCounts[n] = 0;
  }
}

// Adds without looking for a duplicate; AddToErrorList does that check first. The file is not
// touched.
void AppendCrashSafeEntry(int16_t n, const char* path, int64_t time) {
  if (!ValidList(n) || !PathFits(path)) return;
  if (!gLists[n]) gLists[n] = IxelNewHandle(0, FourCC("Fela"));
  if (gLists[n]) AppendEntry(gLists[n], path, time);
}

// The path is emptied on failure, but entry->value keeps its old content when the line has no
// time, so callers should clear the entry first.
int16_t ReadCrashSafeEntry(FILE* file, CrashSafeEntry* entry) {
  if (!file || !entry) return 0;
  entry->path[0] = 0;
  char line[kCrashSafeLineBuffer];
  return ReadLine(file, line) == LineRead::kLine && ParseEntry(line, entry) ? 1 : 0;
}

void AddToErrorList(int16_t n, const char* path, int64_t value) {
  if (!ValidList(n) || !PathFits(path)) return;
  if (!gLists[n]) gLists[n] = IxelNewHandle(0, FourCC("Fela"));
  if (!gLists[n] || FindEntry(gLists[n], path, value) >= 0) return;
  AppendCrashSafeEntry(n, path, value);
}

int16_t IsInErrorList(int16_t n, const char* path, int64_t value) {
  if (!ValidList(n) || !path || !gLists[n]) return 0;
  return FindEntry(gLists[n], path, value) >= 0 ? 1 : 0;
}

// Returns the value of the first entry with this path. The result 0 can mean either no entry or a
// stored 0.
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

// Rewrites the whole file in the form LoadList reads. A null list leaves a file with just the
// version line.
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

// The file holds one entry and no version line, because ReadCrashSafeEntry takes the first line as
// the entry.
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
  // The stored list must be loaded before the new entry is added, since SaveErrorList rewrites the
  // file from memory. This open needs a matching CloseCrashSafeList.
  OpenErrorList(kCrashList);
  char file[kIxelPathBufferSize];
  if (!GetCrashSafePath(kCrashList, file)) return;
  FILE* f = std::fopen(file, "r");
  if (!f) return;
  CrashSafeEntry entry{};
  if (ReadCrashSafeEntry(f, &entry)) {
    AddToErrorList(kCrashList, entry.path, entry.value);
    SaveErrorList(kCrashList);
  }
  std::fclose(f);
  // Removed even when no entry could be read, so the same file is not processed again at the next
  // load.
  std::remove(file);
}

void CloseCrashSafeList() { CloseErrorList(kCrashList); }

int16_t IsInCrashSafeList(const char* path) {
  if (!path) return 0;
  // The file's present modification time is part of the match: an entry saved with time 100 no
  // longer counts once the file's time is 200.
  return IsInErrorList(kCrashList, path, GetFileModTime(path));
}

// Drops the first entry for path with a nonzero value, whatever its time, and saves the list. The
// crash-safe file is then written with path even if no entry was found, so the next LoadCrashSafe
// lists it again unless DeleteCrashSafeFile runs before.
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
      // The removal makes e and count out of date, so the loop must not go on.
      break;
    }
  }
  WriteCrashSafeFile(kCrashList, path, now);
}

void ClearCrashList() {
  char file[kIxelPathBufferSize];
  if (GetErrorListPath(kCrashList, file)) std::remove(file);
  // The handle is emptied but kept, so the list stays open and its use count is unchanged.
  if (gLists[kCrashList]) IxelSetHandleSize(gLists[kCrashList], 0);
}

void LoadCrashSafeList() { LoadCrashSafe(); }

void ClearCrashSafeList() { ClearCrashList(); }

// This is the live handle, not a copy. It still belongs to gLists and becomes invalid at the last
// close, so callers must not dispose of it.
Handle GetErrorListHandle(int16_t n) { return ValidList(n) ? gLists[n] : nullptr; }
int32_t GetErrorListUseCount(int16_t n) { return ValidList(n) ? gUseCounts[n] : 0; }

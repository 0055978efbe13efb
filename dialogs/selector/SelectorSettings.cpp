/*
 * Keeps the lists of recent and favourite paths and stores them, together with the window and view
 * options, in one binary settings file. WriteSettingsTo and ReadSelectorSettingsFrom go through
 * the same fields in the same order, with nothing in the file to mark where a field starts, so a
 * change to one needs the same change in the other. The expanded folders lie between the two lists
 * and are handled by functions called from both. Each list is a handle of records that own their
 * text, so records have to be removed through the PathList functions. Saving builds a second file
 * and renames it over the old one.
 */
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The reader refuses every other number. A changed layout needs a new one, or existing files would
// be read with their fields shifted.
constexpr uint16_t kSettingsVersion = 260;
constexpr int32_t kMaxRecents = 20;
constexpr int32_t kMaxFavorites = 32;
// Bounds both sides: the reader's buffer holds this many bytes plus a terminator, and the writer
// stores no text above it.
constexpr int32_t kMaxPathListText = 1023;

// While this is null, GetSelectorSettingsPath uses a file in the user's preferences folder.
char* gSettingsPath = nullptr;  // 'path'
Handle gRecents = nullptr;
Handle gFavorites = nullptr;

// Does no range check, and the pointer holds only until the list is resized.
PathListEntry* PathListAt(Handle list, int32_t index) { return HandleData<PathListEntry>(list) + index; }

void FreePathEntry(PathListEntry* e) {
  // The results overwrite the old pointers because the record may stay in its list: after
  // PathListClearAll, a later delete passes the same record through here again.
  e->text = IxelDisposePtr(e->text);
  e->data = IxelDisposeHandle(e->data);
}

// The relativised form of a path: the volume's mount path taken off, the volume named instead.
void Relativise(const char* path, char* out, size_t size) {
  const SelectorState* state = gSelector.current;
  const char* rest = path;
  if (state) {
    size_t mount = strlen(state->volumeMountPath);
    // The mount path is taken off by length without comparing, so path has to lie on the current
    // volume. With mount path "/Volumes/Disk/" and name "Disk", "/Volumes/Disk/a/" becomes
    // "/Disk/a/". A path shorter than the mount path leaves an empty rest.
    rest = strlen(path) >= mount ? path + mount : path + strlen(path);
    if (state->volumeName[0]) {
      snprintf(out, size, "%c%s%c%s", '/', state->volumeName, '/', rest);
      return;
    }
  }
  // Reached without a current selector, when the path stays whole, or without a volume name, when
  // only the mount path is missing.
  snprintf(out, size, "%s", rest);
}

void AddWithoutCheck(Handle list, const char* text, int32_t index, int32_t max) {
  int32_t at = PathListFind(list, text);
  if (at >= 0) {
    PathListDelete(list, at);
    // Deleting an earlier entry moves the later ones down by one. Adding A at 2 to A, B, C first
    // leaves B, C, then inserts at 1 and gives B, A, C.
    if (at < index) --index;
  }
  // Comes after the duplicate is removed, so adding a known path again to a list within its limit
  // pushes no other out. A max of 0 or less means no limit.
  if (max > 0 && PathListCount(list) >= max) PathListDelete(list, PathListCount(list) - 1);
  PathListInsert(list, text, index);
}

bool WriteU8(FILE* f, uint8_t v) { return fputc(v, f) != EOF; }
// Negative values go out as their 16-bit pattern: -5 is stored as 65531, and ReadI16 turns it back
// into -5.
bool WriteI16(FILE* f, int32_t v) { return WriteSelectorU16(f, static_cast<uint16_t>(static_cast<int16_t>(v))); }
bool WriteBool(FILE* f, uint8_t v) { return WriteU8(f, v ? 1 : 0); }

// Each reader leaves the field as it was when the file ends before it.
void ReadU8Field(FILE* f, uint8_t* field) {
  int c = fgetc(f);
  if (c != EOF) *field = static_cast<uint8_t>(c);
}
void ReadBoolField(FILE* f, uint8_t* field) {
  int c = fgetc(f);
  // Any byte other than 0 reads as 1, so the field holds only 0 or 1 afterwards.
  if (c != EOF) *field = c ? 1 : 0;
}
bool ReadI16(FILE* f, int16_t* value) {
  uint16_t v = 0;
  if (!ReadSelectorU16(f, &v)) return false;
  *value = static_cast<int16_t>(v);
  return true;
}
// Both limits have to fit in 16 bits, since the result is narrowed.
int16_t Clamp16(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(v < lo ? lo : (v > hi ? hi : v)); }

}  // namespace

bool WriteSelectorU16(FILE* file, uint16_t value) {
  // The low byte goes first on every machine, so the file does not depend on the processor's byte
  // order: 260 is written as 4, 1.
  uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  return fwrite(bytes, 1, 2, file) == 2;
}

bool ReadSelectorU16(FILE* file, uint16_t* value) {
  uint8_t bytes[2];
  // A short read leaves value untouched, which lets callers keep their defaults.
  if (fread(bytes, 1, 2, file) != 2) return false;
  *value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

void ResetSelectorSettings() {
  gSettingsPath = IxelDisposePtr(gSettingsPath);
  DisposeRecents();
  DisposeFavorites();
}

// ---- Path lists ---------------------------------------------------------------------------

void NewPathList(Handle* list) {
  if (list) *list = IxelNewHandle(0, FourCC("trfr"));
}

void DisposePathList(Handle* list) {
  if (!list || !*list) return;
  // The texts are separate blocks, and disposing of the handle alone would leave them allocated.
  PathListDeleteAll(*list);
  *list = IxelDisposeHandle(*list);
}

int32_t PathListCount(Handle list) {
  // A null list counts as empty, which is why the lookup and delete functions accept one.
  return list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(PathListEntry)) : 0;
}

// Returns null for an index outside the list and "" for a record whose text was cleared. The text
// still belongs to the list and is valid only until that entry is deleted or cleared.
const char* PathListText(Handle list, int32_t index) {
  if (index < 0 || index >= PathListCount(list)) return nullptr;
  const char* text = PathListAt(list, index)->text;
  return text ? text : "";
}

int32_t PathListFind(Handle list, const char* path) {
  if (!path) return -1;
  int32_t n = PathListCount(list);
  for (int32_t i = 0; i < n; ++i) {
    const char* text = PathListAt(list, i)->text;
    // Compares byte for byte, so case matters. Cleared records have no text and never match.
    if (text && strcmp(text, path) == 0) return i;
  }
  return -1;
}

bool PathListContains(Handle list, const char* path) { return PathListFind(list, path) >= 0; }

void PathListInsert(Handle list, const char* path, int32_t index) {
  if (!list || !path) return;
  size_t n = strlen(path);
  PathListEntry e = {IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("kfs1")), nullptr};
  if (!e.text) return;
  memcpy(e.text, path, n + 1);
  int32_t count = PathListCount(list);
  // Appending first makes the handle grow before anything moves, so on failure the list is
  // unchanged and only the new text has to be freed.
  if (PtrAndHand(&e, list, sizeof e) != noErr) {
    IxelDisposePtr(e.text);
    return;
  }
  if (index < 0) index = 0;
  if (index < count) {
    PathListEntry* items = PathListAt(list, 0);
    // count is the size before the append. With 3 records and index 1, records 1 and 2 move to 2
    // and 3, over the appended copy, and e is then written at 1. An index at or past count leaves
    // the copy at the end.
    memmove(items + index + 1, items + index, sizeof e * static_cast<size_t>(count - index));
    items[index] = e;
  }
}

void PathListDelete(Handle list, int32_t index) {
  int32_t n = PathListCount(list);
  if (index < 0 || index >= n) return;
  // The text is freed while its record still exists; the move below overwrites the record.
  FreePathEntry(PathListAt(list, index));
  PathListEntry* items = PathListAt(list, 0);
  memmove(items + index, items + index + 1, sizeof(PathListEntry) * static_cast<size_t>(n - index - 1));
  IxelSetHandleSize(list, static_cast<int32_t>(sizeof(PathListEntry)) * (n - 1));
}

void PathListDeleteAll(Handle list) {
  PathListClearAll(list);
  if (list) IxelSetHandleSize(list, 0);
}

void PathListClearAll(Handle list) {
  int32_t n = PathListCount(list);
  // The records stay, so the count does not change and PathListText returns "" for each.
  // PathListDeleteAll removes them as well.
  for (int32_t i = 0; i < n; ++i) FreePathEntry(PathListAt(list, i));
}

void PathListAdd(Handle list, bool relativise, const char* path, int32_t index, int32_t max) {
  if (!list || !path || !*path) return;
  // The extra 260 bytes leave room for the volume name and slashes that Relativise can add.
  char text[kIxelPathBufferSize + 260];
  if (relativise) Relativise(path, text, sizeof text);
  else snprintf(text, sizeof text, "%s", path);
  AddWithoutCheck(list, text, index, max);
}

bool WritePathList(FILE* file, Handle list) {
  if (!file) return false;
  int32_t n = PathListCount(list);
  // The list is stored as a 16-bit count, then a 16-bit length and the bytes of each text, without
  // a terminator. The data handles are not saved.
  if (!WriteSelectorU16(file, static_cast<uint16_t>(n))) return false;
  for (int32_t i = 0; i < n; ++i) {
    const char* text = PathListAt(list, i)->text;
    size_t length = text ? strlen(text) : 0;
    // A text the reader would refuse is written empty, so that the rest of the file stays readable.
    if (length > static_cast<size_t>(kMaxPathListText)) length = 0;
    if (!WriteSelectorU16(file, static_cast<uint16_t>(length))) return false;
    if (length && fwrite(text, 1, length, file) != length) return false;
  }
  return true;
}

bool ReadPathList(FILE* file, Handle list, int32_t max) {
  if (!file) return false;
  uint16_t count = 0;
  if (!ReadSelectorU16(file, &count)) return false;
  // The list is not emptied first, so the texts read join those already in it.
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t length = 0;
    if (!ReadSelectorU16(file, &length) || length == 0 || length > kMaxPathListText) return false;
    char text[kMaxPathListText + 1];
    if (fread(text, 1, length, file) != length) return false;
    text[length] = 0;
    // Without a list the texts are still read and dropped, so the fields after them are found at
    // the right place.
    if (!text[0] || !list) continue;
    // A repeated text takes the place of the first one.
    int32_t at = PathListFind(list, text);
    if (at >= 0) PathListDelete(list, at);
    // A full list gives up its last entry. Starting empty with max 20, a file of 21 different
    // texts leaves the first 19 and the 21st.
    if (PathListCount(list) >= max) PathListDelete(list, PathListCount(list) - 1);
    PathListInsert(list, text, at >= 0 ? at : PathListCount(list));
  }
  return true;
}

// ---- Recent locations and favourites --------------------------------------------------

Handle RecentsList() { return gRecents; }
Handle FavoritesList() { return gFavorites; }

void AddRecentLocation(const char* path) {
  if (!gRecents) NewPathList(&gRecents);
  // Position 0 keeps the newest location first, and the last one drops out when a new path would
  // exceed kMaxRecents.
  PathListAdd(gRecents, true, path, 0, kMaxRecents);
}
void DeleteRecent(int32_t index) { PathListDelete(gRecents, index); }
int32_t RecentsCount() { return PathListCount(gRecents); }
void ResetRecents() {
  DisposePathList(&gRecents);
  // A reset leaves an empty list ready for use, while DisposeRecents leaves none until one is
  // needed.
  NewPathList(&gRecents);
}
void DisposeRecents() { DisposePathList(&gRecents); }
void ClearRecentsTexts() { PathListClearAll(gRecents); }
int32_t FavoritesCount() { return PathListCount(gFavorites); }
void ResetFavorites() {
  DisposePathList(&gFavorites);
  NewPathList(&gFavorites);
}
void DisposeFavorites() { DisposePathList(&gFavorites); }

// ---- The settings file --------------------------------------------------------------------

void SetSelectorSettingsPath(const char* path) {
  gSettingsPath = IxelDisposePtr(gSettingsPath);
  // Passing null removes the custom path, and the default location applies again.
  if (!path) return;
  size_t n = strlen(path);
  gSettingsPath = IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("path"));
  if (gSettingsPath) memcpy(gSettingsPath, path, n + 1);
}

bool GetSelectorSettingsPath(char* dst) {
  if (!dst) return false;
  // dst needs kIxelPathBufferSize bytes. It is emptied first, so it holds no partial path when the
  // result is false.
  dst[0] = 0;
  if (gSettingsPath) {
    if (strlen(gSettingsPath) >= static_cast<size_t>(kIxelPathBufferSize)) return false;
    strcpy(dst, gSettingsPath);
    return true;
  }
  int16_t volume = 0;
  int32_t folder = 0;
  if (FindFolder(kUserDomain, FourCC("pref"), 1, &volume, &folder) != noErr) return false;
  char path[kIxelPathBufferSize];
  if (!LookupFolderPath(folder, path)) return false;
  // Nothing is put between folder and file name, so the path from LookupFolderPath has to end with
  // a slash.
  int written = snprintf(dst, kIxelPathBufferSize, "%s%s", path, "WixelFileSelector.pref");
  if (written < 0 || written >= kIxelPathBufferSize) {
    dst[0] = 0;
    return false;
  }
  return true;
}

namespace {

bool WriteSettingsTo(FILE* f, const SelectorState* s) {
  // After the first failed write, ok stops the writes that follow.
  bool ok = WriteSelectorU16(f, kSettingsVersion) && WritePathList(f, gRecents) && WriteExpandedFolders(f) &&
            WritePathList(f, gFavorites);
  for (int i = 0; ok && i < 6; ++i)
    ok = WriteSelectorU16(f, static_cast<uint16_t>(s->columnWidths[i])) &&
         WriteSelectorU16(f, static_cast<uint16_t>(s->columnOrder[i]));
  int32_t right = s->windowBounds.right;
  // The right edge is stored without the preview pane: 900 with a pane of 200 is saved as 700. The
  // reader takes the number as it stands and does not add the pane back.
  if (s->previewProc) right -= s->previewWidth;
  // The zero byte after normalOrder is a reserved place. The reader consumes and ignores it, and
  // without it every later field would shift by one byte.
  ok = ok && WriteSelectorU16(f, static_cast<uint16_t>(s->sortKey)) && WriteBool(f, s->normalOrder) &&
       WriteU8(f, 0) && WriteI16(f, s->windowBounds.left) && WriteI16(f, s->windowBounds.top) &&
       WriteI16(f, right) && WriteI16(f, s->windowBounds.bottom) &&
       WriteSelectorU16(f, static_cast<uint16_t>(s->viewMode)) && WriteI16(f, s->rowHeight) &&
       WriteI16(f, s->iconCellWidth) && WriteI16(f, s->previewWidth) && WriteI16(f, s->sidebarWidth) &&
       WriteBool(f, s->sidebarShown) && WriteBool(f, s->previewShown) && WriteBool(f, s->showHidden) &&
       WriteBool(f, s->browsePackages) && WriteBool(f, s->loadIcons) && WriteBool(f, s->systemSearch) &&
       WriteI16(f, s->sidebarIconSize);
  // The number of rows is part of the file layout, so changing kSelectorLocationRows moves all the
  // fields after it.
  for (int i = 0; ok && i < kSelectorLocationRows; ++i) ok = WriteBool(f, s->locationShown[i]);
  for (int i = 0; ok && i < 4; ++i) ok = WriteBool(f, s->sectionExpanded[i]);
  return ok && WriteBool(f, s->sidebarAsList) && WriteBool(f, s->showFolderSizes) &&
         WriteBool(f, s->sidebarSmallFont) && WriteBool(f, s->smallFont) && WriteBool(f, s->showTooltips) &&
         WriteBool(f, s->allowMove);
}

}  // namespace

bool WriteSelectorSettings(const SelectorState* state) {
  char path[kIxelPathBufferSize];
  if (!state || !GetSelectorSettingsPath(path)) return false;
  char temporary[kIxelPathBufferSize + 8];
  snprintf(temporary, sizeof temporary, "%s.new", path);
  // Written beside the file and renamed over it, so that a failed write leaves the previous
  // settings; readable by its owner only, since it lists the user's folders.
  DeleteFileByPath(temporary);
  FILE* f = CreateFileExclusive(temporary);
  if (!f) return false;
  bool ok = WriteSettingsTo(f, state);
  // The call stands before "&& ok" so that flush, sync and close run even after a failed write.
  // The order matters: stdio's buffer has to reach the system before the sync, and the file has to
  // be complete before the rename.
  ok = fflush(f) == 0 && ok;
  ok = SyncFileStream(f) && ok;
  ok = fclose(f) == 0 && ok;
  if (!ok || RenameFileByPath(temporary, path) != 0) {
    DeleteFileByPath(temporary);
    return false;
  }
  return true;
}

bool ReadSelectorSettingsFrom(FILE* f, SelectorState* s) {
  if (!f || !s) return false;
  uint16_t version = 0;
  if (!ReadSelectorU16(f, &version) || version != kSettingsVersion) return false;
  if (!gRecents) NewPathList(&gRecents);
  if (!gFavorites) NewPathList(&gFavorites);
  // The lists have to be read in full. If that fails, the state passed in is untouched by this
  // function, though entries may already have been added to the lists.
  if (!ReadPathList(f, gRecents, kMaxRecents) || !ReadExpandedFolders(f) || !ReadPathList(f, gFavorites, kMaxFavorites))
    return false;
  // Fields missing at the end of the file keep the values they had.
  uint16_t u = 0;
  int16_t v = 0;
  for (int i = 0; i < 6; ++i) {
    if (ReadSelectorU16(f, &u)) s->columnWidths[i] = u;
    if (ReadSelectorU16(f, &u)) s->columnOrder[i] = u;
  }
  if (ReadSelectorU16(f, &u)) s->sortKey = u;
  ReadBoolField(f, &s->normalOrder);
  uint8_t reserved = 0;
  ReadU8Field(f, &reserved);
  if (ReadI16(f, &v)) s->windowBounds.left = v;
  if (ReadI16(f, &v)) s->windowBounds.top = v;
  if (ReadI16(f, &v)) s->windowBounds.right = v;
  if (ReadI16(f, &v)) s->windowBounds.bottom = v;
  if (ReadSelectorU16(f, &u)) s->viewMode = u;
  // Numbers from the file are pulled into a usable range: a row height of 300 becomes 100, and one
  // of 5 becomes 22.
  if (ReadI16(f, &v)) s->rowHeight = Clamp16(v, 22, 100);
  if (ReadI16(f, &v)) {
    s->iconCellWidth = Clamp16(v, 60, 256);
    // The height is not stored but follows from the width: 60 gives 2 and 256 gives 198. The lower
    // limit of 60 keeps it positive.
    s->iconCellHeight = static_cast<int16_t>(s->iconCellWidth - 58);
  }
  if (ReadI16(f, &v)) s->previewWidth = Clamp16(v, 0, 800);
  if (ReadI16(f, &v)) s->sidebarWidth = Clamp16(v, 70, 400);
  ReadBoolField(f, &s->sidebarShown);
  ReadBoolField(f, &s->previewShown);
  ReadBoolField(f, &s->showHidden);
  ReadBoolField(f, &s->browsePackages);
  ReadBoolField(f, &s->loadIcons);
  ReadBoolField(f, &s->systemSearch);
  if (ReadI16(f, &v)) s->sidebarIconSize = v;
  for (int i = 0; i < kSelectorLocationRows; ++i) ReadBoolField(f, &s->locationShown[i]);
  for (int i = 0; i < 4; ++i) ReadBoolField(f, &s->sectionExpanded[i]);
  ReadBoolField(f, &s->sidebarAsList);
  ReadBoolField(f, &s->showFolderSizes);
  ReadBoolField(f, &s->sidebarSmallFont);
  ReadBoolField(f, &s->smallFont);
  ReadBoolField(f, &s->showTooltips);
  ReadBoolField(f, &s->allowMove);
  // Also reached when the file ended early, since only the version, the lists and the expanded
  // folders are required.
  return true;
}

bool ReadSelectorSettings(SelectorState* state) {
  char path[kIxelPathBufferSize];
  if (!state || !GetSelectorSettingsPath(path)) return false;
  FILE* f = OpenFileExact(path, "rb");
  // Without a settings file the state keeps the values it came with.
  if (!f) return false;
  bool ok = ReadSelectorSettingsFrom(f, state);
  fclose(f);
  return ok;
}

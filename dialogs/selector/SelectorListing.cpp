#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelMimeTypes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// MIME descriptions by extension, so that a kind sort asks once per extension.
constexpr int kKindCacheSize = 64;
struct KindCacheEntry {
  char extension[16];
  char description[kMimeTextSize];
  bool known;
};
// Stays across resets: only the first gKindCacheUsed entries count.
KindCacheEntry gKindCache[kKindCacheSize];
int gKindCacheUsed = 0;

Handle gExpandedFolders = nullptr;  // pointers to path texts ('ofdt')

bool EntryCountsAsFolder(const SelectorEntry* e) {
  return (e->attributes & kEntryFolder) || e->kind == kEntryKindVolume;
}

// The entry of a walked folder, from its search record.
SelectorEntry EntryFromSearch(const FindFileRec& rec, int32_t depth, int32_t ownerId) {
  SelectorEntry e = {};
  e.attributeMask = static_cast<uint16_t>(rec.attributeMask);
  e.ownerFolder = ownerId;
  memcpy(e.pattern, rec.pattern, sizeof e.pattern);
  e.directoryStream = nullptr;
  e.accessTime = rec.accessTime;
  e.creationTime = rec.accessTime;
  e.modTime = rec.modTime;
  snprintf(e.name, sizeof e.name, "%s", rec.name);
  bool folder = rec.attribute & kFindAttrFolder;
  e.attributes = folder ? static_cast<uint32_t>(kEntryFolder) : 0u;
  if (e.name[0] == '.') e.attributes |= kEntryHidden;
  e.size = folder ? -1 : rec.size;
  // Kept so that walks never follow a link to a folder (a loop, or a way out of the tree).
  e.isLink = rec.linked;
  e.depth = depth;
  e.ownFolder = -1;
  e.itemCount = -1;
  return e;
}

SelectorState* gSortState = nullptr;

int CompareForSort(const void* a, const void* b) {
  return CompareSelectorEntries(static_cast<const SelectorEntry*>(a), static_cast<const SelectorEntry*>(b));
}

int CompareOwnerThenEntries(const void* a, const void* b) {
  const SelectorEntry* x = static_cast<const SelectorEntry*>(a);
  const SelectorEntry* y = static_cast<const SelectorEntry*>(b);
  if (x->ownerFolder != y->ownerFolder) return x->ownerFolder < y->ownerFolder ? -1 : 1;
  return CompareSelectorEntries(x, y);
}

// First index of the run of owner id in entries sorted by owner, or -1.
int32_t FindOwnerRun(const SelectorEntry* entries, int32_t count, int32_t owner) {
  int32_t lo = 0;
  int32_t hi = count;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (entries[mid].ownerFolder < owner) lo = mid + 1;
    else hi = mid;
  }
  return lo < count && entries[lo].ownerFolder == owner ? lo : -1;
}

// Appends the run of owner id, each opened folder followed by its own run; every run is
// emitted once, so an entry whose own folder is an ancestor cannot loop.
void EmitTree(const SelectorEntry* sorted, int32_t count, int32_t owner, uint8_t* used, Handle out,
              int32_t level) {
  int32_t start = FindOwnerRun(sorted, count, owner);
  if (start < 0 || used[start] || level > kIxelPathBufferSize / 2) return;
  used[start] = 1;
  for (int32_t i = start; i < count && sorted[i].ownerFolder == owner; ++i) {
    PtrAndHand(&sorted[i], out, sizeof(SelectorEntry));
    if (EntryIsOpenable(&sorted[i]) && sorted[i].ownFolder > 0)
      EmitTree(sorted, count, sorted[i].ownFolder, used, out, level + 1);
  }
}

void SortTreeOrder(SelectorState* state) {
  Handle list = gSelector.list;
  int32_t n = EntryCount(list);
  SelectorEntry* entries = EntryAt(list, 0);
  qsort(entries, static_cast<size_t>(n), sizeof(SelectorEntry), CompareOwnerThenEntries);
  Handle rebuilt = NewEntryList();
  uint8_t* used = reinterpret_cast<uint8_t*>(IxelNewPtrClear(n > 0 ? n : 1, FourCC("used")));
  if (!rebuilt || !used) {
    IxelDisposeHandle(rebuilt);
    IxelDisposePtr(reinterpret_cast<Ptr>(used));
    return;
  }
  EmitTree(EntryAt(list, 0), n, state->listedFolderId, used, rebuilt, 0);
  IxelDisposePtr(reinterpret_cast<Ptr>(used));
  if (EntryCount(rebuilt) == n) {
    // The records moved by value: the old block no longer owns their texts.
    IxelDisposeHandle(gSelector.list);
    gSelector.list = rebuilt;
    return;
  }
  printf("Path [%s] Nb %d not egal to %d\n", state->folderPath, n, EntryCount(rebuilt));
  printf("---- Liste originale\n");
  DumpEntries(list);
  printf("---- Liste triee\n");
  DumpEntries(rebuilt);
  IxelDisposeHandle(rebuilt);
}

int32_t RowOfIndex(const SelectorState* state, int32_t index) {
  if (state->viewMode == 0 || state->iconsPerRow <= 0) return index;
  return index / state->iconsPerRow;
}

const char* FileExtension(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot && dot[1] ? dot + 1 : nullptr;
}

bool LookUpKind(const char* extension, char* out) {
  for (int i = 0; i < gKindCacheUsed; ++i) {
    if (strcmp(gKindCache[i].extension, extension) == 0) {
      if (gKindCache[i].known) strcpy(out, gKindCache[i].description);
      return gKindCache[i].known;
    }
  }
  char description[kMimeTextSize] = {};
  bool known = GetMimeDescription(extension, description) != 0;
  if (gKindCacheUsed < kKindCacheSize && strlen(extension) < sizeof gKindCache[0].extension) {
    KindCacheEntry& slot = gKindCache[gKindCacheUsed++];
    strcpy(slot.extension, extension);
    strcpy(slot.description, description);
    slot.known = known;
  }
  if (known) strcpy(out, description);
  return known;
}

char* CopyText(const char* text, OSType tag) {
  size_t n = strlen(text);
  char* p = IxelNewPtr(static_cast<int32_t>(n + 1), tag);
  if (p) memcpy(p, text, n + 1);
  return p;
}

}  // namespace

int32_t RegisterSelectorFolder(const char* path) {
  LockFileMutex();
  int32_t id = GetFolderIDForPath(path);
  UnlockFileMutex();
  return id;
}

void ResetSelectorListing() {
  gKindCacheUsed = 0;
  ClearExpandedFolders();
  gExpandedFolders = IxelDisposeHandle(gExpandedFolders);
  gSortState = nullptr;
}

int32_t KelvoFSRecursGetFileList(const char* path, int32_t depth, int32_t ownerId, bool hashOnly) {
  SelectorState* state = gSelector.current;
  if (!path || !state) return 1;
  if (EnterSelectorFolder(path) != 0) {
    printf("KelvoFSRecursGetFileList : error opening folder [%s]\n", path);
    return 1;
  }
  FindFileRec rec = {};
  rec.recordSize = kFindFileRecSize;
  if (!IxelFindFirstFile("*.*", &rec)) return 1;
  do {
    SelectorEntry e = EntryFromSearch(rec, depth, ownerId);
    if (!EntryIsShown(&e, path)) continue;
    if (state->viewMode == 0 && (e.attributes & kEntryFolder)) {
      char sub[kIxelPathBufferSize] = {};
      // A path that does not fit is not entered: cut, it would name another folder.
      if (AppendSelectorText(sub, sizeof sub, path) && AppendSelectorText(sub, sizeof sub, e.name) &&
          AppendSelectorText(sub, sizeof sub, "/")) {
        e.package = PlatformIsPackage(sub) ? 1 : 0;
        e.ownFolder = RegisterSelectorFolder(sub);
        if (e.ownFolder > 0 && !e.isLink && EntryIsOpenable(&e) && IsFolderExpanded(sub)) {
          KelvoFSRecursGetFileList(sub, depth + 1, e.ownFolder, hashOnly);
          e.expanded = 1;
        }
        EnterSelectorFolder(path);
      }
    }
    if (state->digestState) {
      Xxh64Update(state->digestState, e.name, strlen(e.name));
      Xxh64Update(state->digestState, &e.modTime, sizeof e.modTime);
    }
    if (!hashOnly) AppendEntry(gSelector.list, &e);
  } while (IxelFindNextFile(&rec));
  IxelFindClose(&rec);
  return 1;
}

bool SelectorLoadFolder(SelectorState* state) {
  if (!state) return false;
  gSelector.current = state;
  if (!state->folderPath[0]) strcpy(state->folderPath, "/");
  bool ok = true;
  int16_t err = static_cast<int16_t>(EnterSelectorFolder(state->folderPath));
  if (err != 0) {
    SelectorMessage(124, "Can't select path '%s' error : %hd", state->folderPath, err);
    ok = false;
  } else {
    DisposeEntryList(&gSelector.list);
    state->focusedEntry = -1;
    state->anchorEntry = -1;
    gSelector.list = NewEntryList();
    CallSelectorBusyHook(7);
    char walked[kIxelPathBufferSize] = {};
    strcpy(walked, state->folderPath);
    size_t n = strlen(walked);
    if (walked[n - 1] != '/') walked[n] = '/';
    if (state->searchText[0]) {
      state->treeOrder = 0;
      state->searchResults = 1;
      // No system search tool on this platform: the flag read from the settings is ignored.
      if (state->systemSearch && SelectorHasSystemSearch()) SystemSearch(state, state->searchText);
      else StartRecursiveSearch(state, state->searchText, walked);
    } else {
      state->searchResults = 0;
      state->digestState = Xxh64New();
      state->listedFolderId = RegisterSelectorFolder(walked);
      state->treeOrder = state->viewMode == 0;
      KelvoFSRecursGetFileList(walked, 0, state->listedFolderId, false);
      uint64_t digest = 0;
      Xxh64Digest(state->digestState, &digest, 2);
      state->digest = digest;
      state->digestState = nullptr;
    }
    state->listChanged = 1;
  }
  SelectorSortList(state);
  state->fileCount = 0;
  state->folderCount = 0;
  state->totalSize = 0;
  int32_t count = EntryCount(gSelector.list);
  for (int32_t i = 0; i < count; ++i) {
    const SelectorEntry* e = EntryAt(gSelector.list, i);
    if (EntryCountsAsFolder(e)) {
      ++state->folderCount;
    } else {
      ++state->fileCount;
      if (e->size > 0) state->totalSize += e->size;
    }
  }
  InvalidateSelectorItem(state, kSelectorItemStatus);
  return ok;
}

bool SelectorCheckFolderChanged(SelectorState* state) {
  if (!state || state->searchResults || strlen(state->folderPath) <= 1 || state->digest == 0) return false;
  gSelector.current = state;
  char walked[kIxelPathBufferSize] = {};
  strcpy(walked, state->folderPath);
  size_t n = strlen(walked);
  if (walked[n - 1] != '/') walked[n] = '/';
  state->digestState = Xxh64New();
  KelvoFSRecursGetFileList(walked, 0, state->listedFolderId, true);
  uint64_t digest = 0;
  Xxh64Digest(state->digestState, &digest, 2);
  state->digestState = nullptr;
  if (digest == state->digest) return false;
  printf("List changed, recomputing\n");
  char remembered[kIxelPathBufferSize] = {};
  int32_t count = EntryCount(gSelector.list);
  for (int32_t i = 0; i < count; ++i) {
    SelectorEntry* e = EntryAt(gSelector.list, i);
    if (e->selected) {
      if (GetEntryFullPath(e)) snprintf(remembered, sizeof remembered, "%s", e->fullPath);
      break;
    }
  }
  char folder[kSelectorPathSize];
  strcpy(folder, state->folderPath);
  SelectorNavigate(state, 0, folder, false, false);
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemListScroll);
  if (remembered[0]) {
    count = EntryCount(gSelector.list);
    for (int32_t i = 0; i < count; ++i) {
      SelectorEntry* e = EntryAt(gSelector.list, i);
      if (GetEntryFullPath(e) && strcmp(e->fullPath, remembered) == 0) {
        FocusEntry(state, i);
        break;
      }
    }
  }
  return true;
}

int CompareNatural(const char* a, const char* b) {
  size_t i = 0;
  for (;; ++i) {
    unsigned char x = static_cast<unsigned char>(toupper(static_cast<unsigned char>(a[i])));
    unsigned char y = static_cast<unsigned char>(toupper(static_cast<unsigned char>(b[i])));
    if (x == 0 || y == 0) {
      if (x == y) return 0;
      return x == 0 ? -1 : 1;
    }
    if (x == y) continue;
    bool dx = isdigit(x);
    bool dy = isdigit(y);
    if (dx && dy) {
      size_t rx = i, ry = i;
      while (isdigit(static_cast<unsigned char>(a[rx]))) ++rx;
      while (isdigit(static_cast<unsigned char>(b[ry]))) ++ry;
      if (rx != ry) return rx < ry ? -1 : 1;
      return x < y ? -1 : 1;
    }
    if (dx != dy && i > 0 && isdigit(static_cast<unsigned char>(a[i - 1])))
      return dx ? 1 : -1;
    return x < y ? -1 : 1;
  }
}

int CompareSelectorEntries(const SelectorEntry* a, const SelectorEntry* b) {
  const SelectorState* state = gSortState ? gSortState : gSelector.current;
  int32_t key = state ? static_cast<int16_t>(state->sortKey) : 0;
  bool normal = state && state->normalOrder;
  bool fa = EntryCountsAsFolder(a);
  bool fb = EntryCountsAsFolder(b);
  int r = 0;
  if (fa != fb) {
    r = fa ? -1 : 1;
  } else {
    if (fa) r = CompareNatural(a->name, b->name);
    if (r == 0) {
      SelectorEntry* ma = const_cast<SelectorEntry*>(a);
      SelectorEntry* mb = const_cast<SelectorEntry*>(b);
      switch (key) {
        case kSortBySize:
          r = a->size == b->size ? 0 : (a->size > b->size ? -1 : 1);
          break;
        case kSortByDate:
          r = a->modTime == b->modTime ? 0 : (a->modTime > b->modTime ? -1 : 1);
          break;
        case kSortByKind:
          r = strcasecmp(GetEntryKindText(ma), GetEntryKindText(mb));
          break;
        case kSortByInformation:
          if (!a->information || !b->information)
            r = a->information == b->information ? 0 : (a->information ? 1 : -1);
          else
            r = CompareNatural(a->information, b->information);
          break;
        case kSortByPath:
          r = GetEntryFullPath(ma) && GetEntryFullPath(mb) ? strcasecmp(ma->fullPath, mb->fullPath) : 0;
          break;
        default:
          r = CompareNatural(a->name, b->name);
          break;
      }
    }
  }
  return normal ? r : -r;
}

void SelectorSortList(SelectorState* state) {
  if (!state) return;
  Handle list = gSelector.list;
  int32_t n = EntryCount(list);
  int32_t firstSelected = -1;
  for (int32_t i = 0; i < n && firstSelected < 0; ++i)
    if (EntryAt(list, i)->selected) firstSelected = i;
  int32_t scroll = GetListScroll(state);
  int32_t relativeRow = firstSelected >= 0 && scroll >= 0 ? RowOfIndex(state, firstSelected) - scroll : 0;
  Handle saved = SaveSelectionPaths(state);
  gSortState = state;
  if (n > 1) {
    if (state->treeOrder) SortTreeOrder(state);
    else qsort(EntryAt(list, 0), static_cast<size_t>(n), sizeof(SelectorEntry), CompareForSort);
  }
  gSortState = nullptr;
  InvalidateSelectorItem(state, kSelectorItemList);
  RestoreSelectionPaths(state, &saved);
  list = gSelector.list;
  firstSelected = -1;
  for (int32_t i = 0; i < n && firstSelected < 0; ++i)
    if (EntryAt(list, i)->selected) firstSelected = i;
  if (firstSelected >= 0 && scroll >= 0) {
    int32_t top = RowOfIndex(state, firstSelected) - relativeRow;
    SetListScroll(state, top > 0 ? top : 0);
  }
  state->listChanged = 1;
}

Handle SaveSelectionPaths(const SelectorState* state) {
  Handle paths = nullptr;
  NewPathList(&paths);
  Handle list = gSelector.list;
  int32_t n = EntryCount(list);
  int32_t focus = state ? state->focusedEntry : -1;
  if (focus >= 0 && focus < n && GetEntryFullPath(EntryAt(list, focus)))
    PathListInsert(paths, EntryAt(list, focus)->fullPath, PathListCount(paths));
  for (int32_t i = 0; i < n; ++i) {
    SelectorEntry* e = EntryAt(list, i);
    if (i == focus || !e->selected || !GetEntryFullPath(e)) continue;
    PathListInsert(paths, e->fullPath, PathListCount(paths));
  }
  return paths;
}

void RestoreSelectionPaths(SelectorState* state, Handle* paths) {
  if (!paths) return;
  Handle list = gSelector.list;
  int32_t n = EntryCount(list);
  int32_t count = PathListCount(*paths);
  if (count > 0) {
    DeselectAllEntries(list);
    if (state) state->focusedEntry = -1;
  }
  for (int32_t p = 0; p < count; ++p) {
    const char* path = PathListText(*paths, p);
    for (int32_t i = 0; i < n; ++i) {
      SelectorEntry* e = EntryAt(list, i);
      if (!GetEntryFullPath(e) || strcmp(e->fullPath, path) != 0) continue;
      e->selected = 1;
      if (state && state->focusedEntry < 0) state->focusedEntry = i;
      break;
    }
  }
  DisposePathList(paths);
}

bool GetEntryPath(SelectorEntry* entry, char* buffer, size_t size, bool resolve) {
  if (!buffer || size == 0) return false;
  buffer[0] = 0;
  if (!entry) return false;
  const SelectorState* state = gSelector.current;
  int32_t root = state ? state->rootFolderId : -1;
  bool isRoot = entry->ownFolder >= 0 && entry->ownFolder == root;
  bool folder = EntryCountsAsFolder(entry);
  bool ok = true;
  if (entry->kind != kEntryKindVolume && entry->kind != kEntryKindPlace && !isRoot) {
    char parent[kIxelPathBufferSize] = {};
    if (!LookupFolderPath(entry->ownerFolder, parent)) ok = false;
    size_t n = strlen(parent);
    if (ok && (n == 0 || parent[n - 1] != '/')) ok = AppendSelectorText(parent, sizeof parent, "/");
    ok = ok && AppendSelectorText(buffer, size, parent);
  }
  ok = ok && AppendSelectorText(buffer, size, entry->name);
  if (ok && folder && buffer[strlen(buffer) - 1] != '/') ok = AppendSelectorText(buffer, size, "/");
  if (ok && resolve) {
    char resolved[kIxelPathBufferSize];
    if (PlatformResolveLink(buffer, resolved)) {
      entry->isLink = 1;
      ok = resolved[0] && strlen(resolved) < size;
      if (ok) strcpy(buffer, resolved);
    }
  }
  if (ok && entry->ownerFolder != root && entry->isLink && !folder) {
    size_t n = strlen(buffer);
    if (n > 0 && buffer[n - 1] != '/' && IsFolder(buffer)) ok = AppendSelectorText(buffer, size, "/");
  }
  if (!ok) buffer[0] = 0;
  return ok;
}

bool GetEntryPathByIndex(int32_t index, char* buffer, size_t size, bool resolve) {
  if (buffer && size) buffer[0] = 0;
  if (index < 0 || index >= EntryCount(gSelector.list)) return false;
  return GetEntryPath(EntryAt(gSelector.list, index), buffer, size, resolve);
}

bool GetEntryFullPath(SelectorEntry* entry) {
  if (!entry) return false;
  if (entry->fullPath) return true;
  char path[kIxelPathBufferSize];
  if (!GetEntryPath(entry, path, sizeof path, true)) return false;
  entry->fullPath = CopyText(path, FourCC("fpat"));
  return entry->fullPath != nullptr;
}

bool EntryIsFolder(int32_t index) {
  if (index < 0 || index >= EntryCount(gSelector.list)) return false;
  SelectorEntry* e = EntryAt(gSelector.list, index);
  if (EntryCountsAsFolder(e)) return true;
  return GetEntryFullPath(e) && IsFolder(e->fullPath);
}

const char* GetEntryKindText(SelectorEntry* entry) {
  if (!entry) return "";
  if (entry->kindText) return entry->kindText;
  char text[kMimeTextSize] = {};
  const char* extension = FileExtension(entry->name);
  if (entry->kind == kEntryKindVolume) snprintf(text, sizeof text, "%s", SelectorString(32, "Volume"));
  else if (entry->attributes & kEntryFolder) snprintf(text, sizeof text, "%s", SelectorString(9, "Folder"));
  else if (!extension || !LookUpKind(extension, text)) snprintf(text, sizeof text, "%s", SelectorString(23, "File"));
  entry->kindText = CopyText(text, FourCC("kind"));
  return entry->kindText ? entry->kindText : "";
}

// ---- Expanded folders ---------------------------------------------------------------------

int32_t ExpandedFolderCount() {
  return gExpandedFolders ? IxelGetHandleSize(gExpandedFolders) / static_cast<int32_t>(sizeof(char*)) : 0;
}

const char* ExpandedFolderAt(int32_t index) {
  if (index < 0 || index >= ExpandedFolderCount()) return nullptr;
  return HandleData<char*>(gExpandedFolders)[index];
}

namespace {

int32_t FindExpanded(const char* path) {
  int32_t n = ExpandedFolderCount();
  for (int32_t i = 0; i < n; ++i)
    if (strcasecmp(HandleData<char*>(gExpandedFolders)[i], path) == 0) return i;
  return -1;
}

void AddExpanded(const char* path) {
  if (!gExpandedFolders) gExpandedFolders = IxelNewHandle(0, FourCC("ofof"));
  char* copy = CopyText(path, FourCC("ofdt"));
  if (!gExpandedFolders || !copy) {
    IxelDisposePtr(copy);
    return;
  }
  if (PtrAndHand(&copy, gExpandedFolders, sizeof copy) != noErr) IxelDisposePtr(copy);
}

void RemoveExpanded(int32_t index) {
  int32_t n = ExpandedFolderCount();
  char** items = HandleData<char*>(gExpandedFolders);
  IxelDisposePtr(items[index]);
  memmove(items + index, items + index + 1, sizeof(char*) * static_cast<size_t>(n - index - 1));
  IxelSetHandleSize(gExpandedFolders, static_cast<int32_t>(sizeof(char*)) * (n - 1));
}

}  // namespace

bool IsFolderExpanded(const char* path) { return path && FindExpanded(path) >= 0; }

bool IsEntryExpanded(SelectorEntry* entry) {
  return entry && GetEntryFullPath(entry) && IsFolderExpanded(entry->fullPath);
}

void ToggleExpandedPath(const char* path) {
  if (!path || !*path) return;
  int32_t at = FindExpanded(path);
  if (at >= 0) RemoveExpanded(at);
  else AddExpanded(path);
}

void ToggleFolderExpanded(int32_t index) {
  if (index < 0 || index >= EntryCount(gSelector.list)) return;
  SelectorEntry* e = EntryAt(gSelector.list, index);
  if (GetEntryFullPath(e)) ToggleExpandedPath(e->fullPath);
}

void ClearExpandedFolders() {
  int32_t n = ExpandedFolderCount();
  for (int32_t i = 0; i < n; ++i) IxelDisposePtr(HandleData<char*>(gExpandedFolders)[i]);
  if (gExpandedFolders) IxelSetHandleSize(gExpandedFolders, 0);
}

bool WriteExpandedFolders(FILE* file) {
  if (!file) return false;
  int32_t n = ExpandedFolderCount();
  for (int32_t i = 0; i < n; ++i) {
    const char* path = ExpandedFolderAt(i);
    size_t length = strlen(path);
    // Longer paths cannot be read back: they are left out.
    if (length == 0 || length >= static_cast<size_t>(kIxelPathBufferSize)) continue;
    if (!WriteSelectorU16(file, static_cast<uint16_t>(length)) || fwrite(path, 1, length, file) != length)
      return false;
  }
  return WriteSelectorU16(file, 0);
}

bool ReadExpandedFolders(FILE* file) {
  ClearExpandedFolders();
  if (!file) return false;
  for (;;) {
    uint16_t length = 0;
    if (!ReadSelectorU16(file, &length)) return false;
    if (length == 0) return true;
    if (length >= kIxelPathBufferSize) return false;
    char path[kIxelPathBufferSize];
    if (fread(path, 1, length, file) != length) return false;
    path[length] = 0;
    if (path[0] && FindExpanded(path) < 0) AddExpanded(path);
  }
}

#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

Handle NewEntryList() { return IxelNewHandle(0, FourCC("kelv")); }

int32_t EntryCount(Handle list) {
  if (!list) return 0;
  return IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(SelectorEntry));
}

SelectorEntry* EntryAt(Handle list, int32_t index) { return HandleData<SelectorEntry>(list) + index; }

void SelectAllEntries(Handle list) {
  int32_t n = EntryCount(list);
  for (int32_t i = 0; i < n; ++i) EntryAt(list, i)->selected = 1;
}

void DeselectAllEntries(Handle list) {
  int32_t n = EntryCount(list);
  for (int32_t i = 0; i < n; ++i) EntryAt(list, i)->selected = 0;
}

int32_t FindEntryByName(Handle list, const char* name) {
  if (!name) return -1;
  int32_t n = EntryCount(list);
  for (int32_t i = 0; i < n; ++i)
    if (strcmp(EntryAt(list, i)->name, name) == 0) return i;
  return -1;
}

bool AppendEntry(Handle list, const SelectorEntry* entry) {
  if (!list || !entry) return false;
  SelectorEntry copy = *entry;
  copy.informationLoaded = 0;
  copy.picture = nullptr;
  copy.fullPath = nullptr;
  copy.information = nullptr;
  copy.kindText = nullptr;
  return PtrAndHand(&copy, list, sizeof copy) == noErr;
}

bool AppendFolderEntry(Handle list, const char* parentPath, const SelectorEntry* entry) {
  if (!list || !entry || !parentPath) return false;
  size_t parentLength = strlen(parentPath);
  size_t nameLength = strnlen(entry->name, sizeof entry->name);
  // A path that does not fit the folder table's buffers would name another folder.
  if (parentLength + nameLength + 2 > static_cast<size_t>(kIxelPathBufferSize)) return false;
  if (!AppendEntry(list, entry)) return false;
  char* path = IxelNewPtr(static_cast<int32_t>(parentLength + nameLength + 2), FourCC("fpat"));
  SelectorEntry* added = EntryAt(list, EntryCount(list) - 1);
  if (path) {
    memcpy(path, parentPath, parentLength);
    memcpy(path + parentLength, entry->name, nameLength);
    path[parentLength + nameLength] = '/';
    path[parentLength + nameLength + 1] = 0;
    added->fullPath = path;
  }
  added->ownFolder = -1;
  if (path && EntryIsOpenable(added)) {
    added->ownFolder = RegisterSelectorFolder(path);
  }
  return true;
}

void ReleaseEntryData(SelectorEntry* entry) {
  if (!entry) return;
  entry->picture = IxelDisposeHandle(entry->picture);
  entry->fullPath = IxelDisposePtr(entry->fullPath);
  entry->information = IxelDisposePtr(entry->information);
  entry->kindText = IxelDisposePtr(entry->kindText);
  entry->informationLoaded = 0;
  entry->picturePending = 0;
}

void RemoveEntryAt(Handle list, int32_t index) {
  int32_t n = EntryCount(list);
  if (index < 0 || index >= n) return;
  ReleaseEntryData(EntryAt(list, index));
  if (index + 1 < n)
    memmove(EntryAt(list, index), EntryAt(list, index + 1),
            sizeof(SelectorEntry) * static_cast<size_t>(n - index - 1));
  IxelSetHandleSize(list, static_cast<int32_t>(sizeof(SelectorEntry)) * (n - 1));
}

void ReleaseAllEntryData(Handle list) {
  int32_t n = EntryCount(list);
  for (int32_t i = 0; i < n; ++i) ReleaseEntryData(EntryAt(list, i));
}

void MarkAllPicturesStale(Handle list) {
  int32_t n = EntryCount(list);
  for (int32_t i = 0; i < n; ++i) EntryAt(list, i)->stale = 1;
}

void DisposeEntryList(Handle* list) {
  if (!list || !*list) return;
  ReleaseAllEntryData(*list);
  *list = IxelDisposeHandle(*list);
}

void DumpEntries(Handle list) {
  printf("Name                    Own  Dirid\n");
  int32_t n = EntryCount(list);
  for (int32_t i = 0; i < n; ++i) {
    const SelectorEntry* e = EntryAt(list, i);
    printf("[%20s]  %02d    %02d   %c\n", e->name, e->ownerFolder, e->ownFolder,
           e->filtered ? 'E' : ' ');
  }
  printf("\n");
}

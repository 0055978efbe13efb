/*
 * Creates folders, renames entries and duplicates files on disk, and keeps the selector's list in
 * step. An operation turns a list entry or the current folder into full paths, checks the name and
 * the target, changes the disk, and updates the shared gSelector.list once that has worked.
 * Functions that ask the user for a name pass it to a second function that takes the name as an
 * argument and does the checks. RecountEntries rebuilds the totals of the status line from the
 * list. Requests to trash or move entries are refused with a sound.
 */
#include <cstdio>
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Counted in bytes without the terminator, so a name of 255 bytes is still accepted.
constexpr size_t kNameMax = 255;
// Bounds the full path of a duplicate. The comparison is >=, so 959 characters is the longest that
// passes.
constexpr size_t kDuplicateMax = 960;
constexpr int16_t kDisplayMenuItem = 6;

// The bytes are read as unsigned, so those of a UTF-8 name above 127 pass instead of looking like
// negative control characters. The loop stops at the terminator, which strchr would otherwise find
// in the set.
bool HasForbiddenCharacter(const char* name) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    if (*p < 32 || strchr("&#\\*@:;,?<>", *p)) return true;
  return false;
}

// The folder path with name appended; false when it does not fit.
bool ChildPath(const char* folder, const char* name, char* dst, size_t size) {
  // dst starts empty because the text is built by appending. After a false return it can hold part
  // of a path and must not be used.
  dst[0] = 0;
  if (!AppendSelectorText(dst, size, folder)) return false;
  const size_t n = strlen(dst);
  if ((n == 0 || dst[n - 1] != '/') && !AppendSelectorText(dst, size, "/")) return false;
  return AppendSelectorText(dst, size, name);
}

// The entry's path without following a link, and its folder with a trailing '/'.
bool EntryPathAndFolder(SelectorEntry* entry, char* path, char* folder, size_t size) {
  // Both buffers need the same size, since the path is copied whole into folder before it is cut.
  if (!GetEntryPath(entry, path, size, false) || !path[0]) return false;
  strcpy(folder, path);
  // The path of a folder may end in '/', and strrchr would then find that one. "/a/b/" is first
  // cut to "/a/b" and then to "/a/"; the root stays whole.
  size_t n = strlen(folder);
  while (n > 1 && folder[n - 1] == '/') folder[--n] = 0;
  char* slash = strrchr(folder, '/');
  if (!slash) return false;
  slash[1] = 0;
  return true;
}

// The buffer works both ways: its text on entry is offered to the user, and the answer comes back
// in it.
bool AskName(int16_t n, const char* prompt, char* buffer, int32_t size) {
  const Rect bounds{100, 100, 200, 500};
  return AskTextDialog(&bounds, SelectorString(n, prompt), buffer, size, 0, true);
}

// Copies the bytes of source into a new file; the partial copy is removed on failure.
bool CopyIntoNewFile(const char* source, const char* target) {
  // The source is opened first, so an unreadable source leaves no empty target behind.
  FILE* in = OpenFileExact(source, "rb");
  if (!in) return false;
  FILE* out = CreateFileExclusive(target, true);
  // This return skips the removal at the end: a target this function did not create must stay.
  if (!out) {
    fclose(in);
    return false;
  }
  char block[1024];
  bool ok = true;
  size_t got = 0;
  while ((got = fread(block, 1, sizeof block, in)) > 0) {
    if (fwrite(block, 1, got, out) != got) {
      ok = false;
      break;
    }
  }
  // fread gives 0 both at the end of the file and on an error, and ferror tells them apart.
  if (ferror(in)) ok = false;
  fclose(in);
  // Buffered bytes may not reach the disk until fclose, so a full disk can show up here for the
  // first time. The file is closed before it is removed.
  if (fclose(out) != 0) ok = false;
  if (!ok) DeleteFileByPath(target);
  return ok;
}

}  // namespace

// Accepts a single path component. "." and ".." and names with '/' would lead to another folder,
// and control characters are refused. The length is in bytes, so accented letters in UTF-8 count
// more than once.
bool ValidEntryName(const char* name) {
  if (!name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  if (strlen(name) > kNameMax || strchr(name, '/')) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    if (*p < 32 || *p == 127) return false;
  return true;
}

bool FolderExists(const char* path) { return path && IsFolder(path); }

// Stricter than NewFolderNamed, as it also refuses punctuation such as '*' and '?', and it reports
// failure by its result without a message. A folderPath shorter than 2 characters, such as the
// root, is refused.
bool CreateFolderChecked(SelectorState* state, const char* name) {
  if (!state || !name || HasForbiddenCharacter(name) || strlen(state->folderPath) < 2) return false;
  // One component of the listed folder: nothing is made elsewhere.
  if (!ValidEntryName(name)) return false;
  char path[kIxelPathBufferSize];
  if (!ChildPath(state->folderPath, name, path, sizeof path)) return false;
  // MakeNewFolder gives 0 for a new folder and 1 for a name already in use, so an existing folder
  // counts as success. IsFolder then rules out an existing file.
  return MakeNewFolder(path) >= 0 && IsFolder(path);
}

// Makes the folder and then opens it in the selector; failures after the first check are reported
// to the user. The length is checked before anything is made: the extra 2 bytes are for the '/'
// and terminator that SelectorNavigate needs to enter it.
bool NewFolderNamed(SelectorState* state, const char* name) {
  if (!state || !FolderExists(state->folderPath)) return false;
  char path[kIxelPathBufferSize];
  if (!name || !ValidEntryName(name) || !ChildPath(state->folderPath, name, path, sizeof path) ||
      strlen(path) + 2 > sizeof state->folderPath) {
    SelectorMessage(121, "Can't create folder '%s'", name ? name : "");
    return false;
  }
  const int made = MakeNewFolder(path);
  if (made == 1) {
    SelectorMessage(122, "Folder '%s' already exists at this location", name);
    return false;
  }
  if (made != 0) {
    SelectorMessage(121, "Can't create folder '%s'", name);
    return false;
  }
  // The full path is passed with relative off, and the step is recorded so that Back returns to
  // the parent.
  SelectorNavigate(state, 0, path, false, true);
  RecountEntries(state);
  return true;
}

bool NewFolderInSelector(SelectorState* state) {
  if (!state || !FolderExists(state->folderPath)) return false;
  char name[kSelectorPathSize] = {};
  // A cancelled dialog ends here without a message; the name itself is judged by NewFolderNamed.
  if (!AskName(18, "Please enter a name for the new folder", name, sizeof name)) return false;
  return NewFolderNamed(state, name);
}

// Renames on disk first and changes the list entry after that has worked. An unchanged name
// returns false without a message, since there is nothing to do.
bool RenameEntryTo(SelectorState* state, int32_t index, const char* name) {
  if (!state || !name || index < 0 || index >= EntryCount(gSelector.list)) return false;
  SelectorEntry* entry = EntryAt(gSelector.list, index);
  char old[kSelectorNameSize];
  snprintf(old, sizeof old, "%s", entry->name);
  if (strcmp(old, name) == 0) return false;
  // The tests below run in order and stop at the first failure, so the rename is tried last, with
  // both paths complete.
  char path[kIxelPathBufferSize], folder[kIxelPathBufferSize], target[kIxelPathBufferSize];
  // A new name is one component that no entry has yet: renaming never replaces a file.
  if (!ValidEntryName(name) || !EntryPathAndFolder(entry, path, folder, sizeof path) ||
      !ChildPath(folder, name, target, sizeof target) || EntryExists(target) ||
      RenameNoReplace(path, target) != 0) {
    SelectorMessage(120, "Can't rename '%s to '%s'", old, name);
    return false;
  }
  // The list lives in a Handle whose block can move, so the entry is fetched again after the calls
  // above.
  entry = EntryAt(gSelector.list, index);
  snprintf(entry->name, sizeof entry->name, "%s", name);
  // The cached path still has the old name and is dropped.
  entry->fullPath = IxelDisposePtr(entry->fullPath);
  // A folder is also registered under its own path, which has to be renewed with the new name and
  // a trailing '/'.
  if (entry->attributes & kEntryFolder) {
    AppendSelectorText(target, sizeof target, "/");
    entry->ownFolder = RegisterSelectorFolder(target);
  }
  // The new name can move the entry, so index may point to another one from here on.
  SelectorSortList(state);
  InvalidateSelectorItem(state, kSelectorItemList);
  return true;
}

bool RenameEntry(SelectorState* state, int32_t index) {
  if (!state || index < 0 || index >= EntryCount(gSelector.list)) return false;
  char name[kSelectorPathSize] = {};
  // The current name is offered as the text to edit.
  snprintf(name, sizeof name, "%s", EntryAt(gSelector.list, index)->name);
  if (!AskName(25, "Please enter a name", name, sizeof name)) return false;
  return RenameEntryTo(state, index, name);
}

// Cuts a path into folder, base name and extension without its dot; the three buffers share one
// size. "/a/b.tar.gz" gives "/a/", "b.tar" and "gz". For "/a/.profile", dotAtStart decides: with
// it the extension is "profile" and the base empty, without it the base is ".profile". A path
// ending in '/' has no name and is refused.
bool SplitSelectorPath(const char* path, bool dotAtStart, char* folder, char* base, char* ext, size_t size) {
  const char* slash = path ? strrchr(path, '/') : nullptr;
  if (!slash || !slash[1]) return false;
  const size_t folderLength = static_cast<size_t>(slash - path) + 1;
  if (folderLength >= size || strlen(slash + 1) >= size) return false;
  memcpy(folder, path, folderLength);
  folder[folderLength] = 0;
  strcpy(base, slash + 1);
  ext[0] = 0;
  char* dot = strrchr(base, '.');
  if (dot && (dotAtStart || dot != base)) {
    strcpy(ext, dot + 1);
    *dot = 0;
  }
  return true;
}

// Finds a free name beside the file by adding the word for a copy before the extension. With the
// word "copy", "/a/b.txt" gives "/a/b copy.txt" and, if that is taken, "/a/b copy copy.txt". On
// failure dst is empty.
bool DuplicateName(const char* path, char* dst, size_t size) {
  if (!path || !dst || size == 0) return false;
  dst[0] = 0;
  char folder[kIxelPathBufferSize], base[kIxelPathBufferSize], ext[kIxelPathBufferSize];
  if (!SplitSelectorPath(path, true, folder, base, ext, kIxelPathBufferSize)) return false;
  const char* word = SelectorString(148, "copy");
  for (;;) {
    if (!AppendSelectorText(base, sizeof base, " ") || !AppendSelectorText(base, sizeof base, word)) return false;
    const int n = snprintf(dst, size, "%s%s.%s", folder, base, ext);
    // The base grows on every turn, so these limits also end the loop when name after name is
    // taken.
    if (n < 0 || static_cast<size_t>(n) >= size || static_cast<size_t>(n) >= kDuplicateMax ||
        strlen(base) + 1 + strlen(ext) > kNameMax) {
      dst[0] = 0;
      return false;
    }
    if (!EntryExists(dst)) return true;
  }
}

void DuplicateEntry(SelectorState* state, int32_t index) {
  if (!state || index < 0 || index >= EntryCount(gSelector.list)) return;
  SelectorEntry* entry = EntryAt(gSelector.list, index);
  char path[kIxelPathBufferSize], folder[kIxelPathBufferSize], copy[kIxelPathBufferSize];
  // Regular files only, the copy beside the entry (a link's target folder is never written).
  if (!(entry->attributes & kEntryFolder) && EntryPathAndFolder(entry, path, folder, sizeof path) &&
      IsRegularFile(path) && DuplicateName(path, copy, sizeof copy) && CopyIntoNewFile(path, copy) &&
      AddEntryForPath(copy)) {
    // The new entry was added at the end of the list and has to be sorted into place.
    SelectorSortList(state);
  }
  RecountEntries(state);
  PlaySelectorSound("copy");
}

// Both returns are false, so TrashSelectedEntries stops at the first selected entry.
bool TrashEntry(SelectorState* state, int32_t index) {
  if (!state || index < 0 || index >= EntryCount(gSelector.list)) return false;
  char path[kIxelPathBufferSize] = {};
  GetEntryPath(EntryAt(gSelector.list, index), path, sizeof path, false);
  // This platform has no trash: the entry stays on disk and in the list, never deleted instead.
  SelectorMessage(123, "Can't move '%s' to trash", path);
  return false;
}

void TrashSelectedEntries(SelectorState* state) {
  if (!state) return;
  const int32_t previous = state->focusedEntry;
  for (;;) {
    // The search starts again from 0 on each turn, because a removed entry would shift the indexes
    // after it.
    int32_t found = -1;
    const int32_t n = EntryCount(gSelector.list);
    for (int32_t i = 0; i < n && found < 0; ++i)
      if (EntryAt(gSelector.list, i)->selected) found = i;
    if (found < 0) {
      PlaySelectorSound("trash");
      break;
    }
    if (!TrashEntry(state, found)) {
      PlaySelectorSound("forbidden");
      break;
    }
  }
  // FocusEntry clamps the old index, so it may lie beyond the end of a list that became shorter.
  if (EntryCount(gSelector.list) > 0 && previous >= 0) FocusEntry(state, previous);
  RecountEntries(state);
  // Makes the idle step look through the list again for missing pictures and information.
  state->listChanged = 1;
}

bool MoveSelectedEntries(SelectorState* state) {
  if (!state) return false;
  if (!state->allowMove) {
    PlaySelectorSound("forbidden");
    SelectorMessage(114, "Moving item is disabled in your selector setup.");
    if (state->window) FlashDialogItem(state->window, kDisplayMenuItem, 8, 1000);
    return false;
  }
  // The platform moves nothing here: the first entry is refused.
  RecountEntries(state);
  PlaySelectorSound("forbidden");
  return false;
}

// Opens the folder that holds the entry, not the entry itself, and only for an absolute path.
void ShowEntryInSystem(SelectorEntry* entry) {
  char path[kIxelPathBufferSize], folder[kIxelPathBufferSize];
  if (entry && EntryPathAndFolder(entry, path, folder, sizeof path) && folder[0] == '/')
    IxelRevealInFileManager(folder);
}

void AddEntryToFavorites(SelectorState* state, SelectorEntry* entry) {
  char path[kIxelPathBufferSize];
  // Using the current count as the position adds the favorite at the end.
  if (entry && GetEntryPath(entry, path, sizeof path, true) && path[0] == '/') AddFavoriteAt(state, FavoritesCount(), path);
}

// Counts from zero instead of adjusting, so it can be called after any change to the list. Folder
// sizes stay out of the total: files of 100 and 50 bytes beside a folder of 9000 give 150. An
// unknown size of -1 adds nothing.
void RecountEntries(SelectorState* state) {
  if (!state) return;
  state->fileCount = 0;
  state->folderCount = 0;
  state->totalSize = 0;
  const int32_t n = EntryCount(gSelector.list);
  for (int32_t i = 0; i < n; ++i) {
    const SelectorEntry* e = EntryAt(gSelector.list, i);
    if (e->attributes & kEntryFolder) {
      ++state->folderCount;
    } else {
      ++state->fileCount;
      if (e->size > 0) state->totalSize += e->size;
    }
  }
  InvalidateSelectorItem(state, kSelectorItemStatus);
}

// Builds a list entry from a path and appends it unsorted. A name too long for the entry is
// refused rather than cut, as a shortened name would not lead back to the file.
bool AddEntryForPath(const char* path) {
  if (!path || !*path || !gSelector.list) return false;
  char folder[kIxelPathBufferSize];
  size_t n = strlen(path);
  if (n >= sizeof folder) return false;
  strcpy(folder, path);
  while (n > 1 && folder[n - 1] == '/') folder[--n] = 0;
  char* slash = strrchr(folder, '/');
  if (!slash || strlen(slash + 1) >= sizeof SelectorEntry{}.name) return false;
  SelectorEntry e = {};
  e.filtered = 1;
  e.ownFolder = -1;
  // -1 means not counted yet, which is what CountNextFolder looks for.
  e.itemCount = -1;
  snprintf(e.name, sizeof e.name, "%s", slash + 1);
  // slash points into folder, so the name has to be copied out before the buffer is cut down to
  // the parent.
  slash[1] = 0;
  // The attribute is set before the size, which depends on it.
  if (IsFolder(path)) e.attributes |= kEntryFolder;
  e.ownerFolder = RegisterSelectorFolder(folder);
  if (FileExists(path)) {
    // The modification time also stands in for the access and creation times.
    e.modTime = GetFileModTime(path);
    e.accessTime = e.modTime;
    e.creationTime = e.accessTime;
    e.size = (e.attributes & kEntryFolder) ? -1 : GetFileSizeByPath(path);
    if (e.name[0] == '.') e.attributes |= kEntryHidden;
    // Asks the idle step to look for folders that still need counting.
    if (gSelector.current) gSelector.current->folderSizesPending = 1;
  }
  return AppendEntry(gSelector.list, &e);
}

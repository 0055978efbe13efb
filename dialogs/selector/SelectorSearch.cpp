/*
 * Decides which entries a file selector shows: it walks folder trees for names, tests names
 * against file-type patterns, and selects entries by typed letters. StartRecursiveSearch opens a
 * walk and ContinueRecursiveSearch advances it by a limited number of steps per call, until the
 * tree is used up or StopRecursiveSearch ends it. The walk lives in gSearch as a stack of open
 * directory searches plus the path of the deepest one, and both have to change together. Names
 * that pass the filter and the search text go into gSelector.list, the same list that type-ahead
 * selects from.
 */
#include <cctype>
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// One folder of a recursive search: its directory search and whether it holds a current item.
struct SearchLevel {
  FindFileRec search;
  // Tells whether search holds an item that was fetched but not yet handled. At 0 the level is
  // used up, and the next step pops it.
  uint8_t hasItem;
};

struct SearchGlobals {
  char text[256];
  // Names the folder of the deepest level: entering a folder appends its name, and PopLevel cuts
  // it off again.
  char folder[kSelectorSearchFolderSize];  // ends with '/'
  Handle stack;                            // SearchLevel records ('stck'), the last the deepest
  SelectorBusyHook busy;
};
SearchGlobals gSearch = {};

int32_t DefaultBusyHook(int16_t cursor) {
  SetCursorById(cursor);
  return 1;
}

int32_t StackDepth() {
  return gSearch.stack ? IxelGetHandleSize(gSearch.stack) / static_cast<int32_t>(sizeof(SearchLevel)) : 0;
}

// The pointer leads into the handle's block, which can move when the stack is resized, so fetch it
// again after a push or a pop.
SearchLevel* LevelAt(int32_t index) { return HandleData<SearchLevel>(gSearch.stack) + index; }

void DisposeStack() {
  int32_t n = StackDepth();
  // The records hold the open searches, so they have to be closed before the handle goes.
  for (int32_t i = 0; i < n; ++i) IxelFindClose(&LevelAt(i)->search);
  gSearch.stack = IxelDisposeHandle(gSearch.stack);
}

// Opens the search of folder (ending with '/') and pushes it; false when it has nothing.
bool PushLevel(const char* folder) {
  char pattern[kSelectorSearchFolderSize + 4];
  // Three characters and the terminator fit in the 4 extra bytes even for the longest folder. A
  // cut pattern would search somewhere else, so it is refused.
  if (snprintf(pattern, sizeof pattern, "%s*.*", folder) >= static_cast<int>(sizeof pattern)) return false;
  SearchLevel level = {};
  level.search.recordSize = kFindFileRecSize;
  if (!IxelFindFirstFile(pattern, &level.search)) return false;
  // IxelFindFirstFile has already delivered an item, so the level starts with one waiting.
  level.hasItem = 1;
  if (!gSearch.stack || PtrAndHand(&level, gSearch.stack, sizeof level) != noErr) {
    // This search never reached the stack, so DisposeStack could not close it later.
    IxelFindClose(&level.search);
    return false;
  }
  return true;
}

void PopLevel() {
  int32_t n = StackDepth();
  if (n == 0) return;
  // Close first: shrinking the handle drops the record that holds the search.
  IxelFindClose(&LevelAt(n - 1)->search);
  IxelSetHandleSize(gSearch.stack, static_cast<int32_t>(sizeof(SearchLevel)) * (n - 1));
  // The search folder goes back to its parent.
  size_t length = strlen(gSearch.folder);
  if (length > 1) {
    // "/a/b/" loses its last slash, then everything after the slash that is now last, which leaves
    // "/a/". The length test above keeps a bare "/" as it is.
    gSearch.folder[length - 1] = 0;
    char* slash = strrchr(gSearch.folder, '/');
    if (slash) slash[1] = 0;
  }
}

bool NameMatchesSearch(const char* name, const char* text) {
  // A '*' anywhere turns the text into a pattern that must cover the whole name: "rep*" takes
  // "Report.txt" but not "My report". A '?' alone does not switch to pattern matching.
  if (strchr(text, '*')) return WildcardMatch(name, text);
  return StrFindNoCaseNoAccent(name, text) != nullptr;
}

// toupper is undefined for negative values other than EOF, which a plain char above 127 can be,
// hence the inner cast.
unsigned char Upper(char c) { return static_cast<unsigned char>(toupper(static_cast<unsigned char>(c))); }

// The part of text up to the next '|' (or the end) into out of size bytes, cut at a
// character boundary after the conversion to UTF-8; the position after it.
const char* TakeFilterPart(const char* text, char* out, size_t size) {
  const char* end = strchr(text, '|');
  size_t n = end ? static_cast<size_t>(end - text) : strlen(text);
  char converted[256 * 3 + 1];
  // A Mac Roman byte becomes at most three UTF-8 bytes, so 256 source bytes and the terminator
  // just fit in converted. The rest of a longer part is skipped, not returned as a new part.
  if (n > 256) n = 256;
  memcpy(converted, text, n);
  converted[n] = 0;
  MacRomanToUTF8InPlace(converted);
  size_t keep = strlen(converted);
  if (keep >= size) {
    // Bytes of the form 10xxxxxx continue a character. With size 32 and a three-byte character
    // starting at 30, keep goes from 31 back to 30, so the character is left out whole.
    keep = size - 1;
    while (keep > 0 && (static_cast<unsigned char>(converted[keep]) & 0xC0) == 0x80) --keep;
  }
  memcpy(out, converted, keep);
  out[keep] = 0;
  // The position is that of the '|' itself, which lets the caller tell a separator from the end of
  // the text.
  return end ? end : text + strlen(text);
}

}  // namespace

void ResetSelectorSearch() {
  // Has to come before the assignment, which overwrites the stack handle. The assignment also
  // removes the busy hook, so DefaultBusyHook applies again.
  DisposeStack();
  gSearch = {};
}

void SetSelectorBusyHook(SelectorBusyHook hook) { gSearch.busy = hook; }

void CallSelectorBusyHook(int16_t cursor) { (gSearch.busy ? gSearch.busy : DefaultBusyHook)(cursor); }

// ---- File-type filters --------------------------------------------------------------------

Handle ParseFileTypeFilter(const char* text) {
  // The listed entries are gone after this call, even when it returns null.
  DisposeEntryList(&gSelector.list);
  Handle list = IxelNewHandle(0, FourCC("kelv"));
  if (!list) return nullptr;
  SelectorFileType type = {};
  if (!text || !*text) {
    strcpy(type.pattern, "*");
    strcpy(type.name, "*.*");
    PtrAndHand(&type, list, sizeof type);
    return list;
  }
  const char* p = text;
  if (*p == '|') ++p;
  // The text alternates names and patterns: "Text|*.txt;*.md|All|*" gives two records. A last name
  // with no '|' after it is dropped, and if a record cannot be added, the ones before it are kept.
  while (*p) {
    p = TakeFilterPart(p, type.name, sizeof type.name);
    if (*p != '|') break;
    p = TakeFilterPart(p + 1, type.pattern, sizeof type.pattern);
    if (PtrAndHand(&type, list, sizeof type) != noErr) break;
    if (*p == '|') ++p;
  }
  return list;
}

// Each row of the table says whether the name from position i matches the pattern from
// position j; rows are built from the pattern's end, so the time is bounded by the product of
// the two lengths.
bool WildcardMatch(const char* name, const char* pattern) {
  if (!name || !pattern) return false;
  size_t n = strlen(name);
  size_t m = strlen(pattern);
  // One block holds both rows. Each has n + 1 bytes, because index n stands for the end of the
  // name.
  uint8_t* next = reinterpret_cast<uint8_t*>(IxelNewPtrClear(static_cast<int32_t>(2 * (n + 1)), FourCC("wild")));
  if (!next) return false;
  uint8_t* row = next + n + 1;
  // This first row belongs to the empty pattern, which matches only at the end of the name.
  for (size_t i = 0; i <= n; ++i) next[i] = i == n;
  for (size_t j = m; j-- > 0;) {
    char c = pattern[j];
    if (c == '*') {
      bool any = j + 1 == m;
      // A star may swallow any number of bytes, so position i matches if the rest of the pattern
      // matches at i or anywhere later. Going backwards, any collects exactly that.
      for (size_t i = n + 1; i-- > 0;) {
        if (next[i]) any = true;
        row[i] = any || j + 1 == m;
      }
    } else {
      // A remaining ".*" also matches the end of the name, so "*.*" takes "README", which has no
      // dot. Any other literal or '?' needs a byte to consume.
      row[n] = strcmp(pattern + j, ".*") == 0;
      for (size_t i = 0; i < n; ++i) row[i] = (c == '?' || Upper(c) == Upper(name[i])) && next[i + 1];
    }
    uint8_t* swap = next;
    next = row;
    row = swap;
  }
  bool match = next[0] != 0;
  // The swaps leave either pointer at the start of the block, so the lower address is the one to
  // free.
  IxelDisposePtr(reinterpret_cast<Ptr>(next < row ? next : row));
  return match;
}

bool PassesFileTypeFilter(SelectorEntry* entry, const char* folderPath) {
  SelectorState* state = gSelector.current;
  if (!entry || !state) return true;
  bool folder = entry->attributes & kEntryFolder;
  if (state->filter && !folder) {
    char path[kIxelPathBufferSize];
    int written = snprintf(path, sizeof path, "%s%s", folderPath ? folderPath : "", entry->name);
    // A path that does not fit would name another file.
    if (written < 0 || written >= static_cast<int>(sizeof path)) return false;
    // A link to a folder passes at once, without the callback, the patterns or the chooseFolder
    // test.
    bool linkToFolder = entry->isLink && IsFolder(path);
    if (!linkToFolder && !state->filter(path, state->filterData)) return false;
    if (linkToFolder) return true;
  }
  if (state->chooseFolder && !folder) return false;
  int32_t count = state->typeFilter ? IxelGetHandleSize(state->typeFilter) / static_cast<int32_t>(sizeof(SelectorFileType)) : 0;
  if (count == 0) return true;
  // An index outside the list falls back to the first type.
  int32_t chosen = state->chosenFilter >= 0 && state->chosenFilter < count ? state->chosenFilter : 0;
  const char* patterns = HandleData<SelectorFileType>(state->typeFilter)[chosen].pattern;
  char one[256];
  // Alternatives are tried in turn: with "*.jpg;*.png", "photo.png" fails the first and passes the
  // second. Folders are not exempt here, so EntryIsShown and the recursive search settle them
  // before calling.
  for (const char* p = patterns;;) {
    const char* end = strchr(p, ';');
    size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
    if (length < sizeof one) {
      memcpy(one, p, length);
      one[length] = 0;
      if (WildcardMatch(entry->name, one)) return true;
    }
    if (!end) return false;
    p = end + 1;
  }
}

bool EntryIsShown(SelectorEntry* entry, const char* folderPath) {
  SelectorState* state = gSelector.current;
  if (!entry) return false;
  // Set whatever the tests below decide; TypeAheadSelectAt skips entries without it.
  entry->filtered = 1;
  if (!state) return true;
  if ((entry->attributes & kEntryHidden) && !state->showHidden) return false;
  if ((entry->attributes & kEntryOtherKind) && !state->showOtherKind) return false;
  if ((entry->attributes & kEntryLocked) && !state->showLocked) return false;
  if (entry->attributes & kEntryFolder) return true;
  return PassesFileTypeFilter(entry, folderPath);
}

// ---- Search -----------------------------------------------------------------------------

void SetSearchRunning(SelectorState* state, bool on) {
  // Without a change of state the hook is not called and nothing is redrawn.
  if (!state || (state->searchRunning != 0) == on) return;
  state->searchRunning = on ? 1 : 0;
  InvalidateSelectorItem(state, kSelectorItemSearch);
  CallSelectorBusyHook(on ? 7 : 0);
  InvalidateSelectorItem(state, kSelectorItemList);
}

bool IsSearchRunning() { return gSearch.stack != nullptr; }

bool StartRecursiveSearch(SelectorState* state, const char* text, const char* folder) {
  if (!state || !text || !folder) return false;
  SetSearchRunning(state, true);
  DisposeStack();
  // If this fails, PushLevel finds no stack, closes its own search and returns false, which leads
  // to the cleanup below.
  gSearch.stack = IxelNewHandle(0, FourCC("stck"));
  snprintf(gSearch.text, sizeof gSearch.text, "%s", text);
  size_t n = strlen(folder);
  // Counts the slash that may have to be added and leaves room for the terminator. The n > 0 test
  // also guards the reads of folder[n - 1].
  bool fits = n > 0 && n + (folder[n - 1] == '/' ? 0 : 1) < sizeof gSearch.folder;
  if (fits) {
    strcpy(gSearch.folder, folder);
    if (folder[n - 1] != '/') strcat(gSearch.folder, "/");
  }
  state->treeOrder = 0;
  if (!fits || EnterSelectorFolder(gSearch.folder) != 0 || !PushLevel(gSearch.folder)) {
    // Nothing to walk: the search ends at once.
    DisposeStack();
    SetSearchRunning(state, false);
    return false;
  }
  return true;
}

void ContinueRecursiveSearch(SelectorState* state, int32_t steps) {
  if (!state || !gSearch.stack) return;
  bool found = false;
  int32_t folderId = -1;
  char folderOfId[kSelectorSearchFolderSize] = {};
  // A step either pops one finished level or handles one item, so steps bounds the work of a call.
  for (int32_t step = 0; step < steps && StackDepth() > 0; ++step) {
    SearchLevel* level = LevelAt(StackDepth() - 1);
    if (!level->hasItem) {
      PopLevel();
      continue;
    }
    // The item is copied and the search moved on before anything else, because PushLevel can move
    // the stack and make level invalid. Coming back to this level later, the next item is already
    // waiting.
    FindFileRec item = level->search;
    level->hasItem = IxelFindNextFile(&level->search) ? 1 : 0;
    bool folder = item.attribute & kFindAttrFolder;
    bool hidden = item.name[0] == '.';
    if (hidden && !state->showHidden) continue;
    // Hidden folders and links to folders are never entered (a link may loop or leave the tree).
    if (folder && !hidden && !item.linked) {
      size_t length = strlen(gSearch.folder);
      size_t name = strlen(item.name);
      if (length + name + 2 > sizeof gSearch.folder) continue;
      memcpy(gSearch.folder + length, item.name, name);
      gSearch.folder[length + name] = '/';
      gSearch.folder[length + name + 1] = 0;
      // Without a new level no PopLevel would cut the name off, so the path is restored here. A
      // folder that gets this far is walked and not itself listed as a result.
      if (!PushLevel(gSearch.folder)) gSearch.folder[length] = 0;
      continue;
    }
    // Folders are registered only when an item needs an id, and the id is reused while the path
    // stays the same within this call.
    if (strcmp(folderOfId, gSearch.folder) != 0) {
      strcpy(folderOfId, gSearch.folder);
      folderId = RegisterSelectorFolder(gSearch.folder);
    }
    SelectorEntry e = {};
    e.ownerFolder = folderId;
    snprintf(e.name, sizeof e.name, "%s", item.name);
    e.attributes = (folder ? static_cast<uint32_t>(kEntryFolder) : 0u) | (hidden ? static_cast<uint32_t>(kEntryHidden) : 0u);
    e.accessTime = item.accessTime;
    e.creationTime = item.accessTime;
    e.modTime = item.modTime;
    e.size = folder ? -1 : item.size;
    e.isLink = item.linked;
    e.ownFolder = -1;
    e.itemCount = -1;
    e.filtered = 1;
    if ((e.attributes & kEntryOtherKind) && !state->showOtherKind) continue;
    if ((e.attributes & kEntryLocked) && !state->showLocked) continue;
    if (!folder && !PassesFileTypeFilter(&e, gSearch.folder)) continue;
    if (!NameMatchesSearch(e.name, gSearch.text)) continue;
    if (!gSelector.list) gSelector.list = NewEntryList();
    if (AppendEntry(gSelector.list, &e)) {
      found = true;
      InvalidateSelectorItem(state, kSelectorItemPath);
      state->listChanged = 1;
    }
  }
  // Sorting once per call avoids a sort for each match.
  if (found) SelectorSortList(state);
  if (StackDepth() == 0) {
    ClearSearchText();
    InvalidateSelectorItem(state, kSelectorItemSearch);
    // The stack goes first, so the busy hook called by SetSearchRunning already sees
    // IsSearchRunning return false.
    DisposeStack();
    SetSearchRunning(state, false);
  }
}

void StopRecursiveSearch(SelectorState* state) {
  InvalidateSelectorItem(state, kSelectorItemSearch);
  // Only the walk is dropped; the matches found so far stay in gSelector.list.
  DisposeStack();
  SetSearchRunning(state, false);
}

bool SystemSearch(SelectorState* state, const char* text) {
  (void)text;
  if (!state) return true;
  // No system search tool here: the search gives no results, and no result file of the shared
  // temporary folder is ever read.
  state->searchTruncated = 0;
  state->treeOrder = 0;
  SelectorSortList(state);
  return true;
}

void ClearSearchText() {
  gSearch.text[0] = 0;
  if (gSelector.current) gSelector.current->searchText[0] = 0;
}

void ApplySearchText(SelectorState* state) {
  if (!state) return;
  // Acts as a toggle: during a search it stops the search and clears the text, otherwise it takes
  // the field's text and reloads the folder.
  if (IsSearchRunning()) {
    StopRecursiveSearch(state);
    ClearSearchText();
  } else {
    char text[kSelectorSearchSize] = {};
    if (ReadSelectorEditText(state, kSelectorItemSearchField, text, sizeof text))
      strcpy(state->searchText, text);
    SelectorLoadFolder(state);
    InvalidateSelectorItem(state, kSelectorItemPath);
  }
}

// ---- Type-ahead ---------------------------------------------------------------------------

void TypeAheadSelect(SelectorState* state, char key) { TypeAheadSelectAt(state, key, TickCount()); }

void TypeAheadSelectAt(SelectorState* state, char key, uint32_t ticks) {
  int32_t n = EntryCount(gSelector.list);
  if (!state || n == 0) return;
  int32_t start = 0;
  if (key == '\t') {
    // Tab keeps the typed text and goes on after the last match. The saved position is checked
    // because the list may have become shorter.
    start = state->typeAheadNext >= 0 && state->typeAheadNext < n ? state->typeAheadNext : 0;
  } else {
    state->typeAheadNext = 0;
    // More than 30 ticks since the last key starts a new text. The unsigned difference survives a
    // wrap of the counter: from 0xFFFFFFFB to 5 is 10 ticks.
    if (ticks - state->typeAheadTicks > 30) state->typeAheadText[0] = 0;
    size_t length = strlen(state->typeAheadText);
    // The last accepted key lands at index 62 and its terminator at 63; further keys are ignored.
    if (length <= 62) {
      state->typeAheadText[length] = key;
      state->typeAheadText[length + 1] = 0;
    }
  }
  size_t typed = strlen(state->typeAheadText);
  for (int32_t k = 0; k < n; ++k) {
    // Wraps around the list: with 5 entries and start 3 the order is 3, 4, 0, 1, 2.
    int32_t i = (start + k) % n;
    SelectorEntry* e = EntryAt(gSelector.list, i);
    // With no typed text the comparison covers zero characters and succeeds, so Tab then steps
    // through the entries one by one.
    if (!e->filtered || strncasecmp(e->name, state->typeAheadText, typed) != 0) continue;
    DeselectAllEntries(gSelector.list);
    e->selected = 1;
    state->typeAheadNext = i + 1 < n ? i + 1 : 0;
    FocusEntry(state, i);
    break;
  }
  // Tab renews the time too, so a letter typed soon after it extends the old text.
  state->typeAheadTicks = ticks;
}

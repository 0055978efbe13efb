/*
 * Does the selector's slow work in small portions between events: making icons, reading file
 * information and adding up folder sizes. SelectorIdleCompletion drives it, guided by flags in the
 * selector's state, and clears a flag when a search finds nothing left to do. Drawing code asks
 * GetExtensionIcon for an icon, which queues a missing one for a later step to make. Time comes
 * from SelectorIdleNow in nanoseconds, and the budgets are compared with it. The icon cache lives
 * in a resizable handle, so pointers into it have to be fetched again after calls that can move
 * it.
 */
#include "dialogs/selector/SelectorIdle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorPreview.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr uint64_t kNsPerMs = 1000000;
// Visible entries get about 11.1 ms per pass and the neighbouring pages about 8.3 ms. Counting a
// folder may take up to 150 ms.
constexpr uint64_t kVisibleBudget = 1000000000ull / 90;
constexpr uint64_t kPageBudget = 1000000000ull / 120;
constexpr uint64_t kCountDeadline = 150 * kNsPerMs;
constexpr uint64_t kTick = 1000000000ull / 60;

// One cached icon per extension and variant. The records are stored back to back in a handle and
// get moved as raw bytes, so the structure has to stay free of members with constructors.
struct ExtensionIconRecord {
  uint8_t variant;
  char extension[255];
  // The path of the first file seen with this extension, from which the icon is made.
  char path[784];
  Handle icon;
  // Set after the first attempt, so a null icon with tried set means that making it failed.
  uint8_t tried;
};

struct IdleGlobals {
  Handle icons;  // ExtensionIconRecord records, tag 'FTpL'
  SelectorIdleClock clock;
  // 0 means that no step has run yet, so the first one is not held back.
  uint64_t lastStep;
  uint64_t lastCount;
};
IdleGlobals gIdle = {};

// The pointer is good until the handle is resized or moved. The index is not checked, so it has to
// be below ExtensionIconCount.
ExtensionIconRecord* IconAt(int32_t i) { return reinterpret_cast<ExtensionIconRecord*>(*gIdle.icons) + i; }

// The text after the last '.' found at the second character or later; null when none.
const char* ExtensionOf(const char* path) {
  // The search is limited to the last component, so the dot in "/a.b/c" does not count. "x.tar.gz"
  // gives "gz", while ".profile" and "x." give null.
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = strrchr(name, '.');
  return dot && dot > name && dot[1] ? dot + 1 : nullptr;
}

int16_t VariantSize(uint8_t variant) { return variant ? std::max<int16_t>(48, GetItemIconSize()) : 32; }

// InvalRect works on the current port, so the window's port is made current for the call and the
// former one put back.
void RedrawEntry(SelectorState* state, int32_t index) {
  if (!state->window) return;
  Rect r;
  ListEntryRect(state->window, index, &r);
  if (EmptyRect(&r)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&state->window->window.port);
  InvalRect(&r);
  SetPort(saved);
}

// Makes the queued extension icons within the budget; whether any was made.
bool MakeExtensionIcons(SelectorState* state) {
  const int32_t count = ExtensionIconCount();
  const uint64_t start = SelectorIdleNow();
  bool did = false;
  bool left = false;
  for (int32_t i = 0; i < count; ++i) {
    if (IconAt(i)->tried) continue;
    // The budget is checked after the first icon, so a slow icon still gets made and each call
    // makes progress.
    if (did && SelectorIdleNow() - start > kVisibleBudget) {
      left = true;
      break;
    }
    // The path is copied because a pointer into the cache would be lost if the call below moves
    // it; the record is looked up again for the same reason.
    char path[sizeof IconAt(i)->path];
    memcpy(path, IconAt(i)->path, sizeof path);
    const uint8_t variant = IconAt(i)->variant;
    Handle icon = MakeMimeIcon(path, VariantSize(variant));  // may move the cache
    ExtensionIconRecord* r = IconAt(i);
    // Also set when no icon came back, so a failing type is not tried on each step.
    r->tried = 1;
    r->icon = icon;
    did = true;
    if (icon) InvalidateSelectorItem(state, kSelectorItemList);
  }
  if (!left) state->extensionIconsPending = 0;
  return did;
}

// kAllPictures takes in files as well, but it runs after kFilePictures and so is left mainly with
// folders.
enum PassKind { kFilePictures, kAllPictures, kFileInformation };

// One pass over entries [first, end); whether it found something to do.
bool RunPass(SelectorState* state, int32_t first, int32_t end, PassKind kind, uint64_t budget) {
  const uint64_t start = SelectorIdleNow();
  const int32_t n = EntryCount(gSelector.list);
  // Ranges may reach outside the list: with first 0 and 20 visible, the page before is -20 to 0,
  // which becomes empty here.
  first = std::max(0, first);
  end = std::min(end, n);
  bool did = false;
  for (int32_t i = first; i < end; ++i) {
    SelectorEntry* e = EntryAt(gSelector.list, i);
    const bool folder = (e->attributes & kEntryFolder) || e->kind == kEntryKindVolume;
    if (folder && e->itemCount == -1 && state->showFolderSizes) state->folderSizesPending = 1;
    bool worked = false;
    if (kind == kFileInformation) {
      if (e->informationLoaded) continue;
      // Marked before the work, so an entry is read once whatever comes of it. Folders are marked
      // and skipped.
      e->informationLoaded = 1;
      if (folder) continue;
      ComputeEntryInformation(EntryAt(gSelector.list, i));
      worked = true;
      if (state->viewMode == 1) {
        // The icon view shows no information beside the entries, so just the preview of the
        // focused entry is redrawn.
        if (i == state->focusedEntry) InvalidateSelectorItem(state, kSelectorItemPreview);
      } else {
        RedrawEntry(state, i);
      }
    } else {
      if (kind == kFilePictures && folder) continue;
      // A path whose icon crashed the program before is not tried again.
      if (e->noPicture || e->unreadable || (e->picture && !e->stale)) continue;
      if (MakeEntryIcon(e, GetItemIconSize(), true)) RedrawEntry(state, i);
      worked = true;
    }
    if (worked) {
      did = true;
      // Checked after an entry is done, so even an exceeded budget lets one entry through.
      if (SelectorIdleNow() - start > budget) break;
    }
  }
  return did;
}

bool CompleteEntries(SelectorState* state) {
  // Tries the passes in order of need: what is visible, then the page after it, then the page
  // before. The first pass that finds work ends the call, so neighbours wait until the visible
  // entries are complete. With first 20 and count 10 the ranges are 20 to 30, 30 to 40 and 10 to
  // 20.
  int32_t first = 0, count = 0;
  SelectorVisibleRange(state, &first, &count);
  const int32_t end = first + count;
  struct Pass {
    int32_t from, to;
    PassKind kind;
    uint64_t budget;
  } passes[] = {
      {first, end, kFilePictures, kVisibleBudget},          {first, end, kAllPictures, kVisibleBudget},
      {first, end, kFileInformation, kVisibleBudget},       {end, end + count, kFilePictures, kPageBudget},
      {end, end + count, kAllPictures, kPageBudget},        {first - count, first, kFilePictures, kPageBudget},
      {first - count, first, kAllPictures, kPageBudget},
  };
  for (const Pass& p : passes)
    if (RunPass(state, p.from, p.to, p.kind, p.budget)) return true;
  return false;
}

// Counts the first visible folder not counted yet; false when there is none.
bool CountNextFolder(SelectorState* state) {
  int32_t first = 0, count = 0;
  SelectorVisibleRange(state, &first, &count);
  const int32_t end = std::min(first + count, EntryCount(gSelector.list));
  for (int32_t i = std::max(0, first); i < end; ++i) {
    SelectorEntry* e = EntryAt(gSelector.list, i);
    const bool folder = (e->attributes & kEntryFolder) || e->kind == kEntryKindVolume;
    // -1 marks a folder not counted yet. One folder is handled per call, since counting can use up
    // the whole deadline.
    if (!folder || e->itemCount != -1) continue;
    char path[kIxelPathBufferSize] = {};
    const bool found = e->kind == kEntryKindVolume ? MountedVolumePath(e->name, path, sizeof path - 1)
                                                   : GetEntryPath(e, path, sizeof path, false);
    const size_t n = strlen(path);
    if (found && n > 0 && path[n - 1] != '/') strcat(path, "/");
    if (!found || e->isLink) {
      e->itemCount = 0;  // a link is not followed: nothing is counted through it
      e->size = -1;
      return true;
    }
    int32_t items = 0;
    const int64_t total = CountFolderContents(path, &items, SelectorIdleNow() + kCountDeadline);
    // Counting can run long and use memory, so the entry pointer is fetched again.
    e = EntryAt(gSelector.list, i);
    // A count cut off by the deadline is stored too, with size -1; as itemCount is no longer -1,
    // the folder is not tried again.
    e->itemCount = items;
    e->size = total == 0 ? -1 : total;
    RedrawEntry(state, i);
    return true;
  }
  state->folderSizesPending = 0;
  return false;
}

// Lists the process's current folder, so CountFolderContents has to set it first. path serves to
// build the paths of subfolders and has to end in '/'. A 10 byte file beside a folder holding a 5
// byte file gives 3 items and 15 bytes.
int64_t CountInCurrentFolder(const char* path, int32_t* items, uint64_t deadline) {
  FindFileRec rec = {};
  rec.recordSize = kFindFileRecSize;
  rec.attributeMask = 31;
  int64_t total = 0;
  if (!IxelFindFirstFile("*.*", &rec)) return 0;
  do {
    if (strcmp(rec.name, ".") == 0 || strcmp(rec.name, "..") == 0) continue;
    ++*items;
    // A linked folder is counted as an item but not entered, which could otherwise lead round in a
    // circle.
    if (rec.attribute == kFindAttrFolder && !rec.linked) {
      char sub[kIxelPathBufferSize] = {};
      // A path that does not fit is not entered: cut, it would name another folder.
      if (AppendSelectorText(sub, sizeof sub, path) && AppendSelectorText(sub, sizeof sub, rec.name) &&
          AppendSelectorText(sub, sizeof sub, "/")) {
        // The inner call changes the current folder and puts it back before the search here goes
        // on.
        const int64_t inner = CountFolderContents(sub, items, deadline);
        if (inner < 0) {
          // A -1 from below is passed up through the levels. The break still reaches
          // IxelFindClose.
          total = -1;
          break;
        }
        total += inner;
      }
    } else if (rec.attribute != kFindAttrFolder) {
      total += rec.size;
    }
    if (SelectorIdleNow() > deadline) {
      total = -1;
      break;
    }
  } while (IxelFindNextFile(&rec));
  IxelFindClose(&rec);
  return total;
}

}  // namespace

void SetSelectorIdleClock(SelectorIdleClock clock) { gIdle.clock = clock; }

// A clock that has been set replaces the system's, and setting null brings the system's back,
// scaled from milliseconds.
uint64_t SelectorIdleNow() { return gIdle.clock ? gIdle.clock() : GetMilliseconds() * kNsPerMs; }

// Gives the entries on screen as a first index and a count. Without a window it gives the whole
// list.
void SelectorVisibleRange(const SelectorState* state, int32_t* first, int32_t* count) {
  const int32_t n = EntryCount(gSelector.list);
  *first = 0;
  *count = n;
  Rect item;
  if (!state || !state->window || !GetDialogItemRect(state->window, kSelectorItemList, &item)) return;
  Rect inner;
  ListInnerRect(state, &item, &inner);
  const int32_t scroll = std::max(0, GetListScroll(state));
  const int32_t height = inner.bottom - inner.top;
  if (state->viewMode == 1) {
    const int32_t perRow = std::max<int32_t>(1, state->iconsPerRow);
    // One row is added for a partly visible one. A height of 250 with cells of 100 and 4 per row
    // gives 3 rows or 12 entries; with scroll 2 in a list of 15, first is 8 and the count is cut
    // to 7.
    const int32_t rows = height / std::max<int32_t>(1, state->iconCellWidth) + 1;
    *first = scroll * perRow;
    *count = rows * perRow;
  } else {
    *first = scroll;
    *count = (height - kListHeaderHeight) / std::max<int32_t>(1, state->rowHeight) + 1;
  }
  *first = std::min(*first, n);
  *count = std::max(0, std::min(*count, n - *first));
}

// Runs one step and returns whether it did something. Unless forced, calls closer together than a
// sixtieth of a second return at once.
Boolean SelectorIdleCompletion(Boolean forced) {
  SelectorState* state = gSelector.current;
  if (!state) return false;
  const uint64_t now = SelectorIdleNow();
  if (!forced && gIdle.lastStep != 0 && now - gIdle.lastStep < kTick) return false;
  gIdle.lastStep = now;
  bool did = false;
  if (state->listChanged) {
    did = MakeExtensionIcons(state);
    // Entries are looked at when no extension icon was made in this step, so the two kinds of work
    // do not add up in one call.
    if (!did) {
      if (!state->loadIcons) state->listChanged = 0;
      else if (!(did = CompleteEntries(state))) state->listChanged = 0;
    }
  }
  // Folders are counted at most about every 83 ms unless forced, because one count can take longer
  // than several steps.
  if (state->folderSizesPending && (forced || gIdle.lastCount == 0 || now - gIdle.lastCount >= 5 * kTick)) {
    gIdle.lastCount = now;
    if (CountNextFolder(state)) did = true;
  }
  return did;
}

// Answers at once from the cache. An unknown extension is queued and gives null, and later calls
// give the icon once an idle step has made it. The cache keeps ownership of the handle, so callers
// must not dispose of it.
Handle GetExtensionIcon(const char* path, uint8_t variant) {
  const char* ext = path ? ExtensionOf(path) : nullptr;
  if (!ext || strlen(ext) >= sizeof ExtensionIconRecord{}.extension || strlen(path) >= sizeof ExtensionIconRecord{}.path)
    return nullptr;
  // Reduced to 0 or 1, so the comparison below finds the record whichever nonzero value was
  // passed.
  variant = variant ? 1 : 0;
  const int32_t count = ExtensionIconCount();
  for (int32_t i = 0; i < count; ++i) {
    ExtensionIconRecord* r = IconAt(i);
    // Case is ignored, so "JPG" and "jpg" share one icon.
    if (r->variant == variant && strcasecmp(r->extension, ext) == 0) return r->icon;
  }
  if (!gIdle.icons) gIdle.icons = IxelNewHandle(0, FourCC("FTpL"));
  if (!gIdle.icons) return nullptr;
  IxelSetHandleSize(gIdle.icons, static_cast<int32_t>(sizeof(ExtensionIconRecord)) * (count + 1));
  // The size is read back because growing the handle can fail, and writing the record would then
  // run past its end.
  if (ExtensionIconCount() != count + 1) return nullptr;
  ExtensionIconRecord* r = IconAt(count);
  // Zeroing leaves tried at 0 and icon at null, which is what puts the record in the queue.
  memset(r, 0, sizeof *r);
  r->variant = variant;
  strcpy(r->extension, ext);
  strcpy(r->path, path);
  if (gSelector.current) gSelector.current->extensionIconsPending = 1;
  return nullptr;
}

// The count is derived from the size of the handle, so there is no second number to keep in step.
int32_t ExtensionIconCount() {
  return gIdle.icons ? IxelGetHandleSize(gIdle.icons) / static_cast<int32_t>(sizeof(ExtensionIconRecord)) : 0;
}

// Frees the icons but keeps the records, and clearing tried queues them to be made again.
void ReleaseExtensionIcons() {
  const int32_t count = ExtensionIconCount();
  for (int32_t i = 0; i < count; ++i) {
    IconAt(i)->icon = IxelDisposeHandle(IconAt(i)->icon);
    IconAt(i)->tried = 0;
  }
}

// Adds a folder's items to *itemCounter and returns its bytes, or -1 once the deadline has passed.
// The counter is not reset, so the first caller has to start it at 0 and the subfolders add to it.
int64_t CountFolderContents(const char* path, int32_t* itemCounter, uint64_t deadline) {
  if (SelectorIdleNow() > deadline) return -1;
  if (!path || !itemCounter) return 0;
  char saved[kIxelPathBufferSize] = {};
  SaveCurrentFolder(saved);
  int64_t total = 0;
  // A folder that can't be entered counts as 0. The former current folder is restored in either
  // case, since the whole process shares it.
  if (SetCurrentFolder(path) == 0) total = CountInCurrentFolder(path, itemCounter, deadline);
  SetCurrentFolder(saved);
  return total;
}

void ResetSelectorIdle() {
  ReleaseExtensionIcons();
  // The icons were freed just above; disposing of the outer handle alone would lose them. The last
  // line also drops a clock that was set.
  gIdle.icons = IxelDisposeHandle(gIdle.icons);
  gIdle = IdleGlobals{};
}

/*
 * Holds the one global record that the selector's code shares and gives a new state its starting
 * values. InitSelectorState clears the whole record first, so any field it does not set afterwards
 * starts as zero. EntryIsOpenable reads the current state through the same global, so its answer
 * for a package depends on which selector is current.
 */
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/threads/IxelLocks.h"

SelectorGlobals gSelector = {};

void InitSelectorState(SelectorState* state, bool saveDialog) {
  if (!state) return;
  memset(state, 0, sizeof *state);
  char path[kIxelPathBufferSize] = {};
  int32_t remembered = saveDialog ? GetSaveFolderID() : GetOpenFolderID();
  state->rootFolderId = RegisterSelectorFolder("/");
  // A remembered folder is taken only when its path and the ending zero fit in folderPath;
  // otherwise folderPath stays the empty string left by the memset.
  if (remembered > 0 && LookupFolderPath(remembered, path) && strlen(path) < sizeof state->folderPath)
    strcpy(state->folderPath, path);
  state->saveMode = saveDialog ? 1 : 0;
  state->showOtherKind = 1;
  state->showLocked = 1;
  state->showFolderSizes = 1;
  state->showTooltips = 1;
  state->viewMode = 1;
  state->iconCellWidth = 134;
  state->iconCellHeight = 134 - 58;
  static const int32_t kWidths[6] = {220, 40, 100, 100, 200, 400};
  for (int i = 0; i < 6; ++i) {
    state->columnWidths[i] = kWidths[i];
    state->columnOrder[i] = i;
  }
  state->rowHeight = 24;
  // Folders first, names from A to Z: the order a new user meets with "Inverted sort" unticked.
  state->normalOrder = 1;
  state->loadIcons = 1;
  state->previewShown = 1;
  state->previewWidth = 300;
  state->previewAnswer = 5;
  state->previewLimitKB = 12288;
  state->sidebarShown = 1;
  state->sidebarAsList = 1;
  state->sidebarWidth = 200;
  state->sidebarIconSize = 48;
  state->smallFont = 1;
  // The first eleven locations are shown by default, the others only when asked for.
  for (int i = 0; i < kSelectorLocationRows; ++i) state->locationShown[i] = i <= 10 ? 1 : 0;
  memset(state->sectionExpanded, 1, sizeof state->sectionExpanded);
  state->focusedEntry = -1;
  state->anchorEntry = -1;
}

bool EntryIsOpenable(const SelectorEntry* entry) {
  if (!entry) return false;
  bool folder = (entry->attributes & kEntryFolder) || entry->kind == kEntryKindVolume;
  if (!folder) return false;
  // A package opens like a folder only while a current selector has browsePackages set; with no
  // current selector it stays closed.
  if (entry->package && !(gSelector.current && gSelector.current->browsePackages)) return false;
  return true;
}

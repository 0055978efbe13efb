#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorMouse.h"
#include "dialogs/selector/SelectorIdle.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorPreview.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

ControlHandle ItemControl(const SelectorState* state, int16_t item) {
  if (!state || !state->window || item <= 0) return nullptr;
  ControlHandle control = nullptr;
  if (GetDialogItemAsControl(state->window, item, &control) != noErr) return nullptr;
  return control;
}

int32_t GetScroll(const SelectorState* state, int16_t item) {
  ControlHandle control = ItemControl(state, item);
  return control ? GetControlValue(control) : -1;
}

void SetScroll(const SelectorState* state, int16_t item, int32_t value) {
  if (ControlHandle control = ItemControl(state, item)) SetControlValue(control, value);
}


}  // namespace

int32_t ResetSelectorGlobals() {
  DisposeEntryList(&gSelector.list);
  gSelector.current = nullptr;
  ResetSelectorListing();
  ResetSelectorSettings();
  ResetSelectorSearch();
  ResetSelectorHistory();
  ResetSelectorViewGlobals();
  ResetSelectorRun();
  ResetSelectorMouse();
  ResetSelectorSidebar();
  ResetSelectorIdle();
  ResetSelectorPreview();
  ClearLastSelectorSound();
  return 0;
}

void InvalidateSelectorItem(const SelectorState* state, int16_t item) {
  if (state && state->window) InvalDialogItemRect(state->window, item);
}

int32_t EnterSelectorFolder(const char* path) { return SetCurrentFolder(path); }

bool AppendSelectorText(char* buffer, size_t size, const char* text) {
  size_t used = strlen(buffer);
  size_t n = strlen(text);
  if (used + n + 1 > size) return false;
  memcpy(buffer + used, text, n + 1);
  return true;
}

bool SelectorHasSystemSearch() {
  char name[kIxelPathBufferSize];
  return GetSystemSearchToolName(name);
}

bool ReadSelectorEditText(const SelectorState* state, int16_t item, char* text, size_t size) {
  if (!text || size == 0) return false;
  text[0] = 0;
  if (!state || !state->window || item <= 0 || GetDialogEditTE(state->window, item) == nullptr) return false;
  GetDialogEditText(state->window, item, text, static_cast<int32_t>(size));
  return true;
}

void WriteSelectorEditText(const SelectorState* state, int16_t item, const char* text) {
  if (!state || !state->window || item <= 0) return;
  SetDialogEditText(state->window, item, text ? text : "");
  SetDialogEditSelection(state->window, item, 0, 0);
}

int16_t SelectorNameFieldItem(const SelectorState* state) {
  if (!state || !state->saveMode) return -1;
  int16_t item = kSelectorItemStatus + 1;
  if (state->previewProc) item += 2;
  if (!state->chooseFolder) ++item;
  return item;
}

int32_t GetListScroll(const SelectorState* state) { return GetScroll(state, kSelectorItemListScroll); }
void SetListScroll(SelectorState* state, int32_t value) {
  SetScroll(state, kSelectorItemListScroll, value);
  if (state) state->listChanged = 1;
}
int32_t GetColumnScroll(const SelectorState* state) { return GetScroll(state, kSelectorItemColumnScroll); }
void SetColumnScroll(SelectorState* state, int32_t value) { SetScroll(state, kSelectorItemColumnScroll, value); }
int32_t GetSidebarScroll(const SelectorState* state) { return GetScroll(state, kSelectorItemSidebarScroll); }
void SetSidebarScroll(SelectorState* state, int32_t value) { SetScroll(state, kSelectorItemSidebarScroll, value); }

// ---- Sounds -------------------------------------------------------------------------------

namespace {
char gLastSelectorSound[16] = {};
}

void PlaySelectorSound(const char* name) {
  static const char* const kKinds[] = {"trash", "copy", "insert", "forbidden", "out", "move"};
  const char* kind = kKinds[0];
  for (const char* k : kKinds)
    if (name != nullptr && std::strcmp(name, k) == 0) kind = k;
  snprintf(gLastSelectorSound, sizeof gLastSelectorSound, "%s", kind);
  char file[32];
  snprintf(file, sizeof file, "%s.wav", kind);
  PushPath("PlaySelectorSound");
  if (ChangeToStandardFolder(kSystemFolder) == noErr && ChangeToFolderPath("Sounds")) PlaySoundFile(file, 1);
  PopPath("PlaySelectorSound");
}

const char* LastSelectorSound() { return gLastSelectorSound; }
void ClearLastSelectorSound() { gLastSelectorSound[0] = 0; }

// ---- File operations ----------------------------------------------------------------------


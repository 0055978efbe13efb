// Script floating windows: the dialog of an interface file (.vof) in a modeless window, its
// item methods run in the interpreter state its companion script ran in.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/drawing/Curseurs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/paths/FichiersApplication.h"
#include "script/EtatScript.h"
#include "script/MenusScripts.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"

namespace {

constexpr uint64_t kFloatingKind = FourCC("Sflw");

// The file's name without its folder and extension.
void SfwScriptName(const char* path, char* name, size_t size) {
  // The last dot ends the name, so "/tools/My.Panel.vof" gives "My.Panel"; a path without a slash
  // is taken whole.
  const char* slash = std::strrchr(path, '/');
  std::snprintf(name, size, "%s", slash != nullptr ? slash + 1 : path);
  if (char* dot = std::strrchr(name, '.')) *dot = 0;
}

// Closes the window and the state it runs in; Exit runs first when asked.
void SfwClose(ScriptDialog* d, bool exit) {
  // The state is taken out before the dialog is disposed of, since the dialog must not be read
  // afterwards. It closes last because Exit runs in it.
  ScriptState* state = d->handlerState;
  DisposeScriptDialog(exit ? state : nullptr, d);
  if (state != nullptr) CloseScriptState(state);
}

ScriptDialog* SfwFirst() {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (ScriptDialog* d = GetFloatingWindowDialog(w)) return d;
  return nullptr;
}

}  // namespace

bool IsScriptFloatingWindow(WindowPtr window) { return window != nullptr && GetMagicWindow(window) == kFloatingKind; }

// The window's reference constant points at the field inside the dialog, not at a copy, so the
// dialog has to outlive the last lookup on its window.
void MarkScriptFloatingWindow(ScriptDialog* dialog) {
  dialog->floatingKind = kFloatingKind;
  SetWRefCon(&dialog->window->window, &dialog->floatingKind);
}

// Two tests must pass: the window's own kind mark and the floating flag of its dialog. Null and
// other windows give null, so callers can pass whatever the window list holds.
ScriptDialog* GetFloatingWindowDialog(WindowPtr window) {
  if (!IsScriptFloatingWindow(window)) return nullptr;
  ScriptDialog* d = GetWindowDialog(window);
  return d != nullptr && d->floating ? d : nullptr;
}

// Names compare without letter case against the stored file name, which has neither folder nor
// extension: "tools" finds the window opened from "/a/Tools.vof".
void* FindScriptFloatingWindow(const char* name) {
  if (name == nullptr) return nullptr;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    const ScriptDialog* d = GetFloatingWindowDialog(w);
    if (d != nullptr && strcasecmp(d->fileName, name) == 0) return w;
  }
  return nullptr;
}

// Returns 1 when the window closed during the call; 0 covers both a window of another kind and a
// close put off through closeRequest, which IdleScriptFloatingWindows carries out.
int32_t CloseScriptFloatingWindow(void* window) {
  ScriptDialog* d = GetFloatingWindowDialog(static_cast<WindowPtr>(window));
  if (d == nullptr) return 0;
  // From inside its own script the window closes on the next idle pass.
  if (d->inHandler || (d->handlerState != nullptr && RunningScriptState() == d->handlerState)) {
    d->closeRequest = 1;
    return 0;
  }
  SfwClose(d, true);
  return 1;
}

// Builds the dialog from the file, runs the companion script, then opens the window, all in one
// new interpreter state. Null does not always mean failure: it is also returned when the window
// was already open or ran modally to its end.
WindowPtr OpenScriptFloatingWindow(const char* path) {
  char name[256];
  SfwScriptName(path, name, sizeof name);
  if (WindowPtr open = static_cast<WindowPtr>(FindScriptFloatingWindow(name))) {
    IxelSelectWindow(open);
    return nullptr;
  }
  ScriptState* state = NewScriptState(true, false);
  if (state == nullptr) return nullptr;
  ScriptDialog* d = NewScriptDialog(state);
  if (d == nullptr || !ReadInterfaceFile(d, path)) {
    if (d != nullptr) DisposeScriptDialog(nullptr, d);
    CloseScriptState(state);
    return nullptr;
  }
  d->floating = 1;
  std::snprintf(d->fileName, sizeof d->fileName, "%s", name);
  std::snprintf(d->folderPath, sizeof d->folderPath, "%s", path);
  if (char* slash = std::strrchr(d->folderPath, '/')) slash[1] = 0;
  Rect screen{};
  GetScreenBitsBounds(&screen);
  // Centres the area: one 400 wide with its left at 0, on a screen from 0 to 1440, moves right by
  // (1440 - 400) / 2 = 520.
  OffsetRect(&d->area, static_cast<int16_t>((screen.left + screen.right - (d->area.right - d->area.left)) / 2),
             static_cast<int16_t>((screen.top + screen.bottom - (d->area.bottom - d->area.top)) / 2));
  const int32_t ok = FindItemByName(d, "Ok"), cancel = FindItemByName(d, "Cancel");
  d->defaultItem = static_cast<int16_t>(ok > 0 ? ok : 0);
  d->cancelItem = static_cast<int16_t>(cancel > 0 ? cancel : 0);
  // The companion script defines what the item methods call.
  char companion[kIxelPathBufferSize];
  std::snprintf(companion, sizeof companion, "%s", path);
  ChangeExtension(companion, "vos");
  // A missing companion is no error. One that returns non-zero ends the opening, and Exit is not
  // run.
  if (IsRegularFile(companion) && RunScriptFile(state, companion) != 0) {
    SfwClose(d, false);
    return nullptr;
  }
  // The companion may have disposed of the dialog; then d is not to be read and the state alone is
  // left to close.
  if (!IsLiveScriptDialog(d)) {
    CloseScriptState(state);
    return nullptr;
  }
  bool failed = false;
  PushPath("OpenScriptFloatingWindow");
  ChangeToFolderPath(d->folderPath);
  OpenScriptDialogWindow(state, d, true, &failed);
  PopPath("OpenScriptFloatingWindow");
  if (!IsLiveScriptDialog(d)) {
    CloseScriptState(state);
    return nullptr;
  }
  if (d->window == nullptr || failed) {
    // Exit runs here only if a window had been made.
    SfwClose(d, d->window != nullptr);
    return nullptr;
  }
  WindowPtr w = &d->window->window;
  ShowHide(w, true);
  IxelSelectWindow(w);
  if (IsScriptFloatingWindow(w)) return w;
  // A window with an edit field is built modal: it runs until closed.
  bool closed = false;
  while (IsLiveScriptDialog(d) && !closed) RunScriptDialogStep(state, d, 5, nullptr, 0, &closed);
  if (IsLiveScriptDialog(d)) SfwClose(d, true);
  else CloseScriptState(state);
  return nullptr;
}

void IdleScriptFloatingWindows() {
  // Each window once a pass; a handler may open or close windows.
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (ScriptDialog* d = GetFloatingWindowDialog(w)) d->idleMarker = 0;
  // The list is searched from its head again after each window, as a handler may have changed it.
  // The marker is set before the handler runs, so a window gets one turn a pass and the loop ends.
  for (;;) {
    ScriptDialog* d = nullptr;
    for (WindowPtr w = GetWindowListHead(); w != nullptr && d == nullptr; w = w->nextWindow) {
      ScriptDialog* f = GetFloatingWindowDialog(w);
      if (f != nullptr && !f->idleMarker && !f->inHandler) d = f;
    }
    if (d == nullptr) return;
    d->idleMarker = 1;
    bool failed = false;
    // A pending close request replaces the Idle event. When Idle itself fails, the window closes
    // without Exit.
    if (!d->closeRequest) BroadcastItemEvent(d->handlerState, d, "Idle", false, &failed);
    if (IsLiveScriptDialog(d) && (d->closeRequest || failed)) SfwClose(d, !failed);
  }
}

void UpdateDialogCursorAndHelp(ScriptDialog* d) {
  if (d == nullptr || d->window == nullptr) return;
  if (d->cursorShape != 0) SetCurseurNum(static_cast<int16_t>(d->cursorShape - 200));
  PortRecord* saved = CurrentPort();
  // GetMouse answers in the current port's coordinates, so the window's port is set around the
  // call and the earlier one put back.
  SetPort(&d->window->window.port);
  Point mouse{};
  GetMouse(&mouse);
  SetPort(saved);
  // FindDialogItem counts from 0 and gives -1 outside the items, while toolkitItem counts from 1:
  // a hit of 2 looks for item 3, a miss gives 0 and skips the loop.
  const int16_t entry = static_cast<int16_t>(FindDialogItem(d->window, mouse) + 1);
  const char* help = d->contextHelp;
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 0; entry > 0 && i < n; ++i) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (it->toolkitItem == entry && it->contextHelp[0] != 0) {
      help = it->contextHelp;
      break;
    }
  }
  EngineLigneAide(help);
}

void UpdateFloatingWindowCursorAndHelp(WindowPtr window) { UpdateDialogCursorAndHelp(GetFloatingWindowDialog(window)); }

bool ScriptFloatingWindowKey(EventRecord* event) {
  WindowPtr front = FrontWindow();
  ScriptDialog* d = GetFloatingWindowDialog(front);
  if (d == nullptr || event == nullptr) return false;
  int16_t item = 0;
  PortRecord* saved = CurrentPort();
  SetPort(&front->port);
  const bool kept = ScriptDialogKeyFilter(d->window, event, &item);
  // A handler that closed the window took its port away.
  if (saved != &front->port || IsWindowInList(front)) SetPort(saved);
  return kept;
}

void CloseAllScriptFloatingWindows() {
  // Each turn starts again at the first window, since Exit may open or close others. The bound of
  // 1000 turns ends the loop even if windows keep appearing.
  for (int n = 0; n < 1000; ++n) {
    ScriptDialog* d = SfwFirst();
    if (d == nullptr) return;
    // A window whose own script runs keeps its state for that script to end in.
    if (d->inHandler || (d->handlerState != nullptr && RunningScriptState() == d->handlerState))
      DisposeScriptDialog(nullptr, d);
    else
      SfwClose(d, true);
  }
}

// The Dialog script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "script/objects/DialogInternal.h"
#include "script/objects/QuickDialogs.h"
#include "script/objects/ScriptFrame.h"
#include "script/tools/KeywordDictionary.h"
#include "engine/drawing/Curseurs.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {
// Makes dialogs available to Lua: scripts create one, empty or from an interface file, then call
// its methods and read or write its members through a tagged object that wraps a ScriptDialog
// record. RegisterTypeDialog obtains the type tag kept in the shared gDialogType and has to run
// before an object is pushed. Methods resolve their first argument with DialogOfMethod, which
// turns away disposed dialogs. Member access goes through VXGetValueDialog and VXSetValueDialog to
// kDialogFrame, which leads to ReadDialogMember and WriteDialogMember. A record can exist without
// a window, so code that touches the window tests for null first.
struct DialogTypeState {
  int32_t tag = 0;
};
DialogTypeState gDialogType;

// Compares in 32 bits before narrowing, so a large script number lands on a bound instead of
// wrapping: 70000 with bounds -10000 and 10000 gives 10000. Both bounds are inclusive and must fit
// in 16 bits.
int16_t DlgClamp(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }

// Cuts the text to size - 1 bytes and terminates the result. The size must be at least 1, since 0
// would wrap around in size - 1, and the text must be neither null nor overlapping with the field.
void DlgCopy(char* field, size_t size, const char* text) {
  const size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
  field[n] = 0;
}

// ---- Global functions ----

int VSNewDialog(ScriptState* L) {
  // Builds a record without opening a window; that is left to Show. Missing arguments fall back to
  // defaults, and a title that is neither string nor number leaves the one set by NewScriptDialog.
  ScriptDialog* d = NewScriptDialog(L);
  if (d == nullptr) return 0;
  if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
    char title[240];
    DlgCopy(title, sizeof title, lua_tostring(L, 1));
    DlgCopy(d->title, sizeof d->title, title);
  }
  // The default applies to a missing or nil argument, so an explicit 0 is kept as 0.
  const int32_t width = lua_isnoneornil(L, 2) ? 400 : GetIntArg(L, 2);
  const int32_t height = lua_isnoneornil(L, 3) ? 300 : GetIntArg(L, 3);
  Rect screen{};
  GetScreenBitsBounds(&screen);
  // Centres the box on the screen: with a screen from 0 to 1440 and a width of 400, left is (1440
  // - 400) / 2 = 520 and right becomes 920.
  const int32_t left = (screen.left + screen.right - width) / 2;
  const int32_t top = (screen.top + screen.bottom - height) / 2;
  // Rect takes its fields in the order top, left, bottom, right.
  d->area = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
                 static_cast<int16_t>(left + width)};
  PushTaggedObject(L, gDialogType.tag, d);
  return 1;
}

// Replaces or adds the extension of the last path element.
void DlgSetExtension(char* name, size_t size, const char* extension) {
  char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '/');
  // A dot before the last slash belongs to a folder name, so the extension is appended:
  // "a.b/panel" becomes "a.b/panel.voc", while "panel.txt" becomes "panel.voc".
  if (dot == nullptr || (slash != nullptr && dot < slash)) dot = name + std::strlen(name);
  // The room left is counted from the dot, not from the start of the buffer, so a long name is
  // truncated instead of overrunning.
  snprintf(dot, size - static_cast<size_t>(dot - name), ".%s", extension);
}

// Loads a dialog from an interface file, centres it and opens its window, visible unless the
// second argument is 0. On failure the script receives no value.
int VSCreateDialog(ScriptState* L) {
  if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) return 0;
  const bool show = lua_isnoneornil(L, 2) || GetIntArg(L, 2) != 0;
  ScriptDialog* d = NewScriptDialog(L);
  if (d == nullptr) return 0;
  char name[262];
  // The copy is limited to 256 bytes although the buffer has 262: 255 characters plus ".voc" and
  // the terminator need 260, so the extension still fits.
  DlgCopy(name, 256, lua_tostring(L, 1));
  DlgSetExtension(name, sizeof name, "voc");
  DlgCopy(d->fileName, sizeof d->fileName, name);
  char full[kIxelPathBufferSize * 2] = "";
  char folder[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(folder);
  // An absolute name is used as it is, and a relative one is joined directly to the current
  // folder, so the folder text has to end with its separator. The result also serves the error
  // message below.
  snprintf(full, sizeof full, "%s%s", name[0] == '/' ? "" : folder, name);
  // Matched by a PopPath on the failure exit and on the success exit; a new return in between
  // needs one too.
  PushPath("");
  bool read = false;
  if (name[0] == '/') {
    read = ReadInterfaceFile(d, full);
  } else if (FindIncludeFile(name)) {
    char found[kIxelPathBufferSize * 2] = "";
    // The current folder is asked for again once the search has succeeded, and the file is read
    // from there, so this path can differ from the one in full.
    GetCurrentFolderPath(folder);
    snprintf(found, sizeof found, "%s%s", folder, name);
    read = ReadInterfaceFile(d, found);
  }
  // PushTaggedObject has not run yet, so the record can be disposed here without leaving an object
  // pushed by this function that points to it.
  if (!read) {
    DisposeScriptDialog(nullptr, d);
    PopPath("");
    ScriptError("Can't load interface file '%s'", full);
    return 0;
  }
  Rect screen{};
  GetScreenBitsBounds(&screen);
  const int32_t width = d->area.right - d->area.left;
  const int32_t height = d->area.bottom - d->area.top;
  // The computed values are a shift, not a position. A 300 by 200 area starting at 0,0 on a 1440
  // by 900 screen moves by 570 and 350.
  OffsetRect(&d->area, static_cast<int16_t>((screen.left + screen.right - width) / 2),
             static_cast<int16_t>((screen.top + screen.bottom - height) / 2));
  // Items named "Ok" and "Cancel" become the default and cancel items; 0 stands for none, which
  // works because script items count from 1.
  d->defaultItem = static_cast<int16_t>(FindItemByName(d, "Ok") > 0 ? FindItemByName(d, "Ok") : 0);
  d->cancelItem = static_cast<int16_t>(FindItemByName(d, "Cancel") > 0 ? FindItemByName(d, "Cancel") : 0);
  // This object is the return value, so it must still be on top of the Lua stack after the window
  // has been opened.
  PushTaggedObject(L, gDialogType.tag, d);
  OpenScriptDialogWindow(L, d, show, nullptr);
  PopPath("");
  return 1;
}

// ---- Methods ----

// Exactly `count` arguments after the method value.
bool DlgArgs(ScriptState* L, int count) { return lua_gettop(L) == count + 1; }

// An unknown name gives the script no value and no error, since a result below 1 means not found.
int VSGetItem(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 1)) return 0;
  const int32_t index = FindItemByName(d, GetStringArg(L, 2));
  if (index < 1) return 0;
  PushScriptDialogItem(L, d, index);
  return 1;
}

// Returns a table from item name to item value. Items sharing a name share one key, so the later
// one wins.
int VSMakeTableFromItems(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 0)) return 0;
  lua_newtable(L);
  const int32_t n = NbControlesScript(d);
  // The count includes entry 0, which stands for the dialog itself; with a count of 4 the items
  // are 1 to 3.
  for (int32_t i = 1; i < n; ++i) {
    // Zero means that no value was pushed, so there is nothing to store or pop.
    if (GetDialogItemValue(L, d, i) == 0) continue;
    // A value that is itself a dialog item, such as the chosen radio button, is replaced by that
    // item's name. Its index has to be read from the object before the pop.
    if (VSTag(L, -1) == ScriptTagDialogItem()) {
      const intptr_t radio = GetObjectSlot(L, -1, 1);
      lua_pop(L, 1);
      lua_pushstring(L, ScriptDialogItemAt(d, static_cast<int32_t>(radio))->name);
    }
    lua_pushstring(L, ScriptDialogItemAt(d, i)->name);
    // lua_settable wants the key below the value, but the value was pushed first, so the two are
    // swapped. The table is then at -3.
    lua_insert(L, -2);
    lua_settable(L, -3);
  }
  return 1;
}

int VSShow(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 0)) return 0;
  // Cleared before the window opens, so no item counts as being edited when the dialog appears.
  d->editedItem = -1;
  OpenScriptDialogWindow(L, d, true, nullptr);
  // Opening can fail and leave no window, hence this test after the call.
  if (d->window == nullptr) return 0;
  DrawControls(&d->window->window);
  ShowHideAndSelect(&d->window->window, true);
  return 0;
}

// The window and record are kept, so Show can bring the dialog back; Dispose is what releases
// them.
int VSHide(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 0) || d->window == nullptr) return 0;
  ShowHideAndSelect(&d->window->window, false);
  return 0;
}

// Both flags default to 1 when left out. An open window is invalidated as a whole, so its content
// is redrawn at the next update.
int VSEnableDrawing(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return 0;
  d->drawingEnabled = static_cast<uint8_t>(lua_isnoneornil(L, 2) ? 1 : GetIntArg(L, 2));
  d->eraseOnUpdate = static_cast<uint8_t>(lua_isnoneornil(L, 3) ? 1 : GetIntArg(L, 3));
  if (d->window != nullptr) InvalWindowPortBounds(&d->window->window);
  return 0;
}

// Requests no redraw, unlike EnableDrawing, and sets erasing back to 1 whatever EnableDrawing
// chose before.
int VSDisableDrawing(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 0)) return 0;
  d->drawingEnabled = 0;
  d->eraseOnUpdate = 1;
  return 0;
}

int VSSelect(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return 0;
  // Without an argument, or with nil, the wait passed on is -1. Other values are narrowed to 16
  // bits.
  const int16_t wait = lua_isnoneornil(L, 2) ? static_cast<int16_t>(-1) : static_cast<int16_t>(GetIntArg(L, 2));
  bool closed = false;
  const int32_t index = RunScriptDialogStep(L, d, wait, nullptr, 0, &closed);
  if (index < 1) return 0;
  PushScriptDialogItem(L, d, index);
  return 1;
}

int VSDispose(ScriptState* L) {
  if (lua_gettop(L) != 1) RaiseLuaError(L, "VXDisposeDialog : bad params");
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return 0;
  // While a handler of this dialog is running, the dialog is merely marked for closing: freeing it
  // here would pull the record from under the code that called the handler.
  if (d->inHandler) {
    d->closeRequest = 1;
    return 0;
  }
  DisposeScriptDialog(L, d);
  StopItemBroadcast();
  return 0;
}

int VSSetMouseCursorShape(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 1)) return 0;
  d->cursorShape = static_cast<int16_t>(GetIntArg(L, 2));
  // Shapes 200 to 296 map to cursors 0 to 96 and anything else to cursor 0: 205 gives 5, and 150
  // gives -50 and so 0. The record keeps the number before this mapping.
  const int32_t n = d->cursorShape - 200;
  SetCurseurNum(static_cast<int16_t>(n >= 0 && n <= 96 ? n : 0));
  return 0;
}

int VSGetItemUnderMouse(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 0) || d->window == nullptr) return 0;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // GetMouse answers in the coordinates of the current port, so the dialog's port has to be set
  // first. The previous one is restored before the early return below.
  SetPort(&d->window->window.port);
  Point where{};
  GetMouse(&where);
  // FindDialogItem counts from 0 and gives -1 for a miss; adding 1 makes a miss 0 and a hit a
  // toolkit entry number, which FindItemOfEntry turns into a script index.
  const int16_t entry = static_cast<int16_t>(FindDialogItem(d->window, where) + 1);
  SetPort(saved);
  const int32_t index = entry > 0 ? FindItemOfEntry(d, entry) : -1;
  if (index < 1) return 0;
  PushScriptDialogItem(L, d, index);
  return 1;
}

int VSForceUpdate(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || d->window == nullptr) return 0;
  WindowPtr w = &d->window->window;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&w->port);
  // BeginUpdate restricts drawing to the invalid region, so a nonzero argument invalidates the
  // whole window first to have everything redrawn.
  if (lua_gettop(L) >= 2 && GetIntArg(L, 2) != 0) InvalWindowPortBounds(w);
  BeginUpdate(w);
  DrawScriptDialogWindow(w);
  // Drawing can run script handlers that dispose the dialog. The window pointer may then be stale,
  // so EndUpdate is skipped, while the saved port is restored either way.
  if (IsLiveScriptDialog(d)) EndUpdate(w);
  SetPort(saved);
  return 0;
}

int VSDrawContent(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 0) || d->window == nullptr) return 0;
  WindowPtr w = &d->window->window;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&w->port);
  // EraseRect fills with the port's current background, so that has to be applied before erasing.
  ApplyWindowBackground(w);
  const Rect bounds = w->port.portRect;
  EraseRect(&bounds);
  // Entry 0 receives the dialog's own Draw event. The handler may dispose the dialog, which is why
  // the controls are drawn after a liveness test, on top of what the handler drew.
  CallItemEvent(L, d, 0, "Draw", nullptr);
  if (IsLiveScriptDialog(d)) {
    DrawControls(w);
    PollPendingEvent();
  }
  SetPort(saved);
  return 0;
}

int VSBringToFront(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 0) || d->window == nullptr) return 0;
  IxelSelectWindow(&d->window->window);
  return 0;
}

int VSSetLexicon(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return 0;
  // The old lexicon goes first, so a file that fails to load, or an argument that is not a string,
  // leaves the dialog without one. The script gets 1 or 0 to tell the outcome.
  DisposeLexicon(d->lexicon);
  d->lexicon = lua_type(L, 2) == LUA_TSTRING ? ReadLexiconFile(GetRawStringArg(L, 2)) : nullptr;
  lua_pushnumber(L, d->lexicon != nullptr ? 1 : 0);
  return 1;
}

int VSTranslate(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return 0;
  // A missing argument yields an empty string rather than no value, so the script can use the
  // result as text.
  if (lua_gettop(L) < 2) {
    lua_pushstring(L, "");
    return 1;
  }
  lua_pushstring(L, TranslateWithLexicon(d->lexicon, GetRawStringArg(L, 2)));
  return 1;
}

int VSLexiconEntryExist(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return 0;
  // The argument count is tested first, so GetRawStringArg does not run on a missing argument.
  lua_pushnumber(L, lua_gettop(L) >= 2 && LexiconHasKey(d->lexicon, GetRawStringArg(L, 2)) ? 1 : 0);
  return 1;
}

int VSScaleDialogItems(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || lua_gettop(L) < 2) return 0;
  const float sx = static_cast<float>(lua_tonumber(L, 2));
  const float sy = lua_isnoneornil(L, 3) ? sx : static_cast<float>(lua_tonumber(L, 3));
  const int32_t dx = lua_isnoneornil(L, 4) ? 0 : GetIntArg(L, 4);
  const int32_t dy = lua_isnoneornil(L, 5) ? 0 : GetIntArg(L, 5);
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i) {
    Rect& r = ScriptDialogItemAt(d, i)->area;
    // A negative shift is applied before scaling and a positive one after, which lets one call
    // undo another: left 100 with factor 2 and shift 20 gives 220, then factor 0.5 and shift -20
    // gives 200 * 0.5 = 100.
    if (dx < 0) OffsetRect(&r, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    // The cast drops the fraction, so repeated scaling can drift by a pixel: 15 times 0.5 gives 7,
    // and doubling that gives 14.
    r.left = static_cast<int16_t>(r.left * sx);
    r.right = static_cast<int16_t>(r.right * sx);
    r.top = static_cast<int16_t>(r.top * sy);
    r.bottom = static_cast<int16_t>(r.bottom * sy);
    if (dx > 0) OffsetRect(&r, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    if (d->window != nullptr) {
      const ScriptDialogItem* it = ScriptDialogItemAt(d, i);
      // Items without a toolkit entry have no control to move; for them the changed area in the
      // record is enough.
      if (it->toolkitItem > 0) MoveDialogItem(d->window, it->toolkitItem, &it->area);
    }
  }
  return 0;
}

int VSFastShowHide(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 1) || lua_type(L, 2) != LUA_TNUMBER) return 0;
  d->fastShowHide = static_cast<uint8_t>(GetIntArg(L, 2) & 0xFF);
  // The flag is inverted: a nonzero argument turns window transitions off. It is stored even when
  // there is no window.
  if (d->window != nullptr) SetWindowTransitionsEnabled(&d->window->window, d->fastShowHide == 0);
  return 0;
}

int VSFullScreen(ScriptState* L) {
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr || !DlgArgs(L, 1) || d->window == nullptr) return 0;
  // Variant 2: a plain box without title bar; 4: a titled frame without size box.
  const int16_t variant = GetIntArg(L, 2) != 0 ? 2 : 4;
  WindowPtr w = &d->window->window;
  // The low four bits of the procID hold the variant and the rest is kept: 68 is 64 + 4, so
  // switching to variant 2 gives 66.
  SetWindowProcID(w, static_cast<int16_t>((w->procID & ~0xF) | variant));
  return 0;
}

// Maps script method names to functions. The entry with an empty name and null function closes the
// list, so new methods go above it.
ScriptMethodRecord gDialogMethods[] = {
    {"NewPushButton", VSNewPushButton, 0},
    {"NewCheckBox", VSNewCheckBox, 0},
    {"NewStaticText", VSNewStaticText, 0},
    {"NewMediumStaticText", VSNewMediumStaticText, 0},
    {"NewBigStaticText", VSNewBigStaticText, 0},
    {"NewEditText", VSNewEditText, 0},
    {"NewText", VSNewText, 0},
    {"NewColorSelector", VSNewColorSelector, 0},
    {"NewRadioButtons", VSNewRadioButtons, 0},
    {"NewMenu", VSNewMenu, 0},
    {"NewList", VSNewList, 0},
    {"NewTabView", VSNewTabView, 0},
    {"NewFrameRect", VSNewFrameRect, 0},
    {"NewStyle", VSNewStyle, 0},
    {"NewHeadShapeSelector", VSNewHeadShapeSelector, 0},
    {"NewDurationSelector", VSNewDurationSelector, 0},
    {"NewScrollBar", VSNewScrollBar, 0},
    {"NewSlider", VSNewSlider, 0},
    {"NewKnob", VSNewKnob, 0},
    {"NewUserItem", VSNewUserItem, 0},
    {"GetItem", VSGetItem, 0},
    {"GetItemUnderMouse", VSGetItemUnderMouse, 0},
    {"MakeTableFromItems", VSMakeTableFromItems, 0},
    {"FastShowHide", VSFastShowHide, 0},
    {"Show", VSShow, 0},
    {"Hide", VSHide, 0},
    {"EnableDrawing", VSEnableDrawing, 0},
    {"DisableDrawing", VSDisableDrawing, 0},
    {"Select", VSSelect, 0},
    {"ForceUpdate", VSForceUpdate, 0},
    {"Dispose", VSDispose, 0},
    {"DrawContent", VSDrawContent, 0},
    {"SetMouseCursorShape", VSSetMouseCursorShape, 0},
    {"BringToFront", VSBringToFront, 0},
    {"SetLexicon", VSSetLexicon, 0},
    {"Translate", VSTranslate, 0},
    {"LexiconEntryExist", VSLexiconEntryExist, 0},
    {"ScaleDialogItems", VSScaleDialogItems, 0},
    {"FullScreen", VSFullScreen, 0},
    {"", nullptr, 0}};

// ---- Members ----

const char* const kDialogReadable[] = {"Title", "AreaLeft", "AreaTop", "AreaWidth", "AreaHeight", "MetalAppearance",
                                       "BackgroundColor", "IsFrontWindow", "IsFrontFloatingWindow",
                                       "NumberOfDialogItems", "DialogItems", "FirstDialogItem", "LastDialogItem",
                                       "UserTable", "GraphContext", "DefaultPath", "ContextHelp", nullptr};
// These values are positions in kDialogReadable, so both lists must change together: "AreaWidth"
// is the fourth name and kDlgWidth is 3.
enum {
  kDlgTitle,
  kDlgLeft,
  kDlgTop,
  kDlgWidth,
  kDlgHeight,
  kDlgMetal,
  kDlgBackground,
  kDlgFront,
  kDlgFrontFloating,
  kDlgCount,
  kDlgItems,
  kDlgFirst,
  kDlgLast,
  kDlgUserTable,
  kDlgGraph,
  kDlgPath,
  kDlgHelp,
};
// Positions here are the case numbers in WriteDialogMember and are separate from the enum above:
// "ContextHelp" is 9 for writing but 16 for reading.
const char* const kDialogWritable[] = {"Title", "AreaLeft", "AreaTop", "AreaWidth", "AreaHeight", "MetalAppearance",
                                       "BackgroundColor", "IsFrontWindow", "IsFrontFloatingWindow", "ContextHelp",
                                       nullptr};

ScriptDialog* DlgSelf(ScriptState* L) { return static_cast<ScriptDialog*>(VSToPointer(L, 1)); }

// Returns how many values were pushed; 0 means the member has no value at the moment, such as the
// graph context without a window.
int ReadDialogMember(ScriptState* L, int member) {
  ScriptDialog* d = DlgSelf(L);
  if (d == nullptr) return 0;
  Rect area{};
  GetScriptDialogArea(d, &area);
  switch (member) {
    case kDlgTitle: lua_pushstring(L, d->title); return 1;
    case kDlgLeft: lua_pushnumber(L, area.left); return 1;
    case kDlgTop: lua_pushnumber(L, area.top); return 1;
    case kDlgWidth: lua_pushnumber(L, area.right - area.left); return 1;
    case kDlgHeight: lua_pushnumber(L, area.bottom - area.top); return 1;
    case kDlgMetal: lua_pushnumber(L, d->metal); return 1;
    case kDlgBackground: {
      char hex[16] = "";
      // Without a background colour the script reads an empty string.
      if (d->hasBackground) RGBToHexString(&d->background, hex);
      lua_pushstring(L, hex);
      return 1;
    }
    // Both names give the same answer, which compares against the front non-floating window.
    case kDlgFront:
    case kDlgFrontFloating:
      lua_pushnumber(L, d->window != nullptr && FrontNonFloatingWindow() == &d->window->window ? 1 : 0);
      return 1;
    case kDlgCount: lua_pushnumber(L, NbControlesScript(d)); return 1;
    case kDlgItems: PushScriptDialogItem(L, d, -1); return 1;
    case kDlgFirst:
    case kDlgLast: {
      const int32_t n = NbControlesScript(d);
      // A count of 1 means that just entry 0 exists, so there is no first or last item. With a
      // count of 4 the first is 1 and the last is 3.
      if (n < 2) return 0;
      PushScriptDialogItem(L, d, member == kDlgFirst ? 1 : n - 1);
      return 1;
    }
    case kDlgUserTable: {
      // The name below uses the serial of entry 0, so the item array must exist.
      if (d->items == nullptr) return 0;
      char name[64];
      // The table lives in a Lua global named after the record's address and the serial. The
      // address alone could be reused by a later dialog. Code that stores the table must build the
      // name in the same format.
      snprintf(name, sizeof name, "IUD%p-%d", static_cast<void*>(d), ScriptDialogItemAt(d, 0)->serial);
      lua_getglobal(L, name);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return 0;
      }
      return 1;
    }
    case kDlgGraph:
      if (d->window == nullptr) return 0;
      // The object points at the port inside the window, so it is of use only as long as that
      // window exists.
      PushTaggedObject(L, ScriptTagGraph(), &d->window->window.port);
      return 1;
    case kDlgPath: lua_pushstring(L, d->folderPath); return 1;
    case kDlgHelp: lua_pushstring(L, d->contextHelp); return 1;
    default: return 0;
  }
}

// Stores the area even without a window, so a later opening can use it. An open window is moved
// without being brought to the front, then resized.
void DlgPlace(ScriptDialog* d, const Rect& area) {
  d->area = area;
  if (d->window == nullptr) return;
  MoveWindow(&d->window->window, area.left, area.top, false);
  SizeWindow(&d->window->window, static_cast<int16_t>(area.right - area.left), static_cast<int16_t>(area.bottom - area.top), true);
}

void WriteDialogMember(ScriptState* L, int member) {
  ScriptDialog* d = DlgSelf(L);
  if (d == nullptr) return;
  Rect area{};
  GetScriptDialogArea(d, &area);
  // The stack holds the dialog, the member name and the value at 3. The number is read for all
  // members, but just the position and size cases use it.
  const int32_t v = GetIntArg(L, 3);
  switch (member) {
    case 0: {
      // A value that is not a string clears the title; numbers are not converted here, unlike in
      // NewDialog.
      DlgCopy(d->title, sizeof d->title, lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : "");
      if (d->window != nullptr) SetWTitle(&d->window->window, d->title);
      return;
    }
    case 1: {
      const int16_t width = static_cast<int16_t>(area.right - area.left);
      // Moving keeps the width: an area from 100 to 500 set to left 20000 is clamped to 10000 and
      // ends at 10400. The bounds keep such sums well within 16 bits.
      area.left = DlgClamp(v, -10000, 10000);
      area.right = static_cast<int16_t>(area.left + width);
      DlgPlace(d, area);
      return;
    }
    case 2: {
      const int16_t height = static_cast<int16_t>(area.bottom - area.top);
      area.top = DlgClamp(v, -10000, 10000);
      area.bottom = static_cast<int16_t>(area.top + height);
      DlgPlace(d, area);
      return;
    }
    // The left edge stays and the right one follows, with the width held between 0 and 3000.
    case 3: area.right = static_cast<int16_t>(area.left + DlgClamp(v, 0, 3000)); DlgPlace(d, area); return;
    case 4: area.bottom = static_cast<int16_t>(area.top + DlgClamp(v, 0, 3000)); DlgPlace(d, area); return;
    // The toolkit refuses the metal attribute: the flag stays 0.
    case 5: d->metal = 0; return;
    case 6: {
      RGBColor colour{};
      uint8_t alpha = 0;
      HexStringToRGB(lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : "", &colour, &alpha);
      // Any assignment marks the background as set, whatever the text was. The alpha part is read
      // but not kept.
      d->hasBackground = 1;
      d->background = colour;
      if (d->window != nullptr) SetWindowBackgroundRGB(&d->window->window, &colour);
      return;
    }
    case 7:
    case 8:
      if (d->window == nullptr) return;
      // A false value sends the window behind all others, which is what a null second argument to
      // SendBehind means.
      if (GetBoolArg(L) != 0) IxelSelectWindow(&d->window->window);
      else SendBehind(&d->window->window, nullptr);
      return;
    case 9: CopyStringArg(L, d->contextHelp, sizeof d->contextHelp); return;
    default: return;
  }
}

// Puts the tag back to 0 and resets the method tags with it, so RegisterTypeDialog has to run
// again before dialogs are used.
void ResetDialogType() {
  gDialogType = DialogTypeState{};
  ResetScriptMethodTags(gDialogMethods);
}
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kDialogTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDialogType);
// A function rather than a value, because kDialogFrame is built before RegisterTypeDialog obtains
// the tag.
int32_t DialogFrameTag() { return gDialogType.tag; }
const ScriptTypeFrame kDialogFrame = {"Dialog",          false, kDialogReadable, kDialogWritable, gDialogMethods,
                                      DialogFrameTag,    nullptr, nullptr,       0,               ReadDialogMember,
                                      WriteDialogMember, false, false};

void CloseDialogsOfState(ScriptState* state, bool) { DisposeDialogsOfState(state); }
}  // namespace

// Creates a dialog through the Lua global NewDialog with no arguments, so a script that replaces
// that function is respected. Returns null if the global is not a function, the call fails or the
// result is not a live dialog.
ScriptDialog* NewScriptDialogRecord(ScriptState* L) {
  if (L == nullptr) return nullptr;
  const int top = lua_gettop(L);
  lua_getglobal(L, "NewDialog");
  ScriptDialog* d = nullptr;
  if (lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0) d = static_cast<ScriptDialog*>(VSToPointer(L, -1));
  // Drops the result or the error message, leaving the caller's stack as it was.
  lua_settop(L, top);
  return d != nullptr && IsLiveScriptDialog(d) ? d : nullptr;
}

ScriptDialog* DialogOfMethod(ScriptState* L) {
  ScriptDialog* d = static_cast<ScriptDialog*>(VSToPointer(L, 1));
  if (d == nullptr) return nullptr;
  // A script can hold the object after the dialog was disposed, so the pointer is checked before a
  // field is read. A null pointer fails silently, a stale one reports an error.
  if (!IsLiveScriptDialog(d)) {
    ScriptError("Deprecated 'Dialog' object");
    return nullptr;
  }
  return d;
}

// A pending item method gets the first chance to answer; when none is pushed, the ordinary member
// lookup follows.
int VXGetValueDialog(ScriptState* state) {
  if (lua_gettop(state) == 2 && IsScriptHandleObject(state, 1)) {
    ScriptDialog* d = static_cast<ScriptDialog*>(VSToPointer(state, 1));
    if (PushPendingItemMethod(state, kDialogFrame, d, 0) == 1) return 1;
  }
  return ScriptFrameGet(state, kDialogFrame);
}
int VXSetValueDialog(ScriptState* state) { return ScriptFrameSet(state, kDialogFrame); }

void RegisterTypeDialog(ScriptState* state) {
  lua_pushcfunction(state, VSNewDialog);
  lua_setglobal(state, "NewDialog");
  lua_pushcfunction(state, VSCreateDialog);
  lua_setglobal(state, "CreateDialog");
  RegisterQuickDialogs(state);
  // The creation functions above read the tag when called, so it is enough that it is set before a
  // script runs.
  gDialogType.tag = NewScriptType(state, VXGetValueDialog, VXSetValueDialog);
  RegisterMethodTable(state, gDialogMethods);
  // Dialogs still open when a Lua state closes are disposed through this hook.
  AddScriptCloseHook(CloseDialogsOfState);
}

int32_t ScriptTagDialog() { return gDialogType.tag; }

// Runs the getter and then the setter on a temporary dialog, with the keyword context set to read
// or write beforehand. The type must be registered already, since its tag is used throughout.
void CollectKeywordsDialog(ScriptState* state) {
  SetKeywordContext(gDialogType.tag, kKeywordAccessRead);
  for (const char* name : {"NewDialog", "CreateDialog", "Alert", "Message", "Confirmation"}) AddKeyword(name, kKeywordKindFunction);
  ScriptDialog* scratch = NewScriptDialog(state);
  if (scratch != nullptr) {
    const int top = lua_gettop(state);
    lua_pushcfunction(state, VXGetValueDialog);
    PushTaggedObject(state, gDialogType.tag, scratch);
    // This text matches no member name, so neither call reads or changes a real member.
    lua_pushstring(state, "????");
    lua_call(state, 2, 0);
    lua_settop(state, top);
    SetKeywordContext(gDialogType.tag, kKeywordAccessWrite);
    lua_pushcfunction(state, VXSetValueDialog);
    PushTaggedObject(state, gDialogType.tag, scratch);
    lua_pushstring(state, "????");
    // The setter needs a third argument; the dialog itself merely fills the place of the value.
    PushTaggedObject(state, gDialogType.tag, scratch);
    lua_call(state, 3, 0);
    lua_settop(state, top);
    DisposeScriptDialog(nullptr, scratch);
  }
  // Also reached when no temporary dialog could be made, so the context does not stay set for
  // later keywords.
  SetKeywordContext(0, 0);
}

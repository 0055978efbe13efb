// Application methods of the user interface: mouse, keys, clipboard, windows, popup menu.
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <strings.h>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/layout/Impression.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/Interruption.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/Application.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/ScriptPaths.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/scrap/IxelXClipboard.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Connects scripts to the mouse, keyboard, clipboard, windows, file manager and popup menus
// through the toolkit's calls. Arguments start at stack index 2, and many methods return no result
// when their count is wrong. Clipboard text goes out as UTF-8 to both the internal scrap and the X
// clipboard, but is read back from the scrap alone. A popup is built from a Lua table, tracked and
// disposed of within one call, so no menu outlives it.
constexpr int32_t kScriptPathSize = 1024;

// Returns the result count, so that a method can end with this call.
int PushInterfaceNumber(ScriptState* state, double value) {
  lua_pushnumber(state, value);
  return 1;
}

// The popup's items from the table at index: "*" marks, "-" disables, "*-" both.
void AddPopupItems(ScriptState* state, MenuRef menu, int table, int16_t defaultItem) {
  const int count = static_cast<int>(lua_objlen(state, table));
  // The limit keeps item numbers within int16_t.
  for (int i = 1; i <= count && i < 32000; ++i) {
    lua_rawgeti(state, table, i);
    // Lua owns this text, and it is sure to stay valid only while the entry is on the stack, hence
    // the pop at the end of the loop.
    const char* text = lua_isstring(state, -1) ? lua_tostring(state, -1) : "";
    bool marked = false, disabled = false;
    if (text[0] == '*') {
      marked = true;
      ++text;
    }
    // Tested after the star, so the order matters: "*-Cut" is marked and disabled, while "-*Cut"
    // is only disabled and shows "*Cut".
    if (text[0] == '-') {
      disabled = true;
      ++text;
    }
    // An empty or non-text entry still adds a blank item, which keeps item numbers equal to table
    // indices.
    AppendMenuItemTextUTF8(menu, text[0] ? text : " ");
    const int16_t item = static_cast<int16_t>(CountMenuItems(menu));
    if (marked || (count >= 2 && item == defaultItem)) CheckItem(menu, item, true);
    if (disabled) DisableMenuItem(menu, item);
    lua_pop(state, 1);
  }
}

}  // namespace

int VSScriptBackGround(ScriptState* state) {
  if (lua_gettop(state) == 2) SetScriptBackgroundFlag(GetIntArg(state, 2) != 0);
  return 0;
}

int VSUserBreak(ScriptState*) {
  IdleLecture();
  if (UserAbortRequested()) ScriptError("User break.");
  return 0;
}

int VSKeyStroke(ScriptState* state) {
  IdleLecture();
  EventRecord event{};
  // The mask takes key-down events only and the wait is 0, so the method returns nothing at once
  // when no key is queued.
  if (!GetNextEvent(EventKindMask(keyDown), &event, 0)) return 0;
  // The low byte of a key event's message holds the character code; the key code above it is
  // dropped.
  return PushInterfaceNumber(state, static_cast<double>(event.message & 0xFF));
}

int VSIsKeyCodePressed(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  return PushInterfaceNumber(state, IsKeyDown(static_cast<int16_t>(GetIntArg(state, 2))) ? 1 : 0);
}

int VSUpdateScores(ScriptState*) {
  UpdateScriptChangedScores();
  return 0;
}

int VSUpdateAllWindows(ScriptState*) {
  EngineRafraichitToutesFenetres();
  return 0;
}

int VSSetMouseCursorShape(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  // Script shapes start at 200, so 239 selects cursor 39, and a number outside 200 to 455 selects
  // cursor 0. The 64-bit subtraction cannot overflow.
  const int64_t n = static_cast<int64_t>(GetIntArg(state, 2)) - 200;
  SetCurseurNum(static_cast<int16_t>(n >= 0 && n < 256 ? n : 0));
  return 0;
}

int VSGetMousePosition(ScriptState* state) {
  Point where{};
  // Coordinates are local to the current port; the global variant adds LocalToGlobal to the same
  // reading.
  GetMouse(&where);
  lua_pushnumber(state, where.h);
  lua_pushnumber(state, where.v);
  return 2;
}

int VSGetMouseGlobalPosition(ScriptState* state) {
  Point where{};
  GetMouse(&where);
  LocalToGlobal(&where);
  lua_pushnumber(state, where.h);
  lua_pushnumber(state, where.v);
  return 2;
}

int VSGetMouseButton(ScriptState* state) {
  // Read before the audio service runs, so the answer is the state at the moment of the call.
  const int16_t buttons = GetMouseButtonState();
  ServiceAudio(true);
  return PushInterfaceNumber(state, buttons);
}

int VSGetMouseDoubleClickButton(ScriptState* state) {
  const int16_t extra = GetExtraClicks();
  ServiceAudio(true);
  return PushInterfaceNumber(state, extra);
}

// The scrap keeps text as the program's other texts do ('utxt' UTF-16 and 'TEXT' MacRoman),
// and the text is offered to the other programs at once.
int VSPutStringToScrap(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  const char* text = GetRawStringArg(state, 2);
  const int32_t length = static_cast<int32_t>(strlen(text));
  // Emptied first, so that no entry of an older copy stays beside the new text.
  ZeroScrap();
  PutScrapUTF8Text(text, length);
  SetXClipboardText(text);
  return 0;
}

namespace {

// Pushes the scrap's entry of the type converted to UTF-8; false when it has none.
bool PushScrapText(ScriptState* state, OSType type) {
  Handle data = IxelNewHandle(0, FourCC("scrp"));
  int32_t offset = 0;
  // A failed allocation is treated like a missing entry, through the negative length.
  const int32_t length = data ? GetScrap(data, type, &offset) : -1;
  bool pushed = false;
  // The reported length is checked against the handle before that many bytes are read from it.
  if (length > 0 && IxelGetHandleSize(data) >= length) {
    int32_t n = 0;
    // The length is in bytes but UTF-16 is counted in units, so 10 bytes make 5 units.
    char* utf8 = type == FourCC("utxt")
                     ? UTF16ToUTF8(reinterpret_cast<const UniChar*>(*data), 0, length / 2, &n)
                     : TextToUTF8(*data, 0, length, &n);
    if (utf8 != nullptr) {
      // The text ends at its first zero byte, as a C string would.
      lua_pushlstring(state, utf8, strnlen(utf8, static_cast<size_t>(n)));
      pushed = true;
      // Lua has made its own copy by now, so the converted buffer can be released.
      ReleaseConvertedString(utf8);
    }
  }
  if (data) IxelDisposeHandle(data);
  return pushed;
}

}  // namespace

int VSGetStringFromScrap(ScriptState* state) {
  // The second type is tried only if the first pushed nothing, so exactly one string is on the
  // stack on return.
  if (!PushScrapText(state, FourCC("utxt")) && !PushScrapText(state, FourCC("TEXT"))) lua_pushstring(state, "");
  return 1;
}

int VSIsFloatingWindowOpen(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  return PushInterfaceNumber(state, FindScriptFloatingWindow(GetRawStringArg(state, 2)) != nullptr ? 1 : 0);
}

int VSCloseScriptWindow(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  void* window = FindScriptFloatingWindow(GetRawStringArg(state, 2));
  // Answers what the close call reports, or 0 when no window has that name.
  return PushInterfaceNumber(state, window != nullptr ? CloseScriptFloatingWindow(window) : 0);
}

int VSGetCapability(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  lua_pushstring(state, strcasecmp(GetRawStringArg(state, 2), "MediaCanManageImages") == 0 ? "Yes" : "Unknown");
  return 1;
}

int VSGetMaximumScreenSize(ScriptState* state) {
  // Only a pointer that names an open window is taken as one.
  const void* given = lua_gettop(state) >= 2 ? VSToPointer(state, 2) : nullptr;
  WindowPtr window = nullptr;
  for (WindowPtr w = GetWindowListHead(); w != nullptr && given != nullptr; w = w->nextWindow)
    if (w == given) window = w;
  // Without a matching window the main screen's usable area is answered.
  Rect r{};
  if (window != nullptr) RectEcranUtileFenetre(window, &r);
  else RectEcranPrincipalUtile(&r);
  // The last two results are width and height: edges 0, 25, 1920, 1080 give 0, 25, 1920, 1055.
  for (int value : {static_cast<int>(r.left), static_cast<int>(r.top), r.right - r.left, r.bottom - r.top})
    lua_pushnumber(state, value);
  return 4;
}

int VSShowFileInDesktop(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  char path[kScriptPathSize];
  strncpy(path, GetRawStringArg(state, 2), sizeof path - 1);
  path[sizeof path - 1] = 0;
  // Converted before the search below, which looks for the native separator.
  ScriptPathToNative(path);
  // The path is cut just after its last separator, so "/a/b.txt" opens the folder "/a/" where the
  // separator is a slash.
  char* last = strrchr(path, GetPathSeparator());
  if (last == nullptr) strcpy(path, "/");
  else last[1] = 0;
  return PushInterfaceNumber(state, IxelLaunchDocument(path) ? 1 : 0);
}

// Least form: the default popup look (the font, size, face and the four colour arguments are not
//   applied; marked items carry the menu's check).
int VSPopupSelect(ScriptState* state) {
  // -1 means bad arguments and 0 means no menu or no choice; a positive answer is the item's
  // number.
  if (lua_gettop(state) < 3 || !lua_istable(state, 3)) return PushInterfaceNumber(state, -1);
  const int16_t defaultItem = static_cast<int16_t>(GetIntArg(state, 2));
  Point mouse{};
  GetMouse(&mouse);
  LocalToGlobal(&mouse);
  // Rect takes top, left, bottom, right. A mouse at h 100, v 50 gives 54, 104, 114, 304.
  const Rect anchor{static_cast<int16_t>(mouse.v + 4), static_cast<int16_t>(mouse.h + 4),
                    static_cast<int16_t>(mouse.v + 64), static_cast<int16_t>(mouse.h + 204)};
  MenuRef menu = NewPopupTemp(&anchor, 0);
  if (menu == nullptr) return PushInterfaceNumber(state, 0);
  AddPopupItems(state, menu, 3, defaultItem);
  // A menu of one item opens with no default, the same threshold as for the default's check mark.
  const int16_t opening = CountMenuItems(menu) >= 2 ? defaultItem : 0;
  const int16_t chosen = TrackPopupTemp(menu, opening);
  DisposePopupTemp(menu);
  return PushInterfaceNumber(state, chosen > 0 ? chosen : 0);
}

int VSDoPrinterSetup(ScriptState* state) { return PushInterfaceNumber(state, DialogueFormatImpressionPapier() ? 1 : 0); }

int VSApplicationExit(ScriptState*) {
  // exit does not come back to the script; in embedded mode the call returns and the script runs
  // on.
  if (!IsApplicationEmbeddedMode()) exit(0);
  return 0;
}

// The TextWindow script type: text windows a script opens to show output, found anew by their
// identifier on each use (a closed window gives nothing), with their title, text, style,
// position and size.
#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/paths/FichiersApplication.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptReplacedFiles.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileReply.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
// Lets scripts open text windows and drive them through objects that carry a window identifier in
// place of a pointer. TwSelf turns that identifier back into the open window on each access, so an
// object that outlives its window does nothing. VXGetValueTextWindow answers with a member through
// TwRead or with a method from gTextWindowMethods, and VXSetValueTextWindow hands writes to
// TwWriteMember. The methods return no values to the script. RegisterTypeTextWindow sets the
// shared tag that new objects are pushed with, so it must run first.
struct TextWindowTypeState {
  int32_t tag = 0;
};
TextWindowTypeState gTextWindowType;

// The position of a name is the case number in TwRead. RelatedText, number 10, is served by the
// default case, so a new member needs its own case or it would return the text.
const char* const kTwMembers[] = {"WindowWidth",      "WindowHeight",      "WindowHorizontalPosition",
                                  "WindowVerticalPosition", "Title",       "WindowLeftMargin",
                                  "WindowRightMargin", "WindowTopMargin",  "WindowBottomMargin",
                                  "GraphContext",     "RelatedText",       nullptr};
// Used for the keyword list only. TwWriteMember compares the names itself, so the two must be kept
// in step.
const char* const kTwWritable[] = {"WindowWidth", "WindowHeight", "WindowHorizontalPosition", "WindowVerticalPosition",
                                   "Title", nullptr};
const char* const kTwGlobals[] = {"NewTextWindow", "FindTextWindowByTitle", nullptr};
constexpr size_t kTwWriteBuffer = 8192;

// The open script window of an identifier; null when none (identifiers start at 1, so the
// singleton's 0 names none).
ScriptWindowRecord* TwFind(int32_t id) {
  if (id <= 0) return nullptr;
  // A record without a dialog counts as closed, which lets the other functions use w->dialog
  // unchecked.
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->windowId == id && w->dialog != nullptr) return w;
  return nullptr;
}

ScriptWindowRecord* TwSelf(ScriptState* L) {
  if (!IsScriptHandleObject(L, 1)) return nullptr;
  // The object's pointer is really the identifier that TwPush stored, so it is turned back into a
  // number and must not be dereferenced.
  return TwFind(static_cast<int32_t>(reinterpret_cast<intptr_t>(VSToPointer(L, 1))));
}

// Needs a record with a dialog, as TwFind returns.
WindowPtr TwWindow(ScriptWindowRecord* w) { return &w->dialog->window; }

void TwPush(ScriptState* L, const ScriptWindowRecord* w) {
  PushTaggedObject(L, gTextWindowType.tag, reinterpret_cast<const void*>(static_cast<intptr_t>(w->windowId)));
}

// Methods with no argument on an open window.
ScriptWindowRecord* TwPlain(ScriptState* L) { return lua_gettop(L) == 1 ? TwSelf(L) : nullptr; }

int TwDispose(ScriptState* L) {
  if (ScriptWindowRecord* w = TwPlain(L)) DisposeScriptWindow(w);
  return 0;
}

int TwShow(ScriptState* L) {
  if (ScriptWindowRecord* w = TwPlain(L)) {
    IxelShowWindow(TwWindow(w));
    IxelSelectWindow(TwWindow(w));
    PlaceElementsEditeurScript(w);
  }
  return 0;
}

int TwHide(ScriptState* L) {
  if (ScriptWindowRecord* w = TwPlain(L)) HideWindow(TwWindow(w));
  return 0;
}

int TwBringToFront(ScriptState* L) {
  if (ScriptWindowRecord* w = TwPlain(L)) IxelSelectWindow(TwWindow(w));
  return 0;
}

// The number of lines of the text: its carriage returns and a last line without one.
int32_t TwLineCount(TEHandle te) {
  const int32_t n = (*te)->length;
  const char* text = *(*te)->hText;
  int32_t lines = 0;
  for (int32_t i = 0; i < n; ++i) lines += text[i] == '\r' ? 1 : 0;
  return lines + (n > 0 && text[n - 1] != '\r' ? 1 : 0);
}

// Takes a text and an optional number; the counts of 2 and 3 include the object itself. A return
// is added unless the number is 0.
int TwWrite(ScriptState* L) {
  ScriptWindowRecord* w = lua_gettop(L) == 2 || lua_gettop(L) == 3 ? TwSelf(L) : nullptr;
  if (w == nullptr || w->te == nullptr) return 0;
  const bool newLine = lua_gettop(L) < 3 || GetIntArg(L, 3) != 0;
  char buffer[kTwWriteBuffer];
  // The text is passed through "%s", so percent signs in it are written as they are.
  const int written = std::snprintf(buffer, sizeof buffer, "%s%s", GetRawStringArg(L, 2), newLine ? "\r" : "");
  // snprintf returns the length it wanted, not what fitted. The value is held to 8191, so TEInsert
  // doesn't read past the buffer when a longer text was cut.
  const auto length = static_cast<int32_t>(written < 0 ? 0 : written >= static_cast<int>(sizeof buffer) ? sizeof buffer - 1 : written);
  TEHandle te = w->te;
  // A full window drops its oldest lines, keeping one fewer than its maximum.
  if (w->maxLines > 0) {
    // With a maximum of 3 and 3 lines present, one is dropped and 2 stay, leaving room for the new
    // one. A maximum of 0 or less means no limit.
    int32_t lines = TwLineCount(te);
    while (lines >= w->maxLines && (*te)->length > 0) {
      // Fetched again on each round because TEDelete changes the text and its block may move.
      const char* text = *(*te)->hText;
      const void* end = std::memchr(text, '\r', static_cast<size_t>((*te)->length));
      // The cut takes the line's return with it; a text with no return left is one line and goes
      // whole.
      const int32_t cut = end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) - text) + 1 : (*te)->length;
      TESetSelectionQuiet(te, 0, cut);
      TEDelete(te);
      --lines;
    }
  }
  // An empty selection at the end makes TEInsert append there. Otherwise it would insert wherever
  // the user had left the caret.
  TESetSelect((*te)->length, (*te)->length, te);
  TEInsert(buffer, length, te);
  // Puts the caret after the new text, so TESelView scrolls to the latest output.
  TESetSelect((*te)->length, (*te)->length, te);
  TESelView(te);
  InvalWindowPortBounds(TwWindow(w));
  return 0;
}

int TwErase(ScriptState* L) {
  ScriptWindowRecord* w = TwPlain(L);
  if (w == nullptr || w->te == nullptr) return 0;
  // TEDelete removes the selection, so the whole text is selected first.
  TESetSelect(0, (*w->te)->length, w->te);
  TEDelete(w->te);
  InvalWindowPortBounds(TwWindow(w));
  return 0;
}

// Takes a font name, then optionally a size and a face. What is left out comes from the style of
// the first character, so giving only a font keeps that size and face for the whole window.
int TwGlobalStyle(ScriptState* L) {
  const int given = lua_gettop(L) - 1;
  ScriptWindowRecord* w = given >= 1 && given <= 3 ? TwSelf(L) : nullptr;
  if (w == nullptr || w->te == nullptr) return 0;
  TextStyle first{};
  int16_t height = 0, ascent = 0;
  TEGetStyle(0, &first, &height, &ascent, w->te);
  const int16_t font = FontNumberFromScriptName(GetStringArg(L, 2));
  const auto size = static_cast<int16_t>(given >= 2 ? GetIntArg(L, 3) : first.size);
  // The face is a number of style bits here, not letters, and only its low eight bits count: 257
  // gives 1.
  const auto face = static_cast<int16_t>(given >= 3 ? GetIntArg(L, 4) & 255 : first.face);
  SetScriptWindowFont(w, font, face, size);
  return 0;
}

int TwPrint(ScriptState* L) {
  if (ScriptWindowRecord* w = TwPlain(L)) PrintScriptWindow(w);
  return 0;
}

// The text into a file the user chooses (the selector always opens).
int TwSave(ScriptState* L) {
  ScriptWindowRecord* w = TwPlain(L);
  if (w == nullptr || w->te == nullptr) return 0;
  char title[256] = "";
  GetWTitleText(TwWindow(w), title);
  // A window titled "Log" is offered as "Log.txt" and one without a title as "Text.txt".
  const std::string prompt = std::string("Save the text as:|") + (title[0] != 0 ? title : "Text") + ".txt";
  StandardFileReply reply{};
  char path[1100];
  // A cancelled dialog, or a reply that gives no path, ends quietly; only failures on the file
  // itself raise an error.
  if (!StandardPutFileDialog(Point{-1, -1}, prompt.c_str(), &reply, true, nullptr, nullptr) ||
      !CheminReponse(reply, path, sizeof path))
    return 0;
  const std::string text = ScriptWindowText(w);
  char temporary[1200];
  FILE* f = OpenReplacingFile(path, temporary, sizeof temporary);
  if (f == nullptr) {
    ScriptError("Can't save the file '%s'.", path);
    return 0;
  }
  // The text is written through the temporary name. Whether fwrite took every byte is passed on,
  // so a short write is reported as a failure too.
  if (!CloseReplacingFile(f, temporary, path, std::fwrite(text.data(), 1, text.size(), f) == text.size()))
    ScriptError("Can't save the file '%s'.", path);
  return 0;
}

// The entry with the empty name ends the table, so new methods go before it.
ScriptMethodRecord gTextWindowMethods[] = {
    {"Dispose", TwDispose, 0},         {"Show", TwShow, 0},   {"Hide", TwHide, 0},
    {"BringToFront", TwBringToFront, 0}, {"Write", TwWrite, 0}, {"Erase", TwErase, 0},
    {"GlobalStyle", TwGlobalStyle, 0}, {"Print", TwPrint, 0}, {"Save", TwSave, 0},
    {"", nullptr, 0},
};

void ResetTextWindowType() {
  // Clears the tag only; open windows are not closed here.
  gTextWindowType = TextWindowTypeState{};
  ResetScriptMethodTags(gTextWindowMethods);
}
[[maybe_unused]] const bool kTextWindowTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTextWindowType);

// The arguments are all optional: title, whether to show the window (shown by default) and the
// maximum number of lines that TwWrite keeps to. Without a window, the script gets no value.
int VSNewTextWindow(ScriptState* L) {
  const int top = lua_gettop(L);
  char title[256] = "";
  if (top >= 1) std::snprintf(title, sizeof title, "%s", GetStringArg(L, 1));
  const bool show = top < 2 || GetIntArg(L, 2) != 0;
  ScriptWindowRecord* w = NewScriptWindow(nullptr, 0, title, kScriptWindowText, show);
  if (w == nullptr) return 0;
  // Set only when given, so the record otherwise keeps the value it was created with.
  if (top >= 3) w->maxLines = GetIntArg(L, 3);
  TwPush(L, w);
  return 1;
}

// The title must match exactly, case included, and the first match in the window list wins. No
// match returns nothing.
int VSFindTextWindowByTitle(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char wanted[256];
  // Cut to 255 bytes, the same room the window titles are read into below.
  std::snprintf(wanted, sizeof wanted, "%s", GetStringArg(L, 1));
  for (WindowPtr window = GetWindowListHead(); window != nullptr; window = window->nextWindow) {
    if (!IsScriptWindow(window)) continue;
    char title[256] = "";
    GetWTitleText(window, title);
    if (std::strcmp(title, wanted) != 0) continue;
    // The object needs the script record's identifier, so a matching window with no such record is
    // passed over.
    ScriptWindowRecord* w = ScriptWindowOfDialog(GetDialogFromWindow(window));
    if (w == nullptr) continue;
    TwPush(L, w);
    return 1;
  }
  return 0;
}

int TwRead(ScriptState* L, ScriptWindowRecord* w, int member) {
  Rect s{}, f{};
  // s is the outer rectangle on the screen. f is not a rectangle: its four fields are the widths
  // of the frame on each side, returned as the margins.
  GetWindowStructureBounds(TwWindow(w), &s);
  GetWindowStructureWidths(TwWindow(w), &f);
  switch (member) {
    case 0: lua_pushinteger(L, s.right - s.left); return 1;
    case 1: lua_pushinteger(L, s.bottom - s.top); return 1;
    case 2: lua_pushinteger(L, s.left); return 1;
    case 3: lua_pushinteger(L, s.top); return 1;
    case 4: {
      char title[256] = "";
      GetWTitleText(TwWindow(w), title);
      lua_pushstring(L, title);
      return 1;
    }
    case 5: lua_pushinteger(L, f.left); return 1;
    case 6: lua_pushinteger(L, f.right); return 1;
    case 7: lua_pushinteger(L, f.top); return 1;
    case 8: lua_pushinteger(L, f.bottom); return 1;
    case 9: PushTaggedObject(L, ScriptTagGraph(), &w->dialog->window.port); return 1;
    default:
      // Without a text field there is no value to return.
      if (w->te == nullptr) return 0;
      PushScriptText(L, w->te);
      return 1;
  }
}

// Takes outer sizes, as scripts see them, while SizeWindow wants the content's: an outer width of
// 400 with sides of 8 and 8 gives 384. The window's elements are placed after the resize because
// they depend on the new size.
void TwResize(ScriptWindowRecord* w, int32_t outerWidth, int32_t outerHeight, const Rect& f) {
  SizeWindow(TwWindow(w), static_cast<int16_t>(outerWidth - f.left - f.right),
             static_cast<int16_t>(outerHeight - f.top - f.bottom), true);
  PlaceElementsEditeurScript(w);
  DrawControls(TwWindow(w));
}

void TwWriteMember(ScriptState* L, ScriptWindowRecord* w, const char* key) {
  Rect s{}, f{};
  GetWindowStructureBounds(TwWindow(w), &s);
  GetWindowStructureWidths(TwWindow(w), &f);
  if (ScriptMemberIs(key, "WindowWidth")) {
    // The other dimension is passed as it stands, so only one changes.
    TwResize(w, GetIntArg(L, 3), s.bottom - s.top, f);
  } else if (ScriptMemberIs(key, "WindowHeight")) {
    TwResize(w, s.right - s.left, GetIntArg(L, 3), f);
  } else if (ScriptMemberIs(key, "WindowHorizontalPosition")) {
    // MoveWindow places the content's corner, but scripts give the outer edge, so the frame width
    // is added: 100 with a left side of 8 moves the content to 108. The top is handled alike,
    // which keeps the other coordinate still.
    MoveWindow(TwWindow(w), static_cast<int16_t>(GetIntArg(L, 3) + f.left), static_cast<int16_t>(s.top + f.top), false);
  } else if (ScriptMemberIs(key, "WindowVerticalPosition")) {
    MoveWindow(TwWindow(w), static_cast<int16_t>(s.left + f.left), static_cast<int16_t>(GetIntArg(L, 3) + f.top), false);
  } else if (ScriptMemberIs(key, "Title")) {
    char title[255];
    CopyConvertedStringArg(L, title, sizeof title);
    char current[256] = "";
    GetWTitleText(TwWindow(w), current);
    // An unchanged title leaves the window and its file name untouched.
    if (std::strcmp(title, current) == 0) return;
    // The title is also the record's file name. The window is then given that stored copy, so both
    // agree even when the field cut it.
    std::snprintf(w->fileName, sizeof w->fileName, "%s", title);
    SetWTitle(TwWindow(w), w->fileName);
  } else {
    // Members that can be read but not written, such as GraphContext, end here too.
    ScriptError("SetValue : Field '%s' unknown in TextWindow", key);
  }
}
}  // namespace

int VXGetValueTextWindow(ScriptState* L) {
  // lua_type is strict where lua_isstring also accepts numbers, so a numeric key is refused.
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueTextWindow");
    return 0;
  }
  ScriptWindowRecord* w = TwSelf(L);
  if (w == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Members are looked up before methods, so a method with a member's name could not be reached.
  const int member = ScriptFindMember(kTwMembers, key);
  if (member >= 0) return TwRead(L, w, member);
  if (PushMethodByName(L, VSToPointer(L, 1), key, gTextWindowMethods)) return 1;
  ScriptError("Method '%s' is not part of object TextWindow", key);
  return 0;
}

int VXSetValueTextWindow(ScriptState* L) {
  // Exactly three values are expected: the object, the key and the new value.
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueTextWindow");
    return 0;
  }
  ScriptWindowRecord* w = TwSelf(L);
  // Writing to a closed window, or to the singleton, is ignored before the key is looked at.
  if (w == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  TwWriteMember(L, w, key);
  return 0;
}

void RegisterTypeTextWindow(ScriptState* state) {
  // The tag comes first because the singleton made on the next line carries it.
  gTextWindowType.tag = NewScriptType(state, VXGetValueTextWindow, VXSetValueTextWindow);
  SetScriptNullGlobal(state, gTextWindowType.tag, "TextWindow");
  RegisterMethodTable(state, gTextWindowMethods);
  lua_pushcfunction(state, VSNewTextWindow);
  lua_setglobal(state, "NewTextWindow");
  lua_pushcfunction(state, VSFindTextWindowByTitle);
  lua_setglobal(state, "FindTextWindowByTitle");
}

int32_t ScriptTagTextWindow() { return gTextWindowType.tag; }

void CollectKeywordsTextWindow(ScriptState*) {
  // Unlike for TextStyle, the readable and writable lists differ: margins, GraphContext and
  // RelatedText are read-only.
  CollectScriptTypeKeywords({gTextWindowType.tag, {kTwMembers}, {kTwWritable}, gTextWindowMethods, kTwGlobals});
}

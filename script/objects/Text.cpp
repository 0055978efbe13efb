// The Text script type: a view on the styled edit record of an open text window, its
// selection, text, lines and default style, and the edits a user makes. Each use checks that
// a window still holds the record.
#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstring>

#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptDialog.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {
struct TextTypeState {
  int32_t tag = 0;
};
TextTypeState gTextType;

// The positions are the member numbers TxRead switches on, from 0 for SelectionStart to 10 for
// BackColor, so list and cases must change together.
const char* const kTxMembers[] = {"SelectionStart", "SelectionEnd", "NumberOfCharacters", "NumberOfLines",
                                    "Data",           "SelectedData", "FontName",           "FontSize",
                                    "FontFace",       "FontColor",    "BackColor",          nullptr};
// Used for the keyword list only. TxWrite compares names, so the order here is free, but a new
// writable field must be added in both places.
const char* const kTxWritable[] = {"FontSize", "FontName", "FontFace", "FontColor", "BackColor", nullptr};

// The live record of the Text object (or method value) at index; null when no open window
// holds it any more.
TEHandle TxLive(ScriptState* L, int index) {
  if (!IsScriptHandleObject(L, index)) return nullptr;
  auto te = static_cast<TEHandle>(VSToPointer(L, index));
  // The pointer comes from a script value that can outlive its window, so it must pass this test
  // before anything reads through it.
  return IsTextRecordLive(te) ? te : nullptr;
}

int TxSetSelect(ScriptState* L) {
  TEHandle te = TxLive(L, 1);
  if (te == nullptr || lua_gettop(L) != 3) return 0;
  const auto bounded = [L](int n) {
    const double v = lua_tonumber(L, n);
    // Casting a double outside the 32-bit range is undefined, so such a value becomes INT32_MIN:
    // 3.7 gives 3, while 5000000000 gives INT32_MIN. NaN fails both comparisons and takes the same
    // path.
    return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32_t>(v) : INT32_MIN;
  };
  TESetSelect(bounded(2), bounded(3), te);
  TESelView(te);
  return 0;
}

int TxInsert(ScriptState* L) {
  TEHandle te = TxLive(L, 1);
  size_t n = 0;
  // lua_tolstring also turns a number into text and returns null for a table or nil, in which case
  // nothing is inserted. The length is passed on, so zero bytes inside the string don't cut it
  // short.
  const char* text = te != nullptr && lua_gettop(L) == 2 ? lua_tolstring(L, 2, &n) : nullptr;
  if (text != nullptr) TEInsert(text, static_cast<int32_t>(n), te);
  return 0;
}

int TxKey(ScriptState* L) {
  TEHandle te = TxLive(L, 1);
  if (te != nullptr && lua_gettop(L) == 2) TEDoKey(static_cast<uint16_t>(GetIntArg(L, 2)), te);
  return 0;
}

// Copy, Cut, Paste and DeleteSelection: no argument.
template <void (*Edit)(TEHandle)>
int TxEdit(ScriptState* L) {
  TEHandle te = TxLive(L, 1);
  // The edit is a template parameter so that each instance is a plain function with the signature
  // the method table needs.
  if (te != nullptr && lua_gettop(L) == 1) Edit(te);
  return 0;
}

int TxChangeStyle(ScriptState* L) {
  TEHandle te = TxLive(L, 1);
  // The object itself is on the stack too, so it is taken off the count.
  const int given = lua_gettop(L) - 1;
  if (te == nullptr || given < 1 || given > 3) return 0;
  // Works on a copy of the record's default style, so a size or face that isn't given keeps its
  // default value and the default itself isn't altered here.
  TextStyle style = (*te)->textStyle;
  style.font = FontNumberFromScriptName(GetStringArg(L, 2));
  // The mode grows with the arguments: 1 for a font alone, 5 once a size is given, 7 with a face
  // as well. A face can't be given without a size.
  int16_t mode = 1;
  if (given >= 2) {
    style.size = static_cast<int16_t>(GetIntArg(L, 3));
    mode = 5;
  }
  if (given >= 3) {
    style.face = static_cast<uint8_t>(GetIntArg(L, 4));
    mode = 7;
  }
  TESetStyle(mode, &style, true, te);
  return 0;
}

int TxGetPositionLine(ScriptState* L) {
  TEHandle te = TxLive(L, 1);
  if (te == nullptr || lua_gettop(L) != 2) return 0;
  const int32_t length = (*te)->length;
  const double v = lua_tonumber(L, 2);
  // Large and negative values are dealt with before the cast, which would be undefined for a
  // double too big for 32 bits.
  int32_t offset = v >= 2147483647.0 ? length - 1 : v <= 0 ? 0 : static_cast<int32_t>(v);
  if (offset > length - 1) offset = length - 1;
  // This must follow the upper limit: for an empty text length - 1 is -1, and this brings it back
  // to 0. With 10 characters, an offset of 25 becomes 9.
  if (offset < 0) offset = 0;
  // TEOffsetToLine counts from 0 and scripts count lines from 1.
  lua_pushinteger(L, TEOffsetToLine(te, offset) + 1);
  return 1;
}

int TxGetLinePosition(ScriptState* L) {
  TEHandle te = TxLive(L, 1);
  if (te == nullptr || lua_gettop(L) != 2) return 0;
  const int32_t lines = (*te)->nLines;
  const double v = lua_tonumber(L, 2);
  // Anything past the last line becomes lines + 1, which stands for the end of the text. With 4
  // lines, 0 gives 1, 2.9 gives 2 and 9 gives 5.
  const int32_t line = v < 1 ? 1 : v > lines ? lines + 1 : static_cast<int32_t>(v);
  // The end case is answered with the text length and never indexes the line table; other lines
  // shift down by one because the table starts at 0.
  lua_pushinteger(L, line > lines ? (*te)->length : TELineStarts(*te)[line - 1]);
  return 1;
}

ScriptMethodRecord gTextMethods[] = {
    {"SetSelect", TxSetSelect, 0},
    {"Insert", TxInsert, 0},
    {"Key", TxKey, 0},
    {"Copy", TxEdit<TECopy>, 0},
    {"Cut", TxEdit<TECut>, 0},
    {"Paste", TxEdit<TEPaste>, 0},
    {"DeleteSelection", TxEdit<TEDelete>, 0},
    {"ChangeStyle", TxChangeStyle, 0},
    {"GetLinePosition", TxGetLinePosition, 0},
    {"GetPositionLine", TxGetPositionLine, 0},
    {"", nullptr, 0},
};

void ResetTextType() {
  // Clears the type tag and the method tags together, so that neither outlives the script state
  // that issued them.
  gTextType = TextTypeState{};
  ResetScriptMethodTags(gTextMethods);
}
[[maybe_unused]] const bool kTextTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTextType);

// The characters from start, count of them, as a string; nothing when memory runs out.
int TxPushRange(ScriptState* L, TEHandle te, int32_t start, int32_t count) {
  const int32_t length = (*te)->length;
  if (start < 0) start = 0;
  if (start > length) start = length;
  // Limits the count to what follows start, which has to be bounded first. With 10 characters,
  // start 8 and count 5 give 2; a negative count gives an empty string.
  if (count < 0 || count > length - start) count = count < 0 ? 0 : length - start;
  // One extra byte leaves room for the terminator, and also keeps the request above zero when the
  // range is empty.
  Ptr buffer = IxelNewPtr(count + 1, FourCC("X256"));
  if (buffer == nullptr) return 0;
  if (count > 0) std::memcpy(buffer, *(*te)->hText + start, static_cast<size_t>(count));
  buffer[count] = 0;
  // Lua makes its own copy, so the buffer can be released straight after. The explicit length
  // keeps zero bytes in the text.
  lua_pushlstring(L, buffer, static_cast<size_t>(count));
  IxelDisposePtr(buffer);
  return 1;
}

int TxPushColour(ScriptState* L, const RGBColor& colour) {
  char text[8];
  // The local buffer may go out of scope because lua_pushstring copies it.
  lua_pushstring(L, RGBToHexString(&colour, text));
  return 1;
}

int TxRead(ScriptState* L, TEHandle te, int member) {
  const TERec& r = **te;
  switch (member) {
    case 0: lua_pushinteger(L, r.selStart); return 1;
    case 1: lua_pushinteger(L, r.selEnd); return 1;
    case 2: lua_pushinteger(L, r.length); return 1;
    case 3: lua_pushinteger(L, r.nLines); return 1;
    case 4: return TxPushRange(L, te, 0, r.length);
    case 5: return TxPushRange(L, te, r.selStart, r.selEnd - r.selStart);
    case 6: {
      // Starts empty so that a terminated string is pushed even if no name is filled in.
      char name[256] = "";
      GetFontName(r.textStyle.font, name);
      lua_pushstring(L, name);
      return 1;
    }
    case 7: lua_pushinteger(L, r.textStyle.size); return 1;
    case 8: lua_pushinteger(L, r.textStyle.face); return 1;
    case 9: return TxPushColour(L, r.textStyle.color);
    // Member 10, BackColor, lands here; the caller passes only positions found in kTxMembers.
    default: return TxPushColour(L, r.backColor);
  }
}

// Changes one field, then restyles the whole text with the result. Only BackColor bypasses the
// text style and goes through TESetBackColor.
void TxWrite(ScriptState* L, TEHandle te, const char* key) {
  TERec& r = **te;
  if (ScriptMemberIs(key, "FontSize")) {
    r.textStyle.size = static_cast<int16_t>(GetIntArg(L, 3));
  } else if (ScriptMemberIs(key, "FontName")) {
    GetFNum(GetStringArg(L, 3), &r.textStyle.font);
  } else if (ScriptMemberIs(key, "FontFace")) {
    r.textStyle.face = static_cast<uint8_t>(GetIntArg(L, 3) & 255);
  } else if (ScriptMemberIs(key, "FontColor")) {
    HexStringToRGB(GetStringArg(L, 3), &r.textStyle.color, nullptr);
  } else if (ScriptMemberIs(key, "BackColor")) {
    RGBColor back{};
    HexStringToRGB(GetStringArg(L, 3), &back, nullptr);
    TESetBackColor(te, &back);
  } else {
    ScriptError("SetValue : Field '%s' unknown in Text", key);
    // Leaves before the restyling below, so an unknown field changes nothing in the text.
    return;
  }
  // The whole text takes the default style; the selection stays.
  const int32_t start = (*te)->selStart, end = (*te)->selEnd;
  // The style call works on the selection, so everything is selected for it; the user's range was
  // saved just above and is put back last.
  TESetSelect(0, (*te)->length, te);
  // Taken after the field was written, so it carries the new value, and as a copy, so the call
  // isn't given a pointer into the record it works on.
  const TextStyle style = (*te)->textStyle;
  TESetStyleThemed(79, &style, true, te);
  TESetSelect(start, end, te);
}
}  // namespace

bool IsTextRecordLive(TEHandle te) {
  if (te == nullptr) return false;
  // Compares handles without reading through te, which may point to a record that no longer
  // exists.
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->dialog != nullptr && w->te == te) return true;
  // Text records held by script dialogs aren't in the window list, so they are asked for
  // separately.
  return IsScriptDialogTextRecord(te);
}

void PushScriptText(ScriptState* L, TEHandle te) { PushTaggedObject(L, gTextType.tag, te); }

int VXGetValueText(ScriptState* L) {
  // The key must be a real string: a numeric key is reported as an error, not converted.
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueText");
    return 0;
  }
  if (VSToPointer(L, 1) == nullptr) return 0;
  TEHandle te = TxLive(L, 1);
  if (te == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Properties are looked up before methods, so a method sharing a property's name could never be
  // reached.
  const int member = ScriptFindMember(kTxMembers, key);
  if (member >= 0) return TxRead(L, te, member);
  // The record travels with the method value, and the method checks through TxLive that it is
  // still live when called.
  if (PushMethodByName(L, te, key, gTextMethods)) return 1;
  ScriptError("Method '%s' is not part of object Text", key);
  return 0;
}

int VXSetValueText(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueText");
    return 0;
  }
  TEHandle te = TxLive(L, 1);
  if (te == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // The key isn't checked here; TxWrite reports names it can't set, including readable ones such
  // as Data.
  TxWrite(L, te, key);
  return 0;
}

void RegisterTypeText(ScriptState* state) {
  // The tag has to be stored first because the next call uses it for the global named Text.
  gTextType.tag = NewScriptType(state, VXGetValueText, VXSetValueText);
  SetScriptNullGlobal(state, gTextType.tag, "Text");
  RegisterMethodTable(state, gTextMethods);
}

int32_t ScriptTagText() { return gTextType.tag; }

void CollectKeywordsText(ScriptState*) {
  CollectScriptTypeKeywords({gTextType.tag, {kTxMembers}, {kTxWritable}, gTextMethods, nullptr});
  AddKeyword("Text", kKeywordKindName);
}

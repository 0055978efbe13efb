// The TextStyle script type (handle objects on a TextStyleRecord the script owns, freed by
// DisposeTextStyle or when its state closes).
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include <lua5.1/lua.hpp>

#include "engine/language/Messages.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/score/ReglagesPage.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/text/BalisesTexte.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {
// Gives scripts a TextStyle object whose pointer may stand for one of three kinds of storage: a
// Style item, a page header's toolkit field, or a plain TextStyleRecord. TextStyleAt works out
// which, TextStyleLoad turns it into one common record, and TextStyleStore puts a changed record
// back; member access and the global functions share that path. Functions that change an existing
// style ask TextStyleMayWrite before they store. gTextStyleType holds the type's tag and the
// records allocated for scripts, and RegisterTypeTextStyle must set the tag before objects are
// pushed or recognised.
constexpr char kTextStyleFaceLetters[] = "BIUOSCEN";
constexpr OSType kTextStyleBlockTag = 0x6E736D66;  // 'nsmf'

// A record a script made (NewTextStyle, a holder's copy), owned by its state until it closes.
struct TextStyleOwned {
  ScriptState* state;
  TextStyleRecord* record;
};
struct TextStyleTypeState {
  int32_t tag = 0;
  std::vector<TextStyleOwned> owned;  // the records the scripts made and not disposed
};
TextStyleTypeState gTextStyleType;
ScriptMethodRecord gTextStyleMethods[] = {{"", nullptr, 0}};

// The position of a name here is the member number that TextStyleRead and TextStyleWrite switch
// on, so a new name must go before the null and get a case in both.
const char* const kTextStyleMembers[] = {"Font", "Face", "Size", "LineSpacing", "Color", nullptr};

// A TextStyle object's record: one of this form (the script's own, or another type's), or a
// page header's style field in the toolkit's form with its live header.
struct TextStyleRef {
  // TextStyleAt sets one of record, item and field when it succeeds. Load and Store test item,
  // then record, and otherwise use field unchecked, so a ref from a failed lookup must not reach
  // them.
  TextStyleRecord* record = nullptr;
  const void* item = nullptr;  // a Style item's

  TextStyle* field = nullptr;
  PageHeader* header = nullptr;
};

// The live record of the TextStyle object at index; false for the singleton, another value, a
// disposed record or a style of a header that is gone.
bool TextStyleAt(ScriptState* L, int index, TextStyleRef* r) {
  // The tag is compared first because the pointer of another type would be misread as a style.
  if (VSTag(L, index) != gTextStyleType.tag || IsScriptObjectUnavailable(L, index)) return false;
  void* p = VSToPointer(L, index);
  if (p == nullptr) return false;
  if (IsScriptItemStyleRef(p)) {
    // The values read here are dropped: the read only tells whether the item can still be reached.
    TextStyleRecord live{};
    r->item = p;
    return ReadScriptItemStyle(p, &live);
  }
  bool held = false;
  // held says that p is a header's field. A held field with no header belongs to a header that is
  // gone, so the lookup fails.
  r->header = ScriptPageHeaderOfStyle(p, &held);
  if (held) {
    r->field = static_cast<TextStyle*>(p);
    return r->header != nullptr;
  }
  r->record = static_cast<TextStyleRecord*>(p);
  return true;
}

// Returns a copy, so a caller can change it freely and nothing reaches the real style until
// TextStyleStore.
TextStyleRecord TextStyleLoad(const TextStyleRef& r) {
  TextStyleRecord s{};
  if (r.item != nullptr) {
    ReadScriptItemStyle(r.item, &s);
    return s;
  }
  if (r.record != nullptr) {
    std::memcpy(&s, r.record, sizeof s);
    return s;
  }
  // The toolkit's form names and nests its fields differently (color, lineSpacing), so they are
  // carried over one by one instead of by memcpy.
  s.font = r.field->font;
  s.face = r.field->face;
  s.size = r.field->size;
  s.red = r.field->color.red;
  s.green = r.field->color.green;
  s.blue = r.field->color.blue;
  s.spacing = r.field->lineSpacing;
  return s;
}

}  // namespace

bool GetTextStyleArg(ScriptState* L, int index, TextStyleRecord* out) {
  TextStyleRef r;
  if (!TextStyleAt(L, index, &r)) return false;
  *out = TextStyleLoad(r);
  return true;
}

namespace {

// Before a write: a header's style passes its setup's gate (a protected document's raises
// with the member's name); false when refused.
bool TextStyleMayWrite(const TextStyleRef& r, const char* name) {
  // Without a header there is no document gate to pass, so plain records and Style items may be
  // written at once.
  if (r.header == nullptr) return true;
  if (ScriptPageSetupHeaderReadOnly(r.header)) {
    ScriptError("You can't write to the field '%s' because this score is protected by its author.", name);
    return false;
  }
  return ScriptPageSetupHeaderMayChange(r.header);
}

void TextStyleStore(const TextStyleRef& r, const TextStyleRecord& s) {
  if (r.item != nullptr) {
    WriteScriptItemStyle(r.item, s);
    return;
  }
  if (r.record != nullptr) {
    // memmove stays correct even if s lies in the record being written.
    std::memmove(r.record, &s, sizeof s);
    return;
  }
  r.field->font = s.font;
  r.field->face = s.face;
  r.field->size = s.size;
  r.field->color = RGBColor{s.red, s.green, s.blue};
  r.field->lineSpacing = s.spacing;
  // The header is told last, when its field already holds the new values.
  ScriptPageSetupHeaderChanged(r.header);
}

// Returns the number of values pushed: 1 for a known member, 0 for a dead style or an unknown
// member.
int TextStyleRead(ScriptState* L, int member) {
  TextStyleRef r;
  if (!TextStyleAt(L, 1, &r)) return 0;
  const TextStyleRecord style = TextStyleLoad(r);
  char text[256];
  switch (member) {
    case 0:
      // Emptied first, so the push has a valid text even if the lookup writes nothing.
      text[0] = 0;
      GetFontName(style.font, text);
      lua_pushstring(L, text);
      return 1;
    case 1:
      StyleToFaceLetters(style.face, text);
      lua_pushstring(L, text);
      return 1;
    case 2:
      lua_pushnumber(L, style.size);
      return 1;
    case 3:
      // Spacing is stored as a hundred times the script's value less one: 0 reads as 1 and 200 as
      // 3. TextStyleWrite does the inverse.
      lua_pushnumber(L, style.spacing / 100 + 1);
      return 1;
    case 4:
      // Each component shows its high byte only: 0x8080 gives 80. ParseHexColor repeats the byte
      // in both halves, so a colour it made reads back the same.
      std::snprintf(text, sizeof text, "%02X%02X%02X", style.red >> 8, style.green >> 8, style.blue >> 8);
      lua_pushstring(L, text);
      return 1;
    default:
      return 0;
  }
}

void TextStyleWrite(ScriptState* L, int member) {
  TextStyleRef r;
  if (!TextStyleAt(L, 1, &r)) return;
  if (!TextStyleMayWrite(r, kTextStyleMembers[member])) return;
  // The whole style is loaded and stored again, so the four members not being written keep their
  // values.
  TextStyleRecord style = TextStyleLoad(r);
  switch (member) {
    case 0:
      style.font = FontNumberFromScriptName(GetStringArg(L, 3));
      break;
    case 1:
      // A value that is no string leaves the face alone, while a text without any face letter
      // clears it.
      if (lua_isstring(L, 3)) style.face = FaceLettersToStyle(GetRawStringArg(L, 3));
      break;
    case 2: {
      const int32_t size = GetIntArg(L, 3);
      // Clamped to 0..1000 before the cast, so a large number can't wrap in 16 bits: 70000 gives
      // 1000.
      style.size = static_cast<int16_t>(size < 0 ? 0 : size > 1000 ? 1000 : size);
      break;
    }
    case 3: {
      int32_t spacing = GetIntArg(L, 3);
      // Clamped to -10..10, then stored in the form TextStyleRead expects: 3 gives 200, 1 gives 0,
      // and 50 becomes 10, stored as 900.
      spacing = spacing < -10 ? -10 : spacing > 10 ? 10 : spacing;
      style.spacing = static_cast<int16_t>((spacing - 1) * 100);
      break;
    }
    case 4: {
      uint16_t red = 0, green = 0, blue = 0;
      // A text with no hexadecimal digits leaves the three components as they were.
      if (ParseHexColor(GetRawStringArg(L, 3), &red, &green, &blue)) {
        style.red = red;
        style.green = green;
        style.blue = blue;
      }
      break;
    }
    default:
      break;
  }
  TextStyleStore(r, style);
}

// A record holding style that the state owns, on the stack as its object; false (nothing pushed)
// when memory is short.
bool TextStylePushOwned(ScriptState* L, const TextStyleRecord& style) {
  const TextStyleRecord kept = style;  // style may lie in a block the allocation moves
  auto* record = reinterpret_cast<TextStyleRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(TextStyleRecord)), kTextStyleBlockTag));
  if (record == nullptr) return false;
  std::memcpy(record, &kept, sizeof kept);
  // Listed as owned before the object is pushed; this entry is what DisposeTextStyle and the close
  // hook later find the record by.
  gTextStyleType.owned.push_back({L, record});
  PushTaggedObject(L, gTextStyleType.tag, record);
  return true;
}

// Returns the new object, or no value at all when memory is short.
int TextStyleNew(ScriptState* L) { return TextStylePushOwned(L, TextStyleRecord{}) ? 1 : 0; }

// Only a record a script made, once; the singleton and other types' styles are refused.
int TextStyleDispose(ScriptState* L) {
  TextStyleRef r;
  auto& owned = gTextStyleType.owned;
  auto at = owned.end();
  // r.record is also set for styles that belong to other types, so the search in the owned list is
  // what decides whether this one may be freed.
  if (lua_gettop(L) == 1 && TextStyleAt(L, 1, &r) && r.record != nullptr)
    at = std::find_if(owned.begin(), owned.end(), [&](const TextStyleOwned& o) { return o.record == r.record; });
  if (at == owned.end()) {
    ScriptError("DisposeTextStyle : bad argument");
    return 0;
  }
  // Kept aside because erase invalidates at. The handle is forgotten before the memory is freed,
  // since the allocator may then give the same address to another block.
  TextStyleRecord* style = at->record;
  owned.erase(at);
  ForgetScriptHandle(style);
  DisposePtr(reinterpret_cast<Ptr>(style));
  return 0;
}

int TextStyleDefault(ScriptState* L) {
  TextStyleRef r;
  // A read-only header is tested here so the script gets this function's message;
  // TextStyleMayWrite would raise its own, with the empty member name passed below.
  if (lua_gettop(L) < 1 || !TextStyleAt(L, 1, &r) || (r.header != nullptr && ScriptPageSetupHeaderReadOnly(r.header))) {
    ScriptError("DefaultTextStyle : bad argument");
    return 0;
  }
  if (!TextStyleMayWrite(r, "")) return 0;
  TextStyleRecord style{};
  // 20 is the number FontNumberFromScriptName gives for "times", so the default is that font at
  // size 12.
  style.font = 20;
  style.size = 12;
  TextStyleStore(r, style);
  return 0;
}

int TextStyleCopy(ScriptState* L) {
  TextStyleRef from, to;
  const bool ok = lua_gettop(L) == 2 && TextStyleAt(L, 1, &from) && TextStyleAt(L, 2, &to);
  if (!ok || (to.header != nullptr && ScriptPageSetupHeaderReadOnly(to.header))) {
    ScriptError("CopyTextStyle : bad argument");
    return 0;
  }
  // Only the target passes the gate: a style in a protected document can still be the source of a
  // copy.
  if (!TextStyleMayWrite(to, "")) return 0;
  TextStyleStore(to, TextStyleLoad(from));
  return 0;
}

// EditTextStyle(style): the style dialog on a sample text; 1 when confirmed (the line spacing
// stays), 0 when cancelled.
int TextStyleEdit(ScriptState* L) {
  TextStyleRef r;
  if (lua_gettop(L) != 1 || !TextStyleAt(L, 1, &r) || (r.header != nullptr && ScriptPageSetupHeaderReadOnly(r.header))) {
    ScriptError("EditTextStyle : bad argument");
    return 0;
  }
  const TextStyleRecord before = TextStyleLoad(r);
  // The dialog works on a copy, so cancelling needs no undo, and before still has the line spacing
  // to put back.
  TextStyleRecord edited = before;
  const bool confirmed = DialogueStyleTexteExemple(GetChaineMessage(707), &edited, nullptr) == 1;
  if (confirmed && TextStyleMayWrite(r, "")) {
    edited.spacing = before.spacing;
    TextStyleStore(r, edited);
  }
  // Reports the dialog's answer: it is 1 on confirmation even when the gate refused the write.
  lua_pushnumber(L, confirmed ? 1 : 0);
  return 1;
}

// The records the state owns (every state's when null) freed.
void FreeTextStyleRecords(ScriptState* state) {
  auto& owned = gTextStyleType.owned;
  // The index moves on only past a kept record, because erasing slides the next one into the same
  // place.
  for (size_t i = 0; i < owned.size();) {
    if (state != nullptr && owned[i].state != state) {
      ++i;
      continue;
    }
    ForgetScriptHandle(owned[i].record);
    DisposePtr(reinterpret_cast<Ptr>(owned[i].record));
    owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
void TextStyleCloseHook(ScriptState* state, bool) { FreeTextStyleRecords(state); }

void ResetTextStyleType() {
  // Records are freed before the state is replaced, as the owned list holds the pointers needed to
  // free them.
  FreeTextStyleRecords(nullptr);
  gTextStyleType = TextStyleTypeState{};
  ResetScriptMethodTags(gTextStyleMethods);
}
[[maybe_unused]] const bool kTextStyleTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTextStyleType);
// The frame below is a constant built at startup, while the tag is known only after registration,
// so the frame takes a function that reads it.
int32_t TextStyleFrameTag() { return gTextStyleType.tag; }
const ScriptTypeFrame kTextStyleFrame = {"TextStyle", false, kTextStyleMembers, kTextStyleMembers, gTextStyleMethods, TextStyleFrameTag, nullptr, nullptr, 0, TextStyleRead, TextStyleWrite, true, false};

// The -1 for other characters includes the closing zero, which is what stops ParseHexColor at the
// end of its text.
int TextStyleHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void PushTextStyleCopy(ScriptState* state, const TextStyleRecord& style) {
  // Pushes nil on failure so the caller finds exactly one new value on the stack either way.
  if (!TextStylePushOwned(state, style)) lua_pushnil(state);
}

int16_t FontNumberFromScriptName(const char* name) {
  if (name == nullptr) return 0;
  struct Known {
    const char* name;
    int16_t number;
  } const known[] = {{"courier", 14}, {"times", 20}, {"helvetica", 13}, {"geneva", 3}};
  for (const Known& k : known)
    if (strcasecmp(name, k.name) == 0) return k.number;
  if (strcasecmp(name, "squarvel") == 0) return PoliceMusicale;
  // Stays 0 if the lookup sets no number.
  int16_t number = 0;
  GetIDFontSelonNom(name, &number, nullptr);
  return number;
}

// A letter's place in kTextStyleFaceLetters is its bit number: "bu" sets bits 0 and 2, giving 5.
// Repeated letters change nothing, and a null text gives 0.
uint8_t FaceLettersToStyle(const char* letters) {
  uint8_t face = 0;
  for (const char* p = letters; p != nullptr && *p != 0; ++p) {
    // The cast is needed because toupper is undefined for negative char values, as accented
    // letters can be.
    const char* at = std::strchr(kTextStyleFaceLetters, std::toupper(static_cast<unsigned char>(*p)));
    if (at != nullptr && *at != 0) face = static_cast<uint8_t>(face | (1 << (at - kTextStyleFaceLetters)));
  }
  return face;
}

// Inverse of FaceLettersToStyle, in fixed order: 5 gives "BU", even if the script wrote "UB".
void StyleToFaceLetters(uint8_t face, char* out) {
  int n = 0;
  for (int bit = 0; bit < 8; ++bit)
    if ((face & (1 << bit)) != 0) out[n++] = kTextStyleFaceLetters[bit];
  out[n] = 0;
}

bool ParseHexColor(const char* text, uint16_t* red, uint16_t* green, uint16_t* blue) {
  if (text == nullptr) return false;
  if (*text == '#') ++text;
  int digits[8];
  int n = 0;
  // Reading stops at the first character that is no digit, or after eight; the rest of the text is
  // ignored.
  while (n < 8 && TextStyleHexDigit(text[n]) >= 0) {
    digits[n] = TextStyleHexDigit(text[n]);
    ++n;
  }
  if (n == 0) return false;
  // Times 17 doubles the digit and times 257 repeats the byte: 8 becomes 0x88, then 0x8888. So F
  // reaches the full 0xFFFF.
  auto one = [](int d) { return static_cast<uint16_t>((d * 17) * 257); };
  auto two = [](int h, int l) { return static_cast<uint16_t>((h * 16 + l) * 257); };
  // Two digits use the first alone, so "7F" is the grey 0x7777. "F80" gives FFFF, 8888 and 0000;
  // from six digits on, each component takes a pair.
  if (n <= 2) {
    *red = *green = *blue = one(digits[0]);
  } else if (n <= 5) {
    *red = one(digits[0]);
    *green = one(digits[1]);
    *blue = one(digits[2]);
  } else {
    *red = two(digits[0], digits[1]);
    *green = two(digits[2], digits[3]);
    *blue = two(digits[4], digits[5]);
  }
  return true;
}

int VXGetValueTextStyle(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || !lua_isstring(L, 2)) {
    ScriptError("VXGetValueTextStyle");
    return 0;
  }
  // The singleton's pointer is null: its members read as nothing, without an error.
  if (VSToPointer(L, 1) == nullptr) return 0;
  return ScriptFrameGet(L, kTextStyleFrame);
}

int VXSetValueTextStyle(ScriptState* L) {
  // A well-formed write to the singleton is ignored; malformed calls go on to ScriptFrameSet.
  if (lua_gettop(L) == 3 && IsScriptHandleObject(L, 1) && VSToPointer(L, 1) == nullptr) return 0;
  return ScriptFrameSet(L, kTextStyleFrame);
}

void RegisterTypeTextStyle(ScriptState* state) {
  lua_register(state, "CopyTextStyle", TextStyleCopy);
  lua_register(state, "DefaultTextStyle", TextStyleDefault);
  lua_register(state, "EditTextStyle", TextStyleEdit);
  lua_register(state, "NewTextStyle", TextStyleNew);
  lua_register(state, "DisposeTextStyle", TextStyleDispose);
  // The tag must exist before SetScriptNullGlobal, which makes the singleton with it.
  gTextStyleType.tag = NewScriptType(state, VXGetValueTextStyle, VXSetValueTextStyle);
  SetScriptNullGlobal(state, gTextStyleType.tag, "TextStyle");
  RegisterMethodTable(state, gTextStyleMethods);
  AddScriptCloseHook(TextStyleCloseHook);
}

int32_t ScriptTagTextStyle() { return gTextStyleType.tag; }

void CollectKeywordsTextStyle(ScriptState*) {
  // Repeats the names registered in RegisterTypeTextStyle, so a new global function must be added
  // in both places.
  static const char* const kGlobals[] = {"CopyTextStyle", "DefaultTextStyle", "EditTextStyle", "NewTextStyle",
                                         "DisposeTextStyle", nullptr};
  CollectScriptTypeKeywords({gTextStyleType.tag, {kTextStyleMembers}, {kTextStyleMembers}, gTextStyleMethods, kGlobals});
}

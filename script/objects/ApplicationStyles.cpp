// Global functions on encoded and styled strings.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/layout/Zoom.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/ScriptColours.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Converts strings between encodings and edits the style information that a string can carry
// beside its plain text. These are global functions, so the script's first value is argument 1.
// Setting and reading styles both go through the toolkit's text-edit records, with the zoom forced
// to this constant so that sizes do not depend on the user's zoom. Scripts count in characters
// from 1, while the engine works in byte offsets from 0, so positions are translated on the way in
// and out. Strings allocated by the engine are copied into Lua and then freed.
constexpr int16_t kStyleZoom = 72;
const char kFaceLetters[] = "BIUOSCE";

uint8_t FaceFromLetters(const char* letters) {
  uint8_t face = 0;
  for (const char* p = letters; *p; ++p) {
    // Clearing bit 0x20 folds lower case to upper, so "bi" and "BI" both give 3. Letters missing
    // from the table, such as N, add nothing.
    const char* at = strchr(kFaceLetters, *p & ~0x20);
    if (at != nullptr && *p != 0) face = static_cast<uint8_t>(face | (1u << (at - kFaceLetters)));
  }
  return face;
}

// The reverse of FaceFromLetters, written in table order: 5 gives "BU", and no known bit gives
// "N". The buffer needs room for seven letters and the terminator.
void LettersFromFace(uint8_t face, char* out) {
  char* p = out;
  for (int i = 0; i < 7; ++i)
    if (face & (1u << i)) *p++ = kFaceLetters[i];
  if (p == out) *p++ = 'N';
  *p = 0;
}

// Pushes a block from the engine's styled-text calls and frees it; "" for null.
void PushStyledBlock(ScriptState* state, char* block) {
  // Lua makes its own copy here, so the block can be freed straight afterwards.
  lua_pushstring(state, block ? block : "");
  if (block) DisposeTextPtr(block);
}

// The zoom forced to 100 % while a styled string is read or built.
struct ZoomAt72 {
  int16_t saved;
};
// The zoom is a setting shared with the rest of the program, so each call must be paired with
// RestoreZoom on every way out, failures included.
ZoomAt72 ForceZoom() {
  ZoomAt72 z{GetZoomResolution()};
  SetZoomResolution(kStyleZoom);
  return z;
}
void RestoreZoom(ZoomAt72 z) { SetZoomResolution(z.saved); }

// A text size held to the record's 16 bits (NaN is 0).
int16_t SizeInRange(double size) {
  // NaN would pass both comparisons below, and converting it to an integer is undefined.
  if (std::isnan(size)) return 0;
  if (size < -32768.0) return -32768;
  // The cast drops the fraction, so 12.9 is stored as 12.
  return static_cast<int16_t>(size > 32767.0 ? 32767.0 : size);
}

// The style of SetStringStyle and the parts it sets, from its arguments 4 to 7.
void ApplyStyleArguments(ScriptState* state, int count, TextStyle* style, int16_t* mode) {
  // The type is tested exactly, so a number given here is ignored instead of being taken as a font
  // name.
  if (count >= 4 && lua_type(state, 4) == LUA_TSTRING) {
    GetIDFontSelonNom(lua_tostring(state, 4), &style->font, nullptr);
    *mode |= kTEStyleFont;
  }
  if (count >= 5 && lua_type(state, 5) == LUA_TSTRING) {
    // "N" yields face 0 with the face flag still set, which is how a script removes bold and the
    // rest.
    style->face = FaceFromLetters(lua_tostring(state, 5));
    *mode |= kTEStyleFace;
  }
  if (count >= 6) {
    // The Lua type picks the meaning: the number 12 sets the size to 12, the string "2" adds 2 to
    // the existing size. The number -1 leaves the size alone, but the string "-1" reduces it by
    // one.
    if (lua_type(state, 6) == LUA_TNUMBER && lua_tonumber(state, 6) != -1) {
      style->size = SizeInRange(lua_tonumber(state, 6));
      *mode |= kTEStyleSize;
    } else if (lua_type(state, 6) == LUA_TSTRING) {
      style->size = SizeInRange(strtod(lua_tostring(state, 6), nullptr));
      *mode |= kTEStyleAddSize;
    }
  }
  // lua_isstring also accepts numbers, so both -1 and "-1" leave the colour unchanged.
  if (count >= 7 && lua_isstring(state, 7) && strcmp(lua_tostring(state, 7), "-1") != 0) {
    ParseHexColor(lua_tostring(state, 7), &style->color);
    *mode |= kTEStyleColor;
  }
}

}  // namespace

int VSConvertStringEncoding(ScriptState* state) {
  const int count = lua_gettop(state);
  if (count < 3) return 0;
  const TextEncodingCode from = static_cast<TextEncodingCode>(GetIntArg(state, 2));
  const TextEncodingCode to = static_cast<TextEncodingCode>(GetIntArg(state, 3));
  // The source with its terminator: bytes up to the first zero byte, or for a 16-bit source
  // every whole unit of the string, counted in units.
  const char* text = GetRawStringArg(state, 1);
  // The terminator is counted as a unit to convert, so the result comes out terminated as well.
  int32_t units = static_cast<int32_t>(strlen(text)) + 1;
  if (from == kCharsetUTF8) {
    // Style data is not text, so a UTF-8 source is converted from its plain part alone.
    text = StyledTextPlainPart(text);
    units = static_cast<int32_t>(strlen(text)) + 1;
  } else if (IsUtf16Charset(from)) {
    size_t length = 0;
    const char* raw = lua_type(state, 1) == LUA_TSTRING ? lua_tolstring(state, 1, &length) : "";
    // An odd trailing byte cannot form a 16-bit unit and is dropped: 7 bytes become 6. The cap on
    // the next line keeps the later counts within 32 bits.
    length &= ~static_cast<size_t>(1);
    if (length > 0x7FFFFFF0u) length = 0x7FFFFFF0u;
    // The scratch buffer is a Lua userdata, so the collector reclaims it even if an error leaves
    // this function. It adds a stack slot, which is why the argument count was taken beforehand.
    char* copy = static_cast<char*>(lua_newuserdata(state, length + 2));
    memcpy(copy, raw, length);
    copy[length] = copy[length + 1] = 0;
    text = copy;
    units = static_cast<int32_t>(length / 2) + 1;
  }
  // The HTML charset is a shared setting. It is changed for an HTML source just around the
  // conversion and put back before the result is tested, so a failed conversion leaves it intact
  // too.
  const int32_t savedCharset = GetHTMLCharset();
  if (from == kCharsetHTML) SetHTMLCharset(count >= 4 ? GetIntArg(state, 4) : static_cast<int16_t>(GetIntArg(state, 3)));
  int32_t outCount = 0;
  void* converted = ConvertTextEncoding(text, 0, units, from, to, &outCount);
  if (from == kCharsetHTML) SetHTMLCharset(savedCharset);
  if (converted == nullptr) return 0;
  const char* bytes = static_cast<const char*>(converted);
  const bool escaped = from != kCharsetHTML && to == kCharsetHTML;
  // Just the low byte of the flag counts, so 256 reads as off.
  const bool blanks = escaped && count >= 4 && (GetIntArg(state, 4) & 0xFF) != 0;
  const bool returns = escaped && count >= 5 && (GetIntArg(state, 5) & 0xFF) != 0;
  if (IsUtf16Charset(to)) {
    // The count includes the terminator, so 5 units push 8 bytes. The length must be explicit
    // because UTF-16 text can contain zero bytes.
    lua_pushlstring(state, bytes, outCount > 1 ? static_cast<size_t>(outCount - 1) * 2 : 0);
  } else if (blanks || returns) {
    size_t size = 0;
    // This pass measures and the next one writes, so their replacements must agree: "a b" followed
    // by a return needs 1 + 3 + 1 + 4 = 9 bytes.
    for (const char* p = bytes; *p; ++p) size += blanks && *p == ' ' ? 3 : returns && *p == '\r' ? 4 : 1;
    char* out = static_cast<char*>(lua_newuserdata(state, size + 1));
    char* q = out;
    for (const char* p = bytes; *p; ++p) {
      if (blanks && *p == ' ') q = static_cast<char*>(memcpy(q, "%20", 3)) + 3;
      else if (returns && *p == '\r') q = static_cast<char*>(memcpy(q, "<br>", 4)) + 4;
      else *q++ = *p;
    }
    lua_pushlstring(state, out, size);
    lua_remove(state, -2);
  } else {
    lua_pushstring(state, bytes);
  }
  ReleaseConvertedString(converted);
  return 1;
}

int VSPurgeStringStyle(ScriptState* state) {
  if (lua_gettop(state) != 1) return 0;
  lua_pushstring(state, StyledTextPlainPart(GetRawStringArg(state, 1)));
  return 1;
}

int VSSetStringStyle(ScriptState* state) {
  const int count = lua_gettop(state);
  const char* text = count >= 1 ? GetRawStringArg(state, 1) : "";
  const char* plain = StyledTextPlainPart(text);
  if (plain[0] == 0) {
    lua_pushliteral(state, "");
    return 1;
  }
  // Characters, not bytes, bound the range: an accented letter of two bytes counts once.
  const int32_t characters = NbCaracteresUTF8(plain, static_cast<int32_t>(strlen(plain)));
  int32_t first = count >= 2 ? GetIntArg(state, 2) : 1;
  int32_t last = count >= 3 ? GetIntArg(state, 3) : characters;
  if (first < 1) first = 1;
  // A last position below 1 or past the end means the end of the text.
  if (last < 1 || last > characters) last = characters;
  TextStyle style{};
  int16_t mode = 0;
  // With the text alone, all of it gets a uniform style: Geneva 9, no face bits and a zeroed
  // colour.
  if (count == 1) {
    GetIDFontSelonNom("Geneva", &style.font, nullptr);
    style.size = 9;
    mode = kTEStyleFont | kTEStyleFace | kTEStyleSize | kTEStyleColor;
  } else {
    ApplyStyleArguments(state, count, &style, &mode);
  }
  const ZoomAt72 zoom = ForceZoom();
  const Rect frame{0, 0, 32000, 32000};
  TEHandle edit = TEStyleNew(&frame, &frame);
  char* result = nullptr;
  if (edit != nullptr) {
    SetTextFromStyledData(edit, text, static_cast<int32_t>(strlen(text)), nullptr);
    // Both positions are inclusive and count from 1: 2 to 3 in "abcd" selects offsets 1 to 3,
    // "bc".
    TESetSelect(OffsetCaracteresUTF8(plain, first - 1), OffsetCaracteresUTF8(plain, last), edit);
    // A reversed range or an empty set of style parts changes no style, yet the text is still
    // rebuilt through the edit record.
    if (first <= last && mode != 0) TESetStyle(mode, &style, false, edit);
    result = GetStyledTextOfEdit(edit, 0, nullptr);
    TEDispose(edit);
  }
  RestoreZoom(zoom);
  // If no edit record could be made, the result is still null and the script receives an empty
  // string.
  PushStyledBlock(state, result);
  return 1;
}

int VSGetStringStyle(ScriptState* state) {
  if (lua_gettop(state) != 1) return 0;
  const char* text = GetRawStringArg(state, 1);
  if (!IsStyledText(text)) return 0;
  const ZoomAt72 zoom = ForceZoom();
  const size_t size = strlen(text) + 1;
  // The converter is handed a private copy, since the bytes of a Lua string must not be altered.
  char* copy = static_cast<char*>(lua_newuserdata(state, size));
  memcpy(copy, text, size);
  TEStyleRecordHandle record = CvtTextDataToStyleHandle(copy);
  RestoreZoom(zoom);
  if (record == nullptr) return 0;
  const char* plain = StyledTextPlainPart(text);
  const int32_t plainLength = static_cast<int32_t>(strlen(plain));
  lua_newtable(state);
  const TEStyleRun* runs = TEStyleRuns(record);
  const TEStyleEntry* entries = TEStyleEntries(record);
  const int32_t runCount = (*record)->nRuns;
  int n = 0;
  for (int32_t i = 0; i < runCount; ++i) {
    // A run that starts beyond the text is held to its end, so the character count below stays
    // inside the string.
    const int32_t start = runs[i].start < plainLength ? runs[i].start : plainLength;
    lua_newtable(state);
    // The byte offset becomes a position from 1: if a two-byte letter and one plain letter precede
    // the run, offset 3 gives 2 + 1 = 3.
    lua_pushnumber(state, NbCaracteresUTF8(plain, start) + 1);
    lua_setfield(state, -2, "Position");
    // A run whose style index is not in the table keeps its Position but gets no other fields.
    if (runs[i].style >= 0 && runs[i].style < (*record)->nStyles) {
      const TEStyleEntry& e = entries[runs[i].style];
      char buffer[256];
      GetFontName(e.font, buffer);
      lua_pushstring(state, buffer);
      lua_setfield(state, -2, "Font");
      LettersFromFace(e.face, buffer);
      lua_pushstring(state, buffer);
      lua_setfield(state, -2, "Face");
      // The size is returned as a string with two decimals, so 12 reads "12.00".
      snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(e.size));
      lua_pushstring(state, buffer);
      lua_setfield(state, -2, "Size");
      ColorToHexString(&e.color, buffer);
      lua_pushstring(state, buffer);
      lua_setfield(state, -2, "Color");
    }
    lua_rawseti(state, -2, ++n);
  }
  // A closing entry holds just the position after the last character, so a script can find where
  // each run ends from the next entry.
  lua_newtable(state);
  lua_pushnumber(state, NbCaracteresUTF8(plain, plainLength) + 1);
  lua_setfield(state, -2, "Position");
  lua_rawseti(state, -2, ++n);
  // The run and style pointers belong to this record, so it is released after their last use.
  TEDisposeStyle(record);
  return 1;
}

int VSDeleteStringStyle(ScriptState* state) {
  const int count = lua_gettop(state);
  if (count < 2) return 0;
  const char* text = GetRawStringArg(state, 1);
  const char* plain = StyledTextPlainPart(text);
  const int32_t plainLength = static_cast<int32_t>(strlen(plain));
  const int32_t first = GetIntArg(state, 2);
  // The default is a byte length used as a character count. It is never less than the real count,
  // and the end offset is cut back below.
  const int32_t last = count >= 3 ? GetIntArg(state, 3) : plainLength;
  // A last position one before the first passes as an empty range. Anything further reversed, such
  // as 3 to 1, returns the text unchanged.
  if (first < 1 || last < first - 1) {
    lua_pushstring(state, text);
    return 1;
  }
  const int32_t start = OffsetCaracteresTexteStyle(text, first - 1);
  int32_t end = OffsetCaracteresTexteStyle(text, last);
  if (end > plainLength) end = plainLength;
  // The start is held to the end, so a position past the text yields an empty range, not a
  // reversed one.
  char* result = DeleteStyledTextRange(text, start < end ? start : end, end, static_cast<int32_t>(strlen(text)));
  if (result == nullptr) {
    lua_pushstring(state, text);
    return 1;
  }
  PushStyledBlock(state, result);
  return 1;
}

int VSInsertStringStyle(ScriptState* state) {
  const int count = lua_gettop(state);
  if (count != 2 && count != 3) return 0;
  const char* inserted = GetRawStringArg(state, 1);
  const char* target = GetRawStringArg(state, 2);
  // An insertion without plain text leaves the target as it is, whatever styles it carries.
  if (StyledTextPlainPart(inserted)[0] == 0) {
    lua_pushstring(state, target);
    return 1;
  }
  const int32_t position = count == 3 ? GetIntArg(state, 3) : 1;
  // The text goes in before the given character: position 3 skips two characters, while 1 or less
  // inserts at the very start.
  const int32_t offset = OffsetCaracteresTexteStyle(target, position > 1 ? position - 1 : 0);
  PushStyledBlock(state, AppendStyledText(inserted, static_cast<int32_t>(strlen(inserted)), target, offset,
                                          static_cast<int32_t>(strlen(target))));
  return 1;
}

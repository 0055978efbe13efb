// The Graph methods of fonts and plain text: choosing the port's font, size and face, drawing
// and measuring characters and strings (the music-symbol fonts through their private-use
// characters).
#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

#include "engine/layout/NumeroPoliceMusicale.h"
#include "script/objects/GraphMethods.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"
#include "script/objects/TextStyles.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

constexpr size_t kGraphTextBytes = 1024;

bool OneNumber(ScriptState* L) { return lua_gettop(L) == 2 && lua_isnumber(L, 2); }

// The character argument as UTF-8 into out (8 bytes): a code above 10, else the first character
// of the text; its byte length.
int32_t CharacterArg(ScriptState* L, char* out) {
  const int32_t code = GetIntArg(L, 2);
  if (code > 10) return UnicharToUTF8(static_cast<UniChar>(code), reinterpret_cast<unsigned char*>(out));
  const char* text = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  const auto length = static_cast<int32_t>(std::strlen(text));
  const int32_t end = length > 0 ? UTF8NextCharOffset(text, 0, length) : 0;
  const int32_t n = end > 0 && end < 8 ? end : 0;
  std::memcpy(out, text, static_cast<size_t>(n));
  return n;
}

// A symbol font draws code n as U+F000 + n; false when the font is none or a code is 256 or more.
bool DrawSymbolFontText(PortRecord* port, const char* text, int32_t length, int16_t angle) {
  if (port == nullptr || (!EstPoliceMusicale(port->txFont) && !IsSymbolFont(port->txFont))) return false;
  char mapped[kGraphTextBytes * 3];
  int32_t used = 0;
  for (int32_t at = 0; at < length;) {
    UniChar unit = 0;
    const int32_t step = UTF8CharToUnichar(reinterpret_cast<const unsigned char*>(text + at), &unit, length - at);
    if (step <= 0 || unit >= 256) return false;
    used += UnicharToUTF8(static_cast<UniChar>(0xF000 + unit), reinterpret_cast<unsigned char*>(mapped + used));
    at += step;
  }
  SetSymbolFontMapping(false);
  DrawTextInPort(port, mapped, 0, used, angle);
  SetSymbolFontMapping(true);
  return true;
}

void DrawPlainText(const char* text, int32_t length, int16_t angle) {
  GrafPtr port = nullptr;
  MacGetPort(&port);
  if (port == nullptr || DrawSymbolFontText(port, text, length, angle)) return;
  DrawTextInPort(port, text, 0, length, angle);
}

// The text of argument 2 cut to its first 1023 bytes into buffer; its length.
int32_t CopyGraphText(ScriptState* L, char* buffer) {
  std::snprintf(buffer, kGraphTextBytes, "%s", GetRawStringArg(L, 2));
  return static_cast<int32_t>(std::strlen(buffer));
}

}  // namespace

int GraphTextFont(ScriptState* L) {
  if (!OneNumber(L)) return 0;
  return ScriptGraphOnPort(L, [&] { TextFont(static_cast<int16_t>(GetIntArg(L, 2))); });
}
int GraphTextFontByName(ScriptState* L) {
  if (lua_gettop(L) != 2 || !lua_isstring(L, 2)) return 0;
  int16_t font = 0;
  char substitute[256] = "";
  GetIDFontSelonNom(GetStringArg(L, 2), &font, substitute);
  return ScriptGraphOnPort(L, [&] { TextFont(font); });
}
int GraphIsFontExist(ScriptState* L) {
  if (lua_gettop(L) != 2 || !lua_isstring(L, 2)) return 0;
  int16_t font = 0;
  lua_pushnumber(L, GetFNumExact(GetStringArg(L, 2), &font) ? 1 : 0);
  return 1;
}
int GraphGetFontID(ScriptState* L) {
  if (lua_gettop(L) != 2 || !lua_isstring(L, 2)) return 0;
  int16_t font = 0;
  GetFNumExact(GetStringArg(L, 2), &font);
  lua_pushnumber(L, font);
  return 1;
}
int GraphGetFontName(ScriptState* L) {
  if (!OneNumber(L)) return 0;
  char name[256] = "";
  GetFontName(static_cast<int16_t>(GetIntArg(L, 2)), name);
  lua_pushstring(L, name);
  return 1;
}
int GraphSetMusicalFont(ScriptState* L) {
  if (!OneNumber(L)) return 0;
  return ScriptGraphOnPort(L, [&] {
    TextFontMusique();
    TextSize(static_cast<float>(GetIntArg(L, 2)));
    TextFace(0);
  });
}
int GraphTextSize(ScriptState* L) {
  if (!OneNumber(L)) return 0;
  return ScriptGraphOnPort(L, [&] { TextSize(static_cast<float>(GetIntArg(L, 2))); });
}
int GraphTextFace(ScriptState* L) {
  if (!OneNumber(L)) return 0;
  return ScriptGraphOnPort(L, [&] { TextFace(static_cast<int16_t>(GetIntArg(L, 2))); });
}
int GraphTextMode(ScriptState* L) {
  if (!OneNumber(L)) return 0;
  return ScriptGraphOnPort(L, [&] { TextMode(static_cast<int16_t>(GetIntArg(L, 2))); });
}

int GraphDrawChar(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  char c[8];
  const int32_t n = CharacterArg(L, c);
  const auto angle = static_cast<int16_t>(lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 0);
  return ScriptGraphOnPort(L, [&] { DrawPlainText(c, n, angle); });
}
int GraphCharWidth(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  char c[8];
  const int32_t n = CharacterArg(L, c);
  float width = 0;
  ScriptGraphOnPort(L, [&] { width = MeasureTextInPort(GetCurrentPort(), c, 0, n); });
  lua_pushnumber(L, width);
  return 1;
}

// Least form: styled text data is drawn and measured as plain text (the styled text-edit
//   layout is not reached from here).
int GraphDrawString(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  char text[kGraphTextBytes];
  const int32_t n = CopyGraphText(L, text);
  const auto angle = static_cast<int16_t>(lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 0);
  return ScriptGraphOnPort(L, [&] { DrawPlainText(text, n, angle); });
}
// Least form: styled text data is drawn and measured as plain text (the styled text-edit
//   layout is not reached from here).
int GraphStringWidth(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  char text[kGraphTextBytes];
  const int32_t n = CopyGraphText(L, text);
  float width = 0;
  ScriptGraphOnPort(L, [&] { width = MeasureTextInPort(GetCurrentPort(), text, 0, n); });
  lua_pushnumber(L, width);
  return 1;
}

int GraphGetCurrentFontInformations(ScriptState* L) {
  char name[256] = "";
  char face[16] = "";
  char colour[8] = "";
  float size = 0;
  ScriptGraphOnPort(L, [&] {
    PortRecord* port = GetCurrentPort();
    if (port == nullptr) return;
    GetFontName(port->txFont, name);
    size = port->txSize;
    StyleToFaceLetters(port->txFace, face);
    RGBToHexString(&port->foreColor, colour);
  });
  lua_pushstring(L, name);
  lua_pushnumber(L, size);
  lua_pushstring(L, face);
  lua_pushstring(L, colour);
  return 4;
}

// The metrics of the port current when the method runs (no target port is chosen).
int GraphGetCurrentFontHeight(ScriptState* L) {
  TEFontMetrics m{};
  FontInfoOfPort(&m);
  lua_pushnumber(L, m.ascent);
  lua_pushnumber(L, m.descent);
  lua_pushnumber(L, m.leading);
  return 3;
}

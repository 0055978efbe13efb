// The Graph methods of fonts and plain text: choosing the port's font, size and face, drawing
// and measuring characters and strings (the music-symbol fonts through their private-use
// characters).
#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

#include "engine/chords/NomsAccords.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/text/DessinTextes.h"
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

constexpr int32_t kLargeurStyle = 30000;
constexpr int16_t kDixiemes = 10;
constexpr uint8_t kSansEffacement = 0x80;

int16_t Court16(int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

// The current port's font, face and size (times `scale`) and its foreground colour.
TextStyle PortTextStyle(int16_t scale) {
  const PortRecord* port = GetCurrentPort();
  if (port == nullptr) return TextStyle{0, 0, static_cast<int16_t>(12 * scale), {}, 0};
  return TextStyle{port->txFont, static_cast<uint8_t>(port->txFace), Court16(static_cast<int32_t>(port->txSize * scale)),
                   port->foreColor, 0};
}
TextStyleRecord PortRichStyle() {
  const TextStyle t = PortTextStyle(1);
  return TextStyleRecord{t.font, t.face, t.size, t.color.red, t.color.green, t.color.blue, 0};
}

// The text of argument `index` (at most 1023 bytes) on one line: line feeds and returns become
// spaces. Its length.
int32_t RichText(ScriptState* L, int index, char* buffer) {
  std::snprintf(buffer, kGraphTextBytes, "%s", GetRawStringArg(L, index));
  for (char* c = buffer; *c != 0; ++c)
    if (*c == '\n' || *c == '\r') *c = ' ';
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
// (chord name [, draw]): the chord symbol in the chord-symbol font at the pen, unless draw is 0;
// its width. Without that font the name is drawn as it is in the port's font.
int GraphDrawJazzNotation(ScriptState* L) {
  const int n = lua_gettop(L);
  const char* name = n >= 2 && lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  if (name[0] == 0) {
    lua_pushnumber(L, 0);
    return 1;
  }
  const bool draw = n < 3 || GetIntArg(L, 3) != 0;
  char glyphs[kGraphTextBytes * 3];
  float width = 0;
  ScriptGraphOnPort(L, [&] {
    PortRecord* port = GetCurrentPort();
    if (port == nullptr) return;
    const int16_t before = port->txFont;
    int16_t font = 0;
    const bool found = GetFNumExact("Za Doduzu", &font);
    const int32_t length = found ? JazzChordGlyphs(name, glyphs, static_cast<int32_t>(sizeof glyphs))
                                 : static_cast<int32_t>(std::snprintf(glyphs, kGraphTextBytes, "%s", name));
    const int32_t used = length < static_cast<int32_t>(sizeof glyphs) ? length : static_cast<int32_t>(sizeof glyphs) - 1;
    if (found) TextFont(font);
    if (draw) DrawTextInPort(port, glyphs, 0, used, 0);
    width = MeasureTextInPort(port, glyphs, 0, used);
    TextFont(before);
  });
  lua_pushnumber(L, width);
  return 1;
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

// Styled text data is laid out with its own runs, its first baseline on the pen.
int GraphDrawString(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  char text[kGraphTextBytes];
  const int32_t n = CopyGraphText(L, text);
  const auto angle = static_cast<int16_t>(lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 0);
  return ScriptGraphOnPort(L, [&] {
    if (!IsStyledText(text)) {
      DrawPlainText(text, n, angle);
      return;
    }
    Point pen{};
    GetPen(&pen);
    const int32_t ascent = AscentTexteStyle(text, n, kLargeurStyle, nullptr, true);
    const Rect box{Court16(pen.v - ascent), pen.h, Court16(pen.v + kLargeurStyle), Court16(pen.h + kLargeurStyle)};
    DessineTexteBoite(text, n, &box, 0, nullptr, angle, true);
  });
}
int GraphStringWidth(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  char text[kGraphTextBytes];
  const int32_t n = CopyGraphText(L, text);
  float width = 0;
  ScriptGraphOnPort(L, [&] {
    if (!IsStyledText(text)) {
      width = MeasureTextInPort(GetCurrentPort(), text, 0, n);
      return;
    }
    int32_t w = 0, h = 0;
    MesureTexteStyle(text, n, nullptr, &w, &h, true);
    width = static_cast<float>(w);
  });
  lua_pushnumber(L, width);
  return 1;
}

// StringSizes(text): width and height in tenths of a pixel (the text measured at ten times its
// size).
int GraphStringSizes(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  char text[kGraphTextBytes];
  const int32_t n = CopyGraphText(L, text);
  int32_t w = 0, h = 0;
  ScriptGraphOnPort(L, [&] {
    PortRecord* port = GetCurrentPort();
    const float size = port != nullptr ? port->txSize : 12;
    const TextStyle style = PortTextStyle(kDixiemes);
    MesureTexteStyle(text, n, IsStyledText(text) ? nullptr : &style, &w, &h, true);
    // The measure may run on this very port (the scratch one): its size is put back.
    if (port != nullptr) IxelTextSizeF(size);
  });
  lua_pushnumber(L, w / static_cast<double>(kDixiemes));
  lua_pushnumber(L, h / static_cast<double>(kDixiemes));
  return 2;
}

// DrawStringInBox(text, x, y, width, height [, justification]): word-wrapped in the box;
// justification 0 left, 1 centre, -1 right.
int GraphDrawStringInBox(ScriptState* L) {
  if (lua_gettop(L) < 6) return 0;
  char text[kGraphTextBytes];
  const int32_t n = CopyGraphText(L, text);
  const int32_t x = GetIntArg(L, 3), y = GetIntArg(L, 4);
  const Rect box{Court16(y), Court16(x), Court16(y + GetIntArg(L, 6)), Court16(x + GetIntArg(L, 5))};
  const auto justification = static_cast<int16_t>(lua_gettop(L) >= 7 ? GetIntArg(L, 7) : 0);
  return ScriptGraphOnPort(L, [&] { DessineTexteBoite(text, n, &box, justification, nullptr, 0, false); });
}

// DrawRichString(left, top, right, bottom, text [, erase]): one line of text with its inline
// commands, the box erased first unless erase is 0.
int GraphDrawRichString(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 6) return 0;
  char text[kGraphTextBytes];
  const int32_t n = RichText(L, 6, text);
  const Rect box{Court16(GetIntArg(L, 3)), Court16(GetIntArg(L, 2)), Court16(GetIntArg(L, 5)), Court16(GetIntArg(L, 4))};
  const bool erase = top < 7 || GetIntArg(L, 7) != 0;
  return ScriptGraphOnPort(L, [&] {
    TextStyleRecord style = PortRichStyle();
    if (!erase) style.face |= kSansEffacement;
    const int16_t zoom = SetZoomResolution(72);
    DrawTextInRect(&style, text, n, &box, nullptr, nullptr, 1.0f, nullptr);
    SetZoomResolution(zoom);
  });
}

// RichStringSizes(text): the laid-out width and height (the tallest line plus 16), measured on
// the scratch port.
int GraphRichStringSizes(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  char text[kGraphTextBytes];
  const int32_t n = RichText(L, 2, text);
  int32_t width = 0;
  int16_t height = 0;
  ScriptGraphOnPort(L, [&] {
    TextStyleRecord style = PortRichStyle();
    style.face |= kSansEffacement;
    const GrafPtr cible = GetOffscreenPartage();
    const int16_t zoom = SetZoomResolution(72);
    const Rect box{0, 0, 0, 0};
    width = DrawTextInRect(&style, text, n, &box, &height, nullptr, 1.0f, nullptr);
    SetZoomResolution(zoom);
    SetPort(cible);
  });
  lua_pushnumber(L, width);
  lua_pushnumber(L, height);
  return 2;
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

// The Graph methods of pens, colours and colour strings, and of lines, curves and shapes; each
// draws on the target port (GraphMethods.h) and gives the port current before back.
#include <lua5.1/lua.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "script/objects/GraphMethods.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelCurveRender.h"

namespace {

// lua_isnumber also accepts strings that convert to numbers, so "12" passes. An empty range gives
// true.
bool ArgsAreNumbers(ScriptState* L, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (!lua_isnumber(L, i)) return false;
  return true;
}
// Exactly n script arguments (after the method value), all numbers.
bool ExactNumbers(ScriptState* L, int n) { return lua_gettop(L) == n + 1 && ArgsAreNumbers(L, 2, n + 1); }
float FloatArg(ScriptState* L, int i) { return static_cast<float>(lua_tonumber(L, i)); }
// Keeps the low 16 bits: 40000 becomes -25536.
int16_t ShortArg(ScriptState* L, int i) { return static_cast<int16_t>(GetIntArg(L, i)); }

// The text of argument i: a string, or a number's text (lua_tostring converts it in place).
const char* TextArg(ScriptState* L, int i) { return lua_isstring(L, i) ? lua_tostring(L, i) : nullptr; }

// Gives the target port when called inside a ScriptGraphOnPort body; elsewhere it is whatever port
// is current.
PortRecord* GraphTargetPort() {
  GrafPtr port = nullptr;
  MacGetPort(&port);
  return port;
}

bool IsPatternName(const char* text, const char* name) {
  for (; *text != 0 && *name != 0; ++text, ++name)
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*name))) return false;
  // The loop stops at the end of the shorter text, so both must have ended: "gra" does not match
  // "gray".
  return *text == 0 && *name == 0;
}

// The named standard pattern set for the pen or the background; false for another name.
bool SetNamedPattern(const char* text, bool background) {
  // The two function tables and the names array share one order, and the index found in names
  // selects the function; a new pattern goes at the same place in all three.
  static void (*const kPen[])() = {PenPatWhite, PenPatGray, PenPatLtGray, PenPatDkGray, PenPatBlack};
  static void (*const kBack[])() = {BackPatWhite, BackPatGray, BackPatLtGray, BackPatDkGray, BackPatBlack};
  const char* const names[] = {"white", "gray", "ltGray", "dkGray", "black"};
  for (int i = 0; i < 5; ++i)
    if (IsPatternName(text, names[i])) {
      (background ? kBack : kPen)[i]();
      return true;
    }
  return false;
}

int SetPattern(ScriptState* L, bool background) {
  // Asks for a real string, so a number is refused here although TextArg would accept it.
  if (lua_gettop(L) != 2 || lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* text = lua_tostring(L, 2);
  return ScriptGraphOnPort(L, [&] {
    if (SetNamedPattern(text, background)) return;
    // This name exists for the background alone; for the pen it falls through to the parser.
    if (background && IsPatternName(text, "default")) {
      SetDialogBackgroundBrush();
      return;
    }
    // Text that is neither a known name nor a 0x or 0b form parses to eight zero bytes, and that
    // pattern is then set.
    uint8_t pattern[8];
    ParsePatternString(text, pattern);
    if (background) BackPat(pattern);
    else PenPat(pattern);
  });
}

RGBColor PaletteEntry(int32_t index) {
  RGBColor c{};
  // An index outside 1 to 255 takes entry 1 instead of failing: both 0 and 300 give it.
  GetPaletteColor(static_cast<int16_t>(index >= 1 && index <= 255 ? index : 1), &c);
  return c;
}

int SetIndexedColor(ScriptState* L, bool background) {
  if (lua_gettop(L) < 2) return 0;
  const RGBColor c = PaletteEntry(GetIntArg(L, 2));
  // The optional third argument is cut to its low byte, so 256 gives alpha 0; without it the
  // colour is opaque.
  const auto alpha = static_cast<int16_t>(lua_gettop(L) >= 3 ? GetIntArg(L, 3) & 0xFF : 255);
  return ScriptGraphOnPort(L, [&] {
    if (background) {
      // The background pattern is also reset to white here, which SetStringColor does not do.
      BackPatWhite();
      RGBBackColor(&c);
      SetBackAlpha(alpha);
    } else {
      RGBForeColor(&c);
      SetForeAlpha(alpha);
    }
  });
}

int SetStringColor(ScriptState* L, bool background) {
  const char* text = lua_gettop(L) == 2 ? TextArg(L, 2) : nullptr;
  if (text == nullptr) return 0;
  RGBColor c{};
  uint8_t alpha = 255;
  // A zero result means the text carried no alpha, so the colour is made opaque whatever the call
  // left in alpha.
  if (HexStringToRGB(text, &c, &alpha) == 0) alpha = 255;
  return ScriptGraphOnPort(L, [&] {
    if (background) {
      RGBBackColor(&c);
      SetBackAlpha(alpha);
    } else {
      RGBForeColor(&c);
      SetForeAlpha(alpha);
    }
  });
}

int PushHexColor(ScriptState* L, const RGBColor& c) {
  char text[8];
  // Components have 16 bits and the text shows their high bytes: red 0x8000, green 0 and blue
  // 0xFFFF give "8000FF". Six digits and the end mark fit the 8 bytes.
  std::snprintf(text, sizeof text, "%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
  lua_pushstring(L, text);
  return 1;
}

RectF RectArgs(ScriptState* L) {
  RectF r{};
  SetRectF(&r, FloatArg(L, 2), FloatArg(L, 3), FloatArg(L, 4), FloatArg(L, 5));
  return r;
}

// The shape is a template argument, so rectangles and ovals share one check and one port switch.
// The arguments are tested and read before the port changes, and a wrong count or type draws
// nothing.
template <void (*Draw)(const RectF*)>
int FloatRectShape(ScriptState* L) {
  if (!ExactNumbers(L, 4)) return 0;
  const RectF r = RectArgs(L);
  return ScriptGraphOnPort(L, [&] { Draw(&r); });
}

template <void (*Draw)(const RectF*, float, float)>
int FloatRoundRect(ScriptState* L) {
  const int n = lua_gettop(L);
  // Just the four rectangle values are required and checked. The corner width and height are each
  // optional, with 8 as default, and extra arguments are ignored.
  if (n < 5 || !ArgsAreNumbers(L, 2, 5)) return 0;
  const RectF r = RectArgs(L);
  const float width = n >= 6 ? FloatArg(L, 6) : 8.0f;
  const float height = n >= 7 ? FloatArg(L, 7) : 8.0f;
  return ScriptGraphOnPort(L, [&] { Draw(&r, width, height); });
}

// The flag picks how the two angles become integers: through GetIntArg, or by a cast that drops
// the fraction, so 45.9 gives 45 and -45.9 gives -45.
template <void (*Draw)(const RectF*, int16_t, int16_t), bool kIntegerAngles>
int FloatArc(ScriptState* L) {
  if (!ExactNumbers(L, 6)) return 0;
  const RectF r = RectArgs(L);
  const auto start = static_cast<int16_t>(kIntegerAngles ? GetIntArg(L, 6) : static_cast<int32_t>(lua_tonumber(L, 6)));
  const auto arc = static_cast<int16_t>(kIntegerAngles ? GetIntArg(L, 7) : static_cast<int32_t>(lua_tonumber(L, 7)));
  return ScriptGraphOnPort(L, [&] { Draw(&r, start, arc); });
}

}  // namespace

void ParsePatternString(const char* text, uint8_t pattern[8]) {
  // Clearing first means short text leaves the remaining bytes at zero, and text without a leading
  // 0 or a null pointer gives an all-zero pattern.
  std::memset(pattern, 0, 8);
  if (text == nullptr || text[0] != '0') return;
  if (text[1] == 'x' || text[1] == 'X') {
    int nibble = 0;
    // At most 16 digits are used. Characters that are not hexadecimal digits are skipped without
    // using up a place, so "0xAA 55" and "0xAA55" both fill the first two bytes with AA and 55.
    for (const char* c = text + 2; *c != 0 && nibble < 16; ++c) {
      const int d = std::isdigit(static_cast<unsigned char>(*c)) ? *c - '0'
                    : std::isxdigit(static_cast<unsigned char>(*c)) ? std::tolower(static_cast<unsigned char>(*c)) - 'a' + 10
                                                                     : -1;
      if (d < 0) continue;
      // The first digit of a pair goes into the high half of the byte, the second into the low
      // half.
      pattern[nibble / 2] = static_cast<uint8_t>(pattern[nibble / 2] | (nibble % 2 == 0 ? d << 4 : d));
      ++nibble;
    }
  } else if (text[1] == 'b' || text[1] == 'B') {
    int bit = 0;
    // Other characters than 0 and 1 are skipped, as the hexadecimal form skips them.
    for (const char* c = text + 2; *c != 0 && bit < 64; ++c) {
      if (*c != '0' && *c != '1') continue;
      // Bits fill each byte from the top, since 0x80 is shifted right by the place in the byte:
      // "0b101" sets the first byte to 0xA0.
      if (*c == '1') pattern[bit / 8] = static_cast<uint8_t>(pattern[bit / 8] | 0x80 >> (bit % 8));
      ++bit;
    }
  }
}

int GraphMoveTo(ScriptState* L) {
  if (!ExactNumbers(L, 2)) return 0;
  return ScriptGraphOnPort(L, [&] { IxelMoveToF(FloatArg(L, 2), FloatArg(L, 3)); });
}
int GraphMove(ScriptState* L) {
  if (!ExactNumbers(L, 2)) return 0;
  return ScriptGraphOnPort(L, [&] { IxelMoveF(FloatArg(L, 2), FloatArg(L, 3)); });
}
// The pen is copied out inside the port switch and pushed after the earlier port is back; Point
// holds whole numbers, so the script gets no fraction.
int GraphGetPen(ScriptState* L) {
  Point pen{};
  ScriptGraphOnPort(L, [&] { GetPen(&pen); });
  lua_pushnumber(L, pen.h);
  lua_pushnumber(L, pen.v);
  return 2;
}
int GraphGetPenSize(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  float size[2] = {0, 0};
  ScriptGraphOnPort(L, [&] {
    // The size is copied as two floats, so a width such as 1.5 comes back whole; with no port both
    // values stay 0.
    if (PortRecord* port = GraphTargetPort()) std::memcpy(size, port->penSizeF, sizeof size);
  });
  lua_pushnumber(L, size[0]);
  lua_pushnumber(L, size[1]);
  return 2;
}
int GraphPenSize(ScriptState* L) {
  if (!ExactNumbers(L, 2)) return 0;
  return ScriptGraphOnPort(L, [&] { IxelPenSizeF(FloatArg(L, 2), FloatArg(L, 3)); });
}
int GraphGetLineCap(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  int32_t cap = 0;
  ScriptGraphOnPort(L, [&] { cap = GetLineCap(); });
  // Inverse of the mapping in GraphLineCap: script values 0, 1 and 2 stand for toolkit caps 1, 3
  // and 2, and any other toolkit cap reads as 3. Change the two together, or a cap read and set
  // again would differ.
  lua_pushnumber(L, cap == 1 ? 0 : cap == 2 ? 2 : cap == 3 ? 1 : 3);
  return 1;
}
int GraphLineCap(ScriptState* L) {
  if (!ExactNumbers(L, 1)) return 0;
  const int32_t cap = GetIntArg(L, 2);
  // Script value 1 becomes cap 3, which GraphGetLineCap turns back into 1; a value outside 0 to 2
  // sets cap 0.
  return ScriptGraphOnPort(L, [&] { LineCap(cap == 0 ? 1 : cap == 1 ? 3 : cap == 2 ? 2 : 0); });
}
int GraphPenNormal(ScriptState* L) { return ScriptGraphOnPort(L, [] { PenNormal(); }); }
int GraphPenMode(ScriptState* L) {
  if (!ExactNumbers(L, 1)) return 0;
  return ScriptGraphOnPort(L, [&] { PenMode(ShortArg(L, 2)); });
}
int GraphPenPat(ScriptState* L) { return SetPattern(L, false); }
int GraphBackPat(ScriptState* L) { return SetPattern(L, true); }
int GraphBackNormal(ScriptState* L) {
  return ScriptGraphOnPort(L, [] {
    BackPatWhite();
    BackColor(30);
  });
}
int GraphForeColor(ScriptState* L) { return SetIndexedColor(L, false); }
int GraphBackColor(ScriptState* L) { return SetIndexedColor(L, true); }
int GraphRGBForeColor(ScriptState* L) { return SetStringColor(L, false); }
int GraphRGBBackColor(ScriptState* L) { return SetStringColor(L, true); }

int GraphIndexToRGB(ScriptState* L) {
  if (lua_gettop(L) != 2 || !lua_isnumber(L, 2)) return 0;
  return PushHexColor(L, PaletteEntry(GetIntArg(L, 2)));
}
int GraphRGBToIndex(ScriptState* L) {
  const char* text = lua_gettop(L) == 2 ? TextArg(L, 2) : nullptr;
  if (text == nullptr) return 0;
  RGBColor c{};
  uint8_t alpha = 255;
  HexStringToRGB(text, &c, &alpha);
  const int16_t index = RGBToIndex(&c);
  // PaletteEntry does not accept 0 and would take entry 1 for it, so 255 is given in its place.
  lua_pushnumber(L, index == 0 ? 255 : index);
  return 1;
}
int GraphRGBToComponents(ScriptState* L) {
  const char* text = lua_gettop(L) == 2 ? TextArg(L, 2) : nullptr;
  if (text == nullptr) return 0;
  RGBColor c{};
  uint8_t alpha = 255;
  const bool hasAlpha = HexStringToRGB(text, &c, &alpha) != 0;
  lua_pushnumber(L, c.red >> 8);
  lua_pushnumber(L, c.green >> 8);
  lua_pushnumber(L, c.blue >> 8);
  // The number of results depends on the text: three components, plus a fourth when the text
  // carries an alpha. The components are cut to 8 bits, the range GraphComponentsToRGB writes.
  if (!hasAlpha) return 3;
  lua_pushnumber(L, alpha);
  return 4;
}
int GraphComponentsToRGB(ScriptState* L) {
  const int n = lua_gettop(L) - 1;
  // n counts the arguments after the Graph value, which puts the last one at index n + 1.
  if ((n != 3 && n != 4) || !ArgsAreNumbers(L, 2, n + 1)) return 0;
  char text[12];
  // The mask keeps two digits per component, so the text fits the buffer: 256 gives "00" and -1
  // gives "FF".
  if (n == 3)
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetIntArg(L, 2) & 0xFF, GetIntArg(L, 3) & 0xFF, GetIntArg(L, 4) & 0xFF);
  else
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", GetIntArg(L, 2) & 0xFF, GetIntArg(L, 3) & 0xFF,
                  GetIntArg(L, 4) & 0xFF, GetIntArg(L, 5) & 0xFF);
  lua_pushstring(L, text);
  return 1;
}
int GraphGetPixel(ScriptState* L) {
  if (!ExactNumbers(L, 2)) return 0;
  // Starts as white, so a pixel for which GetCPixel sets nothing reads as "FFFFFF".
  RGBColor c{0xFFFF, 0xFFFF, 0xFFFF};
  ScriptGraphOnPort(L, [&] { GetCPixel(ShortArg(L, 2), ShortArg(L, 3), &c); });
  return PushHexColor(L, c);
}

// While a polygon is open on the target port the line methods record into it instead.
int GraphLineTo(ScriptState* L) {
  if (!ExactNumbers(L, 2)) return 0;
  return ScriptGraphOnPort(L, [&] {
    const float x = FloatArg(L, 2), y = FloatArg(L, 3);
    Point pen{};
    GetPen(&pen);
    // After recording, the pen is moved without drawing, so that the next segment starts where
    // this one ended.
    if (ScriptGraphRecordSegment(x, y, pen.h, pen.v, x, y)) IxelMoveToF(x, y);
    else IxelLineToF(x, y);
  });
}
int GraphLine(ScriptState* L) {
  if (!ExactNumbers(L, 2)) return 0;
  return ScriptGraphOnPort(L, [&] {
    Point pen{};
    GetPen(&pen);
    // Recording works in whole numbers from the whole-number pen position, while the direct
    // drawing below keeps the fractions of the arguments.
    const int16_t dx = ShortArg(L, 2), dy = ShortArg(L, 3);
    const auto x = static_cast<float>(pen.h + dx), y = static_cast<float>(pen.v + dy);
    if (ScriptGraphRecordSegment(x, y, pen.h, pen.v, x, y)) Move(dx, dy);
    else IxelLineF(FloatArg(L, 2), FloatArg(L, 3));
  });
}
int GraphCurveTo(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 7 || !ArgsAreNumbers(L, 2, 7)) return 0;
  // The optional eighth stack entry is the line cap handed to DrawCurvePolygon; 2 is used without
  // it.
  const int16_t cap = static_cast<int16_t>(n >= 8 ? GetIntArg(L, 8) : 2);
  return ScriptGraphOnPort(L, [&] {
    PortRecord* port = GraphTargetPort();
    if (port == nullptr) return;
    // An open polygon receives both controls and the end as 16-bit integers; the curve drawn
    // directly below uses floats.
    if (ScriptGraphRecordSegment(ShortArg(L, 2), ShortArg(L, 3), ShortArg(L, 4), ShortArg(L, 5), ShortArg(L, 6),
                                 ShortArg(L, 7))) {
      IxelMoveToF(ShortArg(L, 6), ShortArg(L, 7));
      return;
    }
    // The start comes from the port's float pen position, since GetPen would lose its fraction.
    const PointF start{port->penLocF[0], port->penLocF[1]};
    const PointF end{FloatArg(L, 6), FloatArg(L, 7)};
    // One curve as two nodes: arguments 2 and 3 are the control leaving the start, 4 and 5 the
    // control arriving at the end. The unused outer handles sit on their own points.
    const CurvePointF nodes[2] = {{start, start, {FloatArg(L, 2), FloatArg(L, 3)}},
                                  {end, {FloatArg(L, 4), FloatArg(L, 5)}, end}};
    DrawCurvePolygon(nodes, 2, 0, cap, 0, 0.0f, 2.0f);
    // The pen is set to the end explicitly, so a following LineTo or CurveTo continues from there.
    IxelMoveToF(end.h, end.v);
  });
}

int GraphEraseRect(ScriptState* L) { return FloatRectShape<IxelEraseRectF>(L); }
int GraphFrameRect(ScriptState* L) { return FloatRectShape<IxelFrameRectF>(L); }
int GraphInvertRect(ScriptState* L) { return FloatRectShape<IxelInvertRectF>(L); }
int GraphPaintRect(ScriptState* L) { return FloatRectShape<IxelPaintRectF>(L); }
int GraphEraseRoundRect(ScriptState* L) { return FloatRoundRect<IxelEraseRoundRectF>(L); }
int GraphFrameRoundRect(ScriptState* L) { return FloatRoundRect<IxelFrameRoundRectF>(L); }
int GraphInvertRoundRect(ScriptState* L) { return FloatRoundRect<IxelInvertRoundRectF>(L); }
int GraphPaintRoundRect(ScriptState* L) { return FloatRoundRect<IxelPaintRoundRectF>(L); }
int GraphEraseOval(ScriptState* L) { return FloatRectShape<IxelEraseOvalF>(L); }
int GraphFrameOval(ScriptState* L) { return FloatRectShape<IxelFrameOvalF>(L); }
int GraphInvertOval(ScriptState* L) { return FloatRectShape<IxelInvertOvalF>(L); }
int GraphPaintOval(ScriptState* L) { return FloatRectShape<IxelPaintOvalF>(L); }
int GraphFrameArc(ScriptState* L) { return FloatArc<IxelFrameArcF, false>(L); }
int GraphInvertArc(ScriptState* L) { return FloatArc<IxelInvertArcF, false>(L); }
int GraphPaintArc(ScriptState* L) { return FloatArc<IxelPaintArcF, true>(L); }
// Unlike the other arcs, the rectangle is cut to 16-bit integers and goes to the integer EraseArc.
int GraphEraseArc(ScriptState* L) {
  if (!ExactNumbers(L, 6)) return 0;
  Rect r{};
  SetRect(&r, ShortArg(L, 2), ShortArg(L, 3), ShortArg(L, 4), ShortArg(L, 5));
  return ScriptGraphOnPort(L, [&] { EraseArc(&r, ShortArg(L, 6), ShortArg(L, 7)); });
}

// Copies pixels from the Graph at index 2 to the one at index 1. Two ports are involved, so it
// saves and restores the current port itself instead of using ScriptGraphOnPort.
int GraphCopyRect(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 2) return 0;
  GrafPtr before = nullptr;
  MacGetPort(&before);
  auto* source = static_cast<GrafPtr>(VSToPointer(L, 2));
  auto* target = static_cast<GrafPtr>(VSToPointer(L, 1));
  // Both ports are checked before their bounds are read or the port is switched, so this return
  // has nothing to restore.
  if (IsScriptGraphPortGone(source) || IsScriptGraphPortGone(target)) {
    ScriptError("Deprecated 'Graph' object");
    return 0;
  }
  // A null Graph on either side means the port current at the call, and with none current nothing
  // is copied.
  if (source == nullptr) source = before;
  if (target == nullptr) target = before;
  if (source == nullptr || target == nullptr) return 0;
  Rect from{}, to{};
  // Whole port bounds are the defaults, kept where the script gives no valid rectangle.
  GetPortBoundsRect(source, &from);
  GetPortBoundsRect(target, &to);
  const int numbers = n - 2;
  // Four numbers set the source rectangle and eight set the target as well; with five to seven the
  // target stays the whole port. CopyBits scales when the sizes differ, so a 10 by 10 source alone
  // is stretched over the target.
  if (numbers >= 4 && ArgsAreNumbers(L, 3, 6)) SetRect(&from, ShortArg(L, 3), ShortArg(L, 4), ShortArg(L, 5), ShortArg(L, 6));
  if (numbers >= 8 && ArgsAreNumbers(L, 7, 10)) SetRect(&to, ShortArg(L, 7), ShortArg(L, 8), ShortArg(L, 9), ShortArg(L, 10));
  SetPort(target);
  CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(target), &from, &to, 0, nullptr);
  SetPort(before);
  return 0;
}

// The Surface filters: opacity, colour, compositing and shadows, each a call of the
// renderer's operation on the surface's port.
#include <cstdio>

#include <lua5.1/lua.hpp>

#include "script/objects/SurfaceInternal.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelColorAdjust.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/render/IxelOffscreenTransform.h"

namespace {

// The own port after the common checks (at least minimum script arguments, or exactly that
// many), or null with the method's message raised.
PortRecord* SfiPort(ScriptState* L, const char* name, int minimum, bool exact = false) {
  // The method value itself sits at argument 1 and is left out of the count, so the first
  // parameter of a method is at index 2. Resize(300, 200) has a stack of three values and given is
  // 2.
  const int given = lua_gettop(L) - 1;
  if (exact ? given != minimum : given < minimum) {
    ScriptError("Surface.%s : wrong number of parameters", name);
    return nullptr;
  }
  // The counting comes first, so a call with too few parameters on a disposed surface reports the
  // parameters. On null, Perspective hands the script two zeros and the other callers return no
  // value.
  SurfaceRecord* s = SurfaceSelf(L);
  if (s == nullptr || s->port == nullptr) {
    ScriptError("Surface.%s : invalid surface object", name);
    return nullptr;
  }
  return s->port;
}

// The returned 1 is the count of Lua results, not the result itself: the script receives the
// integer pushed here.
int SfiDone(ScriptState* L, int result) {
  lua_pushinteger(L, result);
  return 1;
}

// Saturates to the 16-bit range instead of wrapping: 40000 becomes 32767, where a bare cast would
// give -25536 and turn a large coordinate into a negative one.
int16_t SfiShort(ScriptState* L, int n) {
  const int32_t v = GetIntArg(L, n);
  return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// lua_tonumber yields 0 for a value that is not convertible to a number, so a wrong argument type
// passes on as 0 without a message.
float SfiNumber(ScriptState* L, int n) { return static_cast<float>(lua_tonumber(L, n)); }

// A curve from the pairs from argument first on; the channel's table applied. No message:
// without a pair or a picture nothing is done and nothing returned.
int SfiCurve(ScriptState* L, int16_t channel, int first) {
  const int top = lua_gettop(L);
  SurfaceRecord* s = SurfaceSelf(L);
  // At least one complete pair is needed: with first = 3 the stack must reach index 4.
  if (top < first + 1 || s == nullptr || s->port == nullptr) return 0;
  int16_t table[kCurveTableSize];
  // -1 marks the levels for which the script gave no point. It cannot be mistaken for a point,
  // since the stored values are clamped to 0..255.
  for (int16_t& v : table) v = -1;
  // The condition n + 1 <= top drops a last value without a partner: with first = 3 and top = 7
  // the pairs are (3,4) and (5,6), and argument 7 is ignored.
  for (int n = first; n + 1 <= top; n += 2) {
    const auto clamp = [](int32_t v) { return static_cast<int16_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    // The input level is the index and the output level the entry. Clamping the index keeps the
    // write inside the table, which must have at least 256 entries; 300 lands on 255. When two
    // pairs share an input level, the later one wins.
    table[clamp(GetIntArg(L, n))] = clamp(GetIntArg(L, n + 1));
  }
  ApplyCurve(s->port, channel, table);
  return SfiDone(L, 1);
}

// A new picture from an operation: stored, 1; none, 0.
int SfiReplace(ScriptState* L, PortRecord* made) {
  // A failed operation leaves the surface with its former port, so the script can go on using it.
  if (made == nullptr) return SfiDone(L, 0);
  // The record promises a port with an alpha channel, so the channel is enabled before the new
  // port is stored.
  EnableAlphaChannel(made);
  // SurfaceSelf is not tested again because the callers have been through SfiPort. The old port is
  // released here, so a caller must not touch its own port variable afterwards.
  SurfaceReplacePort(SurfaceSelf(L), made);
  return SfiDone(L, 1);
}

}  // namespace

int SurfaceResize(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Resize", 2);
  if (port == nullptr) return 0;
  // Going through int32_t cuts the fraction off before the size is handed over as a float: 99.9
  // becomes 99.
  const auto width = static_cast<float>(static_cast<int32_t>(lua_tonumber(L, 2)));
  const auto height = static_cast<float>(static_cast<int32_t>(lua_tonumber(L, 3)));
  return SfiReplace(L, ResizeOffscreen(port, 0, width, height));
}

int SurfaceScale(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Scale", 2);
  if (port == nullptr) return 0;
  // The parameters are percentages of the logical size, for width and height separately: 50 on a
  // width of 640 gives 320.
  const double width = static_cast<double>(GetPortLogicalWidth(port)) * lua_tonumber(L, 2) / 100.0;
  const double height = static_cast<double>(GetPortLogicalHeight(port)) * lua_tonumber(L, 3) / 100.0;
  // The limits are tested on the double, before the conversion to an integer, so a huge factor
  // ends at 32767 instead of overflowing. The fraction is cut: 333 at 50 percent is 166.5 and
  // becomes 166.
  const auto truncated = [](double v) { return static_cast<float>(v > 32767.0 ? 32767 : v < 0.0 ? 0 : static_cast<int32_t>(v)); };
  return SfiReplace(L, ResizeOffscreen(port, 0, truncated(width), truncated(height)));
}

int SurfaceCrop(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Crop", 4);
  if (port == nullptr) return 0;
  // The script gives left, top, right, bottom while Rect starts with top, hence the crossed
  // indices. Crop(10, 20, 110, 70) makes top 20, left 10, bottom 70, right 110: a part 100 wide
  // and 50 high.
  const Rect r = {SfiShort(L, 3), SfiShort(L, 2), SfiShort(L, 5), SfiShort(L, 4)};
  // A rectangle without area leaves the surface as it is.
  if (r.right <= r.left || r.bottom <= r.top) return SfiDone(L, 0);
  return SfiReplace(L, CopyOffscreenPart(port, &r));
}

int SurfaceAddMargins(ScriptState* L) {
  PortRecord* port = SfiPort(L, "AddMargins", 4);
  if (port == nullptr) return 0;
  const int given = lua_gettop(L) - 1;
  // Same crossed order as in Crop: the script gives left, top, right, bottom.
  const Rect margins = {SfiShort(L, 3), SfiShort(L, 2), SfiShort(L, 5), SfiShort(L, 4)};
  // Negative margins leave the surface as it is.
  if (margins.top < 0 || margins.left < 0 || margins.bottom < 0 || margins.right < 0) return SfiDone(L, 0);
  // The colour counts from seven parameters on, when its three components are present at indices 6
  // to 8. With five or six parameters the colour stays 0, 0, 0, and without an eighth parameter
  // the opacity stays 0.
  const bool colour = given >= 7;
  const int red = colour ? GetIntArg(L, 6) : 0, green = colour ? GetIntArg(L, 7) : 0, blue = colour ? GetIntArg(L, 8) : 0;
  const int32_t opacity = given >= 8 ? GetIntArg(L, 9) : 0;
  // Colour components wrap through the mask (256 becomes 0), but the opacity is a percentage and
  // saturates at 0 and 100.
  return SfiReplace(L, PadOffscreen(port, &margins, red & 255, green & 255, blue & 255,
                                    static_cast<int16_t>(opacity < 0 ? 0 : opacity > 100 ? 100 : opacity)));
}

int SurfaceMirror(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Mirror", 0);
  if (port == nullptr) return 0;
  // Works in the existing port, so nothing is replaced and the surface keeps its picture's
  // identity. Flip does the same.
  MirrorOffscreen(port);
  return SfiDone(L, 1);
}

int SurfaceFlip(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Flip", 0);
  if (port == nullptr) return 0;
  FlipOffscreen(port);
  return SfiDone(L, 1);
}

namespace {

// The zeros are the background used for parameters the script leaves out.
struct SfiBackground {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

// The background of the turning methods: arguments 3 to 5 its colour, 6 its alpha.
SfiBackground SfiBackgroundArgs(ScriptState* L) {
  SfiBackground b;
  const int given = lua_gettop(L) - 1;
  // With the angle alone there is no background to read.
  if (given < 2) return b;
  // Argument n is present when given >= n - 1, because the method value is not counted. Rotate(30,
  // 255) has given = 2: red is 255, while green, blue and alpha are 0. Values are masked, so 260
  // becomes 4.
  const auto byte = [L, given](int n) { return static_cast<uint8_t>(given >= n - 1 ? GetIntArg(L, n) & 255 : 0); };
  b.red = byte(3);
  b.green = byte(4);
  b.blue = byte(5);
  b.alpha = byte(6);
  return b;
}

}  // namespace

int SurfaceRotate(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Rotate", 1);
  if (port == nullptr) return 0;
  const SfiBackground b = SfiBackgroundArgs(L);
  return SfiReplace(L, RotateOffscreen(port, b.red, b.green, b.blue, b.alpha, SfiNumber(L, 2)));
}

int SurfaceRLSkew(ScriptState* L) {
  PortRecord* port = SfiPort(L, "RLSkew", 1);
  if (port == nullptr) return 0;
  const SfiBackground b = SfiBackgroundArgs(L);
  return SfiReplace(L, SkewOffscreenHorizontal(port, b.red, b.green, b.blue, b.alpha, SfiNumber(L, 2)));
}

int SurfaceDUSkew(ScriptState* L) {
  PortRecord* port = SfiPort(L, "DUSkew", 1);
  if (port == nullptr) return 0;
  const SfiBackground b = SfiBackgroundArgs(L);
  // The angle changes sign on its way to the renderer, unlike in RLSkew: 10 is passed as -10.
  return SfiReplace(L, SkewOffscreenVertical(port, b.red, b.green, b.blue, b.alpha, -SfiNumber(L, 2)));
}

int SurfacePerspective(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Perspective", 1);
  if (port == nullptr) {
    // This method has two results, so the failure path also pushes two values and a script that
    // assigns both gets numbers.
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    return 2;
  }
  // The depth is the fourth parameter, at index 5, and is 1000 when left out.
  const float depth = lua_gettop(L) >= 5 ? SfiNumber(L, 5) : 1000.0f;
  // The renderer's own return value is the first result; the 1 pushed after it is the second and
  // tells success from the 0, 0 of a failed call.
  lua_pushinteger(L, PerspectiveOffscreen(port, SfiNumber(L, 2), depth));
  lua_pushinteger(L, 1);
  return 2;
}

int SurfaceOpacitySet(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacitySet", 1);
  if (port == nullptr) return 0;
  const int32_t percent = GetIntArg(L, 2);
  // Percentages outside 0..100 are brought to the nearest end: 150 fills as 100.
  FillAlphaChannel(port, static_cast<int16_t>(percent < 0 ? 0 : percent > 100 ? 100 : percent));
  return SfiDone(L, 1);
}

int SurfaceOpacityFade(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityFade", 1);
  if (port == nullptr) return 0;
  // The value is passed on without the clamping that OpacitySet applies.
  ScaleAlphaChannel(port, static_cast<float>(GetIntArg(L, 2)));
  return SfiDone(L, 1);
}

int SurfaceOpacityProgressiveFade(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityProgressiveFade", 4);
  if (port == nullptr) return 0;
  ProgressiveFadeAlpha(port, static_cast<float>(GetIntArg(L, 2)), static_cast<float>(GetIntArg(L, 3)),
                       static_cast<float>(GetIntArg(L, 4)), static_cast<float>(GetIntArg(L, 5)));
  return SfiDone(L, 1);
}

int SurfaceOpacityInvert(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityInvert", 0);
  if (port == nullptr) return 0;
  InvertAlphaChannel(port);
  return SfiDone(L, 1);
}

int SurfaceOpacityBlur(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityBlur", 1);
  if (port == nullptr) return 0;
  const int16_t radius = SfiShort(L, 2);
  // A radius of 0 or less leaves the picture alone and still reports 1. The second value is
  // reduced to a byte, so 256 counts as 0.
  if (radius > 0) BlurAlphaChannel(port, radius, static_cast<uint8_t>(GetIntArg(L, 3) & 255));
  return SfiDone(L, 1);
}

int SurfaceOpacityInnerBlur(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityInnerBlur", 1);
  if (port == nullptr) return 0;
  const int16_t radius = SfiShort(L, 2);
  if (radius > 0) InnerBlurAlphaChannel(port, radius, static_cast<uint8_t>(GetIntArg(L, 3) & 255));
  return SfiDone(L, 1);
}

int SurfaceOpacityFromLuminance(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityFromLuminance", 0);
  if (port == nullptr) return 0;
  AlphaFromLuminance(port);
  return SfiDone(L, 1);
}

int SurfaceOpacityToLuminance(ScriptState* L) {
  // The exact count makes an extra parameter an error here, whereas OpacityFromLuminance accepts
  // it.
  PortRecord* port = SfiPort(L, "OpacityToLuminance", 0, true);
  if (port == nullptr) return 0;
  AlphaToLuminance(port);
  return SfiDone(L, 1);
}

int SurfaceOpacityFromColor(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityFromColor", 3);
  if (port == nullptr) return 0;
  char text[16];
  // The masks hold each component to two hex digits, so the text is six characters and its
  // terminator, well within the buffer. 255, 128, 0 gives ff8000.
  std::snprintf(text, sizeof text, "%02x%02x%02x", GetIntArg(L, 2) & 255, GetIntArg(L, 3) & 255, GetIntArg(L, 4) & 255);
  SetTransparentColor(port, text);
  return SfiDone(L, 1);
}

int SurfaceOpacityCompute(ScriptState* L) {
  PortRecord* port = SfiPort(L, "OpacityCompute", 2);
  if (port == nullptr) return 0;
  SurfaceRecord* other = SurfaceArg(L, 2);
  // A missing second surface raises an error here, as in Distort; Embed answers the same case with
  // 0 and no message.
  if (other == nullptr || other->port == nullptr) {
    ScriptError("Surface.OpacityCompute : invalid surface object");
    return 0;
  }
  // The other surface goes first and the own port second, as in Embed and Distort; swapping them
  // would exchange their roles.
  CombineAlphaChannels(other->port, port, SfiShort(L, 3));
  return SfiDone(L, 1);
}

int SurfaceBlur(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Blur", 1);
  if (port == nullptr) return 0;
  const double radius = lua_tonumber(L, 2);
  // Radii below 1 do nothing but still return 1. The cap is applied before the conversion to 16
  // bits, which then cuts the fraction: 1.9 blurs with 1.
  if (radius >= 1.0) BlurOffscreen(port, static_cast<int16_t>(radius > 32767.0 ? 32767.0 : radius));
  return SfiDone(L, 1);
}

int SurfaceChannelMixer(ScriptState* L) {
  PortRecord* port = SfiPort(L, "ChannelMixer", 12);
  if (port == nullptr) return 0;
  float v[12];
  // The twelve values form three groups of four. The first of a group (i = 0, 4, 8) is taken as
  // given and the other three are percentages: 10, 100, 50, 0 becomes 10, 1.0, 0.5, 0.
  for (int i = 0; i < 12; ++i) v[i] = SfiNumber(L, i + 2) / (i % 4 == 0 ? 1.0f : 100.0f);
  MixChannels(port, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
  return SfiDone(L, 1);
}

int SurfaceComponentCurve(ScriptState* L) {
  // The method value, the channel and one pair make four stack entries; fewer end the call without
  // a message, in line with SfiCurve.
  if (lua_gettop(L) < 4) return 0;
  const int32_t channel = GetIntArg(L, 2);
  // Channels outside 0..3 go to the nearest end, so 7 acts as 3. The points start at index 3,
  // after the channel.
  return SfiCurve(L, static_cast<int16_t>(channel < 0 ? 0 : channel > 3 ? 3 : channel), 3);
}

// The channel is fixed, so the points already start at index 2.
int SurfaceBrightnessCurve(ScriptState* L) { return SfiCurve(L, kCurveBrightness, 2); }

int SurfaceAdjustHSL(ScriptState* L) {
  PortRecord* port = SfiPort(L, "AdjustHSL", 3);
  if (port == nullptr) return 0;
  AdjustHueSaturationLightness(port, SfiShort(L, 2), SfiShort(L, 3), SfiShort(L, 4));
  return SfiDone(L, 1);
}

int SurfaceAdjustBCS(ScriptState* L) {
  PortRecord* port = SfiPort(L, "AdjustBCS", 3);
  if (port == nullptr) return 0;
  // Brightness is rescaled so that 100 becomes about 255; contrast and saturation go through
  // unscaled.
  AdjustBrightnessContrastSaturation(port, SfiNumber(L, 2) * 2.55f, SfiNumber(L, 3), SfiNumber(L, 4));
  return SfiDone(L, 1);
}

int SurfaceGlow(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Glow", 1);
  if (port == nullptr) return 0;
  // The script's scale is ten thousand times the renderer's: 5000 becomes 0.5.
  GlowOffscreen(port, SfiNumber(L, 2) * 0.0001f);
  return SfiDone(L, 1);
}

int SurfaceHighlight(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Highlight", 1);
  if (port == nullptr) return 0;
  // A percentage turned into a fraction: 50 becomes 0.5.
  HighlightOffscreen(port, SfiNumber(L, 2) / 100.0f);
  return SfiDone(L, 0);
}

int SurfaceEmbed(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Embed", 4);
  if (port == nullptr) return 0;
  SurfaceRecord* other = SurfaceArg(L, 2);
  if (other == nullptr || other->port == nullptr) return SfiDone(L, 0);
  // The last parameter runs from 0 to 255 and wraps outside that range, so 256 counts as 0. The
  // position is saturated instead.
  CompositeOffscreen(other->port, port, SfiShort(L, 3), SfiShort(L, 4), static_cast<int16_t>(GetIntArg(L, 5) & 255));
  return SfiDone(L, 1);
}

int SurfaceRectangle(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Rectangle", 9);
  if (port == nullptr) return 0;
  // Left, top, right, bottom from the script, crossed into Rect's order as in Crop, but without
  // Crop's test for an empty area.
  const Rect rect{SfiShort(L, 3), SfiShort(L, 2), SfiShort(L, 5), SfiShort(L, 4)};
  AlphaFillRect(port, &rect, GetIntArg(L, 6) & 255, GetIntArg(L, 7) & 255, GetIntArg(L, 8) & 255, SfiShort(L, 9),
                SfiShort(L, 10));
  return SfiDone(L, 1);
}

int SurfaceDropShadow(ScriptState* L) {
  PortRecord* port = SfiPort(L, "DropShadow", 7);
  if (port == nullptr) return 0;
  // The shadow comes back as a new port, so it goes through SfiReplace, and a null result leaves
  // the surface unchanged. The colour components are masked to bytes.
  return SfiReplace(L, MakeDropShadow(port, SfiShort(L, 2), SfiShort(L, 3), static_cast<uint8_t>(GetIntArg(L, 4) & 255),
                                      static_cast<uint8_t>(GetIntArg(L, 5) & 255),
                                      static_cast<uint8_t>(GetIntArg(L, 6) & 255), SfiShort(L, 7), SfiShort(L, 8)));
}

int SurfaceDropInnerShadow(ScriptState* L) {
  PortRecord* port = SfiPort(L, "DropInnerShadow", 7);
  if (port == nullptr) return 0;
  // Unlike DropShadow this works on the existing port, and the parameters are passed as saturated
  // 16-bit values: 300 stays 300 instead of becoming 44.
  MakeInnerShadow(port, SfiShort(L, 2), SfiShort(L, 3), SfiShort(L, 4), SfiShort(L, 5), SfiShort(L, 6), SfiShort(L, 7),
                  SfiShort(L, 8));
  return SfiDone(L, 1);
}

int SurfaceDistort(ScriptState* L) {
  PortRecord* port = SfiPort(L, "Distort", 6);
  if (port == nullptr) return 0;
  SurfaceRecord* map = SurfaceArg(L, 2);
  if (map == nullptr || map->port == nullptr) {
    ScriptError("Surface.Distort : invalid surface object");
    return 0;
  }
  // Argument 5 is a percentage centred on 100: 100 gives 0, 150 gives 0.5 and 0 gives -1.
  // Arguments 6 and 7 are plain fractions, 50 giving 0.5.
  DistortOffscreen(map->port, port, SfiShort(L, 3), SfiShort(L, 4), SfiNumber(L, 5) / 100.0f - 1.0f,
                   SfiNumber(L, 6) / 100.0f, SfiNumber(L, 7) / 100.0f);
  return SfiDone(L, 1);
}

// The Surface script type: 32-bit pictures with an alpha channel that scripts create, read,
// write, compare and save. Objects carry an identity never given twice, looked up in the table
// of live surfaces, so that a disposed surface's values and method values reach nothing.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <lua5.1/lua.hpp>

#include "script/objects/RawTables.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptReplacedFiles.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SurfaceInternal.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelMimeTypes.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenResize.h"

namespace {

// Keeps the pictures that scripts work on and runs their basic operations: making, loading,
// saving, comparing and reading or setting pixels. A script value holds only an identity number,
// which SfLookup turns into a record through the live table, and the record owns one port. New
// pictures from the different sources all pass through SfPushNew, which enables alpha, registers
// the port and pushes the object. SfRelease is the counterpart that drops the table entry and
// frees the port, called by Dispose and by the close hook for the surfaces of a closing state.
// RegisterTypeSurface has to run before surfaces are pushed.
struct SurfaceTypeState {
  int32_t tag = 0;
  // Starts at 1, which leaves 0 free as the failure result of SfAdd.
  uintptr_t next = 1;  // the next identity; never reused
  // Maps each identity to its record. An entry present here is what makes a surface alive;
  // SfLookup trusts nothing else.
  std::unordered_map<uintptr_t, SurfaceRecord*> live;
};
SurfaceTypeState gSurfaceType;

// A side fits the ports' 16-bit bounds; the pixels stay within 256 MB.
constexpr int32_t kSurfaceMaxSide = 32767;
// This is 67,108,864 pixels at 4 bytes each. A picture of 8192 by 8192 meets the limit exactly and
// is allowed, while 32767 by 2049 passes the side test and is refused here.
constexpr int64_t kSurfaceMaxPixels = int64_t{1} << 26;

// SfReadMember switches on the position in this list, so the order matters. No member can be
// written.
const char* const kSurfaceMembers[] = {"Width", "Height", "GraphContext", nullptr};

// A new live record of the port owned by the state; its identity.
uintptr_t SfAdd(ScriptState* owner, PortRecord* port) {
  // Takes over the port in every case: without memory for the record the port is disposed of here,
  // so the caller must not touch it after a result of 0.
  auto* record = reinterpret_cast<SurfaceRecord*>(IxelNewPtrClear(sizeof(SurfaceRecord), FourCC("surf")));
  if (record == nullptr) {
    DisposeOffscreenPort(port);
    return 0;
  }
  record->port = port;
  record->owner = owner;
  const uintptr_t id = gSurfaceType.next++;
  gSurfaceType.live[id] = record;
  return id;
}

// An identity that is not live is ignored, so releasing twice does no harm.
void SfRelease(uintptr_t id) {
  const auto found = gSurfaceType.live.find(id);
  if (found == gSurfaceType.live.end()) return;
  SurfaceRecord* record = found->second;
  // The entry goes first, so the identity can no longer be looked up while its port and record are
  // being freed.
  gSurfaceType.live.erase(found);
  ForgetScriptHandle(reinterpret_cast<void*>(id));
  if (record->port != nullptr) DisposeOffscreenPort(record->port);
  IxelDisposePtr(reinterpret_cast<Ptr>(record));
}

void ResetSurfaceType();

// Null for an identity that was released or never given out. Callers must handle it, since script
// values can outlive their surface.
SurfaceRecord* SfLookup(uintptr_t id) {
  const auto found = gSurfaceType.live.find(id);
  return found != gSurfaceType.live.end() ? found->second : nullptr;
}

// Pushes the port as a new surface; 1, or 0 (the port released) without memory.
int SfPushNew(ScriptState* L, PortRecord* port) {
  // Accepting null lets callers pass the result of a loader or clone straight in; a failed one
  // simply returns no value to the script.
  if (port == nullptr) return 0;
  EnableAlphaChannel(port);
  // The calling state becomes the owner, which is how SfCloseHook later finds the surfaces to
  // release.
  const uintptr_t id = SfAdd(L, port);
  if (id == 0) return 0;
  PushTaggedObject(L, gSurfaceType.tag, reinterpret_cast<void*>(id));
  return 1;
}

int32_t SfWidth(const PortRecord* port) {
  Rect scaled{};
  GetPortPixelsAndAlpha(port, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &scaled);
  // The right edge of the rectangle the port reports is taken as the width; SfHeight does the same
  // with the bottom edge.
  return scaled.right;
}
int32_t SfHeight(const PortRecord* port) {
  Rect scaled{};
  GetPortPixelsAndAlpha(port, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &scaled);
  return scaled.bottom;
}

// Gives a port filled with one colour at an opacity in percent, or null when a side is not
// positive or the size is over the limits. The caller owns the port.
PortRecord* SfBlank(int32_t width, int32_t height, int red, int green, int blue, int16_t percent) {
  if (width <= 0 || height <= 0 || width > kSurfaceMaxSide || height > kSurfaceMaxSide ||
      static_cast<int64_t>(width) * height > kSurfaceMaxPixels)
    return nullptr;
  // A Rect lists top, left, bottom, right, so height comes before width. The casts lose nothing
  // because both sides were limited to 32767 above.
  const Rect rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  PortRecord* port = NewAlphaOffscreen(&rect);
  if (port != nullptr) AlphaFillRect(port, &rect, red, green, blue, percent, 2);
  return port;
}

// A picture or image file as a port with an alpha channel, or null.
PortRecord* SfLoadFile(const char* path) {
  // A pct file is composited onto opaque white, so areas the picture leaves transparent come out
  // white. If that fails, the general loading below still gets its turn.
  if (HasFileExtension(path, "pct")) {
    PortRecord* picture = PictureFileToOffscreen(path);
    if (picture != nullptr) {
      const Rect rect{0, 0, static_cast<int16_t>(SfHeight(picture)), static_cast<int16_t>(SfWidth(picture))};
      PortRecord* port = SfBlank(rect.right, rect.bottom, 255, 255, 255, 100);
      if (port != nullptr) CompositeOffscreenOver(picture, port);
      // The intermediate picture is freed whether or not the blank port could be made.
      DisposeOffscreenPort(picture);
      if (port != nullptr) return port;
    }
  }
  Handle bytes = ReadFileToHandle(path);
  if (bytes == nullptr) return nullptr;
  // The contents are tried as image data first, whatever the extension, and read as a picture file
  // only if that fails.
  PortRecord* port = PortFromImageData(bytes);
  IxelDisposeHandle(bytes);
  if (port == nullptr) port = PictureFileToOffscreen(path);
  if (port != nullptr) EnableAlphaChannel(port);
  return port;
}

// New(size, fileName): the file type's desktop icon on transparent black.
PortRecord* SfIcon(int32_t size, const char* name) {
  PortRecord* port = SfBlank(size, size, 0, 0, 0, 0);
  if (port == nullptr) return nullptr;
  GrafPtr saved = nullptr;
  // The current port is shared drawing state, so it is saved here and put back before either
  // return.
  GetPort(&saved);
  SetPort(port);
  // A plain copy: black ink on white paper.
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  const Rect rect{0, 0, static_cast<int16_t>(size), static_cast<int16_t>(size)};
  const int16_t drawn = DrawFileTypeIcon(name, &rect);
  // Restored before the port may be disposed of, so a freed port is never left as the current one.
  SetPort(saved);
  if (drawn != 0) return port;
  DisposeOffscreenPort(port);
  return nullptr;
}

// New(table [, low [, high [, height [, layout [, flags]]]]]).
PortRecord* SfFromTable(ScriptState* L, RawTableRecord* table) {
  const int top = lua_gettop(L);
  // The content type picks the default range: the span of 32-bit integers for integer tables, -1
  // to 1 for the rest.
  const bool integers = table->contentType != 0;
  const float low = top >= 3 ? static_cast<float>(lua_tonumber(L, 3)) : integers ? -2147483648.0f : -1.0f;
  const float high = top >= 4 ? static_cast<float>(lua_tonumber(L, 4)) : integers ? 2147483648.0f : 1.0f;
  const int32_t height = top >= 5 ? GetIntArg(L, 5) : 1;
  const int32_t layout = top >= 6 ? GetIntArg(L, 6) : 0;
  const int32_t flags = top >= 7 ? GetIntArg(L, 7) : 1537;
  // Layout 0 gives 1 channel, 1 gives 3, 128 gives 2 and 129 gives 4: the low seven bits choose
  // between one and three, and bit 128 adds one more.
  const int32_t channels = ((layout & 127) == 1 ? 3 : 1) + ((layout & 128) != 0 ? 1 : 0);
  // No rows, or no range, draw nothing: refused.
  if (height <= 0 || !(low < high || low > high)) return nullptr;
  // Both divisions round down, so leftover values do not widen the picture: 1003 values in 4
  // channels over 10 rows give 250, then 25 columns. Too few values give a width of 0, which
  // SfBlank refuses.
  const int32_t width = table->count / channels / height;
  PortRecord* port = SfBlank(width, height, 0, 0, 0, 100);
  if (port != nullptr) DrawRawTableIntoPort(table, port, layout, flags, low, high);
  return port;
}

// Picks the source by the type of the first arguments, in order: numbers for a blank picture, a
// number and a string for an icon, a string for a file, then a Surface, a graph context or a raw
// table. Only a value matching none of these raises the error.
int SfNew(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 2) return 0;
  if (IsNumberArg(L, 2) && (top < 3 || IsNumberArg(L, 3))) {
    const int32_t width = GetIntArg(L, 2);
    // A single number makes a square.
    const int32_t height = top >= 3 ? GetIntArg(L, 3) : width;
    // Only the low 8 bits of a colour are kept, so 256 becomes 0 and -1 becomes 255; a missing one
    // is 0. Opacity is limited to 0 to 100 instead.
    const auto component = [&](int n) { return top >= n ? GetIntArg(L, n) & 255 : 0; };
    const int32_t opacity = top >= 7 ? GetIntArg(L, 7) : 100;
    return SfPushNew(L, SfBlank(width, height, component(4), component(5), component(6),
                                static_cast<int16_t>(opacity < 0 ? 0 : opacity > 100 ? 100 : opacity)));
  }
  // Reached only when a third argument exists and is not a number.
  if (IsNumberArg(L, 2)) {
    if (lua_type(L, 3) != LUA_TSTRING) return 0;
    return SfPushNew(L, SfIcon(GetIntArg(L, 2), GetStringArg(L, 3)));
  }
  if (lua_type(L, 2) == LUA_TSTRING) {
    char path[4096];
    const char* text = GetStringArg(L, 2);
    // The longest path accepted is 4095 bytes, leaving room for the ending zero; a longer one
    // returns nothing.
    if (std::strlen(text) >= sizeof path) return 0;
    std::strcpy(path, text);
    ScriptPathToNative(path);
    return SfPushNew(L, SfLoadFile(path));
  }
  const int32_t tag = VSTag(L, 2);
  // The test for 0 matters while the type is unregistered: its own tag is 0 then and would match
  // any value whose tag reads 0.
  if (tag != 0 && tag == gSurfaceType.tag) {
    SurfaceRecord* other = SfLookup(reinterpret_cast<uintptr_t>(VSToPointer(L, 2)));
    // The port is cloned, so the new surface and the old one can be changed and disposed of
    // separately.
    return other != nullptr && other->port != nullptr ? SfPushNew(L, CloneOffscreenPort(other->port)) : 0;
  }
  if (tag != 0 && tag == ScriptTagGraph()) {
    auto* port = static_cast<PortRecord*>(VSToPointer(L, 2));
    // A graph object without a port stands for the current port.
    if (port == nullptr) port = GetPort(nullptr);
    return port != nullptr ? SfPushNew(L, CloneOffscreenPort(port)) : 0;
  }
  RawTableRecord* table = GetLiveRawTableArg(L, 2);
  if (table != nullptr) return SfPushNew(L, SfFromTable(L, table));
  ScriptError("Surface.New(...): unknown parameter type");
  return 0;
}

int SfDispose(ScriptState* L) {
  // Works from the identity alone, so a second call, or a call on the singleton, finds no record
  // and does nothing.
  if (lua_gettop(L) == 1) SfRelease(reinterpret_cast<uintptr_t>(VSToPointer(L, 1)));
  return 0;
}

int SfDuplicate(ScriptState* L) {
  if (lua_gettop(L) != 1) {
    ScriptError("Surface.Duplicate: wrong number of parameters");
    return 0;
  }
  SurfaceRecord* s = SurfaceSelf(L);
  return s != nullptr && s->port != nullptr ? SfPushNew(L, CloneOffscreenPort(s->port)) : 0;
}

// Replaces the picture inside an existing surface. The identity stays the same, so every script
// value of that surface shows the new picture.
int SfLoadPicture(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("Surface.LoadPicture : wrong number of parameters");
    return 0;
  }
  SurfaceRecord* s = SurfaceSelf(L);
  if (s == nullptr) {
    ScriptError("Surface.LoadPicture : invalid surface object");
    return 0;
  }
  PortRecord* port = SfLoadFile(GetRawStringArg(L, 2));
  // The old port is given up only once the new one has loaded; on failure the surface keeps its
  // picture and the script gets 0.
  if (port != nullptr) SurfaceReplacePort(s, port);
  lua_pushinteger(L, port != nullptr ? 1 : 0);
  return 1;
}

// Writes the port to a new file beside path renamed over it; 1 written, 0 not (nothing left),
// -1 when the file cannot be made.
int SfWrite(const char* path, const char* format, PortRecord* port, int16_t quality) {
  // Larger than the 4096-byte path buffer of SfSavePicture, so the temporary name can be longer
  // than the path.
  char temporary[4200];
  FILE* f = OpenReplacingFile(path, temporary, sizeof temporary);
  if (f == nullptr) return -1;
  // The image is written while the arguments are evaluated, before the file is closed. Only a save
  // result of exactly 1 counts as success.
  return CloseReplacingFile(f, temporary, path, SavePortImageToFile(format, port, 72, f, quality) == 1) ? 1 : 0;
}

int SfSavePicture(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 2) {
    ScriptError("Surface.SavePicture(...): Wrong number of parameters");
    return 0;
  }
  SurfaceRecord* s = SurfaceSelf(L);
  if (s == nullptr || s->port == nullptr) {
    ScriptError("Surface.SavePicture(...): Invalid Surface object");
    return 0;
  }
  char path[4096];
  const char* text = GetStringArg(L, 2);
  if (std::strlen(text) >= sizeof path) return 0;
  std::strcpy(path, text);
  ScriptPathToNative(path);
  // The last dot counts, so shot.v2.png is a png. The comparison is case-sensitive and PNG in
  // capitals is not accepted.
  const char* dot = std::strrchr(path, '.');
  const char* ext = dot != nullptr ? dot + 1 : "";
  // The format is chosen before anything is made: another extension writes nothing.
  if (std::strcmp(ext, "png") != 0 && std::strcmp(ext, "bmp") != 0 && std::strcmp(ext, "tga") != 0 &&
      std::strcmp(ext, "jpg") != 0)
    return 0;
  const auto quality = static_cast<int16_t>(top >= 3 ? GetIntArg(L, 3) : 0);
  const int written = SfWrite(path, ext, s->port, quality);
  // Only a file that could not be opened raises an error. A failed write returns nothing, and
  // success returns 1.
  if (written < 0) {
    ScriptError("Surface.SavePicture(...): Impossible to open target pct file %s", path);
    return 0;
  }
  if (written == 0) return 0;
  lua_pushinteger(L, 1);
  return 1;
}

int SfGetPixel(ScriptState* L) {
  if (lua_gettop(L) != 3) {
    ScriptError("Surface.GetPixel : wrong number of parameters");
    return 0;
  }
  SurfaceRecord* s = SurfaceSelf(L);
  if (s == nullptr || s->port == nullptr) {
    ScriptError("Surface.GetPixel : invalid surface object");
    return 0;
  }
  const int32_t x = GetIntArg(L, 2), y = GetIntArg(L, 3);
  // A position outside the picture keeps these zeros, so the script still receives four values and
  // reads them as transparent black.
  uint8_t rgba[4] = {0, 0, 0, 0};
  // The bounds are tested on the 32-bit values before the casts; otherwise an x of 65536 would
  // wrap to column 0.
  if (x >= 0 && y >= 0 && x < SfWidth(s->port) && y < SfHeight(s->port))
    GetPortPixel(s->port, static_cast<int16_t>(x), static_cast<int16_t>(y), &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  for (uint8_t v : rgba) lua_pushinteger(L, v);
  return 4;
}

int SfSetPixel(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 6) {
    ScriptError("Surface.SetPixel : wrong number of parameters");
    return 0;
  }
  SurfaceRecord* s = SurfaceSelf(L);
  if (s == nullptr || s->port == nullptr) {
    ScriptError("Surface.SetPixel : invalid surface object");
    return 0;
  }
  const int32_t x = GetIntArg(L, 2), y = GetIntArg(L, 3);
  // A missing alpha and any negative one are both passed on as -1, and values over 255 are lowered
  // to 255. Colours are masked instead, so a red of 256 becomes 0.
  const int32_t alpha = top >= 7 ? GetIntArg(L, 7) : -1;
  // Writing outside the picture is ignored without an error.
  if (x < 0 || y < 0 || x >= SfWidth(s->port) || y >= SfHeight(s->port)) return 0;
  SetPortPixel(s->port, static_cast<int16_t>(x), static_cast<int16_t>(y), GetIntArg(L, 4) & 255, GetIntArg(L, 5) & 255,
               GetIntArg(L, 6) & 255, static_cast<int16_t>(alpha < 0 ? -1 : alpha > 255 ? 255 : alpha));
  return 0;
}

int SfCompare(ScriptState* L) {
  if (lua_gettop(L) < 2) {
    ScriptError("Surface.Compare : wrong number of parameters");
    return 0;
  }
  SurfaceRecord* s = SurfaceSelf(L);
  // The argument can be any script value, so its tag is checked by SurfaceArg; the surface itself
  // is found by identity alone.
  SurfaceRecord* other = SurfaceArg(L, 2);
  if (s == nullptr || s->port == nullptr || other == nullptr || other->port == nullptr) {
    ScriptError("Surface.Compare : invalid surface object");
    return 0;
  }
  lua_pushnumber(L, static_cast<double>(ComparePorts(other->port, s->port)));
  return 1;
}

int SfAverage(ScriptState* L) {
  if (lua_gettop(L) != 1) {
    ScriptError("Surface.GetAverageRGB( : wrong number of parameters");
    return 0;
  }
  SurfaceRecord* s = SurfaceSelf(L);
  if (s == nullptr || s->port == nullptr) {
    ScriptError("Surface.GetAverageRGB( : invalid surface object");
    return 0;
  }
  uint8_t rgba[4] = {0, 0, 0, 0};
  // Returns red, green, blue and alpha as four separate values, in the same order as GetPixel.
  GetPortAverageRGB(s->port, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  for (uint8_t v : rgba) lua_pushinteger(L, v);
  return 4;
}

// The row with the empty name ends the table, and new methods go before it. Apart from New,
// methods are handed out only for a live surface.
ScriptMethodRecord gSurfaceMethods[] = {
    {"New", SfNew, 0},
    {"Dispose", SfDispose, 0},
    {"Duplicate", SfDuplicate, 0},
    {"LoadPicture", SfLoadPicture, 0},
    {"SavePicture", SfSavePicture, 0},
    {"GetAverageRGB", SfAverage, 0},
    {"Compare", SfCompare, 0},
    {"GetPixel", SfGetPixel, 0},
    {"SetPixel", SfSetPixel, 0},
    {"AddMargins", SurfaceAddMargins, 0},
    {"Crop", SurfaceCrop, 0},
    {"Scale", SurfaceScale, 0},
    {"Resize", SurfaceResize, 0},
    {"Flip", SurfaceFlip, 0},
    {"Mirror", SurfaceMirror, 0},
    {"Rotate", SurfaceRotate, 0},
    {"RLSkew", SurfaceRLSkew, 0},
    {"DUSkew", SurfaceDUSkew, 0},
    {"Perspective", SurfacePerspective, 0},
    {"Distort", SurfaceDistort, 0},
    {"Highlight", SurfaceHighlight, 0},
    {"Glow", SurfaceGlow, 0},
    {"AdjustBCS", SurfaceAdjustBCS, 0},
    {"AdjustHSL", SurfaceAdjustHSL, 0},
    {"BrightnessCurve", SurfaceBrightnessCurve, 0},
    {"ComponentCurve", SurfaceComponentCurve, 0},
    {"ChannelMixer", SurfaceChannelMixer, 0},
    {"DropShadow", SurfaceDropShadow, 0},
    {"DropInnerShadow", SurfaceDropInnerShadow, 0},
    {"Blur", SurfaceBlur, 0},
    {"Rectangle", SurfaceRectangle, 0},
    {"Embed", SurfaceEmbed, 0},
    {"OpacitySet", SurfaceOpacitySet, 0},
    {"OpacityFade", SurfaceOpacityFade, 0},
    {"OpacityProgressiveFade", SurfaceOpacityProgressiveFade, 0},
    {"OpacityBlur", SurfaceOpacityBlur, 0},
    {"OpacityInnerBlur", SurfaceOpacityInnerBlur, 0},
    {"OpacityInvert", SurfaceOpacityInvert, 0},
    {"OpacityCompute", SurfaceOpacityCompute, 0},
    {"OpacityFromColor", SurfaceOpacityFromColor, 0},
    {"OpacityFromLuminance", SurfaceOpacityFromLuminance, 0},
    {"OpacityToLuminance", SurfaceOpacityToLuminance, 0},
    {"", nullptr, 0},
};

// Records are released by Dispose and their owners' close; a reset forgets them.
void ResetSurfaceType() {
  // With the tag at 0, SurfaceArg refuses every value until the type is registered again.
  gSurfaceType.tag = 0;
  gSurfaceType.next = 1;
  gSurfaceType.live.clear();
  ResetScriptMethodTags(gSurfaceMethods);
}
[[maybe_unused]] const bool kSurfaceTypeReset = RegisterStateReset(StateLayer::kUpper, ResetSurfaceType);

// Releases all surfaces made by the closing state and leaves those of other states alone.
void SfCloseHook(ScriptState* state, bool) {
  uintptr_t ids[64];
  for (;;) {
    // Identities are gathered first and released afterwards, because SfRelease erases from the map
    // being walked. Each pass takes at most 64: for 150 surfaces the passes release 64, 64 and 22,
    // and a last one finds none and returns.
    int n = 0;
    for (const auto& entry : gSurfaceType.live)
      if (entry.second->owner == state && n < 64) ids[n++] = entry.first;
    if (n == 0) return;
    for (int i = 0; i < n; ++i) SfRelease(ids[i]);
  }
}

// The caller has already checked that the surface has a port. GraphContext hands out that port
// itself and not a copy, so drawing through it changes the surface.
int SfReadMember(ScriptState* L, SurfaceRecord* s, int member) {
  switch (member) {
    case 0: lua_pushinteger(L, SfWidth(s->port)); return 1;
    case 1: lua_pushinteger(L, SfHeight(s->port)); return 1;
    default: PushTaggedObject(L, ScriptTagGraph(), s->port); return 1;
  }
}
}  // namespace

SurfaceRecord* SurfaceArg(ScriptState* L, int index) {
  // The first test keeps an unregistered type, whose tag is 0, from matching a value without a
  // tag.
  if (gSurfaceType.tag == 0 || VSTag(L, index) != gSurfaceType.tag) return nullptr;
  return SfLookup(reinterpret_cast<uintptr_t>(VSToPointer(L, index)));
}

// Does not check the tag, so it suits only the method value at index 1; other arguments go through
// SurfaceArg.
SurfaceRecord* SurfaceSelf(ScriptState* L) { return SfLookup(reinterpret_cast<uintptr_t>(VSToPointer(L, 1))); }

PortRecord* SurfaceLoadPictureFile(const char* path) { return SfLoadFile(path); }

void SurfaceReplacePort(SurfaceRecord* s, PortRecord* port) {
  // The surface takes ownership of the new port. Passing the port it already holds is allowed and
  // must not dispose of it, hence the comparison.
  if (s->port != nullptr && s->port != port) DisposeOffscreenPort(s->port);
  s->port = port;
}

void CompositeOffscreenOver(PortRecord* source, PortRecord* destination) {
  CompositeOffscreen(source, destination, 0, 0, 0);
}

int VXGetValueSurface(ScriptState* L) {
  if (lua_gettop(L) != 2 || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueSurface bad param number");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  SurfaceRecord* s = SfLookup(reinterpret_cast<uintptr_t>(VSToPointer(L, 1)));
  // Members need a live port. Without one only New is let through, which is how the global Surface
  // object can create pictures.
  if (s != nullptr && s->port != nullptr) {
    const int member = ScriptFindMember(kSurfaceMembers, key);
    if (member >= 0) return SfReadMember(L, s, member);
  } else if (!ScriptMethodIs(key, "New")) {
    // The singleton and disposed surfaces answer New alone.
    return 0;
  }
  // The method value is bound to the identity and not to the record, so calling it after Dispose
  // finds nothing instead of freed memory.
  if (PushMethodByName(L, VSToPointer(L, 1), key, gSurfaceMethods)) return 1;
  ScriptError("Member '%s' is not part of 'Surface' object type", key);
  return 0;
}

int VXSetValueSurface(ScriptState* L) {
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // The count is checked before the stack is read. A dead surface and a wrong number of arguments
  // end in the same error.
  SurfaceRecord* s = lua_gettop(L) == 3 ? SfLookup(reinterpret_cast<uintptr_t>(VSToPointer(L, 1))) : nullptr;
  if (s == nullptr || s->port == nullptr || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("Field '%s' : deprecated 'Surface' object.", key);
    return 0;
  }
  // Every write is refused; the last argument only separates a known read-only member from an
  // unknown name.
  ScriptRefuseMemberWrite(gSurfaceType.tag, "Surface", key, ScriptFindMember(kSurfaceMembers, key) >= 0);
  return 0;
}

void RegisterTypeSurface(ScriptState* state) {
  // The tag comes first because the global Surface object made next is marked with it.
  gSurfaceType.tag = NewScriptType(state, VXGetValueSurface, VXSetValueSurface);
  SetScriptNullGlobal(state, gSurfaceType.tag, "Surface");
  RegisterMethodTable(state, gSurfaceMethods);
  // Ties the life of surfaces to the state: those a script never disposed of are released when it
  // closes.
  AddScriptCloseHook(SfCloseHook);
}

int32_t ScriptTagSurface() { return gSurfaceType.tag; }

void CollectKeywordsSurface(ScriptState*) {
  // The second list is empty because no member can be written.
  CollectScriptTypeKeywords({gSurfaceType.tag, {kSurfaceMembers}, {}, gSurfaceMethods, nullptr});
  SetKeywordContext(gSurfaceType.tag, kKeywordAccessRead);
  AddKeyword("Surface", kKeywordKindName);
  // Clears the context so that keywords added later are not filed under Surface.
  SetKeywordContext(0, 0);
}

// The Graph picture files: NewPictFile opens an offscreen Graph that records what is drawn on it,
// WritePictFile writes the recording or the pixels as a file and disposes the offscreen.
#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

#include "engine/drawing/Images.h"
#include "engine/drawing/ImagesBMP.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/paths/FichiersApplication.h"
#include "script/objects/GraphMethods.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Records drawing into offscreen ports and turns picture files back into drawing on a Graph.
// GraphNewPictFile appends an entry to a shared table, makes the new port current and starts the
// recording; GraphWritePictFile finds the entry by its port, ends the recording, writes it and
// releases the entry. The two reading methods share LoadPictureFile and LoadedPictureSize and
// dispose what was loaded before they return. A reset releases the recordings that were not
// written.
struct GraphPictFileEntry {
  PortRecord* port;
  PicHandle picture;
  Rect frame;
  GrafPtr previous;
};

struct GraphPictFilesState {
  // Null whenever count is 0. The block holds exactly count entries, so each new recording
  // allocates a larger one and pointers into the old one end there.
  GraphPictFileEntry* entries = nullptr;
  int32_t count = 0;
};
GraphPictFilesState gGraphPictFiles;

// Works on a copy of the entry because the memmove overwrites its slot. The port is left, and its
// script handle forgotten, before DisposePort, so neither the current port nor the script side
// still refers to it. With 3 entries and at 0, the 2 later ones move down, so indexes above at
// change.
void ReleasePictFile(int32_t at) {
  GraphPictFileEntry e = gGraphPictFiles.entries[at];
  if (CurrentPort() == e.port) SetPort(e.previous);
  KillPicture(e.picture);
  ForgetScriptHandle(e.port);
  DisposePort(e.port);
  std::memmove(gGraphPictFiles.entries + at, gGraphPictFiles.entries + at + 1,
               sizeof(GraphPictFileEntry) * static_cast<size_t>(gGraphPictFiles.count - at - 1));
  if (--gGraphPictFiles.count == 0) {
    IxelDisposePtr(reinterpret_cast<Ptr>(gGraphPictFiles.entries));
    gGraphPictFiles.entries = nullptr;
  }
}

// Releases from the last entry back, so nested recordings hand the current port back in the
// reverse order of their opening and no entry has to move.
void ResetGraphPictFiles() {
  while (gGraphPictFiles.count > 0) ReleasePictFile(gGraphPictFiles.count - 1);
  gGraphPictFiles = GraphPictFilesState{};
}
[[maybe_unused]] const bool kGraphPictFilesReset = RegisterStateReset(StateLayer::kUpper, ResetGraphPictFiles);

// A BMP with no option is written with 8 bits a pixel, with an option 24.
bool WritePictureFileAs(const char* name, FILE* file, const GraphPictFileEntry& e, int16_t option) {
  // An fpct file is the raw content of the picture handle; success means that every byte was
  // written.
  if (HasExtension(name, "fpct")) {
    const auto size = static_cast<size_t>(IxelGetHandleSize(e.picture));
    return std::fwrite(*e.picture, 1, size, file) == size;
  }
  if (HasExtension(name, "pct")) return WritePictureFile(file, e.picture, true) != 0;
  char base[1024];
  char extension[256];
  SepareNomExtension(name, base, extension);
  // The comparison with "bmp" below is case-sensitive, so an extension such as BMP is lowered
  // first.
  for (char* c = extension; *c != 0; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  const bool huitBits = std::strcmp(extension, "bmp") == 0 && option == 0;
  return SavePictureImageToFile(huitBits ? "bmp8" : extension, e.picture, &e.frame, &e.frame, 72, file, option) != 0;
}

}  // namespace

// Coordinates count only when exactly four numbers follow the graph; any other call records a
// frame of 100 by 100. Returns the new graph, or nothing when the frame or an allocation fails.
int GraphNewPictFile(ScriptState* L) {
  Rect frame{0, 0, 100, 100};
  if (lua_gettop(L) == 5 && lua_isnumber(L, 2) && lua_isnumber(L, 3) && lua_isnumber(L, 4) && lua_isnumber(L, 5))
    SetRect(&frame, static_cast<int16_t>(GetIntArg(L, 2)), static_cast<int16_t>(GetIntArg(L, 3)),
            static_cast<int16_t>(GetIntArg(L, 4)), static_cast<int16_t>(GetIntArg(L, 5)));
  if (frame.right < 1 || frame.bottom < 1) return 0;
  // The larger table is allocated before the port exists, and the old table stays in place until
  // both have succeeded, so an early return leaves the state as it was.
  const auto bytes = static_cast<int32_t>(sizeof(GraphPictFileEntry)) * (gGraphPictFiles.count + 1);
  auto* grown = reinterpret_cast<GraphPictFileEntry*>(IxelNewPtrClear(bytes, FourCC("pcfh")));
  if (grown == nullptr) return 0;
  GrafPtr previous = CurrentPort();
  // The port is sized by right and bottom, not by the frame's width and height, so that the
  // frame's own coordinates fit in it: a frame of 10, 20, 110, 70 gets a port of 110 by 70.
  PortRecord* port = NewOffscreenPortDisplayScale(frame.right, frame.bottom, 32);
  if (port == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(grown));
    return 0;
  }
  // The recording attaches to the current port, so the switch has to come before StartPicture. The
  // port stays current on return, and later drawing goes into the picture.
  SetPort(port);
  PicHandle picture = StartPicture(&frame);
  if (gGraphPictFiles.count > 0) std::memcpy(grown, gGraphPictFiles.entries, sizeof(GraphPictFileEntry) * gGraphPictFiles.count);
  IxelDisposePtr(reinterpret_cast<Ptr>(gGraphPictFiles.entries));
  gGraphPictFiles.entries = grown;
  gGraphPictFiles.entries[gGraphPictFiles.count++] = GraphPictFileEntry{port, picture, frame, previous};
  PushTaggedObject(L, ScriptTagGraph(), port);
  return 1;
}

int GraphWritePictFile(ScriptState* L) {
  if (gGraphPictFiles.count == 0) {
    ScriptError("Graph.WritePictFile(...): Invalid graph object");
    return 0;
  }
  if (lua_gettop(L) < 2 || !lua_isstring(L, 2)) {
    ScriptError("Graph.WritePictFile(...): Wrong number of parameters");
    return 0;
  }
  auto* port = static_cast<PortRecord*>(VSToPointer(L, 1));
  // Without a graph pointer in argument 1 the current port is meant, which is the one
  // GraphNewPictFile left current unless it was changed since.
  if (port == nullptr) port = GetCurrentPort();
  int32_t at = 0;
  while (at < gGraphPictFiles.count && gGraphPictFiles.entries[at].port != port) ++at;
  if (at == gGraphPictFiles.count) {
    ScriptError("Graph.WritePictFile(...): Invalid graph object");
    return 0;
  }
  char path[2048];
  // Copied because ScriptPathToNative rewrites the path in place; the error message below still
  // shows the path as the script gave it.
  std::snprintf(path, sizeof path, "%s", GetStringArg(L, 2));
  ScriptPathToNative(path);
  const auto option = static_cast<int16_t>(lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 0);
  // EndPictureRecording acts on the current port, and the script may have switched to another
  // since the recording began. The picture must be closed before it is written.
  SetPort(port);
  EndPictureRecording();
  FILE* file = OpenFileByPathAlt(path, "wb");
  if (file == nullptr) {
    // A failed open also ends the recording: its entry is gone, so the script has to record again
    // before another attempt.
    ReleasePictFile(at);
    ScriptError("Graph.WritePictFile(...): Impossible to open target pct file %s", GetStringArg(L, 2));
    return 0;
  }
  WritePictureFileAs(path, file, gGraphPictFiles.entries[at], option);
  std::fclose(file);
  ReleasePictFile(at);
  lua_pushnumber(L, 1);
  return 1;
}

namespace {

// The native path of argument 2 into path.
void PictureFileArg(ScriptState* L, char* path, size_t size) {
  std::snprintf(path, size, "%s", GetStringArg(L, 2));
  ScriptPathToNative(path);
}

// The picture or image file read into an offscreen port, a picture handle for PICT and FPCT
// files, or the bytes of a BMP file; false when it cannot be read.
bool LoadPictureFile(const char* path, PortRecord** image, PicHandle* picture, Handle* bmp) {
  *image = nullptr;
  *picture = nullptr;
  *bmp = nullptr;
  if (HasExtension(path, "pct") || HasExtension(path, "fpct")) {
    *picture = ChargeFichierPicture(path);
    return *picture != nullptr;
  }
  // The file's bytes stay in this handle: a BMP hands it to the caller, who must dispose it, while
  // other images are decoded into a port and the handle is freed here.
  Handle data = ChargeFichierEnMemoire(path);
  if (data == nullptr) return false;
  if (HasExtension(path, "bmp")) {
    *bmp = data;
    return true;
  }
  *image = PortFromImageData(data);
  IxelDisposeHandle(data);
  return *image != nullptr;
}

// The size of what LoadPictureFile read; a BMP's from its headers (empty when not a BMP).
Rect LoadedPictureSize(PortRecord* image, PicHandle picture, Handle bmp) {
  Rect size{0, 0, 0, 0};
  if (image != nullptr) GetPortBoundsRect(image, &size);
  if (picture != nullptr) QDGetPictureBounds(picture, &size);
  if (bmp != nullptr && !GetTailleBMP(bmp, &size, nullptr)) size = Rect{0, 0, 0, 0};
  return size;
}

}  // namespace

int GraphDrawPicture(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 2) {
    lua_pushnumber(L, 0);
    return 1;
  }
  char path[2048];
  PictureFileArg(L, path, sizeof path);
  const auto left = static_cast<int16_t>(n >= 3 ? GetIntArg(L, 3) : 0);
  const auto top = static_cast<int16_t>(n >= 4 ? GetIntArg(L, 4) : 0);
  // Rect takes top, left, bottom, right, so this starts as an empty rectangle at the given corner.
  // An axis still empty after the optional arguments takes the picture's size further down.
  Rect dest{top, left, top, left};
  if (n >= 5) dest.right = static_cast<int16_t>(GetIntArg(L, 5));
  if (n >= 6) dest.bottom = static_cast<int16_t>(GetIntArg(L, 6));
  Rect box{0, 0, 0, 0};
  if (n >= 10)
    SetRect(&box, static_cast<int16_t>(GetIntArg(L, 7)), static_cast<int16_t>(GetIntArg(L, 8)),
            static_cast<int16_t>(GetIntArg(L, 9)), static_cast<int16_t>(GetIntArg(L, 10)));
  const GrafPtr before = ScriptGraphEnterPort(L);
  PortRecord* target = CurrentPort();
  // Saved before the colours are changed, because CopyBits tints its result with the port's fore
  // and back colours. They are put back while target is still the current port.
  const RGBColor fore = target != nullptr ? target->foreColor : RGBColor{};
  const RGBColor back = target != nullptr ? target->backColor : RGBColor{};
  BackColor(30);
  ForeColor(33);
  PortRecord* image = nullptr;
  PicHandle picture = nullptr;
  Handle bmp = nullptr;
  const bool loaded = LoadPictureFile(path, &image, &picture, &bmp);
  const Rect size = LoadedPictureSize(image, picture, bmp);
  if (loaded) {
    if (dest.left >= dest.right) dest.right = static_cast<int16_t>(dest.left + size.right);
    if (dest.top >= dest.bottom) dest.bottom = static_cast<int16_t>(dest.top + size.bottom);
    // Each axis is centred alone, and only when the box has an extent there. The shift is added to
    // where dest already stands: with left 20, a box from 20 to 220 and a width of 50, it is 100 -
    // 25 = 75, giving 95 to 145, centred on 120.
    if (box.right > box.left) OffsetRect(&dest, static_cast<int16_t>((box.right - box.left) / 2 - (dest.right - dest.left) / 2), 0);
    if (box.bottom > box.top) OffsetRect(&dest, 0, static_cast<int16_t>((box.bottom - box.top) / 2 - (dest.bottom - dest.top) / 2));
    char error[kTailleErreurBMP] = "";
    // A file named .bmp that holds no BMP draws nothing.
    if (bmp != nullptr) DessineBMPHandle(bmp, &dest, 0, error, true);
    else if (image != nullptr) CopyBits(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(target), &size, &dest, 0, nullptr);
    else PlayPictureWithTextProcs(reinterpret_cast<Handle>(picture), &dest, nullptr);
  } else {
    // An unreadable file shows an icon just inside the corner, and the method returns 0.
    EraseRect(&dest);
    DessineIcone32(329, static_cast<int16_t>(left + 4), static_cast<int16_t>(top + 4));
  }
  // At most one of the three is set, and this method owns it.
  if (image != nullptr) DisposePort(image);
  if (picture != nullptr) KillPicture(picture);
  if (bmp != nullptr) IxelDisposeHandle(bmp);
  if (target != nullptr) {
    RGBForeColor(&fore);
    RGBBackColor(&back);
  }
  SetPort(before);
  lua_pushnumber(L, loaded ? 1 : 0);
  return 1;
}

int GraphGetPictureSize(ScriptState* L) {
  int32_t width = 0, height = 0;
  if (lua_gettop(L) >= 2) {
    char path[2048];
    PictureFileArg(L, path, sizeof path);
    PortRecord* image = nullptr;
    PicHandle picture = nullptr;
    Handle bmp = nullptr;
    if (LoadPictureFile(path, &image, &picture, &bmp)) {
      const Rect r = LoadedPictureSize(image, picture, bmp);
      width = r.right - r.left;
      height = r.bottom - r.top;
    }
    if (image != nullptr) DisposePort(image);
    if (picture != nullptr) KillPicture(picture);
    if (bmp != nullptr) IxelDisposeHandle(bmp);
  }
  lua_pushnumber(L, width);
  lua_pushnumber(L, height);
  return 2;
}

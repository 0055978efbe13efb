/*
 * Loads, draws and frees icons. A colour icon comes from an image file or, failing that, from
 * resource bytes; both end in one record whose kind decides how it is drawn and released. For
 * resource icons the record and its mask, bit map and pixel bytes share one handle, while the
 * colour table and the three sizes have handles of their own. Drawing finds the data again through
 * those sizes, so the sizes and the layout must change together. The one-bit icon routines work
 * directly on the caller's handle and own nothing.
 */
#include "toolkit/controls/IxelIconResources.h"

#include "toolkit/controls/ControlsInternal.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelQDRecord.h"
#include "toolkit/themes/IxelThemeState.h"
#include "toolkit/images/IxelPortImages.h"

namespace {

// The stored pixel map (50 bytes), mask and bit map (14 each) and the data handle (4).
constexpr int32_t kCIconHeader = 82;
// Bytes before the first table entry; the stored entry count is the word at offset 6 of them.
constexpr int32_t kColourTableHeader = 8;
// The copier's tables hold at most 256 entries.
constexpr int32_t kMaxTableEntries = 256;

// The result is signed: bytes FF FF give -1, which the entry count below turns into 0 entries.
int32_t BE16(const unsigned char* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// 64-bit fields let the products of rows and row bytes be compared with the input size without
// overflowing.
struct MapSize {
  int64_t width, height, rowBytes;
};

// A map is usable when its rows hold its width; its data is rows x row bytes.
bool MapFits(const PixMap& map, int32_t depth, MapSize* out) {
  // A 20-pixel row at depth 1 needs 20 bits, so 4 row bytes (32 bits) pass and 2 (16 bits) fail.
  // Depth 24 is counted as 32 bits a pixel. Since the width is not negative, negative row bytes
  // fail too, so sizes computed from an accepted map are never negative.
  out->width = static_cast<int64_t>(map.bounds.right) - map.bounds.left;
  out->height = static_cast<int64_t>(map.bounds.bottom) - map.bounds.top;
  out->rowBytes = map.rowBytes;
  if (out->width < 0 || out->height < 0) return false;
  const int64_t bits = out->width * (depth == 24 ? 32 : depth);
  return out->rowBytes * 8 >= bits;
}

bool SupportedDepth(int32_t d) {
  return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 24 || d == 32;
}

CIconRecord* Rec(CIconHandle icon) { return *icon; }

CIconHandle IconFromImage(int16_t id) {
  char path[64];
  const char sep = '/';
  // Id 128 gives "Rsrc/Cicn/128.png", relative to the folder selected below.
  snprintf(path, sizeof path, "Rsrc%cCicn%c%d.png", sep, sep, id);
  // Every way through the function reaches the matching PopPath, so a new early return must not
  // skip it.
  PushPath("GetCIcon");
  CIconHandle result = nullptr;
  if (ChangeToStandardFolder(1) == noErr) {
    Handle data = ReadFileToHandle(path);
    if (data && IxelGetHandleSize(data) > 10) {
      PortRecord* port = PortFromImageData(data);
      // Bytes that do not decode as an image are tried as a picture before the file is given up.
      if (!port) port = PictureToOffscreen(reinterpret_cast<PicHandle>(data));
      if (port) {
        Handle h = IxelNewHandleClear(sizeof(CIconRecord), FourCC("AwI2"));
        if (h) {
          CIconRecord* icon = reinterpret_cast<CIconRecord*>(*h);
          icon->kind = kCIconFromImage;
          icon->image = port;
          icon->bounds = port->portRect;
          result = reinterpret_cast<CIconHandle>(h);
        } else {
          // The port belongs to the record only once the record exists; here nobody else would
          // free it.
          DisposePort(port);
        }
      }
    }
    IxelDisposeHandle(data);
  }
  PopPath("GetCIcon");
  return result;
}

// Returns null so that each failed check can report and leave in one statement.
CIconHandle Damaged(int16_t id) {
  IxelErreur("GetCIcon : 'cicn' %d endommage", id);
  return nullptr;
}

}  // namespace

// Checks every size against the input before anything is allocated or copied. With a 32 x 32 icon,
// 4 row bytes in both one-bit maps, 8-bit pixels and 256 colours, the mask and bit map take 128
// bytes each, the table starts at 82 + 256 = 338 and fills 2056 bytes, and the 1024 pixel bytes
// run from 2394 to 3418.
CIconHandle NewCIconFromBytes(const void* bytes, int32_t size, int16_t id) {
  if (!bytes || size < kCIconHeader) return Damaged(id);
  const int64_t available = size;
  const auto* p = static_cast<const unsigned char*>(bytes);
  PixMap pixMap, maskMap, iconMap;
  UnpackQDRecord(p, 1, 1, &pixMap);
  UnpackQDRecord(p + 50, 0, 1, &maskMap);
  UnpackQDRecord(p + 64, 0, 1, &iconMap);
  // Stored row bytes of 0x8020 become 0x20, or 32; with the flag left in, the width check and the
  // pixel size would be wrong.
  pixMap.rowBytes &= 0x3FFF;  // bits 14 and 15 of the stored row bytes are flags
  pixMap.flags = 1;
  maskMap.flags = iconMap.flags = 0;
  MapSize ps, ms, bs;
  if (!SupportedDepth(pixMap.pixelSize) || !MapFits(pixMap, pixMap.pixelSize, &ps) || !MapFits(maskMap, 1, &ms) ||
      !MapFits(iconMap, 1, &bs) || !OutsideOffscreenSizeAllowed(ps.width, ps.height))
    return Damaged(id);
  const int64_t maskSize = ms.height * ms.rowBytes;
  const int64_t bitsSize = bs.height * bs.rowBytes;
  const int64_t pixelSize = ps.height * ps.rowBytes;
  const int64_t tableAt = kCIconHeader + maskSize + bitsSize;
  // The table header must lie inside the input before its count is read on the next line.
  if (tableAt + kColourTableHeader > available) return Damaged(id);
  const int64_t entries = BE16(p + tableAt + 6) + 1;
  if (entries < 0) return Damaged(id);
  const int64_t tableSize = entries * 8 + kColourTableHeader;
  const int64_t pixelsAt = tableAt + tableSize;
  // This end check covers the table as well, since the pixels follow it. The 0x7FFF limits exist
  // because the three sizes are kept as int16.
  if (pixelsAt + pixelSize > available || maskSize > 0x7FFF || bitsSize > 0x7FFF || pixelSize > 0x7FFF)
    return Damaged(id);

  Handle h = IxelNewHandleClear(sizeof(CIconRecord), FourCC("AwI1"));
  if (!h) return nullptr;
  IxelSetHandleSize(h, static_cast<int32_t>(sizeof(CIconRecord) + maskSize + bitsSize + pixelSize));
  Handle table = IxelNewHandle(static_cast<int32_t>(tableSize), FourCC("Aci1"));
  Handle sizes = IxelNewHandleClear(3 * sizeof(int16_t), FourCC("Aci2"));
  // The resize is judged by the handle's resulting size; on any failure all three handles are
  // given up together.
  if (IxelGetHandleSize(h) != static_cast<int32_t>(sizeof(CIconRecord) + maskSize + bitsSize + pixelSize) ||
      !table || !sizes) {
    IxelDisposeHandle(h);
    IxelDisposeHandle(table);
    IxelDisposeHandle(sizes);
    return nullptr;
  }
  // Taken after the last allocation, so the pointer is not held across a call that might move the
  // block.
  auto* data = reinterpret_cast<unsigned char*>(*h) + sizeof(CIconRecord);
  std::memcpy(data, p + kCIconHeader, static_cast<size_t>(maskSize + bitsSize));
  // Only the mask bytes are inverted; the bit map right behind them stays as stored.
  for (int64_t i = 0; i < maskSize; ++i) data[i] = static_cast<unsigned char>(~data[i]);
  std::memcpy(data + maskSize + bitsSize, p + pixelsAt, static_cast<size_t>(pixelSize));
  auto* words = reinterpret_cast<unsigned char*>(*table);
  std::memcpy(words, p + tableAt, static_cast<size_t>(tableSize));
  // Turns each big-endian word into the machine's own order. The table size is a multiple of 8, so
  // no odd byte is left over.
  for (int64_t i = 0; i + 1 < tableSize; i += 2) {
    uint16_t w = static_cast<uint16_t>((words[i] << 8) | words[i + 1]);
    std::memcpy(words + i, &w, 2);
  }
  // The resource stores the entry count minus one; the copier wants the count.
  ColorTable* ct = reinterpret_cast<ColorTable*>(*table);
  // A table of 300 entries is copied whole but announces 256.
  ct->ctSize = static_cast<int16_t>(entries > kMaxTableEntries ? kMaxTableEntries : entries);
  auto* counts = reinterpret_cast<int16_t*>(*sizes);
  counts[0] = static_cast<int16_t>(maskSize);
  counts[1] = static_cast<int16_t>(bitsSize);
  counts[2] = static_cast<int16_t>(pixelSize);

  CIconRecord* icon = reinterpret_cast<CIconRecord*>(*h);
  icon->kind = kCIconFromResource;
  icon->pixMap = pixMap;
  icon->maskMap = maskMap;
  icon->iconMap = iconMap;
  icon->pixMap.pmTable = reinterpret_cast<CTabHandle>(table);
  icon->colourTable = reinterpret_cast<CTabHandle>(table);
  icon->sizes = sizes;
  icon->bounds = pixMap.bounds;
  return reinterpret_cast<CIconHandle>(h);
}

CIconHandle GetCIcon(int16_t id) {
  if (CIconHandle icon = IconFromImage(id)) return icon;
  Handle res = GetResource(FourCC("cicn"), id);
  // A missing resource gives null without the damage report.
  if (!res || !*res) return nullptr;
  // The raw pointer is used across several allocations, so the block is held in place. The icon
  // copies all it needs and does not depend on the resource afterwards.
  HLock(res);
  CIconHandle icon = NewCIconFromBytes(*res, IxelGetHandleSize(res), id);
  HUnlock(res);
  return icon;
}

void ReleaseCIconData(CIconHandle icon) {
  if (!icon || !*icon) return;
  CIconRecord* r = Rec(icon);
  if (r->kind == kCIconFromImage) {
    DisposePort(r->image);
    r->image = nullptr;
  } else {
    // The pixel map's table is this same handle, so it is freed once and both references are
    // cleared. With the sizes null, PlotCIconMode draws nothing for a released icon.
    IxelDisposeHandle(reinterpret_cast<Handle>(r->colourTable));
    IxelDisposeHandle(r->sizes);
    r->colourTable = nullptr;
    r->pixMap.pmTable = nullptr;
    r->sizes = nullptr;
  }
}

void DisposeCIcon(CIconHandle icon) {
  if (!icon) return;
  ReleaseCIconData(icon);
  IxelDisposeHandle(reinterpret_cast<Handle>(icon));
}

void PlotCIconMode(const Rect* r, CIconHandle icon, int16_t mode) {
  if (!r || !icon || !*icon || !CurrentPort()) return;
  CIconRecord* rec = Rec(icon);
  if (rec->kind == kCIconFromImage) {
    if (rec->image) CopyBitsAlpha(rec->image, &rec->image->portRect, r, 1);
    return;
  }
  if (!rec->sizes || !*rec->sizes) return;
  const auto* counts = reinterpret_cast<const int16_t*>(*rec->sizes);
  Ptr data = reinterpret_cast<Ptr>(*icon) + sizeof(CIconRecord);
  // Addresses are worked out anew at each draw, because the data sits inside the icon's own handle
  // and a stored pointer would be wrong once that block moved.
  rec->maskMap.baseAddr = data;
  rec->iconMap.baseAddr = data + counts[0];
  rec->pixMap.baseAddr = data + counts[0] + counts[1];
  rec->pixMap.pmTable = rec->colourTable;
  // Ports without a pixel map get the one-bit version; the same mask serves both.
  const PixMap& source = CurrentPort()->pixelMapFlag ? rec->pixMap : rec->iconMap;
  if (source.rowBytes == 0) return;
  CopyBitsCore(&source, &rec->maskMap, nullptr, &source.bounds, &rec->maskMap.bounds, r, mode, nullptr);
}

void PlotCIcon(const Rect* r, CIconHandle icon) {
  if (!r || !icon) return;
  ThemeDrawingState state = nullptr;
  // The state is put back only if it was really captured.
  const bool saved = IxelGetThemeDrawingState(&state) == noErr;
  ForeColor(33);
  BackColor(30);
  PlotCIconMode(r, icon, 0);
  if (saved) IxelSetThemeDrawingState(state, true);
}

void PlotCIconID(const Rect* r, int16_t id, int16_t transform) {
  if (!r) return;
  IxelDrawLogAppend("PlotCIconID %d %d %d %d %d %d", id, r->left, r->top, r->right, r->bottom, transform);
  // A null icon needs no check here: both calls below ignore it. Unlike PlotCIcon, the current
  // colours are used as they are.
  CIconHandle icon = GetCIcon(id);
  PlotCIconMode(r, icon, 0);
  DisposeCIcon(icon);
}

Handle GetIconResource(int16_t id) { return GetResource(FourCC("ICON"), id); }

void PlotIconHandle(const Rect* r, Handle icon) {
  // 128 bytes are 32 rows of 4 bytes, the least the copy below reads.
  if (!r || !icon || !*icon || IxelGetHandleSize(icon) < 128 || !CurrentPort()) return;
  BitMap map{};
  map.baseAddr = *icon;
  map.rowBytes = 4;
  map.bounds = Rect{0, 0, 32, 32};
  CopyBits(&map, GetPortBitMapForCopyBits(CurrentPort()), &map.bounds, r, 1, nullptr);
}

Handle GetPicture(int16_t id) { return GetResource(FourCC("PICT"), id); }

void PlotSmallIcon(Handle iconList, int16_t index, Point point) {
  if (!iconList || !*iconList || index < 0) return;
  int32_t offset = static_cast<int32_t>(index) * 32;
  // The whole icon must lie in the list: index 2 covers bytes 64 to 95, so the list needs at least
  // 96.
  if (offset + 32 > IxelGetHandleSize(iconList)) return;
  ThemeDrawingState state = nullptr;
  IxelGetThemeDrawingState(&state);
  BackColor(kWhiteColor);
  const unsigned char* bits = reinterpret_cast<const unsigned char*>(*iconList) + offset;
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      // The leftmost pixel is the top bit. Row 3, column 10 reads byte 7 and shifts by 5.
      bool set = (bits[row * 2 + col / 8] >> (7 - col % 8)) & 1;
      ForeColor(set ? kBlackColor : kWhiteColor);
      Rect dot;
      // A frame one pixel wide and high paints exactly that pixel.
      SetRect(&dot, static_cast<int16_t>(point.h + col), static_cast<int16_t>(point.v + row),
              static_cast<int16_t>(point.h + col + 1), static_cast<int16_t>(point.v + row + 1));
      FrameRect(&dot);
    }
  }
  ForeColor(kBlackColor);
  IxelSetThemeDrawingState(state, 1);
}

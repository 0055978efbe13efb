/*
 * Builds, copies, disposes and tiles full-colour patterns, and renders pictures into offscreen
 * ports. GetPixPat turns a 'ppat' resource into a record that owns three more handles: the map,
 * the colour table reached through the map, and the pixel rows. The current port holds patterns in
 * two slots; PenPixPat and BackPixPat store a copy there, the Adopt pair stores the caller's
 * handle itself. FillRectPixPat lends the map a pointer to the rows while it copies tiles.
 * PictureFileToOffscreen strips a file header if there is one and leaves the rendering to
 * PictureToOffscreen.
 */
#include "toolkit/drawing/IxelPixPat.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/images/IxelSvgPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelQDRecord.h"

namespace {

int32_t BE16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Points straight into the handle's block, so the result is good only while that block stays where
// it is; FillRectPixPat fetches it again after locking.
PixMap* MapOf(PixPatHandle pp) {
  return (*pp)->patMap ? reinterpret_cast<PixMap*>(*(*pp)->patMap) : nullptr;
}

Handle CopyHandle(Handle h, OSType tag) { return h ? IxelHandToHand(h, tag) : nullptr; }

// The pattern's 'ppat' layout converted; null when it does not fit in the resource.
PixPatHandle ConvertPixPat(const uint8_t* d, int32_t size) {
  if (size < 10) return nullptr;
  const uint32_t mapAt = BE32(d + 2), dataAt = BE32(d + 6);
  // Testing mapAt first keeps the unsigned subtraction from wrapping: with size 100 and mapAt 120,
  // size - mapAt would be a huge number and pass.
  if (mapAt > static_cast<uint32_t>(size) || size - mapAt < 50) return nullptr;
  auto pp = reinterpret_cast<PixPatHandle>(IxelNewHandleClear(sizeof(PixPat), FourCC("AoF1")));
  if (!pp) return nullptr;
  (*pp)->patType = static_cast<int16_t>(BE16(d));
  Handle map = IxelNewHandleClear(sizeof(PixMap), FourCC("AoF2"));
  (*pp)->patMap = map;
  if (!map) {
    DisposePixPat(pp);
    return nullptr;
  }
  PixMap pm;
  UnpackQDRecord(d + mapAt, 1, 1, &pm);
  // After unpacking, pmTable holds an offset from the start of the resource, not a handle. It is
  // taken out and cleared because DisposePixPat frees a non-null pmTable.
  const uintptr_t tableAt = reinterpret_cast<uintptr_t>(pm.pmTable);
  pm.pmTable = nullptr;
  pm.baseAddr = nullptr;
  // The rows must be there for the copies to read: a known pixel size, row bytes that
  // hold the width, and pattern data that holds every row.
  const int32_t pw = pm.bounds.right - pm.bounds.left, ph = pm.bounds.bottom - pm.bounds.top;
  // A 24-bit pixel is counted as 32 bits of row: a width of 10 needs 40 row bytes. The rows run
  // from dataAt up to the colour table, so dataAt may not lie past tableAt.
  const int16_t bits = pm.pixelSize;
  bool ok = tableAt + 8 <= static_cast<uintptr_t>(size) && dataAt <= tableAt &&
            (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
            (pw <= 0 || static_cast<int64_t>(pm.rowBytes) * 8 >= static_cast<int64_t>(pw) * (bits == 24 ? 32 : bits)) &&
            (ph <= 0 || static_cast<int64_t>(pm.rowBytes) * ph <= static_cast<int64_t>(tableAt - dataAt));
  if (ok) {
    const int32_t n = BE16(d + tableAt + 6);
    // n is the last index, so the table takes 8 header bytes and n + 1 entries of 8: n = 255 needs
    // 2056 bytes. A stored FFFF reads as -1 and is refused.
    const int64_t bytes = static_cast<int64_t>(n) * 8 + 16;
    ok = n >= 0 && n <= 256 && static_cast<int64_t>(tableAt) + bytes <= size;
    if (ok) {
      // Room for the in-memory table of at least the entries stored.
      Handle table = IxelNewHandleClear(static_cast<int32_t>(sizeof(ColorTable)), FourCC("Aos1"));
      ok = table != nullptr;
      if (ok) {
        auto* ct = reinterpret_cast<ColorTable*>(*table);
        const uint8_t* s = d + tableAt;
        ct->ctSeed = static_cast<int32_t>(BE32(s));
        ct->ctFlags = static_cast<int16_t>(BE16(s + 4));
        // Stored as the last index; in memory the size field counts the entries.
        ct->ctSize = static_cast<int16_t>(n + 1);
        for (int32_t i = 0; i <= n; ++i) {
          const uint8_t* e = s + 8 + 8 * i;
          ct->ctTable[i] = ColorSpec{static_cast<uint16_t>(BE16(e)),
                                     RGBColor{static_cast<uint16_t>(BE16(e + 2)), static_cast<uint16_t>(BE16(e + 4)),
                                              static_cast<uint16_t>(BE16(e + 6))}};
        }
        pm.pmTable = reinterpret_cast<CTabHandle>(table);
      }
    }
  }
  if (ok) {
    const int32_t dataBytes = static_cast<int32_t>(tableAt - dataAt);
    Handle data = IxelNewHandle(dataBytes, FourCC("Aos2"));
    ok = data != nullptr;
    if (ok) {
      if (dataBytes > 0) std::memcpy(*data, d + dataAt, static_cast<size_t>(dataBytes));
      (*pp)->patData = data;
    }
  }
  // The map goes into its handle on failure too: a colour table already allocated is reachable
  // only through it, and DisposePixPat below would otherwise leave it behind.
  std::memcpy(*map, &pm, sizeof pm);
  if (!ok) {
    DisposePixPat(pp);
    return nullptr;
  }
  return pp;
}

// The slot ends up null when pp is null and also when the copy fails; the previous pattern is gone
// in both cases.
void HoldPattern(Handle* slot, PixPatHandle pp) {
  DisposePixPat(reinterpret_cast<PixPatHandle>(*slot));
  *slot = reinterpret_cast<Handle>(CopyPixPat(pp));
}

}  // namespace

PixPatHandle GetPixPat(int16_t id) {
  Handle res = GetResource(FourCC("ppat"), id);
  if (!res) return nullptr;
  PixPatHandle pp = ConvertPixPat(reinterpret_cast<const uint8_t*>(*res), IxelGetHandleSize(res));
  ReleaseResource(res);
  return pp;
}

// Copies level by level, each new handle stored in the copy before it is tested, so that on
// failure DisposePixPat can free whatever part exists. patXData and patXMap stay null in the copy.
PixPatHandle CopyPixPat(PixPatHandle pp) {
  if (!pp || !*pp) return nullptr;
  auto copy = reinterpret_cast<PixPatHandle>(IxelNewHandleClear(sizeof(PixPat), FourCC("dpp1")));
  if (!copy) return nullptr;
  const PixPat& src = **pp;
  (*copy)->patType = src.patType;
  (*copy)->patXValid = src.patXValid;
  std::memcpy((*copy)->pat1Data, src.pat1Data, 8);
  bool ok = true;
  if (src.patMap) {
    Handle map = CopyHandle(src.patMap, FourCC("dpp2"));
    (*copy)->patMap = map;
    ok = map != nullptr;
    if (ok) {
      auto* pm = reinterpret_cast<PixMap*>(*map);
      // baseAddr is only lent during FillRectPixPat; a copy must not keep a pointer to the
      // source's rows.
      pm->baseAddr = nullptr;
      if (pm->pmTable) {
        // Until this assignment both maps name the same table. A failed copy puts null here, so
        // disposing the unfinished copy cannot free the source's table.
        pm->pmTable = reinterpret_cast<CTabHandle>(CopyHandle(reinterpret_cast<Handle>(pm->pmTable), FourCC("dpp3")));
        ok = pm->pmTable != nullptr;
      }
    }
  }
  if (ok && src.patData) {
    (*copy)->patData = CopyHandle(src.patData, FourCC("dpp4"));
    ok = (*copy)->patData != nullptr;
  }
  if (!ok) {
    DisposePixPat(copy);
    return nullptr;
  }
  return copy;
}

void DisposePixPat(PixPatHandle pp) {
  if (!pp) return;
  if (*pp) {
    // Works from the inside out, as the table is found through the map and the map through the
    // record. Absent parts are skipped, which lets the converting and copying code dispose of
    // half-built patterns.
    if (PixMap* pm = MapOf(pp)) {
      if (pm->pmTable) IxelDisposeHandle(reinterpret_cast<Handle>(pm->pmTable));
    }
    if ((*pp)->patMap) IxelDisposeHandle((*pp)->patMap);
    if ((*pp)->patData) IxelDisposeHandle((*pp)->patData);
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(pp));
}

void PenPixPat(PixPatHandle pp) {
  if (PortRecord* p = CurrentPort()) HoldPattern(&p->penPixPat, pp);
}

void BackPixPat(PixPatHandle pp) {
  if (PortRecord* p = CurrentPort()) HoldPattern(&p->backPixPat, pp);
}

namespace {
void AdoptPattern(Handle* slot, PixPatHandle pp) {
  // Adopting the pattern already held must change nothing; going on would dispose it and then
  // store the dead handle.
  if (reinterpret_cast<Handle>(pp) == *slot) return;
  DisposePixPat(reinterpret_cast<PixPatHandle>(*slot));
  *slot = reinterpret_cast<Handle>(pp);
}
}  // namespace

void AdoptPenPixPat(PixPatHandle pp) {
  if (PortRecord* p = CurrentPort()) AdoptPattern(&p->penPixPat, pp);
  else DisposePixPat(pp);
}

void AdoptBackPixPat(PixPatHandle pp) {
  if (PortRecord* p = CurrentPort()) AdoptPattern(&p->backPixPat, pp);
  else DisposePixPat(pp);
}

// Narrows the port's clip to the rectangle, copies whole tiles over it and lets the clip trim the
// edges, then puts back pen, colours and clip.
void FillRectPixPat(const Rect* rect, PixPatHandle pattern) {
  PortRecord* p = CurrentPort();
  if (!p || !rect || !pattern || !*pattern || !p->clipRgn) return;
  // The pattern is used in place (its map points at its data for the copy), so the port's
  // own patterns are neither copied nor replaced.
  PixPatHandle pp = pattern;
  PixMap* pm = MapOf(pp);
  const Rect pb = pm ? pm->bounds : Rect{};
  // The bound on rect->right keeps the right edge of the last tile in an int16_t: a tile starts
  // before rect->right, so with pw = 64 the largest right edge accepted is 32702.
  const int32_t pw = pb.right - pb.left, ph = pb.bottom - pb.top;
  // A pattern without width or height has no tile to step by.
  if ((*pp)->patType != 1 || !pm || !(*pp)->patData || pw <= 0 || ph <= 0 || rect->right >= 32767 - pw ||
      rect->left >= rect->right || rect->top >= rect->bottom)
    return;
  PenState pen;
  GetPenState(&pen);
  const int32_t fgColor = p->fgColor, bkColor = p->bkColor, foreIndex = p->foreIndex, backIndex = p->backIndex;
  const RGBColor foreColor = p->foreColor, backColor = p->backColor;
  SetupFillPen(2);
  ForeColor(33);
  BackColor(30);
  RgnHandle oldClip = NewRgn(), area = NewRgn();
  if (oldClip && area) {
    CopyRgn(p->clipRgn, oldClip);
    RectRgn(area, rect);
    SectRgn(p->clipRgn, area, p->clipRgn);
    InvalidateDrawClip();
    // baseAddr is about to hold a raw pointer to the rows, so the blocks must not move until it is
    // restored. The old states are kept so that a handle the caller had locked stays locked.
    const int8_t dataState = HGetState((*pp)->patData), mapState = HGetState((*pp)->patMap);
    HLock((*pp)->patData);
    HLock((*pp)->patMap);
    pm = MapOf(pp);
    Ptr const baseAddr = pm->baseAddr;
    const auto flags = pm->flags;
    pm->baseAddr = *(*pp)->patData;
    pm->flags |= 1;
    // Tiles start at the multiple of the pattern size at or before the rectangle (floor
    // division, so negative coordinates get no gap).
    auto floorTo = [](int32_t v, int32_t step) { return v - (((v % step) + step) % step); };
    // For a left edge of -5 and a width of 8 the remainder comes out as 3, so tiles start at -8,
    // 0, 8 and so on.
    const int32_t x0 = floorTo(rect->left, pw), y0 = floorTo(rect->top, ph);
    const BitMap* src = pm;
    Rect srcRect = pb;
    PortRecord* tile32 = nullptr;
    // When more than one tile is needed, as with pw = 16 and 40 pixels to cover from x0, a
    // shallower pattern is first converted to a 32-bit tile that serves for all copies. If that
    // offscreen cannot be made, src stays the pattern itself.
    if (pm->pixelSize < 24 && (pw < rect->right - x0 || ph < rect->bottom - y0)) {
      tile32 = NewOffscreenPort(static_cast<int16_t>(pw), static_cast<int16_t>(ph), 32, 1);
      if (tile32) {
        const Rect whole{0, 0, static_cast<int16_t>(ph), static_cast<int16_t>(pw)};
        // Converted with the tile as the current port: the copy is clipped by the current
        // port's drawing clip, which for the filled port need not cover the tile's place.
        SetPort(tile32);
        CopyBits(pm, GetPortBitMapForCopyBits(tile32), &pb, &whole, 0, nullptr);
        SetPort(p);
        src = GetPortBitMapForCopyBits(tile32);
        srcRect = whole;
      }
    }
    const Rect box = (*p->clipRgn)->rgnBBox;
    BitMap* dst = GetPortBitMapForCopyBits(p);
    for (int32_t x = x0; x < rect->right; x += pw) {
      for (int32_t y = y0; y < rect->bottom; y += ph) {
        const Rect t{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + ph),
                     static_cast<int16_t>(x + pw)};
        Rect meet;
        if (SectRect(&t, &box, &meet)) CopyBits(src, dst, &srcRect, &t, 0, nullptr);
      }
    }
    DisposePort(tile32);
    pm = MapOf(pp);
    pm->baseAddr = baseAddr;
    pm->flags = flags;
    HSetState((*pp)->patMap, mapState);
    HSetState((*pp)->patData, dataState);
    CopyRgn(oldClip, p->clipRgn);
    InvalidateDrawClip();
  }
  // Reached also when a region could not be allocated, since the pen and colours have been changed
  // by then.
  SetPenState(&pen);
  p->fgColor = fgColor;
  p->bkColor = bkColor;
  p->foreIndex = foreIndex;
  p->backIndex = backIndex;
  p->foreColor = foreColor;
  p->backColor = backColor;
  DisposeRgn(oldClip);
  DisposeRgn(area);
}

namespace {

// PNG, BMP and JPEG files, told by their signatures.
bool IsImageFileData(Handle data) {
  const int32_t size = IxelGetHandleSize(data);
  const auto* d = reinterpret_cast<const uint8_t*>(*data);
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(d, kPng, 8) == 0) return true;
  // Two letters alone could begin other data, so the header size at byte 14 is checked too, which
  // needs 18 bytes. The bytes 28 00 00 00 there give 40.
  if (size >= 18 && d[0] == 'B' && d[1] == 'M') {
    // The size of the header that follows the file header: one of the known versions.
    const uint32_t header = d[14] | d[15] << 8 | d[16] << 16 | static_cast<uint32_t>(d[17]) << 24;
    return header == 12 || header == 40 || header == 52 || header == 56 || header == 108 || header == 124;
  }
  return size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

}  // namespace

// SVG and image data are recognised first, because a frame is read only from recorded pictures.
// The picture stays with the caller, who also owns the port returned.
PortRecord* PictureToOffscreen(PicHandle picture) {
  if (!picture || !*picture) return nullptr;
  if (IsDonneesSVG(*picture, IxelGetHandleSize(picture)))
    return IxelSVGToOffscreen(*picture, IxelGetHandleSize(picture), 0, 0, 0);
  if (IsImageFileData(picture)) {
    PortRecord* image = PortFromImageData(picture);
    if (image) EnableAlphaChannel(image);
    return image;
  }
  Rect frame;
  GetPictureFrame(picture, &frame);
  if (EmptyRect(&frame)) return nullptr;
  // Departs: the frame is bounded as decoded images are; a picture file's frame alone would
  // otherwise ask for gigabytes of pixels.
  if (!OutsideOffscreenSizeAllowed(static_cast<int32_t>(frame.right) - frame.left,
                                   static_cast<int32_t>(frame.bottom) - frame.top))
    return nullptr;
  OffsetRect(&frame, static_cast<int16_t>(-frame.left), static_cast<int16_t>(-frame.top));
  PortRecord* off = NewAlphaOffscreen(&frame);
  if (!off) return nullptr;
  EnableAlphaChannel(off);
  AlphaFillRect(off, &frame, 0, 0, 0, 0, 2);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(off);
  // Classic pictures play into classic ports only.
  if (IsClassicPicture(picture)) off->classicDrawing = 1;
  DrawPicture(picture, &frame);
  off->classicDrawing = 0;
  SetPort(saved);
  return off;
}

PortRecord* PictureFileToOffscreen(const char* path) {
  FILE* f = path ? OpenFileByPath(path, "rb") : nullptr;
  if (!f) return nullptr;
  PortRecord* result = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && size < 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
    Handle data = IxelNewHandle(static_cast<int32_t>(size), FourCC("T277"));
    if (data) {
      if (std::fread(*data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size)) {
        // Picture files begin with a 512-byte header; the picture's version opcode then
        // stands at 512 + 10. Bare picture data (float pictures, pictures without header) is
        // taken as it is.
        const auto* d = reinterpret_cast<const uint8_t*>(*data);
        // 00 11 is the version opcode of a version 2 picture, 11 01 that of version 1. The length
        // test reaches past the two bytes read: at 522 it wants more than 533.
        const auto versionAt = [&](long at) {
          return size > at + 11 && ((d[at] == 0x00 && d[at + 1] == 0x11) || (d[at] == 0x11 && d[at + 1] == 0x01));
        };
        // Offset 10 is tested first so that bare data is left alone even if such bytes also turn
        // up at 522. The memcmp runs last, when the length is known to cover it.
        if (!versionAt(10) && versionAt(512 + 10) && std::memcmp(d, "FPCT", 4) != 0) {
          // memmove, because source and target overlap once more than 512 bytes follow the header.
          // The handle is then shrunk, since its size is what PictureToOffscreen goes by.
          std::memmove(*data, d + 512, static_cast<size_t>(size - 512));
          IxelSetHandleSize(data, static_cast<int32_t>(size - 512));
        }
        result = PictureToOffscreen(data);
      }
      IxelDisposeHandle(data);
    }
  }
  std::fclose(f);
  return result;
}

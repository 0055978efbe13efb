/*
 * Keeps one current cursor as a description that owns its data, and hands it to the platform
 * layer. The setters follow one path: leave at once in embedded mode, leave if the same cursor is
 * already applied (image cursors skip this test), free and clear the old description, fill in the
 * new one, then apply it. Colour cursors and ports are copied on the way, so callers keep
 * ownership of what they pass. The rest turns resource bytes and image files into the records and
 * ports that the setters take.
 */
#include "toolkit/cursors/IxelCursors.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/digest/IxelDigest.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/platform/IxelPlatformCursor.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/images/IxelPortImages.h"

namespace {

// Owner of cursorData and cursorMaskCopy; both are released through FreeDescriptionData, which
// must run before this record is overwritten.
CursorDescription gDescription{};
bool gApplied = false;
// Kind and identity of the cursor last given to the platform layer, compared only while gApplied
// is true. -1 is none of the four kinds.
int16_t gAppliedKind = -1;
uint64_t gAppliedIdentity = 0;
float gCursorScale = 1.0f;

// The toolkit's arrow: an image-cursor record of cursor 0.
CursorRecord MakeArrowRecord() {
  // The marker sits where a classic cursor has its first image bytes, and SetCursor tests those
  // four bytes to tell the two apart. Both sides use memcpy on a native uint32_t, so the byte
  // order agrees.
  CursorRecord r{};
  uint32_t marker = kImageCursorMarker, number = 0;
  memcpy(r.data, &marker, 4);
  memcpy(r.mask, &number, 4);
  return r;
}
// Stays across resets: made once, never changed.
const CursorRecord gArrow = MakeArrowRecord();

// Frees by cursorKind, which alone tells what cursorData points to, so the kind must still be the
// old one here. For a colour cursor the pixels and the table go first, since their addresses are
// held in the pixel map. Clearing both pointers makes a second call harmless to blocks already
// freed.
void FreeDescriptionData() {
  if (gDescription.cursorKind == kCursorColor) {
    auto pm = static_cast<CursorPixMapHandle>(gDescription.cursorData);
    if (pm && *pm) {
      IxelDisposePtr((*pm)->baseAddr);
      IxelDisposeHandle(reinterpret_cast<Handle>((*pm)->table));
    }
    IxelDisposeHandle(reinterpret_cast<Handle>(pm));
    IxelDisposeHandle(gDescription.cursorMaskCopy);
  } else if (gDescription.cursorKind == kCursorImage) {
    DisposePort(static_cast<PortRecord*>(gDescription.cursorData));
  }
  gDescription.cursorData = nullptr;
  gDescription.cursorMaskCopy = nullptr;
}

// Image cursors are never taken as already applied, so setting one goes through to the platform
// layer each time. For the other kinds both kind and identity must match: number 5 and a record
// with identity 5 are different cursors.
bool AlreadyApplied(int16_t kind, uint64_t identity) {
  return kind != kCursorImage && gApplied && gAppliedKind == kind && gAppliedIdentity == identity;
}

// Clears the description for a new cursor of that kind.
void BeginDescription(int16_t kind, uint64_t identity) {
  // Must come before the memset, which would lose the kind and the only pointers to the old data.
  FreeDescriptionData();
  memset(&gDescription, 0, sizeof gDescription);
  gDescription.cursorKind = kind;
  gDescription.cursorIdentity = identity;
}

// Called once the description is complete, since the platform layer gets it as it stands. The
// applied kind and identity are noted here and nowhere else, which is what AlreadyApplied relies
// on.
void Apply() {
  SetPlatformCursor(&gDescription);
  gApplied = true;
  gAppliedKind = gDescription.cursorKind;
  gAppliedIdentity = gDescription.cursorIdentity;
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

Handle CopyBlockAsHandle(const void* bytes, int32_t size, OSType tag) {
  Handle h = IxelNewHandle(size, tag);
  if (h && size > 0) memcpy(*h, bytes, static_cast<size_t>(size));
  return h;
}

}  // namespace

// Forgets the cursor without calling the platform layer, so the display is not changed here. With
// gApplied false, even the cursor set last goes through Apply when it is set again.
void ResetCursorState() {
  FreeDescriptionData();
  gDescription = CursorDescription{};
  gApplied = false;
  gAppliedKind = -1;
  gAppliedIdentity = 0;
  gCursorScale = 1.0f;
}

const CursorDescription* GetCursorDescription() { return &gDescription; }

void SetCursorById(int16_t number) {
  if (IsEmbeddedMode()) return;
  // Widened with its sign, so negative numbers stay distinct from positive ones: -1 becomes all
  // one bits, not 65535.
  uint64_t identity = static_cast<uint64_t>(static_cast<int64_t>(number));
  if (AlreadyApplied(kCursorNumbered, identity)) return;
  BeginDescription(kCursorNumbered, identity);
  Apply();
}

void SetCursor(const CursorRecord* cursor) {
  if (!cursor || IsEmbeddedMode()) return;
  uint32_t marker;
  // Copied out because data is a byte array with no promise of alignment for a uint32_t.
  memcpy(&marker, cursor->data, 4);
  if (marker == kImageCursorMarker) {
    uint32_t number;
    memcpy(&number, cursor->mask, 4);
    SetCursorById(static_cast<int16_t>(number));
    return;
  }
  // The record's address is its identity; the contents are not compared. A record at the same
  // address counts as the same cursor until another one is applied.
  uint64_t identity = reinterpret_cast<uintptr_t>(cursor);
  if (AlreadyApplied(kCursorClassic, identity)) return;
  BeginDescription(kCursorClassic, identity);
  gDescription.hotSpot = cursor->hotSpot;
  // 32 bytes are 16 rows of 16 one-bit pixels, two bytes a row.
  memcpy(gDescription.cursorBits, cursor->data, 32);
  memcpy(gDescription.cursorMask, cursor->mask, 32);
  Apply();
}

void InitCursor() { SetCursor(&gArrow); }

void CopyArrowCursor(CursorRecord* out) {
  if (out) *out = gArrow;
}

Boolean ReadCursorResource(int16_t id, CursorRecord* out) {
  Handle resource = GetResource(FourCC("CURS"), id);
  if (!resource || !*resource || !out) return false;
  // A longer resource is accepted and only its first 68 bytes are read; a shorter one leaves out
  // untouched.
  bool ok = IxelGetHandleSize(resource) >= static_cast<int32_t>(kCursorResourceSize);
  if (ok) memcpy(out, *resource, kCursorResourceSize);
  else IxelErreur("GetCursor : ressource 'CURS' %d endommagee", id);
  ReleaseResource(resource);
  return ok;
}

// Converts the big-endian resource into four separate blocks: record, pixel map, colour table and
// pixels. All checks come before the first allocation, so a refused resource leaves nothing to
// free. The caller owns the result and gives it back with DisposeColorCursor.
ColorCursorHandle ColorCursorFromData(const uint8_t* bytes, size_t size, int32_t identity) {
  // Every offset and count is checked against the resource's size before it is used.
  if (!bytes || size < 88) return nullptr;
  uint32_t pmOffset = Be32(bytes + 2), dataOffset = Be32(bytes + 6);
  // The first test keeps the unsigned subtraction from wrapping: with size 200 and offset 300, the
  // difference would be a huge number and pass the second test.
  if (pmOffset > size || size - pmOffset < 50) return nullptr;
  const uint8_t* pm = bytes + pmOffset;
  uint32_t tableOffset = Be32(pm + 42);
  if (tableOffset > size || size - tableOffset < 8) return nullptr;
  // The table stores the index of its last entry, so 1 means two entries and a table of 8 + 2 * 8
  // = 24 bytes.
  int16_t lastEntry = static_cast<int16_t>(Be16(bytes + tableOffset + 6));
  if (lastEntry < 0 || lastEntry > 255) return nullptr;
  int32_t count = lastEntry + 1;
  if ((size - tableOffset - 8) / 8 < static_cast<size_t>(count)) return nullptr;
  // The pixel data runs from dataOffset up to the colour table, so its length is the difference of
  // the offsets. This order keeps that length from going negative and the later copy inside the
  // resource.
  if (dataOffset > tableOffset) return nullptr;
  int16_t pixelSize = static_cast<int16_t>(Be16(pm + 32));
  if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8) return nullptr;

  auto record = reinterpret_cast<ColorCursorHandle>(
      IxelNewHandleClear(sizeof(ColorCursorRecord), FourCC("AcU1")));
  auto pixMap = reinterpret_cast<CursorPixMapHandle>(
      IxelNewHandleClear(sizeof(CursorPixMap), FourCC("AcU2")));
  Handle table = IxelNewHandleClear(static_cast<int32_t>(8 + count * 8), FourCC("Acr1"));
  int32_t dataSize = static_cast<int32_t>(tableOffset - dataOffset);
  // At least one byte is asked for, so that a null pointer can only mean failure, also when there
  // is no pixel data.
  Ptr data = IxelNewPtrClear(dataSize > 0 ? dataSize : 1, FourCC("acu1"));
  if (!record || !pixMap || !table || !data) {
    IxelDisposeHandle(reinterpret_cast<Handle>(record));
    IxelDisposeHandle(reinterpret_cast<Handle>(pixMap));
    IxelDisposeHandle(table);
    IxelDisposePtr(data);
    return nullptr;
  }
  ColorCursorRecord* r = *record;
  r->type = static_cast<int16_t>(Be16(bytes));
  memcpy(r->data, bytes + 20, 32);
  memcpy(r->mask, bytes + 52, 32);
  r->hotSpot.v = static_cast<int16_t>(Be16(bytes + 84));
  r->hotSpot.h = static_cast<int16_t>(Be16(bytes + 86));
  r->identity = identity;
  r->dataSize = dataSize;
  r->pixMap = pixMap;

  CursorPixMap* p = *pixMap;
  // The two high bits are cleared and the row length is left: 0x8010 gives 16.
  p->rowBytes = static_cast<int16_t>(Be16(pm + 4) & 0x3FFF);
  p->bounds.top = static_cast<int16_t>(Be16(pm + 6));
  p->bounds.left = static_cast<int16_t>(Be16(pm + 8));
  p->bounds.bottom = static_cast<int16_t>(Be16(pm + 10));
  p->bounds.right = static_cast<int16_t>(Be16(pm + 12));
  p->pixelType = static_cast<int16_t>(Be16(pm + 30));
  p->pixelSize = pixelSize;
  p->cmpCount = static_cast<int16_t>(Be16(pm + 34));
  p->cmpSize = static_cast<int16_t>(Be16(pm + 36));
  auto* t = reinterpret_cast<CursorColorTable*>(*table);
  const uint8_t* ct = bytes + tableOffset;
  t->seed = static_cast<int32_t>(Be32(ct));
  t->flags = static_cast<int16_t>(Be16(ct + 4));
  t->count = static_cast<int16_t>(count);
  CursorColorEntry* e = CursorColorEntries(t);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* s = ct + 8 + i * 8;
    e[i].value = Be16(s);
    e[i].rgb = RGBColor{Be16(s + 2), Be16(s + 4), Be16(s + 6)};
  }
  p->table = reinterpret_cast<CursorColorTableHandle>(table);
  if (dataSize > 0) memcpy(data, bytes + dataOffset, static_cast<size_t>(dataSize));
  p->baseAddr = data;
  p->dataSize = dataSize;
  return record;
}

ColorCursorHandle GetColorCursor(int16_t id) {
  Handle resource = GetResource(FourCC("crsr"), id);
  if (!resource || !*resource) return nullptr;
  // Resource file in the low part, id in the high part: id 128 from file 3 gives 128 * 65536 + 3 =
  // 8388611. Loading the same resource again gives the same identity, so SetColorCursor recognises
  // it.
  int32_t identity = HomeResFile(resource) + id * 65536;
  ColorCursorHandle cursor =
      ColorCursorFromData(reinterpret_cast<const uint8_t*>(*resource),
                          static_cast<size_t>(IxelGetHandleSize(resource)), identity);
  if (!cursor) IxelErreur("GetColorCursor : ressource 'crsr' %d endommagee", id);
  // The cursor has its own copies of everything by now, so the resource can go.
  ReleaseResource(resource);
  return cursor;
}

// Works from the inside out, since the pixel map holds the addresses of pixels and table, and the
// record that of the pixel map. The current cursor is not affected, as SetColorCursor took copies.
void DisposeColorCursor(ColorCursorHandle cursor) {
  if (!cursor) return;
  CursorPixMapHandle pm = *cursor ? (*cursor)->pixMap : nullptr;
  if (pm && *pm) {
    IxelDisposePtr((*pm)->baseAddr);
    IxelDisposeHandle(reinterpret_cast<Handle>((*pm)->table));
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(pm));
  IxelDisposeHandle(reinterpret_cast<Handle>(cursor));
}

void SetColorCursor(ColorCursorHandle cursor) {
  if (!cursor || !*cursor || IsEmbeddedMode()) return;
  const ColorCursorRecord* r = *cursor;
  uint64_t identity = static_cast<uint64_t>(static_cast<int64_t>(r->identity));
  if (AlreadyApplied(kCursorColor, identity)) return;
  BeginDescription(kCursorColor, identity);
  gDescription.hotSpot = r->hotSpot;
  memcpy(gDescription.cursorBits, r->data, 32);
  memcpy(gDescription.cursorMask, r->mask, 32);
  if (r->pixMap && *r->pixMap) {
    // The handle copy is shallow: its table and baseAddr still point into the caller's cursor.
    // Both are replaced by copies below, otherwise FreeDescriptionData would free the caller's
    // blocks.
    auto pm = reinterpret_cast<CursorPixMapHandle>(
        IxelHandToHand(reinterpret_cast<Handle>(r->pixMap), FourCC("Acr2")));
    if (pm) {
      CursorPixMap* copy = *pm;
      copy->table = reinterpret_cast<CursorColorTableHandle>(
          copy->table ? IxelHandToHand(reinterpret_cast<Handle>(copy->table), FourCC("Acr2"))
                      : nullptr);
      const Ptr source = copy->baseAddr;
      copy->baseAddr = IxelNewPtr(r->dataSize > 0 ? r->dataSize : 1, FourCC("acu2"));
      if (copy->baseAddr && source && r->dataSize > 0)
        memcpy(copy->baseAddr, source, static_cast<size_t>(r->dataSize));
    }
    // May be null when the copy failed; the one-bit image and mask set above are still in the
    // description.
    gDescription.cursorData = pm;
  }
  gDescription.cursorMaskCopy = CopyBlockAsHandle(r->mask, 32, FourCC("Acr3"));
  Apply();
}

void SetCursorFromPort(const PortRecord* port, const Point* hotSpot) {
  if (!port || IsEmbeddedMode()) return;
  Rect bounds{};
  int32_t rowBytes = 0;
  const Ptr pixels = GetPortPixels(port, &bounds, &rowBytes);
  int32_t width = 0, height = 0;
  // Digest of the pixel rows, used as the identity; it stays 0 when the port gives no pixels or
  // extent.
  uint64_t digest = 0;
  if (pixels && GetPortStoreExtent(port, &width, &height))
    Xxh64OneShot(pixels, static_cast<size_t>(height) * static_cast<size_t>(rowBytes), &digest, 2);
  // Cloned before the old description is freed, so a failure leaves the current cursor as it was,
  // and port may even be the image of the current description.
  PortRecord* clone = CloneOffscreenPort(port);
  if (!clone) return;
  BeginDescription(kCursorImage, digest);
  if (hotSpot) gDescription.hotSpot = *hotSpot;
  gDescription.cursorData = clone;
  Apply();
}

namespace {

// Largest image cursor, in pixels either way: larger images are drawn or scaled down
// to fit, never taken at their full size.
constexpr int32_t kMaxCursorSide = 256;

// Scales both sides by the same factor so that the longer one becomes 256: 512 x 100 gives 256 x
// 50. A very thin image would round to nothing, as 1000 x 2 gives 256 x 0, so each side is held to
// at least 1.
void FitCursorSide(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) {
  int32_t side = width > height ? width : height;
  *outWidth = width, *outHeight = height;
  if (side <= kMaxCursorSide) return;
  *outWidth = static_cast<int32_t>(static_cast<int64_t>(width) * kMaxCursorSide / side);
  *outHeight = static_cast<int32_t>(static_cast<int64_t>(height) * kMaxCursorSide / side);
  if (*outWidth < 1) *outWidth = 1;
  if (*outHeight < 1) *outHeight = 1;
}

// A picture drawn into a new offscreen of its frame's size, within the cursor maximum.
PortRecord* CursorPictureToOffscreen(PicHandle picture) {
  Rect frame;
  GetPictureFrame(picture, &frame);
  if (EmptyRect(&frame)) return nullptr;
  int32_t w = 0, h = 0;
  // The sides are computed as int32_t because two int16_t edges can lie up to 65535 apart.
  FitCursorSide(static_cast<int32_t>(frame.right) - frame.left, static_cast<int32_t>(frame.bottom) - frame.top, &w,
                &h);
  Rect r{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  PortRecord* off = NewAlphaOffscreen(&r);
  if (!off) return nullptr;
  EnableAlphaChannel(off);
  AlphaFillRect(off, &r, 0, 0, 0, 0, 2);
  GrafPtr saved = nullptr;
  // The caller's port is kept and put back after drawing, since DrawPicture works on the current
  // port.
  GetPort(&saved);
  SetPort(off);
  if (IsClassicPicture(picture)) off->classicDrawing = 1;
  DrawPicture(picture, &r);
  off->classicDrawing = 0;
  SetPort(saved);
  return off;
}

// One file of the cursor folder decoded into a cursor image fitted to the cursor sides, its
// hot spot from a "(h,v)" in its name; nullptr when the file is too short or not an image.
PortRecord* LoadCursorEntry(const std::string& folder, const std::string& entry, Point* hot) {
  Handle bytes = ReadFileToHandle((folder + "/" + entry).c_str());
  if (!bytes || IxelGetHandleSize(bytes) <= 10) {
    IxelDisposeHandle(bytes);
    return nullptr;
  }
  // Without a dot rfind gives npos, and substr then keeps the whole name.
  std::string stem = entry.substr(0, entry.rfind('.'));
  *hot = Point{0, 0};
  size_t paren = stem.find('(');
  if (paren != std::string::npos) {
    short h = 0, v = 0;
    // The name gives h first, while Point holds v first: "hand(8,3).png" gives v 3 and h 8. Unless
    // both numbers are read, the hot spot stays 0,0.
    if (sscanf(stem.c_str() + paren + 1, "%hd,%hd", &h, &v) == 2) *hot = Point{v, h};
  }
  // Image files decode directly; anything else is tried as a recorded picture.
  PortRecord* drawn = PortFromImageData(bytes);
  if (!drawn) drawn = CursorPictureToOffscreen(reinterpret_cast<PicHandle>(bytes));
  IxelDisposeHandle(bytes);
  if (!drawn) return nullptr;
  int32_t width = drawn->portRect.right - drawn->portRect.left, height = drawn->portRect.bottom - drawn->portRect.top;
  int32_t fitWidth = 0, fitHeight = 0;
  FitCursorSide(width, height, &fitWidth, &fitHeight);
  if (fitWidth != width || fitHeight != height) {
    PortRecord* smaller = ResizeOffscreen(drawn, 0, static_cast<float>(fitWidth), static_cast<float>(fitHeight));
    DisposePort(drawn);
    drawn = smaller;
    if (!drawn) return nullptr;
  }
  // One scale step for every full 16 pixels of the longer side: 32 gives 2, 40 also gives 2, and
  // anything below 16 is raised to 1.
  int16_t scale = static_cast<int16_t>((drawn->portRect.bottom > drawn->portRect.right
                                            ? drawn->portRect.bottom
                                            : drawn->portRect.right) / 16);
  if (scale < 1) scale = 1;
  PortRecord* result = ChangeOffscreenScale(drawn, scale);
  DisposePort(drawn);
  return result;
}

}  // namespace

// Least form: files are decoded by the image decoder, other files are played as 'PICT' pictures;
//   the drawing core has no picture reader for image files.
Boolean LoadImageCursorFile(const char* path, PortRecord** outPort, Point* outHotSpot) {
  // The results are cleared first, so a failed load leaves a null port and a zero hot spot.
  if (outPort) *outPort = nullptr;
  if (outHotSpot) *outHotSpot = Point{0, 0};
  if (!path || !*path) return false;
  std::string full(path);
  size_t slash = full.rfind('/');
  // A bare name is looked up in the current folder, and a file directly under the root keeps "/"
  // as its folder.
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0                ? std::string("/")
                                                   : full.substr(0, slash);
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);

  Point hot{0, 0};
  // The file of that very name first; the folder is listed only for a name that carries its
  // hot spot ("name(h,v).ext") or when that file is no image.
  PortRecord* result = LoadCursorEntry(folder, name, &hot);
  if (!result) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    std::string pattern = folder + "/*.*";
    for (Boolean more = PlatformFindFirst(pattern.c_str(), 0, &rec); more && !result;
         more = PlatformFindNext(&rec)) {
      // The exact name is skipped because it was tried above. For "hand.png" the entry
      // "hand(4,2).png" matches: it starts with "hand" and contains ".png". An entry that does not
      // decode leaves result null, and the search goes on.
      if (rec.attribute & kFindAttrFolder) continue;
      std::string entry(rec.name);
      if (entry == name || entry.compare(0, base.size(), base) != 0 || entry.find(extension) == std::string::npos)
        continue;
      result = LoadCursorEntry(folder, entry, &hot);
    }
    PlatformFindClose(&rec);
  }
  if (!result) return false;
  // The port passes to the caller; a caller that only wants the hot spot or the answer gets no
  // port, so it is disposed of here.
  if (outPort) *outPort = result;
  else DisposePort(result);
  if (outHotSpot) *outHotSpot = hot;
  return true;
}

// True means that the file was loaded; in embedded mode the cursor itself stays unchanged.
// SetCursorFromPort clones the port, so the loaded one is always disposed of here.
Boolean SetImageCursorFromFile(const char* path) {
  PortRecord* port = nullptr;
  Point hot{0, 0};
  if (!LoadImageCursorFile(path, &port, &hot)) return false;
  SetCursorFromPort(port, &hot);
  DisposePort(port);
  return true;
}

// Stores the factor without limits and does not apply the current cursor again.
float SetCursorScale(float factor) {
  gCursorScale = factor;
  return factor;
}

float GetCursorScale() { return gCursorScale; }

Handle DuplicateCursorHandle(Handle handle) {
  if (!handle) return nullptr;
  return IxelHandToHand(handle, FourCC("Acr2"));
}

// Cursors: numbered cursors, classic 16 x 16 one-bit cursors, colour cursors from 'crsr'
// resources and image cursors from ports or picture files. The current cursor is kept in one
// description that the platform layer puts on the display (toolkit/x11/IxelPlatformCursor.h).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// A classic cursor, in memory as in 'CURS' resources. An image-cursor record starts with
// kImageCursorMarker and holds the cursor number where the mask begins.
struct CursorRecord {
  uint8_t data[32];
  uint8_t mask[32];
  Point hotSpot;
};
static_assert(sizeof(CursorRecord) == 68);
constexpr uint32_t kImageCursorMarker = 0xC0DEF0CAu;
constexpr size_t kCursorResourceSize = 68;

enum : int16_t {
  kCursorNumbered = 0,
  kCursorClassic = 1,
  kCursorColor = 2,
  kCursorImage = 3,
};

// The colour table of a colour cursor: the header, then count entries of value and colour.
struct CursorColorTable {
  int32_t seed;
  int16_t flags;
  int16_t count;
};
struct CursorColorEntry {
  uint16_t value;
  RGBColor rgb;
};
static_assert(sizeof(CursorColorTable) == 8 && sizeof(CursorColorEntry) == 8);
typedef CursorColorTable** CursorColorTableHandle;
inline CursorColorEntry* CursorColorEntries(CursorColorTable* table) {
  return reinterpret_cast<CursorColorEntry*>(reinterpret_cast<char*>(table) + sizeof *table);
}

// The pixel map of a colour cursor (the fields of the 50-byte record that are read).
struct CursorPixMap {
  Ptr baseAddr;            // the pixel data (tag 'acu1')
  int16_t rowBytes;        // high bits cleared
  Rect bounds;
  int16_t pixelType;
  int16_t pixelSize;       // 1, 2, 4 or 8
  int16_t cmpCount;
  int16_t cmpSize;
  CursorColorTableHandle table;
  int32_t dataSize;        // bytes at baseAddr
};
typedef CursorPixMap** CursorPixMapHandle;

// A colour cursor record (tag 'AcU1').
struct ColorCursorRecord {
  int16_t type;
  CursorPixMapHandle pixMap;  // tag 'AcU2'
  int32_t dataSize;           // bytes of pixel data
  uint8_t data[32];
  uint8_t mask[32];
  Point hotSpot;
  int32_t identity;           // resource file + id x 65536
};
typedef ColorCursorRecord** ColorCursorHandle;

// The current cursor as handed to the platform layer. Zero-filled before it is set, so that
// two descriptions of one cursor compare equal byte for byte.
struct CursorDescription {
  int16_t cursorKind;
  uint64_t cursorIdentity;
  Point hotSpot;
  uint8_t cursorBits[32];
  uint8_t cursorMask[32];
  void* cursorData;        // kind 2: CursorPixMapHandle copy; kind 3: PortRecord* clone
  Handle cursorMaskCopy;   // kind 2: 32-byte mask
};

// The 68 bytes of 'CURS' id as they stand (hot spot big-endian); false when the resource is
// missing, or shorter than a cursor (reported).
Boolean ReadCursorResource(int16_t id, CursorRecord* out);

void SetCursor(const CursorRecord* cursor);
void InitCursor();
// A copy of the standard arrow's record.
void CopyArrowCursor(CursorRecord* out);
void SetCursorById(int16_t number);

// From 'crsr' id; null when it is missing, or damaged (reported).
ColorCursorHandle GetColorCursor(int16_t id);
// The same from the bytes of such a resource.
ColorCursorHandle ColorCursorFromData(const uint8_t* bytes, size_t size, int32_t identity);
void DisposeColorCursor(ColorCursorHandle cursor);
void SetColorCursor(ColorCursorHandle cursor);

void SetCursorFromPort(const PortRecord* port, const Point* hotSpot);
// The first file of path's folder whose name begins with its base name and contains its
// extension; a name part "(h,v)" gives the hot spot. A new port (the caller's) and true.
Boolean LoadImageCursorFile(const char* path, PortRecord** outPort, Point* outHotSpot);
Boolean SetImageCursorFromFile(const char* path);

float SetCursorScale(float factor);
float GetCursorScale();
// No cursor described nor applied, scale 1; the next cursor set is applied afresh.
void ResetCursorState();

Handle DuplicateCursorHandle(Handle handle);

// The description last set; never null.
const CursorDescription* GetCursorDescription();

/*
 * Turns an offscreen port into one self-contained block and back, through a header written and
 * read byte by byte so that its layout does not depend on the machine. Saving gathers the header
 * in a local array, picks the raw store or separated colour planes as the payload, and only then
 * sizes the block and copies both in. Loading checks the header's lengths against each other and
 * against the block before it allocates a port, then fills that port. A failure on either side
 * frees what was made so far and returns null.
 */
#include "toolkit/render/IxelOffscreenStore.h"

#include <cstring>

#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/RenderInternal.h"
#include "toolkit/threads/IxelThreads.h"

namespace {

// Byte offsets in the header. The fields up to kPixelRight take 2 bytes each and the three lengths
// 4 each; the alpha flag is one byte at 18, and byte 19 stays 0 so that the lengths start at 20.
enum : int32_t {
  kTop = 0,
  kLeft = 2,
  kBottom = 4,
  kRight = 6,
  kScale = 8,
  kPixelTop = 10,
  kPixelLeft = 12,
  kPixelBottom = 14,
  kPixelRight = 16,
  kAlphaFlag = 18,
  kPlaneSize = 20,
  kDataLength = 24,
  kPackedLength = 28,
};

// Every PackBits code pair yields at most 128 bytes.
constexpr int64_t kMostUnpackedPerPackedByte = 64;

void Put16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
// The cast to int16_t brings the sign back: the bytes FF FF read as -1.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Planes of planeWidth x planeHeight bytes, red, green, blue, then alpha when planes is 4.
void PixelsToPlanes(const PortPixels& p, int32_t planeWidth, int32_t planeHeight, int32_t planes,
                    uint8_t* out) {
  int64_t planeSize = static_cast<int64_t>(planeWidth) * planeHeight;
  // Only the overlap of the two sizes is copied. Plane bytes beyond the pixels are not written, so
  // the caller has to pass a cleared buffer.
  int32_t w = p.width < planeWidth ? p.width : planeWidth;
  int32_t h = p.height < planeHeight ? p.height : planeHeight;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* px = PixelAt(p, 0, y);
    uint8_t* o = out + static_cast<int64_t>(y) * planeWidth;
    for (int32_t x = 0; x < w; ++x, px += 4) {
      // A pixel lies in memory as blue, green, red, alpha, hence the reversed indexes.
      o[x] = px[2];
      o[x + planeSize] = px[1];
      o[x + 2 * planeSize] = px[0];
      if (planes == 4) o[x + 3 * planeSize] = px[3];
    }
  }
}

// The planes are read as exactly p.width x p.height bytes each, without padding, so planeSize must
// have been matched with the port before the call.
void PlanesToPixels(const uint8_t* planes, int64_t planeSize, bool alpha, const PortPixels& p) {
  for (int32_t y = 0; y < p.height; ++y) {
    uint8_t* px = PixelAt(p, 0, y);
    const uint8_t* in = planes + static_cast<int64_t>(y) * p.width;
    for (int32_t x = 0; x < p.width; ++x, px += 4) {
      px[2] = in[x];
      px[1] = in[x + planeSize];
      px[0] = in[x + 2 * planeSize];
      if (alpha) px[3] = in[x + 3 * planeSize];
    }
  }
}

}  // namespace

Handle SaveOffscreenToHandle(const PortRecord* port, uint8_t pack) {
  if (!port) return nullptr;
  Handle block = IxelNewHandleClear(kOffscreenBlockHeaderSize, FourCC("poff"));
  if (!block) return nullptr;
  Rect bounds;
  GetPortPixels(port, &bounds);
  int32_t s = GetWindowScale(port);
  PortPixels p;
  if (!OpenPortPixels(port, &p, false)) {
    // Only an empty port may lack 32-bit pixels: anything else would store a block
    // that cannot load.
    if (bounds.right > bounds.left && bounds.bottom > bounds.top) return IxelDisposeHandle(block);
    p = PortPixels();
  }
  uint8_t header[kOffscreenBlockHeaderSize] = {};
  Put16(header + kTop, bounds.top);
  Put16(header + kLeft, bounds.left);
  Put16(header + kBottom, bounds.bottom);
  Put16(header + kRight, bounds.right);
  Put16(header + kScale, port->scale);
  // The pixel bounds are the logical ones times the scale. Loading works the size out again from
  // the logical right and bottom and does not read these fields.
  Put16(header + kPixelTop, bounds.top * s);
  Put16(header + kPixelLeft, bounds.left * s);
  Put16(header + kPixelBottom, bounds.bottom * s);
  Put16(header + kPixelRight, bounds.right * s);
  header[kAlphaFlag] = p.alpha ? 1 : 0;

  const uint8_t* data = p.base;
  Handle packed = nullptr;
  int64_t length;
  if (pack != 1) {
    // The raw form keeps the row padding of the store. Its plane size and packed length stay 0,
    // which is how loading tells it from the planar form.
    length = static_cast<int64_t>(p.rowBytes) * p.height;
    Put32(header + kDataLength, static_cast<int32_t>(length));
  } else {
    // The planes run from coordinate 0 to right and bottom, because loading takes those two as
    // width and height. Bounds of 10 x 6 from the origin at scale 2 with alpha give planes of 20 x
    // 12 = 240 bytes and 960 bytes in all.
    int32_t planeWidth = bounds.right * s, planeHeight = bounds.bottom * s;
    if (planeWidth < 0) planeWidth = 0;
    if (planeHeight < 0) planeHeight = 0;
    int32_t planes = p.alpha ? 4 : 3;
    int64_t planeSize = static_cast<int64_t>(planeWidth) * planeHeight;
    int64_t unpacked = planeSize * planes;
    if (unpacked > INT32_MAX) return IxelDisposeHandle(block);
    Ptr buffer = unpacked > 0 ? IxelNewPtrClear(static_cast<int32_t>(unpacked), FourCC("pofd")) : nullptr;
    if (unpacked > 0 && !buffer) return IxelDisposeHandle(block);
    if (buffer) PixelsToPlanes(p, planeWidth, planeHeight, planes, reinterpret_cast<uint8_t*>(buffer));
    packed = PackBitsToHandle(buffer, static_cast<long>(unpacked), false);
    IxelDisposePtr(buffer);
    if (!packed) return IxelDisposeHandle(block);
    length = IxelGetHandleSize(packed);
    data = reinterpret_cast<const uint8_t*>(*packed);
    Put32(header + kPlaneSize, static_cast<int32_t>(planeSize));
    Put32(header + kDataLength, static_cast<int32_t>(unpacked));
    Put32(header + kPackedLength, static_cast<int32_t>(length));
  }
  // Header and payload together must stay within a 32-bit handle size.
  if (length < 0 || length > INT32_MAX - kOffscreenBlockHeaderSize) {
    IxelDisposeHandle(packed);
    return IxelDisposeHandle(block);
  }
  IxelSetHandleSize(block, static_cast<int32_t>(kOffscreenBlockHeaderSize + length));
  // The size is read back because that is how a resize that found no memory shows itself.
  if (IxelGetHandleSize(block) != kOffscreenBlockHeaderSize + length) {
    IxelDisposeHandle(packed);
    return IxelDisposeHandle(block);
  }
  std::memcpy(*block, header, kOffscreenBlockHeaderSize);
  if (length > 0) std::memcpy(*block + kOffscreenBlockHeaderSize, data, static_cast<size_t>(length));
  IxelDisposeHandle(packed);
  return block;
}

PortRecord* LoadOffscreenFromHandle(Handle block) {
  if (!block || !*block) return nullptr;
  int64_t size = IxelGetHandleSize(block);
  if (size < kOffscreenBlockHeaderSize) return nullptr;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(*block);
  int16_t width = Get16(in + kRight), height = Get16(in + kBottom), scale = Get16(in + kScale);
  bool alpha = in[kAlphaFlag] != 0;
  int64_t planeSize = Get32(in + kPlaneSize), dataLength = Get32(in + kDataLength);
  int64_t packedLength = Get32(in + kPackedLength);
  int64_t left = size - kOffscreenBlockHeaderSize;
  int32_t s = scale == 0 ? 1 : scale;
  if (width < 0 || height < 0 || s < 0 || planeSize < 0 || dataLength < 0 || packedLength < 0)
    return nullptr;
  // Two 16-bit factors cannot overflow the 32-bit product, so the test itself is reliable for
  // whatever the header holds.
  if (static_cast<int32_t>(width) * s > 32767 || static_cast<int32_t>(height) * s > 32767) return nullptr;
  // Refused before anything is allocated: the pixels must fit what the block holds.
  int64_t pixelCount = static_cast<int64_t>(width) * s * height * s;
  int32_t planes = alpha ? 4 : 3;
  bool planar = packedLength > 0 || planeSize > 0;
  if (planar) {
    // The lengths must agree exactly: 10 x 6 at scale 2 asks for a plane size of 240 and, with
    // alpha, a data length of 960.
    if (planeSize != pixelCount || dataLength != planeSize * planes) return nullptr;
    // The ratio bounds what a short stream may claim: 10 packed bytes can stand for at most 640,
    // so a larger data length is refused before memory is taken for it.
    if (packedLength > 0 ? packedLength > left || dataLength > packedLength * kMostUnpackedPerPackedByte
                         : dataLength > left)
      return nullptr;
  } else if (dataLength > left || pixelCount * 4 > dataLength) {
    return nullptr;
  }

  LockSharedMutex();
  PortRecord* port = NewOffscreenPort(width, height, 32, scale);
  UnlockSharedMutex();
  if (!port) return nullptr;
  if (alpha) EnableAlphaChannel(port);
  else DisableAlphaChannel(port);
  if (pixelCount == 0) return port;  // nothing to fill; an empty port may have no store
  PortPixels p;
  // The fill loops run over the port's own size, so it has to hold the very number of pixels the
  // lengths were checked for.
  if (!OpenPortPixels(port, &p, true) || static_cast<int64_t>(p.width) * p.height != pixelCount) {
    DisposePort(port);
    return nullptr;
  }
  const uint8_t* data = in + kOffscreenBlockHeaderSize;
  if (!planar) {
    // Raw pixels are only taken from a store of the same row bytes.
    if (dataLength != static_cast<int64_t>(p.rowBytes) * p.height) {
      DisposePort(port);
      return nullptr;
    }
    if (dataLength > 0) std::memcpy(p.base, data, static_cast<size_t>(dataLength));
    return port;
  }
  if (dataLength == 0) return port;
  // Planes with a packed length of 0 lie in the block uncompressed and need no buffer.
  if (packedLength == 0) {
    PlanesToPixels(data, planeSize, alpha, p);
    return port;
  }
  Ptr unpacked = IxelNewPtr(static_cast<int32_t>(dataLength), FourCC("pofd"));
  bool ok = unpacked && UnpackBitsToBuffer(data, static_cast<long>(packedLength),
                                           static_cast<long>(dataLength), unpacked);
  if (ok) PlanesToPixels(reinterpret_cast<const uint8_t*>(unpacked), planeSize, alpha, p);
  IxelDisposePtr(unpacked);
  // A stream that does not unpack drops the whole port, so the caller never gets a half-filled
  // one.
  if (!ok) {
    DisposePort(port);
    return nullptr;
  }
  return port;
}

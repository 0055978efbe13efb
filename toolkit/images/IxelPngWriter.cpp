/*
 * Turns a pixel area into a complete PNG file held in memory. EncodePortAsPNG gathers the rows as
 * unfiltered RGB, compresses them with zlib and appends signature and chunks to a byte vector,
 * which is finally copied into a new handle for the caller. Chunk frames each piece, so the order
 * of its calls is the order in the file: IHDR first, texts, IDAT, IEND last.
 */
#include "toolkit/images/IxelPngWriter.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/KelvoDrawArea.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Put32(out, static_cast<uint32_t>(size));
  // The length just written counts the data alone, but the CRC also covers the four type letters,
  // so start is taken between the two.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
  Put32(out, static_cast<uint32_t>(crc));
}

void TextChunk(std::vector<uint8_t>& out, const char* text) {
  if (!text || !*text) return;
  std::vector<uint8_t> body{'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  body.insert(body.end(), text, text + strlen(text));
  Chunk(out, "tEXt", body.data(), body.size());
}

}  // namespace

// Least form: 8-bit RGB PNG of 3- and 4-byte areas with "Comment" text chunks, for the screen
//   capture; the image export encoder (formats/) is not reachable from the toolkit.
Handle EncodePortAsPNG(const KelvoDrawArea* area, const char* text, const char* text1,
                       const char* text2, const char* text3) {
  if (!area || !area->pixels || area->bytesPerPixel < 3) return nullptr;
  const int64_t w = static_cast<int64_t>(area->width) * area->scale;
  const int64_t h = static_cast<int64_t>(area->height) * area->scale;
  if (w < 1 || h < 1) return nullptr;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>((w * 3 + 1) * h));
  for (int64_t y = 0; y < h; ++y) {
    // Each PNG row begins with a filter type byte; 0 means the samples follow unchanged. It is the
    // + 1 in the reserve above: 10 pixels take 31 bytes.
    raw.push_back(0);
    const uint8_t* p = area->pixels + y * area->rowBytes;
    for (int64_t x = 0; x < w; ++x, p += area->bytesPerPixel) {
      raw.push_back(p[2]);
      raw.push_back(p[1]);
      raw.push_back(p[0]);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return nullptr;
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(w));
  Put32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", header.data(), header.size());
  for (const char* t : {text, text1, text2, text3}) TextChunk(out, t);
  // compress2 has replaced the capacity in packedSize by the real length; packed keeps its full
  // compressBound size, so packed.size() would add stray bytes.
  Chunk(out, "IDAT", packed.data(), packedSize);
  Chunk(out, "IEND", nullptr, 0);
  if (out.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  Handle handle = IxelNewHandle(static_cast<int32_t>(out.size()), FourCC("png "));
  if (!handle) return nullptr;
  std::memcpy(*handle, out.data(), out.size());
  return handle;
}

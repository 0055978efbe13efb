/*
 * Converts pixels to PNG bytes and back, with the files held in handles. Encoding picks one colour
 * type for the whole image, builds and filters each row, compresses the rows as one stream and
 * wraps the result in chunks. Decoding checks and walks the chunks, inflates the joined IDAT bytes
 * into a capped buffer, undoes the filters and converts the rows to BGRA. Both directions share
 * Predict and PNGCrc, so a change to either affects files written and files accepted alike. Decode
 * messages go to the caller's buffer, or to a per-thread one for PortFromPNGHandle.
 */
#include "toolkit/images/IxelPngCodec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/compress/IxelCompress.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr const char* kSoftware = "Tessaro";
constexpr const char* kCopyright = "Copyright Tessaro";

// Built at compile time: complete before any thread can read it.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // The CRC is the bit-reflected kind: bits leave at the low end and the polynomial is folded in
    // when a 1 drops out. Entry n is the effect of one whole byte, so table[1] comes out as
    // 0x77073096.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The last decode message of PortFromPNGHandle, one per thread.
thread_local char tLastMessage[kPNGMessageSize];
// Clears the buffer of the calling thread; other threads keep their own message.
void ResetPngCodecState() { tLastMessage[0] = 0; }
// Exists for its initialiser, which registers the reset while static objects are being set up.
const bool kPngCodecStateReset = RegisterStateReset(StateLayer::kToolkit, ResetPngCodecState);

// PNG integers are big-endian, so the bytes 00 00 01 02 give 258 on any host. The widening casts
// keep a top byte of 0x80 or more from shifting into a sign bit.
uint32_t Get32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Counts samples per pixel, which equals bytes at depth 8; callers with depth 4 multiply by the
// depth themselves. The 0 for an unknown type is what ReadHeader tests to refuse it.
int32_t BytesPerPixel(int32_t colourType) {
  switch (colourType) {
    case 0: case 3: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

// The CRC covers the type and the data but not the length, so start is taken after the length has
// gone in. It is worked out before Put32 appends to the same vector, while the pointer is still
// valid.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Put32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  Put32(out, PNGCrc(0, out.data() + start, size + 4));
}

// keyword, a zero byte, then the UTF-8 text in Windows code page 1252 ('?' where it has none).
std::vector<uint8_t> TextBody(const char* keyword, const char* text) {
  std::vector<uint8_t> body(keyword, keyword + strlen(keyword));
  body.push_back(0);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  int32_t left = static_cast<int32_t>(strlen(text));
  while (left > 0) {
    UniChar u = 0;
    int32_t n = UTF8CharToUnichar(p, &u, left);
    // A character that cannot be decoded still uses up one byte, so the loop always moves forward
    // and ends.
    if (n <= 0) n = 1;
    unsigned char b = u < 0x80 ? static_cast<unsigned char>(u) : UnicharToWindows(u);
    // A zero from the conversion becomes '?', which leaves the byte after the keyword as the one
    // zero in the body; readers split the keyword from the text there.
    body.push_back(b ? b : '?');
    p += n;
    left -= n;
  }
  return body;
}

void AppendText(std::vector<uint8_t>& out, const char* keyword, const char* text) {
  // An empty text writes no chunk at all, rather than one holding a bare keyword.
  if (!text || !*text) return;
  const std::vector<uint8_t> body = TextBody(keyword, text);
  AppendChunk(out, "tEXt", body.data(), body.size());
}

// Marks a free slot. Colours fill 24 bits, so no real one can equal it.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
// Must stay a power of two for the mask in SlotOf, and must match its shift: 32 - 22 leaves 10
// bits, or 1024 slots.
constexpr uint32_t kColourSlots = 1024;

// The choice made once per image and then read for every row. The three vectors are filled for
// colour type 3 and stay empty otherwise, so SlotOf and PaletteIndex may be called for that type
// alone.
struct Encoding {
  int32_t colourType;
  std::vector<uint8_t> palette;  // red, green, blue entries
  std::vector<uint32_t> keys;    // open hash of the palette's colours
  std::vector<uint8_t> indexes;  // their palette indexes
};

// Source pixels are stored blue, green, red; the key has red in its high byte. Any alpha byte is
// left out, so pixels that differ in alpha alone count as one colour.
uint32_t ColourOf(const uint8_t* p) {
  return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

// Finds the slot that holds rgb, or the free slot where it belongs, by multiplying and then
// stepping on past other colours. Colour 1 starts at slot 632. The search ends because
// ChooseEncoding stores at most 256 colours in 1024 slots, so a free one is always there.
uint32_t SlotOf(const Encoding& e, uint32_t rgb) {
  uint32_t h = (rgb * 2654435761u) >> 22;
  while (e.keys[h] != kNoColour && e.keys[h] != rgb) h = (h + 1) & (kColourSlots - 1);
  return h;
}

// First rule that applies: full colour, all grey, alpha asked, at most 255 colours.
Encoding ChooseEncoding(const PNGPixels& px, bool withAlpha, bool fullColour) {
  Encoding e{withAlpha ? 6 : 2, {}, {}, {}};
  if (fullColour) return e;
  bool grey = true;
  for (int32_t y = 0; y < px.height && grey; ++y) {
    const uint8_t* p = px.base + static_cast<size_t>(y) * px.rowBytes;
    for (int32_t x = 0; x < px.width; ++x, p += px.step)
      if (p[0] != p[1] || p[1] != p[2]) {
        grey = false;
        break;
      }
  }
  // An image without pixels also ends here, since nothing has disproved grey.
  if (grey) return Encoding{withAlpha ? 4 : 0, {}, {}, {}};
  // The encoder writes no tRNS chunk, so an image that needs alpha cannot use a palette and keeps
  // type 6.
  if (withAlpha) return e;
  // Colours in order of first appearance.
  e.keys.assign(kColourSlots, kNoColour);
  // 255 is never the index of a palette entry, because a 256th colour makes the function give up
  // the palette. That leaves it free to mean "not found".
  e.indexes.assign(kColourSlots, 255);
  int32_t count = 0;
  for (int32_t y = 0; y < px.height; ++y) {
    const uint8_t* p = px.base + static_cast<size_t>(y) * px.rowBytes;
    for (int32_t x = 0; x < px.width && count <= 255; ++x, p += px.step) {
      const uint32_t rgb = ColourOf(p);
      const uint32_t h = SlotOf(e, rgb);
      if (e.keys[h] == rgb) continue;
      e.keys[h] = rgb;
      e.indexes[h] = static_cast<uint8_t>(count);
      ++count;
      e.palette.insert(e.palette.end(), {p[2], p[1], p[0]});
    }
    // The row loop stops as soon as count reaches 256, and a fresh Encoding drops the partial
    // palette and hash.
    if (count > 255) return Encoding{2, {}, {}, {}};
  }
  e.colourType = 3;
  return e;
}

uint8_t PaletteIndex(const Encoding& e, const uint8_t* p) {
  const uint32_t rgb = ColourOf(p);
  const uint32_t h = SlotOf(e, rgb);
  return e.keys[h] == rgb ? e.indexes[h] : 255;
}

// Writes one unfiltered row of width times BytesPerPixel bytes; out must have that room. The alpha
// plane is read with the same rowBytes and step as the colours, and a missing plane counts as
// opaque.
void BuildRow(const PNGPixels& px, int32_t y, const Encoding& e, uint8_t* out) {
  const uint8_t* p = px.base + static_cast<size_t>(y) * px.rowBytes;
  const uint8_t* a = px.alpha ? px.alpha + static_cast<size_t>(y) * px.rowBytes : nullptr;
  for (int32_t x = 0; x < px.width; ++x, p += px.step) {
    const uint8_t alpha = a ? a[px.step * x] : 255;
    switch (e.colourType) {
      // For type 0 and 4 the three channels are known to be equal, so the average gives back the
      // exact value: (90 + 90 + 90) / 3 = 90.
      case 0: *out++ = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3); break;
      case 4:
        *out++ = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
        *out++ = alpha;
        break;
      case 3: *out++ = PaletteIndex(e, p); break;
      case 6:
        *out++ = p[2], *out++ = p[1], *out++ = p[0], *out++ = alpha;
        break;
      default: *out++ = p[2], *out++ = p[1], *out++ = p[0]; break;
    }
  }
}

// Reads each byte as signed, so small steps down count as little as small steps up: 255 is -1 and
// adds 1, 200 is -56 and adds 56. Once the sum passes stopAbove the filter has lost, and the exact
// total no longer matters.
uint32_t AbsSum(const uint8_t* bytes, int32_t n, uint32_t stopAbove) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int v = static_cast<int8_t>(bytes[i]);
    sum += static_cast<uint32_t>(v < 0 ? -v : v);
    if (sum > stopAbove) break;
  }
  return sum;
}

// Filter byte and filtered rows: row 0 unfiltered, every later row the filter of least sum.
std::vector<uint8_t> FilteredRows(const PNGPixels& px, const Encoding& e) {
  const int32_t bpp = BytesPerPixel(e.colourType);
  const int32_t length = px.width * bpp;
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(length + 1) * static_cast<size_t>(px.height) + 1);
  std::vector<uint8_t> prior(static_cast<size_t>(length)), row(prior.size()), best(prior.size()),
      trial(prior.size());
  for (int32_t y = 0; y < px.height; ++y) {
    BuildRow(px, y, e, row.data());
    int32_t bestType = 0;
    if (y == 0) {
      best = row;
    } else {
      uint32_t bestSum = 0xFFFFFFFFu;
      for (int32_t type = 0; type <= 4; ++type) {
        // prior and row both hold unfiltered bytes, as the predictors need; best and trial hold
        // filtered ones.
        PNGFilterRow(type, prior.data(), row.data(), trial.data(), length, bpp);
        const uint32_t sum = AbsSum(trial.data(), length, bestSum);
        // The strict test lets the lower filter type win a tie. Type 0 always beats the starting
        // value, so best is filled on every pass, even for a row of width 0.
        if (sum < bestSum) {
          bestSum = sum;
          bestType = type;
          best.swap(trial);
        }
      }
    }
    data.push_back(static_cast<uint8_t>(bestType));
    data.insert(data.end(), best.begin(), best.end());
    // The current row becomes the prior one without a copy; BuildRow overwrites the other buffer
    // next time round.
    prior.swap(row);
  }
  return data;
}

Handle HandleOf(const uint8_t* bytes, size_t size) {
  // Handle sizes are signed 32-bit, so anything larger is refused instead of being cut short. Size
  // 0 asks for an empty handle, which is not the same as the null of a failure.
  if (size > static_cast<size_t>(INT32_MAX)) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("data"));
  if (h && size) memcpy(*h, bytes, size);
  return h;
}

// ---- Decoding ---------------------------------------------------------------------------

struct PngImage {
  uint32_t width = 0, height = 0;
  int32_t colourType = 0;
  int32_t bitDepth = 0;
  std::vector<uint8_t> data;     // joined IDAT
  std::vector<uint8_t> palette;  // PLTE bytes
  // Its meaning depends on the colour type: for types 0 and 2 a key colour of 16-bit samples, for
  // type 3 one alpha byte per palette index.
  std::vector<uint8_t> transparency;  // tRNS bytes
  bool havePalette = false;
};

// message may be null; otherwise it must point to at least kPNGMessageSize bytes, and longer text
// is cut to fit.
void SetMessage(char* message, const char* text) {
  if (message) snprintf(message, kPNGMessageSize, "%s", text);
}

bool HeaderOk(const uint8_t* b, size_t size) { return size >= 8 && memcmp(b, kSignature, 8) == 0; }

// Reads IHDR's fields; false with the message for a form the codec does not read.
bool ReadHeader(const uint8_t* d, uint32_t length, PngImage* img, char* message) {
  if (length != 13) {
    SetMessage(message, "bad IHDR");
    return false;
  }
  img->width = Get32(d);
  img->height = Get32(d + 4);
  img->bitDepth = d[8];
  img->colourType = d[9];
  img->data.clear();
  const bool lowDepthType = img->colourType == 0 || img->colourType == 3;
  // Depth 1 passes here on purpose of the callers: PNGReadChunks can still report such a file,
  // while DecodePixels turns it away with its own result.
  if (img->bitDepth != 1 && img->bitDepth != 4 && img->bitDepth != 8) {
    if (message) snprintf(message, kPNGMessageSize, "bad bitDepth: %d", img->bitDepth);
    return false;
  }
  if (BytesPerPixel(img->colourType) == 0) {
    if (message) snprintf(message, kPNGMessageSize, "bad colorType: %d", img->colourType);
    return false;
  }
  // Depths 1 and 4 go with grey and palette images; the other types are read at 8 bits per sample.
  if (img->bitDepth != 8 && !lowDepthType) {
    if (message) snprintf(message, kPNGMessageSize, "bad bitDepth: %d", img->bitDepth);
    return false;
  }
  if (d[12] != 0) {
    SetMessage(message, "bad interlace");
    return false;
  }
  return true;
}

// Walks the chunks: every length checked against the bytes left and every CRC verified.
bool ReadChunks(const uint8_t* b, size_t size, PngImage* img, char* message) {
  if (message) message[0] = 0;
  if (!HeaderOk(b, size)) {
    SetMessage(message, "bad header");
    return false;
  }
  bool haveHeader = false;
  // 12 bytes is the smallest chunk: length, type and CRC. The unsigned difference cannot wrap,
  // since HeaderOk has ensured 8 bytes and the length check below keeps pos within size.
  for (size_t pos = 8; size - pos >= 12;) {
    const uint32_t length = Get32(b + pos);
    // Has to come before the CRC step, which reads length + 4 bytes from the type and then 4 more.
    // Subtracting on the right avoids a sum that could overflow.
    if (length > size - pos - 12) {
      SetMessage(message, "bad chunk length");
      return false;
    }
    const uint8_t* type = b + pos + 4;
    const uint8_t* d = type + 4;
    if (PNGCrc(0, type, length + 4) != Get32(d + length)) {
      SetMessage(message, "bad CRC on chunk");
      return false;
    }
    pos += 12 + static_cast<size_t>(length);
    if (memcmp(type, "IHDR", 4) == 0) {
      if (haveHeader) {  // a second image header would give the file two sizes
        SetMessage(message, "more than one IHDR chunk");
        return false;
      }
      if (!ReadHeader(d, length, img, message)) return false;
      haveHeader = true;
    } else if (memcmp(type, "IDAT", 4) == 0) {
      // Image data ahead of the header stops the walk, and the test after the loop then reports
      // the lack of an IHDR.
      if (!haveHeader) break;
      // The compressed stream may be split over several IDAT chunks at any byte, so the pieces are
      // joined before inflating.
      img->data.insert(img->data.end(), d, d + length);
    } else if (memcmp(type, "PLTE", 4) == 0) {
      if (img->havePalette) {
        SetMessage(message, "more than one PLTE chunk");
        return false;
      }
      img->palette.assign(d, d + length);
      img->havePalette = true;
    } else if (memcmp(type, "tRNS", 4) == 0) {
      img->transparency.assign(d, d + length);
    } else if (memcmp(type, "IEND", 4) == 0) {
      // Whatever follows IEND is ignored. A file that simply ends without one is accepted too, as
      // the loop runs out of bytes.
      break;
    }
  }
  if (!haveHeader) {
    SetMessage(message, "no IHDR chunk");
    return false;
  }
  if (img->colourType == 3 && !img->havePalette) {
    SetMessage(message, "PNG_COLOR_TYPE_INDEXEDCOLOR with no PLTE chunk");
    return false;
  }
  return true;
}

// Gives the guess that filtering subtracts and unfiltering adds back. Type 3 averages in int, so
// 200 and 100 give 150 with no wrap at 256.
uint8_t Predict(int32_t type, uint8_t left, uint8_t up, uint8_t upLeft) {
  switch (type) {
    case 1: return left;
    case 2: return up;
    case 3: return static_cast<uint8_t>((left + up) >> 1);
    case 4: {
      const int p = left + up - upLeft;
      // Picks the neighbour nearest to left + up - upLeft. With left 10, up 20 and upLeft 12 the
      // target is 18, the distances are 8, 2 and 6, and up is chosen. Ties go to left, then up;
      // that order is part of the format and must not change.
      const int pa = abs(p - left), pb = abs(p - up), pc = abs(p - upLeft);
      if (pa <= pb && pa <= pc) return left;
      return pb <= pc ? up : upLeft;
    }
    default: return 0;
  }
}

// Reconstructs rows of rowLength bytes; false for a filter type above 4. Rows the input
// does not reach stay 0.
bool Unfilter(const uint8_t* in, size_t inSize, uint32_t height, size_t rowLength, int32_t bpp,
              uint8_t* out) {
  size_t pos = 0;
  for (uint32_t y = 0; y < height && pos < inSize; ++y) {
    const int32_t type = in[pos++];
    if (type > 4) return false;
    uint8_t* row = out + y * rowLength;
    const uint8_t* up = y > 0 ? row - rowLength : nullptr;
    const size_t n = std::min(rowLength, inSize - pos);
    for (size_t i = 0; i < n; ++i) {
      // Works from bytes already rebuilt in this row and the row above, so rows must go top down
      // and bytes left to right. Neighbours outside the image count as 0.
      const uint8_t left = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
      const uint8_t above = up ? up[i] : 0;
      const uint8_t upLeft = up && i >= static_cast<size_t>(bpp) ? up[i - bpp] : 0;
      row[i] = static_cast<uint8_t>(in[pos + i] + Predict(type, left, above, upLeft));
    }
    pos += n;
  }
  return true;
}

// Sink for the inflater. out never grows past cap, which is why the room left can be taken by
// plain subtraction.
struct CappedSink {
  std::vector<uint8_t>* out;
  size_t cap;
  bool overflow;
};

void AppendCapped(void* user, const void* bytes, size_t count) {
  auto* s = static_cast<CappedSink*>(user);
  const size_t room = s->cap - s->out->size();
  if (count > room) s->overflow = true;
  const auto* b = static_cast<const uint8_t*>(bytes);
  // Bytes past the cap are dropped, so the output stays bounded by the size the header calls for,
  // however much the stream expands.
  s->out->insert(s->out->end(), b, b + std::min(count, room));
}

uint8_t Sample(const uint8_t* row, uint32_t x, int32_t depth) {
  if (depth == 8) return row[x];
  // At depth 4 the left pixel sits in the high half: byte 0xA3 gives 10 for even x and 3 for odd
  // x. Depth 1 never gets this far, because DecodePixels returns first.
  const uint8_t b = row[x / 2];
  return static_cast<uint8_t>(x % 2 == 0 ? b >> 4 : b & 0x0F);
}

// The tRNS key sample k (16-bit big-endian) of a grey or RGB image, or -1.
int32_t Key(const PngImage& img, int k) {
  // No sample equals -1, so an absent or short tRNS makes no pixel transparent.
  if (img.transparency.size() < static_cast<size_t>(2 * k + 2)) return -1;
  return img.transparency[2 * k] << 8 | img.transparency[2 * k + 1];
}

// last holds the colour and alpha of the pixel before (an index past the palette repeats it).
void ConvertRow(const PngImage& img, const uint8_t* row, uint8_t* out, uint8_t* last) {
  const size_t entries = img.palette.size() / 3;
  const bool rgbKey = img.colourType == 2 && img.transparency.size() >= 6;
  for (uint32_t x = 0; x < img.width; ++x, out += 4) {
    uint8_t r, g, bl, a = 255;
    switch (img.colourType) {
      case 0: {
        const uint8_t s = Sample(row, x, img.bitDepth);
        // The key is compared with the raw sample, before scaling, because tRNS gives it in the
        // file's own depth.
        if (s == Key(img, 0)) a = 0;
        // 17 spreads 0..15 evenly over 0..255: 15 becomes 255 and 8 becomes 136.
        r = g = bl = img.bitDepth == 4 ? static_cast<uint8_t>(s * 17) : s;
        break;
      }
      case 2:
        r = row[3 * x], g = row[3 * x + 1], bl = row[3 * x + 2];
        if (rgbKey && r == Key(img, 0) && g == Key(img, 1) && bl == Key(img, 2)) a = 0;
        break;
      case 3: {
        const uint8_t i = Sample(row, x, img.bitDepth);
        if (i < entries) {
          memcpy(last, &img.palette[3 * i], 3);
          // tRNS may be shorter than the palette; the entries it leaves out are opaque.
          last[3] = i < img.transparency.size() ? img.transparency[i] : 255;
        }
        r = last[0], g = last[1], bl = last[2], a = last[3];
        break;
      }
      case 4: r = g = bl = row[2 * x], a = row[2 * x + 1]; break;
      default: r = row[4 * x], g = row[4 * x + 1], bl = row[4 * x + 2], a = row[4 * x + 3]; break;
    }
    out[0] = bl, out[1] = g, out[2] = r, out[3] = a;
  }
}

enum class Decoded { kOk, kFailed, kDepthOne };

// BGRA pixels of the image; kDepthOne for the depth the codec leaves to the user.
Decoded DecodePixels(Handle png, std::vector<uint8_t>* pixels, uint32_t* w, uint32_t* h,
                     char* message) {
  if (message) message[0] = 0;
  if (!png || !*png) {
    SetMessage(message, "bad header");
    return Decoded::kFailed;
  }
  PngImage img;
  if (!ReadChunks(reinterpret_cast<const uint8_t*>(*png),
                  static_cast<size_t>(IxelGetHandleSize(png)), &img, message))
    return Decoded::kFailed;
  if (img.bitDepth == 1) {
    SetMessage(message, "Sorry, can't manage PNG with bitDepth==1");
    return Decoded::kDepthOne;
  }
  // Comes before the buffer sizes are worked out from the width and height, so a refused size
  // never leads to an allocation.
  if (!OutsideOffscreenSizeAllowed(img.width, img.height)) {
    SetMessage(message, "bad image size");
    return Decoded::kFailed;
  }
  const int32_t bits = BytesPerPixel(img.colourType) * img.bitDepth;
  // Rows are padded to whole bytes: 5 pixels of 4 bits are 20 bits and take 3 bytes. With the
  // filter byte each row is 4 bytes, so two rows make expected 8.
  const size_t rowLength = (static_cast<size_t>(img.width) * bits + 7) / 8;
  const size_t expected = (rowLength + 1) * img.height;
  std::vector<uint8_t> inflated;
  // Reserves by the compressed size when that is the smaller figure, so a header with large
  // dimensions but little data does not claim the full amount at once.
  inflated.reserve(std::min(expected, img.data.size() * 64 + 1024));
  CappedSink sink{&inflated, expected, false};
  if (InflateToCallback(AppendCapped, &sink, img.data.data(), img.data.size()) != 0) {
    SetMessage(message, "bad image data");
    return Decoded::kFailed;
  }
  // Unfilter would leave missing rows at 0; here a short stream is a failure instead. Bytes beyond
  // the expected size do not cause one.
  if (inflated.size() < expected) {
    SetMessage(message, "short image data");
    return Decoded::kFailed;
  }
  std::vector<uint8_t> raw(rowLength * img.height);
  // The distance to the left neighbour is a whole pixel but at least one byte: 4-bit samples give
  // 4 / 8 = 0, raised to 1.
  if (!Unfilter(inflated.data(), inflated.size(), img.height, rowLength, std::max(1, bits / 8),
                raw.data())) {
    SetMessage(message, "bad filter type");
    return Decoded::kFailed;
  }
  pixels->assign(static_cast<size_t>(img.width) * img.height * 4, 0);
  // Opaque black stands in if the very first index lies past the palette. The array lives outside
  // the loop so that the repeated colour carries over from row to row.
  uint8_t last[4] = {0, 0, 0, 255};
  for (uint32_t y = 0; y < img.height; ++y)
    ConvertRow(img, raw.data() + y * rowLength, pixels->data() + static_cast<size_t>(y) * img.width * 4,
               last);
  *w = img.width;
  *h = img.height;
  return Decoded::kOk;
}

// The file's width and height from its IHDR, stepping over earlier chunks.
bool SizeFromBytes(const uint8_t* b, size_t size, Rect* outRect) {
  if (outRect) *outRect = Rect{0, 0, 0, 0};
  if (!HeaderOk(b, size)) return false;
  // 16 bytes cover length, type, width and height, which is all that is read. CRCs are not checked
  // here, so an answer does not mean the file will decode.
  for (size_t pos = 8; size - pos >= 16;) {
    const uint32_t length = Get32(b + pos);
    if (memcmp(b + pos + 4, "IHDR", 4) == 0) {
      if (size - pos < 16 || length < 8) return false;
      if (outRect)
        *outRect = Rect{0, 0, static_cast<int16_t>(Get32(b + pos + 12)),
                        static_cast<int16_t>(Get32(b + pos + 8))};
      return true;
    }
    if (length > size - pos - 12) return false;
    pos += 12 + static_cast<size_t>(length);
  }
  return false;
}

}  // namespace

Handle PNGTextData(const char* keyword, const char* text) {
  const std::vector<uint8_t> body = TextBody(keyword ? keyword : "", text ? text : "");
  return HandleOf(body.data(), body.size());
}

// Can be chained: the first XOR undoes the last one, so passing an earlier result continues it
// over the next bytes. Start with 0.
uint32_t PNGCrc(uint32_t crc, const uint8_t* bytes, size_t count) {
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Filters one row; a null prior counts as a row of zeros. For types 1 to 4 out must not be row
// itself, because later bytes still need the original left neighbours. Other types just copy, and
// memmove allows the overlap there.
void PNGFilterRow(int32_t filterType, const uint8_t* prior, const uint8_t* row, uint8_t* out,
                  int32_t length, int32_t bpp) {
  if (filterType < 1 || filterType > 4) {
    if (length > 0) memmove(out, row, static_cast<size_t>(length));
    return;
  }
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t left = i >= bpp ? row[i - bpp] : 0;
    const uint8_t up = prior ? prior[i] : 0;
    const uint8_t upLeft = prior && i >= bpp ? prior[i - bpp] : 0;
    // The difference wraps at 256 and the decoder's addition wraps back: 10 - 20 is stored as 246,
    // and 246 + 20 gives 10 again.
    out[i] = static_cast<uint8_t>(row[i] - Predict(filterType, left, up, upLeft));
  }
}

// Uses the first four characters of type. data stays with the caller unless freeData is set.
void PNGWriteChunk(Handle png, Handle data, const char* type, Boolean freeData) {
  if (!png || !data || !type) return;
  const int32_t size = IxelGetHandleSize(data);
  std::vector<uint8_t> chunk;
  AppendChunk(chunk, type, size > 0 ? reinterpret_cast<const uint8_t*>(*data) : nullptr,
              static_cast<size_t>(size));
  IxelPtrAndHand(chunk.data(), png, static_cast<int32_t>(chunk.size()));
  if (freeData) IxelDisposeHandle(data);
}

Handle PNGHandleFromPixels(const PNGPixels* px, Boolean withAlpha, Boolean fullColour,
                           const char* comment, const char* title, const char* author,
                           const char* description) {
  // step must be at least 3 because the three colour bytes are read at every pixel. A null base is
  // accepted when there are no pixels to read.
  if (!px || px->width < 0 || px->height < 0 || px->step < 3 ||
      (!px->base && px->width && px->height))
    return nullptr;
  const Encoding e = ChooseEncoding(*px, withAlpha, fullColour);
  std::vector<uint8_t> rows = FilteredRows(*px, e);
  Handle packed = IxelZipHandleAndFree(HandleOf(rows.data(), rows.size()));
  rows = {};
  if (!packed) return nullptr;
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(px->width));
  Put32(header, static_cast<uint32_t>(px->height));
  // Depth 8, the colour type, then 0 for compression, filter method and interlace. ReadHeader
  // refuses a nonzero interlace byte, so images written here can be read back.
  header.insert(header.end(), {8, static_cast<uint8_t>(e.colourType), 0, 0, 0});
  AppendChunk(out, "IHDR", header.data(), header.size());
  AppendText(out, "Software", kSoftware);
  AppendText(out, "Copyright", kCopyright);
  AppendText(out, "Title", title);
  AppendText(out, "Author", author);
  AppendText(out, "Description", description);
  AppendText(out, "Comment", comment);
  // The palette has to come before IDAT, as the format demands.
  if (e.colourType == 3) AppendChunk(out, "PLTE", e.palette.data(), e.palette.size());
  AppendChunk(out, "IDAT", reinterpret_cast<const uint8_t*>(*packed),
              static_cast<size_t>(IxelGetHandleSize(packed)));
  IxelDisposeHandle(packed);
  AppendChunk(out, "IEND", nullptr, 0);
  return HandleOf(out.data(), out.size());
}

Handle PNGHandleFromPort(PortRecord* port, Boolean withAlpha, Boolean fullColour,
                         const char* comment, const char* title, const char* author,
                         const char* description) {
  if (!port) return nullptr;
  UpdateGWorld(port);
  Ptr base = nullptr, alpha = nullptr;
  int32_t rowBytes = 0, storeWidth = 0, storeHeight = 0;
  int16_t depth = 0;
  Rect scaled{};
  GetPortPixelsAndAlpha(port, nullptr, &base, &rowBytes, nullptr, &alpha, nullptr, nullptr, &scaled);
  GetPortPixels(port, nullptr, nullptr, &depth);
  // The step of 4 set below holds for 32-bit pixels, so other depths are refused.
  if (!base || depth != 32 || !GetPortStoreExtent(port, &storeWidth, &storeHeight)) return nullptr;
  // Borrows the port's memory without copying it. Width and height are cut to the real pixel
  // store, so a scaled rectangle larger than the store cannot lead to reads beyond it.
  PNGPixels px{reinterpret_cast<const uint8_t*>(base), rowBytes, 4,
               std::max(0, std::min<int32_t>(scaled.right, storeWidth)),
               std::max(0, std::min<int32_t>(scaled.bottom, storeHeight)),
               withAlpha ? reinterpret_cast<const uint8_t*>(alpha) : nullptr};
  return PNGHandleFromPixels(&px, withAlpha, fullColour, comment, title, author, description);
}

void SavePortAsPNGFile(const char* path) {
  GrafPtr port = MacGetPort(nullptr);
  Handle png = PNGHandleFromPort(port, false, false, "", "", "", "");
  if (!png) return;
  if (FILE* f = OpenFileByPath(path, "wb")) {
    fwrite(*png, 1, static_cast<size_t>(IxelGetHandleSize(png)), f);
    fclose(f);
  }
  IxelDisposeHandle(png);
}

Ptr PNGDecodeBGRA(Handle png, int32_t* outWidth, int32_t* outHeight, char* message) {
  // The sizes are cleared first and set once the copy exists, so a null result always comes with 0
  // by 0. The caller owns the returned block.
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  std::vector<uint8_t> pixels;
  uint32_t w = 0, h = 0;
  if (DecodePixels(png, &pixels, &w, &h, message) != Decoded::kOk) return nullptr;
  Ptr out = IxelNewPtr(static_cast<int32_t>(pixels.size()), FourCC("data"));
  if (!out) return nullptr;
  memcpy(out, pixels.data(), pixels.size());
  if (outWidth) *outWidth = static_cast<int32_t>(w);
  if (outHeight) *outHeight = static_cast<int32_t>(h);
  return out;
}

// DecodePixels clears the thread's message at the start, so after a success PNGLastError gives
// null. A null port without a message means the port or its pixels could not be had. Depth 1 is
// also reported through IxelErreur.
PortRecord* PortFromPNGHandle(Handle png) {
  std::vector<uint8_t> pixels;
  uint32_t w = 0, h = 0;
  const Decoded result = DecodePixels(png, &pixels, &w, &h, tLastMessage);
  if (result == Decoded::kDepthOne) IxelErreur("%s", tLastMessage);
  if (result != Decoded::kOk) return nullptr;
  const Rect rect{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  PortRecord* port = NewAlphaOffscreen(&rect);
  if (!port) return nullptr;
  int32_t rowBytes = 0;
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  if (!base) {
    DisposePort(port);
    return nullptr;
  }
  // Copied row by row because the port's rowBytes need not equal width * 4.
  for (uint32_t y = 0; y < h; ++y)
    memcpy(base + static_cast<size_t>(y) * rowBytes, pixels.data() + static_cast<size_t>(y) * w * 4,
           static_cast<size_t>(w) * 4);
  return port;
}

// Points into the thread's own buffer, which the next PortFromPNGHandle on that thread overwrites;
// copy the text to keep it.
const char* PNGLastError() { return tLastMessage[0] ? tLastMessage : nullptr; }

Handle PNGReadChunks(Handle png, Rect* outRect, int32_t* outColourType, int16_t* outBitDepth,
                     Handle* outPalette, char* message) {
  if (outRect) *outRect = Rect{0, 0, 0, 0};
  if (outPalette) *outPalette = nullptr;
  if (message) message[0] = 0;
  if (!png || !*png) {
    SetMessage(message, "bad header");
    return nullptr;
  }
  PngImage img;
  const bool ok = ReadChunks(reinterpret_cast<const uint8_t*>(*png),
                             static_cast<size_t>(IxelGetHandleSize(png)), &img, message);
  // Done before the result is tested, so a palette read ahead of a later error is still handed
  // out. The caller must dispose of it even when the function returns null.
  if (outPalette && img.havePalette) *outPalette = HandleOf(img.palette.data(), img.palette.size());
  if (!ok) return nullptr;
  if (outRect)
    *outRect = Rect{0, 0, static_cast<int16_t>(img.height), static_cast<int16_t>(img.width)};
  if (outColourType) *outColourType = img.colourType;
  if (outBitDepth) *outBitDepth = static_cast<int16_t>(img.bitDepth);
  // The joined IDAT bytes are still compressed; they must be inflated before PNGUnfilter can take
  // them.
  return HandleOf(img.data.data(), img.data.size());
}

// Takes 8-bit samples, as the row length is width times samples with no bit depth. Input that ends
// early is accepted, unlike in DecodePixels, and the cleared handle leaves the rest at 0.
Handle PNGUnfilter(Handle inflated, int32_t width, int32_t height, int32_t colourType) {
  if (!inflated || width < 0 || height < 0) return nullptr;
  const int32_t bpp = BytesPerPixel(colourType);
  const int64_t total = static_cast<int64_t>(width) * bpp * height;
  if (total > INT32_MAX) return nullptr;
  Handle out = IxelNewHandleClear(static_cast<int32_t>(total), FourCC("data"));
  if (!out) return nullptr;
  const int32_t size = IxelGetHandleSize(inflated);
  if (!Unfilter(reinterpret_cast<const uint8_t*>(*inflated), static_cast<size_t>(size),
                static_cast<uint32_t>(height), static_cast<size_t>(width) * bpp, std::max(1, bpp),
                reinterpret_cast<uint8_t*>(*out))) {
    IxelDisposeHandle(out);
    return nullptr;
  }
  return out;
}

void PNGSplitAlpha(const uint8_t* pixels, int32_t width, int32_t height, Handle* outColour,
                   Handle* outAlpha) {
  // Both handles are made before the input is checked, so bad pixels or sizes give empty handles,
  // and the caller disposes of them either way.
  if (outColour) *outColour = IxelNewHandle(0, FourCC("data"));
  if (outAlpha) *outAlpha = IxelNewHandle(0, FourCC("data"));
  if (width <= 0 || height <= 0 || !pixels || !outColour || !outAlpha || !*outColour || !*outAlpha)
    return;
  const int64_t n = static_cast<int64_t>(width) * height;
  if (n * 3 > INT32_MAX) return;
  IxelSetHandleSize(*outColour, static_cast<int32_t>(n * 3));
  IxelSetHandleSize(*outAlpha, static_cast<int32_t>(n));
  // The sizes are read back to find out whether both handles really grew before anything is
  // written.
  if (IxelGetHandleSize(*outColour) != n * 3 || IxelGetHandleSize(*outAlpha) != n) return;
  // The pointers are taken after both resizes, since resizing a handle can move its block.
  auto* c = reinterpret_cast<uint8_t*>(**outColour);
  auto* a = reinterpret_cast<uint8_t*>(**outAlpha);
  for (int64_t i = 0; i < n; ++i, pixels += 4) {
    *c++ = pixels[0], *c++ = pixels[1], *c++ = pixels[2];
    *a++ = pixels[3];
  }
}

Boolean GetPNGHandleSize(Handle png, Rect* outRect) {
  if (!png || !*png) {
    if (outRect) *outRect = Rect{0, 0, 0, 0};
    return false;
  }
  return SizeFromBytes(reinterpret_cast<const uint8_t*>(*png),
                       static_cast<size_t>(IxelGetHandleSize(png)), outRect);
}

Boolean GetPNGFileSize(const char* path, Rect* outRect) {
  if (outRect) *outRect = Rect{0, 0, 0, 0};
  FILE* f = path ? OpenFileByPath(path, "rb") : nullptr;
  if (!f) return false;
  uint8_t head[8];
  bool found = false;
  if (fread(head, 1, 8, f) == 8 && memcmp(head, kSignature, 8) == 0) {
    uint8_t chunk[16];
    // Reads just the 8-byte head of each chunk and seeks over the rest, so large chunks before
    // IHDR are not loaded. A seek past the end shows up as a short read, which ends the loop.
    while (fread(chunk, 1, 8, f) == 8) {
      const uint32_t length = Get32(chunk);
      if (memcmp(chunk + 4, "IHDR", 4) == 0) {
        if (length >= 8 && fread(chunk + 8, 1, 8, f) == 8) {
          if (outRect)
            *outRect = Rect{0, 0, static_cast<int16_t>(Get32(chunk + 12)),
                            static_cast<int16_t>(Get32(chunk + 8))};
          found = true;
        }
        break;
      }
      // The extra 4 steps over the CRC that follows the data.
      if (fseek(f, static_cast<long>(length) + 4, SEEK_CUR) != 0) break;
    }
  }
  fclose(f);
  return found;
}

// Looks at the signature alone, so true does not promise that the file decodes. The size test
// keeps memcmp within short handles.
Boolean IsPNGHandle(Handle h) {
  return h && *h && IxelGetHandleSize(h) >= 8 && memcmp(*h, kSignature, 8) == 0;
}

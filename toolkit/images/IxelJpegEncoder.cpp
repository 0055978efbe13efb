/*
 * Encodes grey or RGB rows as a baseline JPEG into a fixed buffer supplied by the caller.
 * JPEGEncoderCreate sets up tables and writes the headers, JPEGEncodeLines gathers converted rows
 * until an MCU row is full and codes it, and JPEGEncoderFinish pads, flushes the last bits, writes
 * the end marker and frees the encoder. Blocks go through transform, quantisation and Huffman
 * coding in file order, because the bit accumulator and the previous DC values carry over from one
 * block to the next. Running out of room sets a lasting flag that makes the finish fail.
 */
#include "toolkit/images/IxelJpegEncoder.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Maps a zigzag position to its row-major index: position 2 holds 8, the first coefficient of the
// second row.
constexpr uint8_t kJpegZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                     12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                     35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                     58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Annex K.1 and K.2, natural order.
constexpr uint8_t kJpegLumaQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40, 57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};
constexpr uint8_t kJpegChromaQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Annex K.3 to K.6.
constexpr uint8_t kDcLumaCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDcChromaCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
// Shared by the luma and chroma DC tables, which differ only in their code lengths.
constexpr uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Entry i is the number of codes of i + 1 bits. The counts must add up to the length of the symbol
// list, here 162, or the table in the header and the codes built from it would disagree.
constexpr uint8_t kAcLumaCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kAcLumaSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kAcChromaCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kAcChromaSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// The widest image a frame header can state.
constexpr int32_t kJpegMaxSide = 65535;
// Room kept beyond an MCU row's work size before it is coded.
constexpr int32_t kJpegSpaceMargin = 511;

}  // namespace

// All the state of one encode. It owns its planes but not the output buffer or the count, which
// belong to the caller and must outlive it.
struct JPEGENC {
  // The padded sizes are rounded up to whole MCUs: width 100 becomes 112 with 16-pixel MCUs and
  // 104 with 8-pixel ones.
  int32_t width = 0, height = 0, paddedWidth = 0, paddedHeight = 0;
  bool colour = false, subsample = false;
  int32_t quality = 0;
  int32_t components = 0, mcuSize = 0, mcusPerRow = 0;
  // Counts input rows over the whole image, while rowsGathered counts lines in the current MCU
  // row, including repeated ones.
  int32_t rowsTaken = 0;
  uint8_t* out = nullptr;
  // position + left stays equal to capacity, and the caller's count follows position.
  int32_t capacity = 0, position = 0, left = 0;
  int32_t* count = nullptr;
  int32_t mcuHeight = 0, rowsGathered = 0;
  int32_t blocksPerMcu = 0, coefficientsPerMcu = 0, workSize = 0;
  // Level-shifted samples of the current MCU row: Y, then Cb and Cr.
  std::vector<int16_t> planes[3];
  int32_t planeStride[3] = {0, 0, 0};
  // Both tables are in zigzag order, like the header that carries them. Index 0 serves luma and 1
  // chroma, as in the code tables below.
  uint8_t quantisers[2][64] = {};
  uint8_t shifts[2][64] = {};
  uint8_t dcLengths[2][16] = {};
  uint16_t dcCodes[2][16] = {};
  uint8_t acLengths[2][256] = {};
  uint16_t acCodes[2][256] = {};
  // Only the lowest bitCount bits are pending; those above them have been written already. Fewer
  // than 16 are pending between calls.
  uint64_t bits = 0;
  int32_t bitCount = 0;
  // Quantised DC of the previous block of each component, from which the next one is coded as a
  // difference.
  int16_t lastDC[3] = {0, 0, 0};
  // Set when a write found no room or an MCU row was refused: the file cannot end well.
  bool broken = false;
};

namespace {

void JpegPutRaw(JPEGENC* e, uint8_t byte) {
  // The one place that guards the buffer's end: a byte that does not fit is dropped and the encode
  // marked broken, so callers need not test each write.
  if (e->left < 1) {
    e->broken = true;
    return;
  }
  e->out[e->position++] = byte;
  --e->left;
  ++*e->count;
}

void JpegPutCoded(JPEGENC* e, uint8_t byte) {
  JpegPutRaw(e, byte);
  // In coded data a 0xFF must be followed by a zero, or a decoder would take it for a marker.
  // Headers use JpegPutRaw and are not stuffed.
  if (byte == 0xFF) JpegPutRaw(e, 0x00);
}

void JpegPut16(JPEGENC* e, int32_t value) {
  JpegPutRaw(e, static_cast<uint8_t>(value >> 8));
  JpegPutRaw(e, static_cast<uint8_t>(value));
}

void JpegPutBits(JPEGENC* e, uint32_t code, int32_t length) {
  if (length <= 0) return;
  // The mask lets callers pass negative values, of which only the low bits count.
  e->bits = (e->bits << length) | (code & ((1u << length) - 1));
  e->bitCount += length;
  // With 10 bits pending and 9 added, 19 are held: the upper 16 go out as two bytes and 3 remain.
  while (e->bitCount >= 16) {
    JpegPutCoded(e, static_cast<uint8_t>(e->bits >> (e->bitCount - 8)));
    JpegPutCoded(e, static_cast<uint8_t>(e->bits >> (e->bitCount - 16)));
    e->bitCount -= 16;
  }
}

// Assigns canonical codes: consecutive numbers within a length, doubled when moving to the next.
// For the luma DC counts 0, 1, 5, 1 symbol 0 gets 00, symbols 1 to 5 get 010 to 110, and symbol 6
// gets 1110.
bool JpegBuildCodes(const uint8_t counts[16], const uint8_t* symbols, uint8_t* lengths,
                    uint16_t* codes, int32_t symbolLimit) {
  int32_t total = 0;
  for (int i = 0; i < 16; ++i) total += counts[i];
  if (total > 256) {
    printf("Invalid HT Table!\n");
    return false;
  }
  uint32_t code = 0;
  int32_t k = 0;
  for (int32_t length = 1; length <= 16; ++length) {
    for (int32_t i = 0; i < counts[length - 1]; ++i, ++k) {
      const uint8_t symbol = symbols[k];
      // A symbol beyond the output arrays is not stored, but its code is still used up so that
      // later symbols keep the right ones.
      if (symbol < symbolLimit) {
        lengths[symbol] = static_cast<uint8_t>(length);
        codes[symbol] = static_cast<uint16_t>(code);
      }
      ++code;
    }
    code <<= 1;
  }
  return true;
}

// Rounds every quantiser to a power of two so that quantising is a shift. The rounded values go
// into the file, so a decoder multiplies by what was really used.
void JpegMakeQuantisers(JPEGENC* e, int32_t table, const uint8_t base[64]) {
  const int32_t q = e->quality;
  // Quality 50 gives 100 percent of the base table, 25 gives 200 and 100 gives 0, which ends as
  // quantiser 1. The quality is clamped to 1 or more beforehand, so the division is defined.
  const int32_t scale = q < 50 ? 5000 / q : 200 - 2 * q;
  for (int32_t i = 0; i < 64; ++i) {
    int32_t v = (base[kJpegZigZag[i]] * scale + 50) / 100;
    if (v > 255) v = 255;
    if (v <= 1) {
      e->quantisers[table][i] = 1;
      // The transform's output is 8 times too large, so even quantiser 1 needs a shift of 3.
      e->shifts[table][i] = 3;
      continue;
    }
    int32_t k = 0;
    while ((2 << k) <= v) ++k;
    // Picks the nearer power, the lower on a tie: 13 lies between 8 and 16 and becomes 16 with
    // shift 7, while 12 becomes 8.
    if (v - (1 << k) > (2 << k) - v) ++k;
    // From 193 up the nearest power is 256, which does not fit in a byte; the table then states
    // 255 while the shift still divides by 256.
    e->quantisers[table][i] = static_cast<uint8_t>(k == 8 ? 255 : 1 << k);
    e->shifts[table][i] = static_cast<uint8_t>(k + 3);
  }
}

void JpegPutHuffmanTable(JPEGENC* e, uint8_t classAndId, const uint8_t counts[16],
                         const uint8_t* symbols, int32_t symbolCount) {
  JpegPut16(e, 0xFFC4);
  // Two length bytes, the class byte and 16 counts make the 19. In the class byte the high digit
  // is 0 for DC and 1 for AC, the low digit the table number.
  JpegPut16(e, 19 + symbolCount);
  JpegPutRaw(e, classAndId);
  for (int i = 0; i < 16; ++i) JpegPutRaw(e, counts[i]);
  for (int i = 0; i < symbolCount; ++i) JpegPutRaw(e, symbols[i]);
}

// Needs the quantisers in place already. The scan header has to come last, because the coded bits
// follow it directly.
void JpegWriteHeaders(JPEGENC* e) {
  static const uint8_t kApp0[18] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I',
                                    'F',  0,    1,    1,    0, 0, 1,  0,   1};
  for (uint8_t b : kApp0) JpegPutRaw(e, b);
  JpegPutRaw(e, 0);  // thumbnail 0 x 0
  JpegPutRaw(e, 0);
  for (int32_t t = 0; t < (e->colour ? 2 : 1); ++t) {
    JpegPut16(e, 0xFFDB);
    JpegPut16(e, 67);
    JpegPutRaw(e, static_cast<uint8_t>(t));
    for (int i = 0; i < 64; ++i) JpegPutRaw(e, e->quantisers[t][i]);
  }
  JpegPut16(e, 0xFFC0);
  JpegPut16(e, 8 + 3 * e->components);
  JpegPutRaw(e, 8);
  // The frame header takes the height before the width.
  JpegPut16(e, e->height);
  JpegPut16(e, e->width);
  JpegPutRaw(e, static_cast<uint8_t>(e->components));
  JpegPutRaw(e, 1);
  // 0x22 states two luma samples each way for one chroma sample, which fixes the six-block order
  // used in JpegCodeMcuRow.
  JpegPutRaw(e, e->subsample ? 0x22 : 0x11);
  JpegPutRaw(e, 0);
  for (int32_t c = 2; c <= e->components; ++c) {
    JpegPutRaw(e, static_cast<uint8_t>(c));
    JpegPutRaw(e, 0x11);
    JpegPutRaw(e, 1);
  }
  JpegPutHuffmanTable(e, 0x00, kDcLumaCounts, kDcSymbols, 12);
  JpegPutHuffmanTable(e, 0x10, kAcLumaCounts, kAcLumaSymbols, 162);
  if (e->colour) {
    JpegPutHuffmanTable(e, 0x01, kDcChromaCounts, kDcSymbols, 12);
    JpegPutHuffmanTable(e, 0x11, kAcChromaCounts, kAcChromaSymbols, 162);
  }
  JpegPut16(e, 0xFFDA);
  JpegPut16(e, 6 + 2 * e->components);
  JpegPutRaw(e, static_cast<uint8_t>(e->components));
  JpegPutRaw(e, 1);
  JpegPutRaw(e, 0x00);
  for (int32_t c = 2; c <= e->components; ++c) {
    JpegPutRaw(e, static_cast<uint8_t>(c));
    // Chroma uses DC table 1 and AC table 1, matching the table choice in JPEGEncodeBlock.
    JpegPutRaw(e, 0x11);
  }
  JpegPutRaw(e, 0);
  JpegPutRaw(e, 63);
  JpegPutRaw(e, 0);
}

// One input row into line r of the MCU row; columns past the row's pixels repeat its last.
void JpegConvertRow(JPEGENC* e, const uint8_t* src, int32_t usedWidth, int32_t r) {
  int16_t* y = e->planes[0].data() + static_cast<size_t>(r) * e->planeStride[0];
  if (!e->colour) {
    for (int32_t x = 0; x < usedWidth; ++x) y[x] = static_cast<int16_t>(src[x] - 128);
    // Needs at least one used pixel, which JPEGEncodeLines ensures by refusing a zero band width.
    for (int32_t x = usedWidth; x < e->paddedWidth; ++x) y[x] = y[usedWidth - 1];
    return;
  }
  // With subsampling, chroma is taken from the top left pixel of each 2 x 2 group, not averaged,
  // so odd rows add luma only.
  const bool takeChroma = !e->subsample || (r % 2) == 0;
  const int32_t chromaRow = e->subsample ? r / 2 : r;
  int16_t* cb = e->planes[1].data() + static_cast<size_t>(chromaRow) * e->planeStride[1];
  int16_t* cr = e->planes[2].data() + static_cast<size_t>(chromaRow) * e->planeStride[2];
  const int32_t chromaStep = e->subsample ? 2 : 1;
  for (int32_t x = 0; x < e->paddedWidth; ++x) {
    const uint8_t* p = src + 3 * (x < usedWidth ? x : usedWidth - 1);
    const int32_t R = p[0], G = p[1], B = p[2];
    // The weights add up to 65536, and 8388608 is 128 * 65536, the level shift. White gives 127
    // and black -128.
    y[x] = static_cast<int16_t>((19595 * R + 38470 * G + 7471 * B + 32768 - 8388608) >> 16);
  }
  if (!takeChroma) return;
  for (int32_t x = 0, cx = 0; x < e->paddedWidth; x += chromaStep, ++cx) {
    const uint8_t* p = src + 3 * (x < usedWidth ? x : usedWidth - 1);
    const int32_t R = p[0], G = p[1], B = p[2];
    // The weights of each chroma sum cancel, so grey gives 0. Adding 32767 instead of 32768 keeps
    // pure blue at 127 rather than 128.
    cb[cx] = static_cast<int16_t>((-11059 * R - 21709 * G + 32768 * B + 32767) >> 16);
    cr[cx] = static_cast<int16_t>((32768 * R - 27439 * G - 5329 * B + 32767) >> 16);
  }
}

void JpegCodeBlockAt(JPEGENC* e, int32_t component, int32_t x0, int32_t y0) {
  int32_t block[64];
  const int32_t stride = e->planeStride[component];
  const int16_t* plane = e->planes[component].data();
  bool flat = true;
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 8; ++c) {
      block[r * 8 + c] = plane[static_cast<size_t>(y0 + r) * stride + x0 + c];
      flat = flat && block[r * 8 + c] == block[0];
    }
  // A flat block (most of a page) transforms to its DC alone, 64 times the sample.
  if (flat) {
    // The same value the full transform would reach: 8 samples times 4 in the first pass, then 8
    // of those sums divided by 4.
    const int32_t dc = block[0] * 64;
    std::memset(block, 0, sizeof block);
    block[0] = dc;
  } else {
    JPEGForwardDCT(block);
  }
  const int32_t table = component == 0 ? 0 : 1;
  int16_t quantised[64];
  for (int32_t j = 0; j < 64; ++j) {
    const int32_t x = block[kJpegZigZag[j]];
    const int32_t s = e->shifts[table][j];
    // Shifting the magnitude rounds both signs towards zero: -100 with shift 6 gives -1, where
    // shifting it directly would give -2.
    quantised[j] = static_cast<int16_t>(x > 0 ? x >> s : -((-x) >> s));
  }
  JPEGEncodeBlock(e, quantised, component);
}

void JpegCodeMcuRow(JPEGENC* e) {
  for (int32_t m = 0; m < e->mcusPerRow && !e->broken; ++m) {
    if (e->subsample) {
      const int32_t x0 = m * 16;
      // Four luma blocks, left to right and top to bottom, then Cb and Cr: the order a decoder
      // expects for 2 x 2 sampling.
      JpegCodeBlockAt(e, 0, x0, 0);
      JpegCodeBlockAt(e, 0, x0 + 8, 0);
      JpegCodeBlockAt(e, 0, x0, 8);
      JpegCodeBlockAt(e, 0, x0 + 8, 8);
      JpegCodeBlockAt(e, 1, m * 8, 0);
      JpegCodeBlockAt(e, 2, m * 8, 0);
    } else {
      for (int32_t c = 0; c < e->components; ++c) JpegCodeBlockAt(e, c, m * 8, 0);
    }
  }
}

// For a padded width of 112 with subsampling workSize is 112 * 8 * 6 = 5376, so at least 5888
// bytes must be left.
bool JpegRoomForMcuRow(const JPEGENC* e) { return e->left > e->workSize + kJpegSpaceMargin; }

// Bits needed for the magnitude: 0 gives 0, -5 gives 3 and 2047 gives 11.
int32_t JpegSizeCategory(int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value);
  int32_t size = 0;
  while (magnitude) {
    ++size;
    magnitude >>= 1;
  }
  return size;
}

}  // namespace

// On entry *count is the buffer's capacity; from then on it is the number of bytes written,
// headers included. Null is returned for sizes outside 1 to 65535, a capacity below the minimum or
// a lack of memory.
JPEGENC* JPEGEncoderCreate(int32_t width, int32_t height, uint8_t* buffer, int32_t* count,
                           int32_t quality, bool colour, bool subsample) {
  if (width <= 0 || height <= 0 || width > kJpegMaxSide || height > kJpegMaxSide || !buffer ||
      !count || *count < kJPEGMinCapacity) {
    printf("Invalid Input\n");
    return nullptr;
  }
  auto* e = new (std::nothrow) JPEGENC;
  if (!e) {
    printf("Can't allocate memory\n");
    return nullptr;
  }
  e->width = width;
  e->height = height;
  e->colour = colour;
  // Grey images have no chroma to reduce, so they always use 8-pixel MCUs.
  e->subsample = colour && subsample;
  e->quality = quality <= 0 ? 1 : (quality > 100 ? 100 : quality);
  e->components = colour ? 3 : 1;
  e->mcuSize = e->subsample ? 16 : 8;
  e->mcuHeight = e->mcuSize;
  e->blocksPerMcu = e->subsample ? 6 : (colour ? 3 : 1);
  e->coefficientsPerMcu = e->blocksPerMcu * 64;
  e->paddedWidth = (width + e->mcuSize - 1) / e->mcuSize * e->mcuSize;
  e->paddedHeight = (height + e->mcuSize - 1) / e->mcuSize * e->mcuSize;
  e->mcusPerRow = e->paddedWidth / e->mcuSize;
  e->workSize = e->paddedWidth * 8 * e->blocksPerMcu;
  e->out = buffer;
  // The capacity must be read before *count is set to 0.
  e->capacity = *count;
  e->left = *count;
  e->count = count;
  *count = 0;
  try {
    e->planeStride[0] = e->paddedWidth;
    e->planes[0].assign(static_cast<size_t>(e->paddedWidth) * e->mcuHeight, 0);
    for (int32_t c = 1; c < e->components; ++c) {
      e->planeStride[c] = e->subsample ? e->paddedWidth / 2 : e->paddedWidth;
      // Chroma planes are 8 lines high either way, as a subsampled MCU row of 16 lines halves to
      // 8.
      e->planes[c].assign(static_cast<size_t>(e->planeStride[c]) * 8, 0);
    }
  } catch (const std::bad_alloc&) {
    delete e;
    printf("Can't allocate memory\n");
    return nullptr;
  }
  JpegMakeQuantisers(e, 0, kJpegLumaQuant);
  if (colour) JpegMakeQuantisers(e, 1, kJpegChromaQuant);
  JPEGBuildDCCodes(kDcLumaCounts, kDcSymbols, e->dcLengths[0], e->dcCodes[0]);
  JPEGBuildACCodes(kAcLumaCounts, kAcLumaSymbols, e->acLengths[0], e->acCodes[0]);
  if (colour) {
    JPEGBuildDCCodes(kDcChromaCounts, kDcSymbols, e->dcLengths[1], e->dcCodes[1]);
    JPEGBuildACCodes(kAcChromaCounts, kAcChromaSymbols, e->acLengths[1], e->acCodes[1]);
  }
  JpegWriteHeaders(e);
  return e;
}

// Takes tightly packed rows and returns how many were used; rows beyond the image's height are
// ignored. 0 also signals failure, even if some rows of the call had been gathered by then.
int32_t JPEGEncodeLines(JPEGENC* e, const uint8_t* pixels, int32_t rows, int32_t bandWidth) {
  if (!e || !pixels || rows < 0 || bandWidth < 0 || (rows > 0 && bandWidth == 0)) {
    printf("Invalid input\n");
    return 0;
  }
  // Room is demanded even when the rows would merely be gathered, so a call can be refused before
  // anything is coded.
  if (e->broken || !JpegRoomForMcuRow(e)) {
    printf("Buffer is too small to proceed.\n");
    return 0;
  }
  if (bandWidth != e->width) printf("WARNING: band width is not the same as specified image width.\n");
  // A wider band is cropped and a narrower one is filled out with its last pixel. Rows are still
  // stepped by the band's own width.
  const int32_t usedWidth = bandWidth < e->width ? bandWidth : e->width;
  const size_t rowBytes = static_cast<size_t>(bandWidth) * (e->colour ? 3 : 1);
  int32_t take = e->height - e->rowsTaken;
  if (take > rows) take = rows;
  for (int32_t i = 0; i < take; ++i) {
    const uint8_t* row = pixels + rowBytes * static_cast<size_t>(i);
    JpegConvertRow(e, row, usedWidth, e->rowsGathered++);
    ++e->rowsTaken;
    if (e->rowsTaken == e->height)
      while (e->rowsGathered < e->mcuHeight) JpegConvertRow(e, row, usedWidth, e->rowsGathered++);
    if (e->rowsGathered < e->mcuHeight) continue;
    // Checked before every MCU row, so that one call never runs past the buffer.
    if (!JpegRoomForMcuRow(e)) {
      printf("Buffer is too small to proceed.\n");
      e->broken = true;
      return 0;
    }
    JpegCodeMcuRow(e);
    e->rowsGathered = 0;
  }
  return e->broken ? 0 : take;
}

// Frees the encoder whatever the result, so the pointer must not be used again. With pad, missing
// rows are filled with white; without it, missing rows mean failure.
bool JPEGEncoderFinish(JPEGENC* e, bool pad, bool abort) {
  if (!e) return false;
  bool ok = false;
  if (!abort) {
    if (pad && e->rowsTaken < e->height) {
      std::vector<uint8_t> white(static_cast<size_t>(e->width) * (e->colour ? 3 : 1), 255);
      // Stops at the first refused row, leaving rowsTaken short or the encode broken, and both end
      // in false.
      while (e->rowsTaken < e->height && JPEGEncodeLines(e, white.data(), 1, e->width) == 1) {
      }
    }
    if (e->rowsTaken != e->height) {
      printf("Input Lines are less than speicified\n");
    } else if (e->left >= 4 && !e->broken) {
      if (e->bitCount >= 8) {
        JpegPutCoded(e, static_cast<uint8_t>(e->bits >> (e->bitCount - 8)));
        e->bitCount -= 8;
      }
      const int32_t r = e->bitCount;
      const uint32_t tail = static_cast<uint32_t>(e->bits & ((1u << r) - 1));
      // The last byte is filled with ones: three pending bits 101 become 10111111, or 0xBF.
      JpegPutCoded(e, static_cast<uint8_t>((tail << (8 - r)) | ((1u << (8 - r)) - 1)));
      JpegPut16(e, 0xFFD9);
      // Read after the marker, since any of these last writes may have found the buffer full.
      ok = !e->broken;
    }
  }
  delete e;
  return ok;
}

int32_t JPEGSpaceLeft(const JPEGENC* e) { return e ? e->left : 0; }

// Transforms in place, rows first and then columns, with integers only. The result is 8 times the
// true coefficients, which the quantiser shifts take out again.
void JPEGForwardDCT(int32_t d[64]) {
  // Pass 1 leaves values of at most 16 bits, so every product fits in 32 bits.
  constexpr int32_t kConstBits = 13, kPass1Bits = 2;
  // Adds half the divisor before shifting, so values are rounded rather than cut off.
  auto descale = [](int32_t x, int n) { return (x + (1 << (n - 1))) >> n; };
  for (int pass = 0; pass < 2; ++pass) {
    const int step = pass == 0 ? 1 : 8;  // along a row, then down a column
    const int next = pass == 0 ? 8 : 1;
    // The first pass keeps 2 extra bits for accuracy and the second removes them along with the 13
    // bits of the constants.
    const int shift = pass == 0 ? kConstBits - kPass1Bits : kConstBits + kPass1Bits;
    for (int line = 0; line < 8; ++line) {
      int32_t* p = d + line * next;
      const int32_t tmp0 = p[0] + p[7 * step], tmp7 = p[0] - p[7 * step];
      const int32_t tmp1 = p[step] + p[6 * step], tmp6 = p[step] - p[6 * step];
      const int32_t tmp2 = p[2 * step] + p[5 * step], tmp5 = p[2 * step] - p[5 * step];
      const int32_t tmp3 = p[3 * step] + p[4 * step], tmp4 = p[3 * step] - p[4 * step];
      const int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
      const int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
      if (pass == 0) {
        p[0] = (tmp10 + tmp11) * (1 << kPass1Bits);
        p[4 * step] = (tmp10 - tmp11) * (1 << kPass1Bits);
      } else {
        p[0] = descale(tmp10 + tmp11, kPass1Bits);
        p[4 * step] = descale(tmp10 - tmp11, kPass1Bits);
      }
      // The multipliers are cosine terms scaled by 8192: 4433 stands for about 0.5412.
      const int32_t z1 = (tmp12 + tmp13) * 4433;
      p[2 * step] = descale(z1 + tmp13 * 6270, shift);
      p[6 * step] = descale(z1 - tmp12 * 15137, shift);
      const int32_t z5 = (tmp4 + tmp6 + tmp5 + tmp7) * 9633;
      const int32_t a4 = tmp4 * 2446, a5 = tmp5 * 16819, a6 = tmp6 * 25172, a7 = tmp7 * 12299;
      const int32_t b1 = -(tmp4 + tmp7) * 7373, b2 = -(tmp5 + tmp6) * 20995;
      const int32_t b3 = -(tmp4 + tmp6) * 16069 + z5, b4 = -(tmp5 + tmp7) * 3196 + z5;
      p[7 * step] = descale(a4 + b1 + b3, shift);
      p[5 * step] = descale(a5 + b2 + b4, shift);
      p[3 * step] = descale(a6 + b2 + b3, shift);
      p[step] = descale(a7 + b1 + b4, shift);
    }
  }
}

// Expects the coefficients quantised and in zigzag order. The result counts bytes put out by this
// call; bits still pending are not in it, so a short block can return 0.
int32_t JPEGEncodeBlock(JPEGENC* e, const int16_t q[64], int32_t component) {
  if (!e || !q || component < 0 || component > 2) return 0;
  const int32_t before = e->position;
  const int32_t t = component == 0 ? 0 : 1;
  auto putValue = [e](int32_t value, int32_t size) {
    // Negative values are stored one lower, as JPEG wants: -5 has size 3 and becomes -6, whose low
    // three bits are 010.
    JpegPutBits(e, static_cast<uint32_t>(value < 0 ? value - 1 : value), size);
  };
  int32_t diff = q[0] - e->lastDC[component];
  e->lastDC[component] = q[0];
  // Keeps the size within 11, the largest the DC tables have a code for. DC values from
  // JpegCodeBlockAt lie between -1024 and 1016, so their differences stay inside the limit.
  if (diff > 2047) diff = 2047;
  if (diff < -2047) diff = -2047;
  const int32_t dcSize = JpegSizeCategory(diff);
  JpegPutBits(e, e->dcCodes[t][dcSize], e->dcLengths[t][dcSize]);
  putValue(diff, dcSize);
  int32_t run = 0;
  for (int32_t k = 1; k < 64; ++k) {
    int32_t v = q[k];
    if (v == 0) {
      ++run;
      continue;
    }
    // Symbol 0xF0 stands for 16 zeros. A run of 20 before the value 3 writes it once, then symbol
    // 0x42 for the remaining 4 zeros and size 2.
    for (; run > 15; run -= 16) JpegPutBits(e, e->acCodes[t][0xF0], e->acLengths[t][0xF0]);
    // AC codes exist for sizes up to 10, so larger magnitudes are cut to 1023.
    if (v > 1023) v = 1023;
    if (v < -1023) v = -1023;
    const int32_t size = JpegSizeCategory(v);
    const int32_t symbol = (run << 4) | size;
    JpegPutBits(e, e->acCodes[t][symbol], e->acLengths[t][symbol]);
    putValue(v, size);
    run = 0;
  }
  // End of block replaces the trailing zeros; when the last coefficient is not zero the block is
  // already complete and none is written.
  if (run > 0) JpegPutBits(e, e->acCodes[t][0x00], e->acLengths[t][0x00]);
  return e->position - before;
}

bool JPEGBuildDCCodes(const uint8_t counts[16], const uint8_t* symbols, uint8_t lengths[16],
                      uint16_t codes[16]) {
  // The limit of 16 matches the length of the DC arrays, so a larger symbol cannot write past
  // them.
  return JpegBuildCodes(counts, symbols, lengths, codes, 16);
}

bool JPEGBuildACCodes(const uint8_t counts[16], const uint8_t* symbols, uint8_t lengths[256],
                      uint16_t codes[256]) {
  return JpegBuildCodes(counts, symbols, lengths, codes, 256);
}

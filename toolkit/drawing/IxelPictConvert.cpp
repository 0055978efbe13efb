// Native classic pictures to standard version-2 pictures (operands big-endian), and
// picture files.
#include <cstring>
#include <utility>
#include <vector>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

namespace {
// A bounded walk over the picture's bytes that swaps operands in place.
struct Walk {
  // d and n are borrowed from the caller's buffer. pos never passes n, which keeps n - pos in Need
  // from wrapping around.
  uint8_t* d;
  size_t n;
  size_t pos;
  bool ok = true;
  const uint8_t* table = nullptr;  // text bytes are replaced through it when set
  int16_t font = 0;                // the last font opcode's number
  // Failure latches: after one request for more bytes than remain, each later one fails too,
  // whatever its size. The swaps and Byte then return 0 without moving, so a caller can run
  // through a whole operand list and test ok once at the end.
  bool Need(size_t k) {
    if (!ok || k > n - pos) ok = false;
    return ok;
  }
  void Skip(size_t k) {
    if (Need(k)) pos += k;
  }
  // Swaps one little-endian 16-bit value to big-endian; returns its value.
  int32_t Swap16() {
    // Bytes 34 12 return 0x1234 and are left as 12 34. The result is sign-extended, so callers
    // cast sizes to uint16_t: 0x9000 would otherwise come back negative.
    if (!Need(2)) return 0;
    int32_t v = d[pos] | (d[pos + 1] << 8);
    std::swap(d[pos], d[pos + 1]);
    pos += 2;
    return static_cast<int16_t>(v);
  }
  int32_t Swap32() {
    if (!Need(4)) return 0;
    int32_t v = static_cast<int32_t>(d[pos] | (d[pos + 1] << 8) | (d[pos + 2] << 16) | (static_cast<uint32_t>(d[pos + 3]) << 24));
    std::swap(d[pos], d[pos + 3]);
    std::swap(d[pos + 1], d[pos + 2]);
    pos += 4;
    return v;
  }
  void SwapWords(int k) {
    for (int i = 0; i < k; ++i) Swap16();
  }
  uint8_t Byte() {
    if (!Need(1)) return 0;
    return d[pos++];
  }
  // Skips a count byte and its text, translating the text for a symbol-mapped font.
  void Text() {
    uint8_t count = Byte();
    if (!Need(count)) return;
    if (table != nullptr && GetFontSymbolMapKind(font) != 0)
      for (size_t i = pos; i < pos + count; ++i) d[i] = table[d[i]];
    pos += count;
  }
};

// Text bytes to Mac Roman: Windows-1252 characters that Mac Roman has go to their code,
// the rest onto the codes left over, so that the table is a permutation.
const uint8_t* TextTranslationTable() {
  // Stays across resets: a table built once.
  static uint8_t table[256];
  static bool built = false;
  if (built) return table;
  static const uint8_t kLeftOver[][2] = {
      {0x81, 0xC5}, {0x8A, 0xB8}, {0x8D, 0xAD}, {0x8E, 0xB0}, {0x8F, 0xB2}, {0x90, 0xB3}, {0x9A, 0xBA},
      {0x9D, 0xB7}, {0x9E, 0xB9}, {0xA4, 0xC3}, {0xA6, 0xF5}, {0xAD, 0xD7}, {0xB2, 0xF9}, {0xB3, 0xFA},
      {0xB9, 0xFD}, {0xBC, 0xFE}, {0xBD, 0xFF}, {0xBE, 0xDF}, {0xD0, 0xC6}, {0xD7, 0xF0}, {0xDD, 0xFB},
      {0xDE, 0xBD}, {0xF0, 0xB6}, {0xFD, 0xDA}, {0xFE, 0xDE}};
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<uint8_t>(b);
    if (b < 0x80) continue;
    UniChar u = WindowsCharToUnichar(static_cast<unsigned char>(b));
    unsigned char m = UnicharToMacRoman(u);
    // A code is taken only if it maps back to the same character. Otherwise two bytes could end on
    // one code and the table would no longer be a permutation.
    if (m >= 0x80 && MacRomanByteToUnichar(m) == u) table[b] = m;
  }
  for (const auto& e : kLeftOver) table[e[0]] = e[1];
  built = true;
  return table;
}

// A region or polygon: a size word that counts itself, a bounding rect of four words, then the
// rest. The first 10 bytes are therefore done when the loop starts at 10. A size of 14 swaps two
// more words; an odd size leaves one last byte to step over.
void SwapRecord(Walk& w) {
  int32_t size = static_cast<uint16_t>(w.Swap16());
  w.SwapWords(4);
  if (size >= 11) {
    for (int32_t i = 10; i + 1 < size; i += 2) w.Swap16();
    if (size & 1) w.Skip(1);
  }
}

// The 46 bytes of a pixel map after its base address.
void SwapPixMapFields(Walk& w) {
  w.Swap16();       // row bytes
  w.SwapWords(4);   // bounds
  w.SwapWords(2);   // version, pack type
  w.Swap32();       // pack size
  w.Swap32();       // resolutions
  w.Swap32();
  w.SwapWords(4);   // pixel type, size, component count, size
  w.Swap32();       // plane bytes
  w.Swap32();       // colour table
  w.Swap32();       // reserved
}

// Row data is not swapped: its byte counts are already big-endian in the native picture. Rows
// under 8 bytes are stored unpacked and without a count. Wider ones each have a count, in one byte
// up to 250 row bytes and in two above that.
void SkipRows(Walk& w, int32_t rowBytes, int32_t height) {
  if (height <= 0) return;
  if (rowBytes < 8) {
    w.Skip(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
    return;
  }
  for (int32_t y = 0; y < height && w.ok; ++y) {
    size_t length = 0;
    if (rowBytes > 250) {
      if (!w.Need(2)) return;
      length = static_cast<size_t>((w.d[w.pos] << 8) | w.d[w.pos + 1]);
      w.pos += 2;
    } else {
      length = w.Byte();
    }
    w.Skip(length);
  }
}

// Row bytes and bounds are read from the raw bytes first, because SwapPixMapFields reverses them
// in place and returns nothing. The height from the bounds tells SkipRows how many rows follow.
void ConvertBits(Walk& w, int16_t op) {
  int32_t rowBytes;
  int32_t top, bottom;
  if (op == 0x9A || op == 0x9B) {
    w.Swap32();  // base address
    size_t at = w.pos;
    if (!w.Need(10)) return;
    rowBytes = (w.d[at] | (w.d[at + 1] << 8)) & 0x7FFF;
    top = static_cast<int16_t>(w.d[at + 2] | (w.d[at + 3] << 8));
    bottom = static_cast<int16_t>(w.d[at + 6] | (w.d[at + 7] << 8));
    SwapPixMapFields(w);
  } else {
    size_t at = w.pos;
    if (!w.Need(2)) return;
    int32_t raw = w.d[at] | (w.d[at + 1] << 8);
    // The top bit of the row bytes marks a pixel map, which brings a colour table. Without it this
    // is a one-bit bitmap with only row bytes and bounds.
    if (raw & 0x8000) {
      rowBytes = raw & 0x7FFF;
      if (!w.Need(10)) return;
      top = static_cast<int16_t>(w.d[at + 2] | (w.d[at + 3] << 8));
      bottom = static_cast<int16_t>(w.d[at + 6] | (w.d[at + 7] << 8));
      SwapPixMapFields(w);
      w.Swap32();
      w.Swap16();
      // The table stores its last index: 255 means 256 entries, each of four words.
      int32_t entries = w.Swap16() + 1;
      for (int32_t i = 0; i < entries && w.ok; ++i) w.SwapWords(4);
    } else {
      rowBytes = raw;
      w.Swap16();
      top = w.Swap16();
      w.Swap16();
      bottom = w.Swap16();
      w.Swap16();
    }
  }
  w.SwapWords(9);  // source, destination, mode
  SkipRows(w, rowBytes, bottom - top);
}

// Converts one opcode's operands; false for an opcode the conversion does not know.
bool ConvertOpcode(Walk& w, int16_t op) {
  if (op == 0x00 || op == 0x1E || (op >= 0x38 && op <= 0x3C) || (op >= 0x48 && op <= 0x4C) ||
      (op >= 0x58 && op <= 0x5C) || op == 0xFF)
    return true;
  if (op == 0x01 || (op >= 0x70 && op <= 0x74) || (op >= 0x80 && op <= 0x84)) {
    SwapRecord(w);
    return true;
  }
  switch (op) {
    case 0x02: case 0x09: case 0x0A: w.Skip(8); return true;
    case 0x03: w.font = static_cast<int16_t>(w.Swap16()); return true;
    case 0x04: case 0x11: w.Skip(1); return true;
    case 0x05: case 0x08: case 0x0D: case 0x1C: case 0xA0: w.Swap16(); return true;
    case 0x06: case 0x0E: case 0x0F: w.Swap32(); return true;
    case 0x07: case 0x0B: case 0x0C: case 0x21: w.SwapWords(2); return true;
    case 0x10: case 0x20: w.SwapWords(4); return true;
    case 0x15: case 0x16: case 0x23: w.Skip(2); return true;
    case 0x1A: case 0x1B: w.SwapWords(3); return true;
    case 0x22: w.SwapWords(2); w.Skip(2); return true;
    case 0x28: w.SwapWords(2); w.Text(); return true;
    case 0x29: case 0x2A: w.Skip(1); w.Text(); return true;
    case 0x2B: w.Skip(2); w.Text(); return true;
    case 0x2C: {
      // The length counts the font number after it but not itself: with 8, the number is swapped
      // and 6 bytes are skipped. A length under 2 skips nothing, where the subtraction would
      // otherwise wrap to a huge size.
      int32_t length = static_cast<uint16_t>(w.Swap16());
      w.Swap16();
      w.Skip(static_cast<size_t>(length >= 2 ? length - 2 : 0));
      return true;
    }
    case 0x90: case 0x98: case 0x9A: case 0x9B: ConvertBits(w, op); return true;
    case 0xA1: {
      w.Swap16();
      int32_t size = static_cast<uint16_t>(w.Swap16());
      w.Skip(static_cast<size_t>(size));
      return true;
    }
    default: break;
  }
  if ((op >= 0x30 && op <= 0x34) || (op >= 0x40 && op <= 0x44) || (op >= 0x50 && op <= 0x54)) {
    w.SwapWords(4);
    return true;
  }
  if (op >= 0x60 && op <= 0x64) {
    w.SwapWords(6);
    return true;
  }
  if ((op >= 0x24 && op <= 0x27) || (op >= 0x2D && op <= 0x2F) || (op >= 0x92 && op <= 0x97) ||
      (op >= 0x9C && op <= 0x9F)) {
    int32_t length = static_cast<uint16_t>(w.Swap16());
    w.Skip(static_cast<size_t>(length));
    return true;
  }
  // Without a known operand length the next opcode cannot be found, so the whole conversion has to
  // stop.
  return false;
}

void PutBE(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - i)));
}

// The file header's identification text: 36 characters and a zero.
constexpr char kFileTitle[] = "Tessaro picture file, Ixel toolkit  ";
static_assert(sizeof kFileTitle == 37, "36 characters and a zero");
}  // namespace

// Converts in place without changing the size. Returns 1 when the picture is converted or needs no
// work, which includes a null or non-classic one, and 0 on failure.
int32_t ConvertPictToStandardV2(PicHandle picture, uint8_t translateText) {
  if (!IsClassicPicture(picture) || picture == nullptr) return 1;
  int32_t size = IxelGetHandleSize(picture);
  if (size < 14) return 0;
  const auto* in = reinterpret_cast<const uint8_t*>(*picture);
  if (in[0] == 0 && in[1] == 0) return 0;
  // Opcodes are big-endian in native pictures too, so one reading order serves both forms.
  uint16_t word = static_cast<uint16_t>((in[10] << 8) | in[11]);
  if (word == 0x1101) return 1;
  if (word != 0x0011) {
    IxelErreur("Cvt : Pict de type inconnu");
    return 0;
  }
  uint16_t version = static_cast<uint16_t>((in[12] << 8) | in[13]);
  if (version == 0x02FF) return 1;
  // A native picture needs at least 42 bytes: 40 up to the end of its header and two for the end
  // opcode.
  if (version != 0xCAFE || size < 42) {
    IxelErreur("Cvt : Version de Pict non reconnue.");
    return 0;
  }
  // Converted in a copy that replaces the picture only when the walk reaches the end, so
  // a failure leaves the native picture usable.
  std::vector<uint8_t> copy(in, in + size);
  uint8_t* d = copy.data();
  for (int i = 0; i < 10; i += 2) std::swap(d[i], d[i + 1]);
  d[12] = 0x02;
  d[13] = 0xFF;
  PutBE(d + 16, 0xFFFFFFFFu, 4);
  // The frame has just been made big-endian, so it is read that way here. Each word becomes the
  // whole part of a 16.16 number: 72 is written as 00 48 00 00.
  for (int i = 0; i < 4; ++i) {
    auto v = static_cast<uint16_t>((d[2 + 2 * i] << 8) | d[3 + 2 * i]);
    PutBE(d + 20 + 4 * i, static_cast<uint32_t>(v) << 16, 4);
  }
  PutBE(d + 36, 0, 4);
  Walk w{d, copy.size(), 40};
  if (translateText) w.table = TextTranslationTable();
  while (true) {
    // Opcodes sit on even offsets, so an odd number of operand bytes is followed by a pad byte.
    if (w.pos & 1) w.Skip(1);
    if (!w.Need(2)) break;
    auto op = static_cast<uint16_t>((d[w.pos] << 8) | d[w.pos + 1]);
    w.pos += 2;
    if (op > 0xFF || !ConvertOpcode(w, static_cast<int16_t>(op))) {
      IxelErreur("Conversion PICT : Opcode $%04x inconnu", op);
      return 0;
    }
    // ConvertOpcode returns true for a known opcode even when its operands ran off the end, so
    // truncation is caught here.
    if (!w.ok) break;
    if (op == 0xFF) {
      // Conversion neither adds nor removes bytes, so the copy fits the handle exactly. Bytes
      // after the end opcode are carried over unconverted.
      std::memcpy(*picture, d, copy.size());
      return 1;
    }
  }
  IxelErreur("Conversion PICT : picture ends before its end opcode");
  return 0;
}

// Classic pictures other than text pictures are converted whatever convert says, and follow a
// 512-byte header. Float pictures take the same route only when convert is set. The rest is
// written as raw bytes with no header. A short write returns 0 and leaves in the file what was
// already written.
Boolean WritePictureFile(FILE* file, PicHandle picture, Boolean convert) {
  if (file == nullptr || picture == nullptr) return 0;
  int32_t size = IxelGetHandleSize(picture);
  if (IsClassicPicture(picture) && !IsTextPicture(picture)) {
    if (size <= 42) return 0;
    Handle copy = IxelHandToHand(picture, FourCC("pctL"));
    if (copy == nullptr) return 0;
    Boolean ok = 0;
    // The conversion works on the duplicate, so the caller's picture stays native.
    if (ConvertPictToStandardV2(copy, 1)) {
      uint8_t header[512] = {0};
      std::memcpy(header, kFileTitle, sizeof kFileTitle);
      ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
           std::fwrite(*copy, 1, static_cast<size_t>(IxelGetHandleSize(copy)), file) ==
               static_cast<size_t>(IxelGetHandleSize(copy));
    }
    IxelDisposeHandle(copy);
    return ok;
  }
  RectF frame;
  if (convert && GetFloatPictureFrame(picture, &frame)) {
    PicHandle classic = FloatPictureToClassic(picture);
    if (classic == nullptr) return 0;
    // With convert 0 this inner call cannot reach this branch again.
    Boolean ok = WritePictureFile(file, classic, 0);
    IxelDisposeHandle(classic);
    return ok;
  }
  return std::fwrite(*picture, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size) ? 1 : 0;
}

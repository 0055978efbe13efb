// Character tables, the conversion buffer pool and the converters built on them.
#include "toolkit/encodings/IxelEncodings.h"

#include <array>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelThreads.h"

namespace {

// The table is ended by code 0xFFFF. A code below 0x100 is a single byte; a larger one holds the
// lead byte in its high half.
struct ShiftJISPair {
  uint16_t code;
  UniChar unit;
};

// A pair whose lower is 0 ends the table.
struct CasePair {
  UniChar lower;
  UniChar upper;
};

#include "toolkit/encodings/EncodingTables.inc"

// The decoders index these tables by byte without a range check, so their sizes are pinned here.
// The Windows table has 129 entries because it starts at 0x7F; the extra entry in the last two is
// the end marker.
static_assert(sizeof(kMacRomanTable) / sizeof(kMacRomanTable[0]) == 128);
static_assert(sizeof(kWindowsTable) / sizeof(kWindowsTable[0]) == 129);
static_assert(sizeof(kDosTable) / sizeof(kDosTable[0]) == 128);
static_assert(sizeof(kShiftJISTable) / sizeof(kShiftJISTable[0]) == 7355 + 1);
static_assert(sizeof(kCaseTable) / sizeof(kCaseTable[0]) == 866 + 1);

constexpr UniChar kReplacement = 0xFFFD;

// ---------------------------------------------------------------------------
// Reverse look-ups, built once. A zero entry means "not in the table"; every
// real result is non-zero, and the first table position wins.

typedef std::array<unsigned char, 65536> ByteMap;
// With 65536 entries, a 16-bit unit or code can be used as an index without a range check.
typedef std::array<uint16_t, 65536> UnitMap;

// Walking down from the last entry lets the lowest position overwrite the others when a unit
// occurs twice. firstByte + i must stay between 1 and 255, since 0 means absent.
ByteMap BuildByteMap(const uint16_t* table, int entries, int firstByte) {
  ByteMap m{};
  for (int i = entries - 1; i >= 0; --i) m[table[i]] = static_cast<unsigned char>(firstByte + i);
  return m;
}

const ByteMap& MacRomanMap() {
  // Stays across resets: a table built once.
  static const ByteMap m = BuildByteMap(kMacRomanTable, 128, 0x80);
  return m;
}
const ByteMap& WindowsMap() {
  // The first byte 0x7F has to match the b - 0x7F index in DecodeByte; otherwise encoding and
  // decoding would be off by one.
  static const ByteMap m = BuildByteMap(kWindowsTable, 129, 0x7F);
  return m;
}
const ByteMap& DosMap() {
  static const ByteMap m = BuildByteMap(kDosTable, 128, 0x80);
  return m;
}

// Shift-JIS code -> unit for every code of the table (0 when absent).
const UnitMap& ShiftJISDecodeMap() {
  static const UnitMap m = [] {
    UnitMap r{};
    for (const ShiftJISPair* p = kShiftJISTable; p->code != 0xFFFF; ++p) r[p->code] = p->unit;
    return r;
  }();
  return m;
}

// Unit -> first Shift-JIS code of the table holding it (0 when absent).
const UnitMap& ShiftJISEncodeMap() {
  static const UnitMap m = [] {
    UnitMap r{};
    for (const ShiftJISPair* p = kShiftJISTable; p->code != 0xFFFF; ++p)
      if (r[p->unit] == 0) r[p->unit] = p->code;
    return r;
  }();
  return m;
}

const UnitMap& UpperMap() {
  static const UnitMap m = [] {
    UnitMap r{};
    // Units start out mapped to themselves, so callers can apply the map to any unit without
    // testing for absence.
    for (int u = 0; u < 65536; ++u) r[u] = static_cast<uint16_t>(u);
    for (const CasePair* p = kCaseTable; p->lower != 0; ++p) r[p->lower] = p->upper;
    return r;
  }();
  return m;
}

const UnitMap& LowerMap() {
  static const UnitMap m = [] {
    UnitMap r{};
    // Several lower-case units may share one upper-case unit, and the first pair is to win. As the
    // map starts out filled, a zero entry can't show that a slot is still free, so this array
    // records it.
    std::array<bool, 65536> seen{};
    for (int u = 0; u < 65536; ++u) r[u] = static_cast<uint16_t>(u);
    for (const CasePair* p = kCaseTable; p->lower != 0; ++p) {
      if (!seen[p->upper]) {
        seen[p->upper] = true;
        r[p->upper] = p->lower;
      }
    }
    return r;
  }();
  return m;
}

// ---------------------------------------------------------------------------
// Pool

// Stays across resets: conversion tables, built once.
ConversionPool gPool;
// Read and written with the shared mutex held. It becomes true once all slots have a buffer, so
// neither a search nor a release meets a half-filled pool.
bool gPoolReady = false;

// Caller holds lock 5.
void EnsurePool() {
  // The blocks are collected in a local array and put into the pool once all of them exist. If one
  // allocation fails, the earlier ones are freed and the flag stays false, so a later request
  // tries again.
  if (gPoolReady) return;
  Ptr blocks[kConversionPoolSlots];
  for (int i = 0; i < kConversionPoolSlots; ++i) {
    blocks[i] = IxelNewPtr(kConversionBufferSize, FourCC("sbut"));
    if (blocks[i] == nullptr) {
      for (int j = 0; j < i; ++j) IxelDisposePtr(blocks[j]);
      return;
    }
  }
  for (int i = 0; i < kConversionPoolSlots; ++i) {
    gPool.slots[i].inUse = 0;
    gPool.slots[i].owner = 0;
    gPool.slots[i].buffer = blocks[i];
  }
  gPoolReady = true;
}

// ---------------------------------------------------------------------------
// Characters

inline int32_t DecodeUTF8(const unsigned char* p, int32_t avail, UniChar* out) {
  // Needs at least one available byte. A failed sequence gives U+FFFD and consumes one byte, so
  // decoding resumes right after the bad lead byte and callers' loops keep moving.
  unsigned b = p[0];
  // Stray continuation bytes, 0x80 to 0xBF, also pass here and become the unit of the same value.
  if (b < 0xC0) {
    *out = static_cast<UniChar>(b);
    return 1;
  }
  int len;
  uint32_t value;
  if (b < 0xE0) {
    len = 2;
    value = b & 0x1F;
  } else if (b < 0xF0) {
    len = 3;
    value = b & 0x0F;
  } else if (b < 0xF8) {
    len = 4;
    value = b & 0x07;
  } else if (b < 0xFC) {
    len = 5;
    value = b & 0x03;
  } else if (b < 0xFE) {
    len = 6;
    value = b & 0x01;
  } else {
    *out = kReplacement;
    return 1;
  }
  // Tested before the continuation bytes are read, so the loop below can't run past the end of the
  // input.
  if (avail < len) {
    *out = kReplacement;
    return 1;
  }
  for (int i = 1; i < len; ++i) {
    unsigned c = p[i];
    if ((c & 0xC0) != 0x80) {
      *out = kReplacement;
      return 1;
    }
    // For E2 82 AC, value goes from 0x02 to 0x82 and then to 0x20AC.
    value = (value << 6) | (c & 0x3F);
  }
  *out = static_cast<UniChar>(value & 0xFFFF);
  return len;
}

// Writes three bytes at most, the figure on which the buffer sizes of the callers rest. 0xE9
// becomes C3 A9.
inline int32_t EncodeUTF8(UniChar u, unsigned char* out) {
  if (u < 0x80) {
    out[0] = static_cast<unsigned char>(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    return 2;
  }
  // A surrogate unit has no UTF-8 form of its own, so a '?' takes its place.
  if (u >= 0xD800 && u <= 0xDFFF) {
    out[0] = '?';
    return 1;
  }
  out[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
  out[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
  return 3;
}

// ASCII is settled before the map, so a zero entry there can mean absent. With symbolRange, units
// 0xF000 to 0xF0FF fall back to their low byte: 0xF041 gives 0x41. The map goes first, so a table
// entry in that range wins.
inline unsigned char EncodeSingle(const ByteMap& map, UniChar u, bool symbolRange) {
  if (u < 0x80) return static_cast<unsigned char>(u);
  unsigned char b = map[u];
  if (b != 0) return b;
  if (symbolRange && u >= 0xF000 && u <= 0xF0FF) return static_cast<unsigned char>(u & 0xFF);
  return '?';
}

// ---------------------------------------------------------------------------
// Whole-buffer steps. Each returns the number of units or bytes written.

enum class Charset { MacRoman, Windows, Latin1, Dos };

// Writes at most one unit per input byte, so out needs room for n units.
int32_t DecodeUTF8Buffer(const unsigned char* s, int32_t n, UniChar* out) {
  int32_t i = 0, k = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      out[k++] = s[i++];
      continue;
    }
    i += DecodeUTF8(s + i, n - i, &out[k++]);
  }
  return k;
}

int32_t EncodeUTF8Buffer(const UniChar* u, int32_t n, unsigned char* out) {
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (u[i] < 0x80)
      out[k++] = static_cast<unsigned char>(u[i]);
    else
      k += EncodeUTF8(u[i], out + k);
  }
  return k;
}

inline UniChar DecodeByte(Charset cs, unsigned char b) {
  if (b < 0x80) return b;
  switch (cs) {
    case Charset::MacRoman:
      return kMacRomanTable[b - 0x80];
    case Charset::Windows:
      // Byte 0x80 is entry 1. Entry 0, for 0x7F, isn't reached from here because that byte has
      // already returned as ASCII.
      return kWindowsTable[b - 0x7F];
    case Charset::Latin1:
      return b;
    case Charset::Dos:
      return kDosTable[b - 0x80];
  }
  return b;
}

int32_t DecodeBytes(Charset cs, const unsigned char* s, int32_t n, UniChar* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = DecodeByte(cs, s[i]);
  return n;
}

int32_t EncodeBytes(Charset cs, const UniChar* u, int32_t n, unsigned char* out) {
  // A charset other than Mac OS Roman and DOS, Latin1 included, is encoded with the Windows map.
  const ByteMap& map = cs == Charset::MacRoman ? MacRomanMap()
                       : cs == Charset::Dos    ? DosMap()
                                               : WindowsMap();
  const bool symbols = cs != Charset::Dos;
  for (int32_t i = 0; i < n; ++i) out[i] = EncodeSingle(map, u[i], symbols);
  return n;
}

// Lead bytes 0x81 to 0x9F and 0xE0 to 0xFC take the next byte with them: 83 41 is looked up as
// 0x8341. The pair is consumed even when the table lacks it, giving one U+FFFD. A lead byte at the
// very end is looked up by itself.
int32_t DecodeShiftJIS(const unsigned char* s, int32_t n, UniChar* out) {
  const UnitMap& map = ShiftJISDecodeMap();
  int32_t i = 0, k = 0;
  while (i < n) {
    unsigned b = s[i];
    if (b < 0x20) {
      out[k++] = static_cast<UniChar>(b);
      ++i;
      continue;
    }
    unsigned code = b;
    if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < n) {
      code = (b << 8) | s[i + 1];
      i += 2;
    } else {
      ++i;
    }
    UniChar u = map[code];
    out[k++] = u != 0 ? u : kReplacement;
  }
  return k;
}

// Units from 0x20 up go through the map, ASCII included, unlike in EncodeSingle. A code of 0x100
// or more is written high byte first, so callers must reserve two bytes per unit.
int32_t EncodeShiftJIS(const UniChar* u, int32_t n, unsigned char* out) {
  const UnitMap& map = ShiftJISEncodeMap();
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    UniChar c = u[i];
    if (c < 0x20) {
      out[k++] = static_cast<unsigned char>(c);
      continue;
    }
    uint16_t code = map[c];
    if (code >= 0x100) {
      out[k++] = static_cast<unsigned char>(code >> 8);
      out[k++] = static_cast<unsigned char>(code & 0xFF);
    } else if (code != 0) {
      out[k++] = static_cast<unsigned char>(code);
    } else if (c >= 0xF000 && c <= 0xF07F) {
      out[k++] = static_cast<unsigned char>(c & 0xFF);
    } else {
      out[k++] = '?';
    }
  }
  return k;
}

// ---------------------------------------------------------------------------
// Converter frames

inline const unsigned char* Bytes(const char* src, int32_t start) {
  return reinterpret_cast<const unsigned char*>(src) + start;
}

// Also clears the count, even when the arguments are good. Calling it first therefore makes later
// early returns report 0.
inline bool BadArgs(const void* src, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount) *outCount = 0;
  return src == nullptr || count <= 0 || start < 0;
}

// The buffer holds one unit per source byte, so a decoder passed in must not write more than that.
// The result isn't terminated.
template <typename Decode>
UniChar* ToUnits(const char* src, int32_t start, int32_t count, int32_t* outCount, OSType tag,
                 Decode decode) {
  if (BadArgs(src, start, count, outCount)) return nullptr;
  UniChar* out = reinterpret_cast<UniChar*>(GetConversionBuffer(count * 2, tag));
  if (out == nullptr) return nullptr;
  int32_t n = decode(Bytes(src, start), count, out);
  if (outCount) *outCount = n;
  return out;
}

// bytesPerUnit must be the largest number of bytes encode can write for one unit: 3 for UTF-8, 2
// for Shift-JIS, 1 for the single-byte charsets. Nothing checks the buffer's end during encoding.
template <typename Encode>
char* FromUnits(const UniChar* src, int32_t start, int32_t count, int32_t* outCount, OSType tag,
                int32_t bytesPerUnit, Encode encode) {
  if (BadArgs(src, start, count, outCount)) return nullptr;
  char* out = GetConversionBuffer(count * bytesPerUnit, tag);
  if (out == nullptr) return nullptr;
  int32_t n = encode(src + start, count, reinterpret_cast<unsigned char*>(out));
  if (outCount) *outCount = n;
  return out;
}

// Bytes -> units (intermediate, tag itag) -> bytes (tag rtag).
template <typename Decode, typename Encode>
char* Through(const char* src, int32_t start, int32_t count, int32_t* outCount, OSType itag,
              Decode decode, OSType rtag, int32_t bytesPerUnit, Encode encode) {
  // The decoded length goes into a local, so outCount never shows the intermediate count. It is
  // also what sizes the second buffer.
  int32_t units = 0;
  UniChar* mid = ToUnits(src, start, count, &units, itag, decode);
  if (outCount) *outCount = 0;
  if (mid == nullptr) return nullptr;
  char* out = units > 0 ? GetConversionBuffer(units * bytesPerUnit, rtag) : nullptr;
  if (out != nullptr) {
    int32_t n = encode(mid, units, reinterpret_cast<unsigned char*>(out));
    if (outCount) *outCount = n;
  }
  // Reached whether or not the second buffer was obtained, so the intermediate one is returned to
  // the pool in both cases.
  ReleaseConvertedString(mid);
  return out;
}

// Binds the charset, giving DecodeBytes the three-argument form that ToUnits and Through expect.
auto DecodeWith(Charset cs) {
  return [cs](const unsigned char* s, int32_t n, UniChar* out) { return DecodeBytes(cs, s, n, out); };
}
auto EncodeWith(Charset cs) {
  return [cs](const UniChar* u, int32_t n, unsigned char* out) { return EncodeBytes(cs, u, n, out); };
}

inline bool StartsWithBOM(const char* src, int32_t start, int32_t count) {
  // The length is tested first, so three bytes are known to exist before they are read.
  if (src == nullptr || start < 0 || count < 3) return false;
  const unsigned char* p = Bytes(src, start);
  return p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

// Decodes a terminated string as UTF-8 after a leading mark, else as Mac OS
// Roman, into out (terminator included); returns the units written.
int32_t DecodeCString(const char* s, UniChar* out) {
  // out needs room for strlen(s) + 1 units. The length isn't passed in, so callers must see to
  // this.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  int32_t len = static_cast<int32_t>(strlen(s));
  int32_t n;
  if (len >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
    n = DecodeUTF8Buffer(p + 3, len - 3, out);
  else
    n = DecodeBytes(Charset::MacRoman, p, len, out);
  out[n] = 0;
  return n + 1;
}

// In-place conversion of a terminated string to UTF-8.
char* ToUTF8InPlace(char* s, Charset cs) {
  if (s == nullptr) return s;
  int32_t len = static_cast<int32_t>(strlen(s));
  // Text with a mark is already UTF-8 and just loses the mark. The ranges overlap, hence memmove;
  // the + 1 moves the terminator too.
  if (IsUTF8BOM(s)) {
    memmove(s, s + 3, static_cast<size_t>(len - 3) + 1);
    return s;
  }
  // The text can grow, and writing straight into s would overwrite bytes not yet read. The result
  // is copied back, so s itself must have room for up to three bytes per original byte. Without a
  // scratch buffer s is returned unconverted.
  char* scratch = GetConversionBuffer(3 * (len + 1), FourCC("ubut"));
  if (scratch == nullptr) return s;
  unsigned char* out = reinterpret_cast<unsigned char*>(scratch);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(s);
  int32_t k = 0;
  // Running to len inclusive converts the terminator as well, so the copy below ends the string.
  for (int32_t i = 0; i <= len; ++i) k += EncodeUTF8(DecodeByte(cs, in[i]), out + k);
  memcpy(s, scratch, static_cast<size_t>(k));
  ReleaseConvertedString(scratch);
  return s;
}

// In-place conversion from UTF-8: never longer than its input.
char* FromUTF8InPlace(char* s, Charset cs) {
  if (s == nullptr) return s;
  int32_t len = static_cast<int32_t>(strlen(s));
  unsigned char* p = reinterpret_cast<unsigned char*>(s);
  const ByteMap& map = cs == Charset::MacRoman ? MacRomanMap() : WindowsMap();
  int32_t i = 0, k = 0;
  // Each step reads at least one byte and writes one, so k never passes i and unread input isn't
  // overwritten.
  while (i < len) {
    UniChar u;
    i += DecodeUTF8(p + i, len - i, &u);
    p[k++] = EncodeSingle(map, u, true);
  }
  p[k] = 0;
  return s;
}

// Decodes to units, maps them one by one and encodes the result. The byte length may change with
// the case, so the output is sized from the units rather than from s. The returned string is
// terminated and must be released by the caller.
char* CaseMapUTF8(const char* s, const UnitMap& map) {
  if (s == nullptr) return nullptr;
  int32_t len = static_cast<int32_t>(strlen(s));
  UniChar* mid = reinterpret_cast<UniChar*>(GetConversionBuffer(2 * (len + 1), FourCC("utub")));
  if (mid == nullptr) return nullptr;
  int32_t n = DecodeUTF8Buffer(reinterpret_cast<const unsigned char*>(s), len, mid);
  for (int32_t i = 0; i < n; ++i) mid[i] = map[mid[i]];
  // Added as a unit, so that EncodeUTF8Buffer writes the closing zero byte.
  mid[n++] = 0;
  char* out = GetConversionBuffer(3 * n, FourCC("ubut"));
  if (out != nullptr) EncodeUTF8Buffer(mid, n, reinterpret_cast<unsigned char*>(out));
  ReleaseConvertedString(mid);
  return out;
}

// The ranges must agree with those in DecodeUTF8, or stepping and decoding would disagree on where
// characters end.
inline int SequenceLength(unsigned b) {
  if (b < 0xC0 || b >= 0xFE) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  return 6;
}

inline bool IsContinuation(unsigned b) { return (b & 0xC0) == 0x80; }
inline bool IsLead(unsigned b) { return b >= 0xC0 && b <= 0xFD; }

// offset must lie inside the text. The result is greater than offset and at most length, which
// keeps stepping loops finite.
int32_t UTF8CharEndOffset(const char* text, int32_t offset, int32_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  unsigned b = p[offset];
  if (IsLead(b)) {
    // A sequence that would run past the end counts as one byte, just as DecodeUTF8 treats it.
    int32_t end = offset + SequenceLength(b);
    return end <= length ? end : offset + 1;
  }
  if (!IsContinuation(b)) return offset + 1;
  // offset is on a continuation byte, so the lead byte is sought up to 5 bytes back, the longest
  // sequence having 6. In a, E2, 82, AC, offset 2 finds the lead at 1 and returns 4.
  for (int32_t back = 1; back <= 5; ++back) {
    int32_t q = offset - back;
    if (q <= 0) break;
    unsigned c = p[q];
    if (IsContinuation(c)) continue;
    if (IsLead(c)) {
      int32_t end = q + SequenceLength(c);
      if (end > offset + 1 && end <= length) return end;
    }
    break;
  }
  return offset + 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pool

Ptr GetConversionBuffer(int32_t size, OSType tag) {
  // Takes the first free pool slot. A request too large for a slot, or made when none is free or
  // the pool couldn't be built, gets a block of its own. The contents aren't cleared here.
  if (size <= 0) return nullptr;
  if (size <= kConversionBufferSize) {
    Ptr found = nullptr;
    LockSharedMutex();
    EnsurePool();
    if (gPoolReady) {
      for (ConversionSlot& slot : gPool.slots) {
        if (!slot.inUse) {
          slot.inUse = 1;
          slot.owner = tag;
          found = slot.buffer;
          break;
        }
      }
    }
    UnlockSharedMutex();
    if (found != nullptr) return found;
  }
  return IxelNewPtr(size, tag);
}

// The address decides whether a slot is freed or a block disposed of, so callers needn't know
// which they got. It must be the pointer GetConversionBuffer returned, not one moved into the
// buffer.
void ReleaseConvertedString(const void* buffer) {
  if (buffer == nullptr) return;
  bool pooled = false;
  LockSharedMutex();
  if (gPoolReady) {
    for (ConversionSlot& slot : gPool.slots) {
      if (slot.buffer == buffer) {
        slot.inUse = 0;
        pooled = true;
        break;
      }
    }
  }
  UnlockSharedMutex();
  if (!pooled) IxelDisposePtr(static_cast<Ptr>(const_cast<void*>(buffer)));
}

// ---------------------------------------------------------------------------
// Single characters

int32_t UTF8CharToUnichar(const unsigned char* bytes, UniChar* outUnit, int32_t available) {
  // These are the cases that return 0; otherwise at least one byte is consumed, so a loop may
  // advance by the result.
  if (bytes == nullptr || available <= 0) {
    if (outUnit) *outUnit = 0;
    return 0;
  }
  UniChar u;
  int32_t n = DecodeUTF8(bytes, available, &u);
  if (outUnit) *outUnit = u;
  return n;
}

// out needs room for three bytes; no terminator is written.
int32_t UnicharToUTF8(UniChar unit, unsigned char* out) { return EncodeUTF8(unit, out); }

int IsUTF8BOM(const void* buffer) {
  if (buffer == nullptr) return 0;
  const unsigned char* p = static_cast<const unsigned char*>(buffer);
  // Comparison stops at the first difference, so a shorter terminated string isn't read past its
  // end. Other buffers must hold three bytes.
  return p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

UniChar MacRomanByteToUnichar(unsigned char b) { return DecodeByte(Charset::MacRoman, b); }
UniChar WindowsCharToUnichar(unsigned char b) { return DecodeByte(Charset::Windows, b); }
UniChar DOS437ByteToUnichar(unsigned char b) { return DecodeByte(Charset::Dos, b); }
unsigned char UnicharToMacRoman(UniChar unit) { return EncodeSingle(MacRomanMap(), unit, true); }
unsigned char UnicharToWindows(UniChar unit) { return EncodeSingle(WindowsMap(), unit, true); }
unsigned char UnicharToDOS437(UniChar unit) { return EncodeSingle(DosMap(), unit, false); }

// Goes through Unicode; a character the Windows table lacks comes back as '?'.
unsigned char MacRomanCharToWindows(unsigned char b) {
  if (b < 0x80) return b;
  UniChar u = MacRomanByteToUnichar(b);
  if (u < 0x80) return static_cast<unsigned char>(u);
  return UnicharToWindows(u);
}

UniChar UnicharToUpper(UniChar unit) { return UpperMap()[unit]; }
UniChar UnicharToLower(UniChar unit) { return LowerMap()[unit]; }

// ---------------------------------------------------------------------------
// Buffer converters

bool UTF8ToUTF16Strict(const char* in, uint16_t* out, size_t count) {
  // Unlike the other decoders it refuses bad input instead of replacing it, and it writes
  // surrogate pairs. count includes the terminator, so it must be at least 1. After a false
  // result, out may hold a partial string without a terminator.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
  size_t n = 0;
  while (*p) {
    uint32_t c;
    int extra;
    if (*p < 0x80) {
      c = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      c = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      c = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      c = *p & 0x07;
      extra = 3;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < extra; ++i, ++p) {
      // The terminator isn't a continuation byte, so a sequence cut off by the end of the string
      // fails here and nothing beyond is read.
      if ((*p & 0xC0) != 0x80) return false;
      c = (c << 6) | (*p & 0x3F);
    }
    // Smallest value that needs each length. C1 81 decodes to 0x41, below 0x80, and is refused as
    // overlong.
    static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      // Leaves room for both halves of the pair and the terminator.
      if (n + 2 >= count) return false;
      // For U+1F600 the remainder is 0xF600, which gives D83D and DE00.
      c -= 0x10000;
      out[n++] = static_cast<uint16_t>(0xD800 + (c >> 10));
      out[n++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
    } else {
      if (n + 1 >= count) return false;
      out[n++] = static_cast<uint16_t>(c);
    }
  }
  out[n] = 0;
  return true;
}

UniChar* UTF8ToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return ToUnits(src, start, count, outCount, FourCC("utub"), DecodeUTF8Buffer);
}

char* UTF16ToUTF8(const UniChar* src, int32_t start, int32_t count, int32_t* outCount) {
  return FromUnits(src, start, count, outCount, FourCC("ubut"), 3, EncodeUTF8Buffer);
}

UniChar* MacRomanToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  // A leading mark shows that the text is UTF-8 after all. If nothing follows it, the count
  // becomes 0 and the result is null.
  if (StartsWithBOM(src, start, count)) return UTF8ToUTF16(src, start + 3, count - 3, outCount);
  return ToUnits(src, start, count, outCount, FourCC("mrub"), DecodeWith(Charset::MacRoman));
}

char* UTF16ToMacRoman(const UniChar* src, int32_t start, int32_t count, int32_t* outCount) {
  return FromUnits(src, start, count, outCount, FourCC("umrb"), 1, EncodeWith(Charset::MacRoman));
}

char* TextToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  // Marked text is copied without its mark and isn't checked. A mark alone makes n 0, so no buffer
  // is given and the result is null.
  if (StartsWithBOM(src, start, count)) {
    if (outCount) *outCount = 0;
    int32_t n = count - 3;
    char* out = GetConversionBuffer(n, FourCC("stru"));
    if (out == nullptr) return nullptr;
    memcpy(out, src + start + 3, static_cast<size_t>(n));
    if (outCount) *outCount = n;
    return out;
  }
  return Through(src, start, count, outCount, FourCC("mrub"), DecodeWith(Charset::MacRoman),
                 FourCC("ubut"), 3, EncodeUTF8Buffer);
}

char* UTF8TextToMacRoman(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return Through(src, start, count, outCount, FourCC("utub"), DecodeUTF8Buffer, FourCC("umrb"), 1,
                 EncodeWith(Charset::MacRoman));
}

UniChar* WindowsToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return ToUnits(src, start, count, outCount, FourCC("wiub"), DecodeWith(Charset::Windows));
}

char* UTF16ToWindows(const UniChar* src, int32_t start, int32_t count, int32_t* outCount) {
  return FromUnits(src, start, count, outCount, FourCC("uwib"), 1, EncodeWith(Charset::Windows));
}

char* WindowsLatin1ToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  // Uses the Windows table for 0x80 to 0x9F, where Latin1ToUTF8 keeps the byte value as the unit.
  return Through(src, start, count, outCount, FourCC("wiub"), DecodeWith(Charset::Windows),
                 FourCC("ubut"), 3, EncodeUTF8Buffer);
}

char* UTF8BytesToWindowsLatin1(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return Through(src, start, count, outCount, FourCC("utub"), DecodeUTF8Buffer, FourCC("uwib"), 1,
                 EncodeWith(Charset::Windows));
}

char* Latin1ToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return Through(src, start, count, outCount, FourCC("wiub"), DecodeWith(Charset::Latin1),
                 FourCC("ubut"), 3, EncodeUTF8Buffer);
}

UniChar* DOS437ToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return ToUnits(src, start, count, outCount, FourCC("msub"), DecodeWith(Charset::Dos));
}

char* UTF16ToDOS437(const UniChar* src, int32_t start, int32_t count, int32_t* outCount) {
  return FromUnits(src, start, count, outCount, FourCC("umsb"), 1, EncodeWith(Charset::Dos));
}

char* DOS437ToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return Through(src, start, count, outCount, FourCC("msub"), DecodeWith(Charset::Dos),
                 FourCC("ubut"), 3, EncodeUTF8Buffer);
}

char* UTF8ToDOS437(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return Through(src, start, count, outCount, FourCC("utub"), DecodeUTF8Buffer, FourCC("umsb"), 1,
                 EncodeWith(Charset::Dos));
}

UniChar* ShiftJISToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return ToUnits(src, start, count, outCount, FourCC("sjub"), DecodeShiftJIS);
}

char* UTF16ToShiftJIS(const UniChar* src, int32_t start, int32_t count, int32_t* outCount) {
  return FromUnits(src, start, count, outCount, FourCC("usjb"), 2, EncodeShiftJIS);
}

char* ShiftJISToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return Through(src, start, count, outCount, FourCC("sjub"), DecodeShiftJIS, FourCC("ubut"), 3,
                 EncodeUTF8Buffer);
}

char* UTF8ToShiftJIS(const char* src, int32_t start, int32_t count, int32_t* outCount) {
  return Through(src, start, count, outCount, FourCC("utub"), DecodeUTF8Buffer, FourCC("usjb"), 2,
                 EncodeShiftJIS);
}

UniChar* SymbolBytesToUTF16(const char* src, int32_t start, int32_t count, UniChar base,
                            int32_t* outCount) {
  return ToUnits(src, start, count, outCount, FourCC("mrub"),
                 [base](const unsigned char* s, int32_t n, UniChar* out) {
                   // With base 0xF000, byte 0x41 becomes 0xF041, which EncodeSingle can turn back
                   // into 0x41.
                   for (int32_t i = 0; i < n; ++i) out[i] = static_cast<UniChar>(base | s[i]);
                   return n;
                 });
}

char* SymbolBytesToUTF8(const char* src, int32_t start, int32_t count, UniChar base,
                        int32_t* outCount) {
  if (BadArgs(src, start, count, outCount)) return nullptr;
  char* out = GetConversionBuffer(3 * count, FourCC("ubut"));
  if (out == nullptr) return nullptr;
  const unsigned char* s = Bytes(src, start);
  unsigned char* o = reinterpret_cast<unsigned char*>(out);
  int32_t k = 0;
  // Adds base where SymbolBytesToUTF16 ors it; the two agree as long as the low byte of base is 0.
  // 0xF041 is written as EF 81 81.
  for (int32_t i = 0; i < count; ++i) k += EncodeUTF8(static_cast<UniChar>(s[i] + base), o + k);
  if (outCount) *outCount = k;
  return out;
}

// ---------------------------------------------------------------------------
// Terminated strings

char* MacRomanToUTF8InPlace(char* s) { return ToUTF8InPlace(s, Charset::MacRoman); }
char* UTF8ToMacRomanInPlace(char* s) { return FromUTF8InPlace(s, Charset::MacRoman); }
char* WindowsToUTF8InPlace(char* s) { return ToUTF8InPlace(s, Charset::Windows); }
char* UTF8ToWindowsInPlace(char* s) { return FromUTF8InPlace(s, Charset::Windows); }

// Appends: writing starts at the terminator of wide, so wide must already be a terminated string
// with room for the addition. CStringCopyToUTF16 overwrites from the start instead.
void CStringToUTF16(UniChar* wide, const char* s) {
  if (wide == nullptr || s == nullptr) return;
  DecodeCString(s, wide + WideStrLen(wide));
}

void CStringCopyToUTF16(UniChar* wide, const char* s) {
  if (wide == nullptr || s == nullptr) return;
  DecodeCString(s, wide);
}

// Returns 0 for equal and 1 for different, as the other WideStrEqual functions do. Two null
// pointers are equal. s is read as UTF-8 after a mark, otherwise as Mac OS Roman.
int WideStrEqualCString(const UniChar* wide, const char* s) {
  if (wide == nullptr || s == nullptr) return wide == nullptr && s == nullptr ? 0 : 1;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  int32_t len = static_cast<int32_t>(strlen(s));
  bool utf8 = IsUTF8BOM(s) && len >= 3;
  int32_t i = utf8 ? 3 : 0;
  int32_t k = 0;
  while (i < len) {
    UniChar u;
    if (utf8)
      i += DecodeUTF8(p + i, len - i, &u);
    else
      u = DecodeByte(Charset::MacRoman, p[i++]);
    if (wide[k] != u) return 1;
    ++k;
  }
  // s is used up, so the strings are equal just when wide ends at the same place.
  return wide[k] == 0 ? 0 : 1;
}

char* UTF8StrToUpper(const char* s) { return CaseMapUTF8(s, UpperMap()); }
char* UTF8StrToLower(const char* s) { return CaseMapUTF8(s, LowerMap()); }

int32_t WideStrLen(const UniChar* w) {
  int32_t n = 0;
  if (w != nullptr)
    while (w[n] != 0) ++n;
  return n;
}

UniChar* WideStrCopy(UniChar* dst, const UniChar* src) {
  int32_t i = 0;
  do {
    dst[i] = src[i];
  } while (src[i++] != 0);
  return dst;
}

// dst must be terminated and have room for both strings and one terminator.
UniChar* WideStrCat(UniChar* dst, const UniChar* src) {
  WideStrCopy(dst + WideStrLen(dst), src);
  return dst;
}

int WideStrEqual(const UniChar* w1, const UniChar* w2) {
  for (int32_t i = 0;; ++i) {
    if (w1[i] != w2[i]) return 1;
    // Both units are equal at this point, so testing one of them finds the end of both.
    if (w1[i] == 0) return 0;
  }
}

int WideStrEqualNoCase(const UniChar* w1, const UniChar* w2) {
  const UnitMap& lower = LowerMap();
  for (int32_t i = 0;; ++i) {
    if (lower[w1[i]] != lower[w2[i]]) return 1;
    if (w1[i] == 0) return 0;
  }
}

// count is measured from start. The mapping is unit for unit, so the length stays the same.
void UTF16StrToUpper(UniChar* units, int32_t start, int32_t count) {
  if (units == nullptr || start < 0) return;
  const UnitMap& map = UpperMap();
  for (int32_t i = start; i < start + count; ++i) units[i] = map[units[i]];
}

void UTF16StrToLower(UniChar* units, int32_t start, int32_t count) {
  if (units == nullptr || start < 0) return;
  const UnitMap& map = LowerMap();
  for (int32_t i = start; i < start + count; ++i) units[i] = map[units[i]];
}

// Bytes are compared as 0 to 255, so c must be passed in that range; a negative char value finds
// nothing. Looking for 0 gives the address of the terminator.
const char* StrFindByte(const char* s, int c) {
  if (s == nullptr) return nullptr;
  for (; *s != 0; ++s)
    if (static_cast<unsigned char>(*s) == c) return s;
  return c == 0 ? s : nullptr;
}

// ---------------------------------------------------------------------------
// UTF-8 stepping

int32_t UTF8NextCharOffset(const char* text, int32_t offset, int32_t length) {
  if (offset >= length) return length;
  if (offset < 0) offset = 0;
  return UTF8CharEndOffset(text, offset, length);
}

// Returns the start of the character that ends at offset. In a, E2, 82, AC, offset 4 goes back
// over the continuation bytes to the lead at 1.
int32_t UTF8PrevCharOffset(const char* text, int32_t offset, int32_t length) {
  if (offset > length) offset = length;
  if (offset <= 1) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int32_t prev = offset - 1;
  if (!IsContinuation(p[prev])) return prev;
  for (int32_t back = 1; back <= 5; ++back) {
    int32_t q = prev - back;
    if (q < 0) break;
    unsigned c = p[q];
    if (IsContinuation(c)) continue;
    // The lead byte must reach as far as offset; otherwise the byte before offset is a stray and
    // counts as a character of its own.
    if (IsLead(c) && q + SequenceLength(c) >= offset) return q;
    break;
  }
  return prev;
}

int32_t UTF8CharCount(const char* text, int32_t length) {
  int32_t n = 0;
  // Ends because UTF8NextCharOffset moves forward by at least one byte and doesn't go beyond
  // length.
  for (int32_t off = 0; off < length; off = UTF8NextCharOffset(text, off, length)) ++n;
  return n;
}

// The dictionary stream expander: an LSB-first bit reader, canonical codes with every bit
// inverted, and a window of the last 4096 output bytes ahead of the bytes not yet written.
#include "script/implode/DictionaryExpand.h"

#include <cstring>

namespace {

// Code lengths of the length symbols, their extra bits and bases.
constexpr uint8_t kDxLengthBits[16] = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr uint8_t kDxLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr uint16_t kDxLengthBase[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 14, 22, 38, 70, 134, 262};
constexpr int kDxEndMarker = 517;

// Rows of 16 ASCII literal code lengths; rows 8 to 10 hold 13 and 11 to 13 hold 12 throughout.
constexpr uint8_t kDxAsciiRows[][16] = {
    {11, 12, 12, 12, 12, 12, 12, 12, 12, 8, 7, 12, 12, 7, 12, 12},
    {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12},
    {4, 10, 8, 12, 10, 12, 10, 8, 7, 7, 8, 9, 7, 6, 7, 8},
    {7, 6, 7, 7, 7, 7, 8, 7, 7, 8, 8, 12, 11, 7, 9, 11},
    {12, 6, 7, 6, 6, 5, 7, 8, 8, 6, 11, 9, 6, 7, 6, 6},
    {7, 11, 6, 6, 6, 7, 9, 8, 9, 9, 11, 8, 11, 9, 12, 8},
    {12, 5, 6, 6, 6, 5, 6, 6, 6, 5, 11, 7, 5, 6, 5, 5},
    {6, 10, 5, 5, 5, 5, 8, 7, 8, 8, 10, 11, 11, 12, 12, 12},
    {13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13},
    {13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
};

constexpr int kDxMaxBits = 13;

// A canonical code: how many codes of each length and the symbols in code order.
struct DxCode {
  int16_t count[kDxMaxBits + 1];
  int16_t symbol[256];
};

void DxBuild(DxCode* code, const uint8_t* lengths, int n) {
  std::memset(code, 0, sizeof *code);
  for (int s = 0; s < n; ++s) code->count[lengths[s]]++;
  code->count[0] = 0;
  int16_t offset[kDxMaxBits + 2];
  offset[1] = 0;
  for (int len = 1; len <= kDxMaxBits; ++len) offset[len + 1] = static_cast<int16_t>(offset[len] + code->count[len]);
  for (int s = 0; s < n; ++s)
    if (lengths[s] != 0) code->symbol[offset[lengths[s]]++] = static_cast<int16_t>(s);
}

void DxAsciiLengths(uint8_t* lengths) {
  for (int row = 0; row < 16; ++row) {
    const int table = row < 8 ? row : row < 14 ? -1 : row - 6;
    for (int i = 0; i < 16; ++i) lengths[row * 16 + i] = table >= 0 ? kDxAsciiRows[table][i] : row < 11 ? 13 : 12;
  }
}

void DxDistanceLengths(uint8_t* lengths) {
  for (int s = 0; s < 64; ++s) lengths[s] = s == 0 ? 2 : s < 3 ? 4 : s < 7 ? 5 : s < 22 ? 6 : s < 48 ? 7 : 8;
}

struct DxTables {
  DxCode length, distance, ascii;
};

// Stays across resets: built once from the code lengths, which never change.
const DxTables& DxGetTables() {
  static const DxTables tables = [] {
    DxTables t;
    DxBuild(&t.length, kDxLengthBits, 16);
    uint8_t lengths[256];
    DxDistanceLengths(lengths);
    DxBuild(&t.distance, lengths, 64);
    DxAsciiLengths(lengths);
    DxBuild(&t.ascii, lengths, 256);
    return t;
  }();
  return tables;
}

constexpr size_t kDxPiece = 4096;
constexpr size_t kDxWindow = 2 * kDxPiece + 518;

struct DxState {
  const uint8_t* in;
  size_t length;
  size_t next = 2;       // next input byte
  uint32_t bits = 0;     // bits not yet used, least significant first
  int have = 0;          // how many
  uint8_t window[kDxWindow];
  size_t at = kDxPiece;  // write position in the window
  uint64_t written = 0;  // output bytes so far
  DictionaryExpandWriter write;
  void* context;
};

// n plain bits, the first as the least significant; false when the input ran out.
bool DxBits(DxState* s, int n, uint32_t* value) {
  while (s->have < n) {
    if (s->next >= s->length) return false;
    s->bits |= static_cast<uint32_t>(s->in[s->next++]) << s->have;
    s->have += 8;
  }
  *value = s->bits & ((1u << n) - 1);
  s->bits >>= n;
  s->have -= n;
  return true;
}

// One symbol of a code whose bits are sent inverted, most significant first; -1 at the end
// of the input.
int DxDecode(DxState* s, const DxCode& code) {
  int value = 0, first = 0, index = 0;
  for (int len = 1; len <= kDxMaxBits; ++len) {
    uint32_t bit;
    if (!DxBits(s, 1, &bit)) return -1;
    value |= static_cast<int>(bit ^ 1u);
    const int count = code.count[len];
    if (value - first < count) return code.symbol[index + value - first];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

bool DxFlush(DxState* s, size_t end) {
  return end <= kDxPiece || s->write(s->context, s->window + kDxPiece, end - kDxPiece);
}

// Writes a full block once the position passes it, keeping the block before as history.
bool DxSlide(DxState* s) {
  if (s->at < 2 * kDxPiece) return true;
  if (!DxFlush(s, 2 * kDxPiece)) return false;
  std::memmove(s->window, s->window + kDxPiece, s->at - kDxPiece);
  s->at -= kDxPiece;
  return true;
}

// The tokens up to the end marker.
int DxTokens(DxState* s, int mode, int dictionaryBits) {
  const DxTables& t = DxGetTables();
  for (;;) {
    uint32_t kind, value;
    if (!DxBits(s, 1, &kind)) return kDictionaryExpandTruncated;
    if (kind == 0) {
      int literal;
      if (mode == 0) literal = DxBits(s, 8, &value) ? static_cast<int>(value) : -1;
      else literal = DxDecode(s, t.ascii);
      if (literal < 0) return kDictionaryExpandTruncated;
      s->window[s->at++] = static_cast<uint8_t>(literal);
      s->written++;
    } else {
      const int symbol = DxDecode(s, t.length);
      if (symbol < 0 || !DxBits(s, kDxLengthExtra[symbol], &value)) return kDictionaryExpandTruncated;
      const int base = kDxLengthBase[symbol] + static_cast<int>(value);
      if (base == kDxEndMarker) return kDictionaryExpandDone;
      const int count = base + 2;
      const int d = DxDecode(s, t.distance);
      const int low = count == 2 ? 2 : dictionaryBits;
      if (d < 0 || !DxBits(s, low, &value)) return kDictionaryExpandTruncated;
      const size_t distance = (static_cast<size_t>(d) << low) + value + 1;
      if (distance > s->written) return kDictionaryExpandBadDistance;
      for (int i = 0; i < count; ++i, ++s->at) s->window[s->at] = s->window[s->at - distance];
      s->written += static_cast<uint64_t>(count);
    }
    if (!DxSlide(s)) return kDictionaryExpandWriteFailed;
  }
}

}  // namespace

int ExpandDictionaryStream(const uint8_t* data, size_t length, DictionaryExpandWriter write, void* context) {
  if (length == 4) return kDictionaryExpandBadLength;
  const int dictionaryBits = length > 1 ? data[1] : 255;
  if (dictionaryBits < 4 || dictionaryBits > 6) return kDictionaryExpandBadDictionary;
  const int mode = data[0];
  if (mode != 0 && mode != 1) return kDictionaryExpandBadMode;
  DxState s{data, length, 2, 0, 0, {}, kDxPiece, 0, write, context};
  int code = DxTokens(&s, mode, dictionaryBits);
  if (code != kDictionaryExpandWriteFailed && !DxFlush(&s, s.at)) code = kDictionaryExpandWriteFailed;
  return code;
}

// Base64 (URL-safe alphabet, no padding) to and from handles.
#include <cstring>
#include <mutex>

#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Stays across resets: a table built once.
signed char gReverse[256];
std::once_flag gReverseOnce;

// Two output characters for each 12-bit value.
struct PairTable {
  // The index holds two characters' worth of bits: the upper six choose the first character, the
  // lower six the second. For 0x4D6 (1238) that is 19 and 22, so the entry is "TW".
  char pairs[4096][2];
};

// The table is a function-local static, so the first call builds it once even with several
// threads, and the reference stays valid for later encodings.
const PairTable& Pairs() {
  static const PairTable table = [] {
    PairTable t;
    for (int v = 0; v < 4096; ++v) {
      t.pairs[v][0] = kAlphabet[v >> 6];
      t.pairs[v][1] = kAlphabet[v & 63];
    }
    return t;
  }();
  return table;
}

// Runs through gReverseOnce before the first decoding. Filling with -1 marks the characters
// outside the alphabet, which the decoder tells apart by the sign.
void BuildReverse() {
  std::memset(gReverse, -1, sizeof gReverse);
  for (int i = 0; i < 64; ++i) gReverse[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  // '+' and '/' share the values of '-' and '_', so text in the alphabet of EncodeBase64Handle
  // decodes as well.
  gReverse[static_cast<unsigned char>('+')] = 62;
  gReverse[static_cast<unsigned char>('/')] = 63;
}

}  // namespace

Handle Base64EncodeToHandle(const void* data, long n) {
  if (n < 0 || (n > 0 && data == nullptr)) return nullptr;
  // Room for the characters, the closing zero and some slack. Ten bytes give 8 + 5 + 6 = 19, while
  // 14 characters and the zero need 15.
  Handle h = IxelNewHandle(n / 6 * 8 + (n % 6) * 8 / 6 + 6, FourCC("b64 "));
  if (h == nullptr || *h == nullptr) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  const unsigned char* in = static_cast<const unsigned char*>(data);
  char* out = *h;
  long o = 0;
  long i = 0;
  const PairTable& pairs = Pairs();
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Six bytes (eight characters) at a time while eight bytes can be loaded.
  for (; i + 8 <= n; i += 6) {
    uint64_t w;
    std::memcpy(&w, in + i, 8);
    w = __builtin_bswap64(w) >> 16;  // the six bytes, first one most significant
    std::memcpy(out + o, pairs.pairs[(w >> 36) & 4095], 2);
    std::memcpy(out + o + 2, pairs.pairs[(w >> 24) & 4095], 2);
    std::memcpy(out + o + 4, pairs.pairs[(w >> 12) & 4095], 2);
    std::memcpy(out + o + 6, pairs.pairs[w & 4095], 2);
    o += 8;
  }
#endif
  for (; i + 3 <= n; i += 3) {
    uint32_t v = (static_cast<uint32_t>(in[i]) << 16) | (static_cast<uint32_t>(in[i + 1]) << 8) | in[i + 2];
    std::memcpy(out + o, pairs.pairs[v >> 12], 2);
    std::memcpy(out + o + 2, pairs.pairs[v & 4095], 2);
    o += 4;
  }
  // One leftover byte makes two characters and two make three, with the missing low bits zero and
  // no '='. A single 'M' (0x4D) gives the values 19 and 16, "TQ".
  long rest = n - i;
  if (rest == 1) {
    uint32_t v = static_cast<uint32_t>(in[i]) << 16;
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    uint32_t v = (static_cast<uint32_t>(in[i]) << 16) | (static_cast<uint32_t>(in[i + 1]) << 8);
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
  }
  // The zero byte counts in the handle's size, so the block can be read as a C string. Empty input
  // gives a handle of just this byte.
  out[o++] = 0;
  IxelSetHandleSize(h, o);
  return h;
}

Handle Base64EncodeHandle(Handle handle) {
  long n = IxelGetHandleSize(handle);
  return Base64EncodeToHandle(n > 0 ? *handle : nullptr, n);
}

// Replaces the handle's contents with the decoded bytes and sets its size to their number, without
// a closing zero.
void Base64DecodeToHandle(const char* text, Handle handle) {
  if (text == nullptr || handle == nullptr) return;
  std::call_once(gReverseOnce, BuildReverse);
  long length = static_cast<long>(std::strlen(text));
  IxelSetHandleSize(handle, 3 * length / 4 + 1);
  if (MemError() != noErr || *handle == nullptr) return;
  unsigned char* out = reinterpret_cast<unsigned char*>(*handle);
  long o = 0;
  uint32_t group = 0;
  int have = 0;
  for (long i = 0; i < length; ++i) {
    int v = gReverse[static_cast<unsigned char>(text[i])];
    // Characters outside both alphabets, such as '=', spaces and line breaks, are passed over
    // without disturbing the group being collected.
    if (v < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++have == 4) {
      out[o++] = static_cast<unsigned char>(group >> 16);
      out[o++] = static_cast<unsigned char>(group >> 8);
      out[o++] = static_cast<unsigned char>(group);
      group = 0;
      have = 0;
    }
  }
  // Two characters carry 12 bits, of which the low four are filler: "TQ" gives 1232, and 1232 >> 4
  // is 77, 'M'. Three carry 18 bits with two of filler. A lone last character is less than a byte
  // and is dropped.
  if (have == 2) {
    out[o++] = static_cast<unsigned char>(group >> 4);
  } else if (have == 3) {
    out[o++] = static_cast<unsigned char>(group >> 10);
    out[o++] = static_cast<unsigned char>(group >> 2);
  }
  IxelSetHandleSize(handle, o);
}

Handle EncodeBase64Handle(Handle handle, int16_t lineLength) {
  // Hides the file's URL-safe alphabet inside this function.
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const int32_t size = handle && *handle ? IxelGetHandleSize(handle) : 0;
  // Rounds up to whole groups of four: 75 and 76 both give 76. Zero or a negative length means no
  // line breaks.
  const int32_t line = lineLength > 0 ? (lineLength + 3) / 4 * 4 : 0;
  int64_t capacity = int64_t{size} / 6 * 8 + 12 + 20 + int64_t{size} / 3 * 4;
  if (line > 0) capacity += 2 * (capacity / line + 1);
  Handle out = IxelNewHandle(static_cast<int32_t>(capacity), FourCC("hb64"));
  if (out == nullptr) {
    // The input is consumed on failure too, so the caller must not use or dispose of it after the
    // call.
    if (handle) IxelDisposeHandle(handle);
    return nullptr;
  }
  const unsigned char* in = size > 0 ? reinterpret_cast<const unsigned char*>(*handle) : nullptr;
  char* o = *out;
  int64_t n = 0;
  int32_t column = 0;
  auto put = [&](char c) {
    o[n++] = c;
    if (line > 0 && ++column == line) {
      o[n++] = '\r';
      o[n++] = '\n';
      column = 0;
    }
  };
  for (int32_t i = 0; i < size; i += 3) {
    const int32_t left = size - i;
    const uint32_t group = (uint32_t{in[i]} << 16) | (left > 1 ? uint32_t{in[i + 1]} << 8 : 0) |
                           (left > 2 ? uint32_t{in[i + 2]} : 0);
    put(kAlphabet[(group >> 18) & 63]);
    put(kAlphabet[(group >> 12) & 63]);
    if (left > 1) put(kAlphabet[(group >> 6) & 63]);
    if (left > 2) put(kAlphabet[group & 63]);
  }
  // The padding bypasses put, so it is not counted in the column and no line break follows it. As
  // a line is a multiple of four, an unfinished group cannot have ended one, and the '=' stays
  // beside its group.
  for (int32_t pad = (3 - size % 3) % 3; pad > 0; pad--) o[n++] = '=';
  IxelSetHandleSize(out, static_cast<int32_t>(n));
  if (handle) IxelDisposeHandle(handle);
  return out;
}

// Base64 (URL-safe alphabet, no padding) to and from handles.
#include <cstring>
#include <mutex>

#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

signed char gReverse[256];
std::once_flag gReverseOnce;

void BuildReverse() {
  std::memset(gReverse, -1, sizeof gReverse);
  for (int i = 0; i < 64; ++i) gReverse[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  gReverse[static_cast<unsigned char>('+')] = 62;
  gReverse[static_cast<unsigned char>('/')] = 63;
}

}  // namespace

Handle Base64EncodeToHandle(const void* data, long n) {
  if (n < 0 || (n > 0 && data == nullptr)) return nullptr;
  Handle h = IxelNewHandle(n / 6 * 8 + (n % 6) * 8 / 6 + 6, FourCC("b64 "));
  if (h == nullptr || *h == nullptr) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  const unsigned char* in = static_cast<const unsigned char*>(data);
  char* out = *h;
  long o = 0;
  long i = 0;
  for (; i + 3 <= n; i += 3) {
    uint32_t v = (static_cast<uint32_t>(in[i]) << 16) | (static_cast<uint32_t>(in[i + 1]) << 8) | in[i + 2];
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = kAlphabet[v & 63];
  }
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
  out[o++] = 0;
  IxelSetHandleSize(h, o);
  return h;
}

Handle Base64EncodeHandle(Handle handle) {
  long n = IxelGetHandleSize(handle);
  return Base64EncodeToHandle(n > 0 ? *handle : nullptr, n);
}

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
  if (have == 2) {
    out[o++] = static_cast<unsigned char>(group >> 4);
  } else if (have == 3) {
    out[o++] = static_cast<unsigned char>(group >> 10);
    out[o++] = static_cast<unsigned char>(group >> 2);
  }
  IxelSetHandleSize(handle, o);
}

// The 54 named code pages: names, indexes and conversions.
#include <cstring>

#include "toolkit/encodings/IxelEncodingCodes.h"

namespace {

const CodePageEntry kCodePageTable[kCodePageCount] = {
#include "toolkit/encodings/CodePageTables.inc"
};

enum { kPageUTF8 = 0, kPageShiftJIS = 1 };

bool IsTablePage(int page) { return page >= 2 && page < kCodePageCount; }

UniChar DecodeByte(const CodePageEntry& page, unsigned char b) {
  if (b < 0x20 || b == 0xFF) return b;
  UniChar u = page.units[b - 0x20];
  if (u == 0xFFFF) return b >= 0x80 ? 0xFFFD : b;
  return u;
}

unsigned char EncodeUnit(const CodePageEntry& page, UniChar u) {
  if (u < 0x20 || u == 0x00FF) return static_cast<unsigned char>(u);
  for (int i = 0; i < 223; ++i)
    if (page.units[i] == u) return static_cast<unsigned char>(0x20 + i);
  return 7;
}

}  // namespace

const char* CodePageName(int index) {
  if (index == -1) return "auto";
  if (index < 0 || index >= kCodePageCount) return nullptr;
  return kCodePageTable[index].name;
}

int CodePageIndex(const char* name) {
  if (name == nullptr) return -2;
  if (std::strcmp(name, "auto") == 0) return -1;
  for (int i = 0; i < kCodePageCount; ++i)
    if (std::strcmp(name, kCodePageTable[i].name) == 0) return i;
  return -2;
}

int CodePageFromEncoding(int charset) {
  switch (charset) {
    case 0:
      return 20;
    case 1:
      return 13;
    case 2:
      return 7;
    case 3:
    case 4:
      return 0;
    case 5:
      return 1;
    case -1:
      return 0xFFFF;
    default:
      return 0;
  }
}

int EncodingFromCodePage(int index) {
  if (index == -1) return -1;
  if (index == 0) return 4;
  if (index == 1) return 5;
  if (index >= 2 && index <= 9) return 2;
  if (index >= 10 && index <= 19) return 1;
  if (index >= 20 && index <= 38) return 0;
  return 1;
}

UniChar* CodePageToUTF16(int page, const char* bytes, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (page == kPageUTF8) return UTF8ToUTF16(bytes, start, count, outCount);
  if (page == kPageShiftJIS) return ShiftJISToUTF16(bytes, start, count, outCount);
  if (!IsTablePage(page) || bytes == nullptr || count <= 0) return nullptr;
  UniChar* out = reinterpret_cast<UniChar*>(GetConversionBuffer(2 * count, FourCC("mrub")));
  if (out == nullptr) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes) + start;
  for (int32_t i = 0; i < count; ++i) out[i] = DecodeByte(kCodePageTable[page], p[i]);
  if (outCount != nullptr) *outCount = count;
  return out;
}

char* UTF16ToCodePage(int page, const UniChar* units, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (page == kPageUTF8) return UTF16ToUTF8(units, start, count, outCount);
  if (page == kPageShiftJIS) return UTF16ToShiftJIS(units, start, count, outCount);
  if (!IsTablePage(page) || units == nullptr || count <= 0) return nullptr;
  char* out = GetConversionBuffer(count, FourCC("umrb"));
  if (out == nullptr) return nullptr;
  for (int32_t i = 0; i < count; ++i) out[i] = static_cast<char>(EncodeUnit(kCodePageTable[page], units[start + i]));
  if (outCount != nullptr) *outCount = count;
  return out;
}

namespace {

char* PlainCopy(const char* bytes, int32_t start, int32_t count, OSType tag, int32_t* outCount) {
  if (bytes == nullptr || count <= 0) return nullptr;
  char* out = GetConversionBuffer(count, tag);
  if (out == nullptr) return nullptr;
  std::memcpy(out, bytes + start, static_cast<size_t>(count));
  if (outCount != nullptr) *outCount = count;
  return out;
}

}  // namespace

char* CodePageToUTF8(int page, const char* bytes, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (page == kPageUTF8) return PlainCopy(bytes, start, count, FourCC("cptu"), outCount);
  if (page == kPageShiftJIS) return ShiftJISToUTF8(bytes, start, count, outCount);
  int32_t n = 0;
  UniChar* units = CodePageToUTF16(page, bytes, start, count, &n);
  if (units == nullptr) return nullptr;
  char* out = UTF16ToUTF8(units, 0, n, outCount);
  ReleaseConvertedString(units);
  return out;
}

char* UTF8ToCodePage(int page, const char* bytes, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (page == kPageUTF8) return PlainCopy(bytes, start, count, FourCC("utcp"), outCount);
  if (page != kPageShiftJIS && !IsTablePage(page)) return nullptr;
  int32_t n = 0;
  UniChar* units = UTF8ToUTF16(bytes, start, count, &n);
  if (units == nullptr) return nullptr;
  char* out = UTF16ToCodePage(page, units, 0, n, outCount);
  ReleaseConvertedString(units);
  return out;
}

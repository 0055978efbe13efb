/*
 * Carries text and its style data between the toolkit's scrap and the X clipboard, one function
 * per direction. Import replaces the scrap's text entries with what the clipboard holds; export
 * reads the scrap through a local helper, converts to UTF-8 and sets the clipboard's text before
 * its styles.
 */
#include "dialogs/scrap/EchangePressePapiers.h"

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/scrap/IxelXClipboard.h"

namespace {

// The scrap's entry of the type, or empty.
std::vector<char> EntreeScrap(OSType type) {
  // The first call, without a handle, only asks for the length; a missing entry and an empty one
  // both come back as an empty vector.
  int32_t offset = 0;
  int32_t length = GetScrap(nullptr, type, &offset);
  if (length <= 0) return {};
  Handle h = IxelNewHandle(0, FourCC("scx1"));
  if (h == nullptr) return {};
  std::vector<char> bytes;
  length = GetScrap(h, type, &offset);
  if (length > 0 && IxelGetHandleSize(h) >= length) bytes.assign(*h, *h + length);
  IxelDisposeHandle(h);
  return bytes;
}

}  // namespace

void ImporteTexteSysteme() {
  char* text = GetXClipboardText();
  // Purged before the null test, so a clipboard without text also clears the scrap's old text and
  // styles.
  IxelPurgeScrap(FourCC("TEXT"));
  IxelPurgeScrap(FourCC("utxt"));
  IxelPurgeScrap(FourCC("styl"));
  if (text == nullptr) return;
  int32_t stylLength = 0;
  if (char* styl = GetXClipboardData("styl", &stylLength)) {
    if (stylLength > 0) PutScrap(stylLength, FourCC("styl"), styl);
    FreeXClipboardText(styl);
  }
  int32_t length = static_cast<int32_t>(std::strlen(text));
  PutScrapUTF8Text(text, length);
  FreeXClipboardText(text);
}

void ExporteTexteSysteme() {
  std::string utf8;
  std::vector<char> utxt = EntreeScrap(FourCC("utxt"));
  int32_t n = 0;
  // Whole UTF-16 units only: 5 bytes give 2 units and the last byte is dropped, while a single
  // byte falls through to 'TEXT'.
  if (utxt.size() >= 2) {
    std::vector<UniChar> units(utxt.size() / 2);
    std::memcpy(units.data(), utxt.data(), units.size() * 2);
    if (char* s = UTF16ToUTF8(units.data(), 0, static_cast<int32_t>(units.size()), &n); s != nullptr) {
      utf8.assign(s, static_cast<size_t>(n));
      ReleaseConvertedString(s);
    }
  } else {
    std::vector<char> roman = EntreeScrap(FourCC("TEXT"));
    if (roman.empty()) return;
    std::vector<UniChar> units;
    if (UniChar* u = MacRomanToUTF16(roman.data(), 0, static_cast<int32_t>(roman.size()), &n); u != nullptr) {
      units.assign(u, u + n);
      ReleaseConvertedString(u);
    }
    if (char* s = UTF16ToUTF8(units.data(), 0, static_cast<int32_t>(units.size()), &n); s != nullptr) {
      if (!units.empty()) utf8.assign(s, static_cast<size_t>(n));
      ReleaseConvertedString(s);
    }
  }
  // With nothing converted, the X clipboard keeps its present content, and styles are never
  // offered without text.
  if (utf8.empty()) return;
  SetXClipboardText(utf8.c_str());
  const std::vector<char> styl = EntreeScrap(FourCC("styl"));
  if (!styl.empty()) SetXClipboardData("styl", styl.data(), styl.size());
}

// Encoding detection and conversion: any bytes, read as any charset and line-end
// form, converted to any other; results stay inside what they announce.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"

namespace {

// Charsets and line ends, the undefined codes too.
TextEncodingCode CodeOf(uint8_t b) { return b; }

// A null result is accepted and leaves the count unchecked, since only a returned buffer has to
// announce a length.
void CheckTerminatedOrCounted(const void* out, int32_t count) {
  if (out != nullptr) FUZZ_CHECK(count >= 0);
}

}  // namespace

// Three leading bytes pick the source code, the target code and the code page; the rest is the
// text, given to the converters both as bytes and as 16-bit units.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  TextEncodingCode from = CodeOf(in.Byte());
  TextEncodingCode to = CodeOf(in.Byte());
  uint8_t page = in.Byte();
  // The cap keeps the length well inside int32_t and bounds the threefold buffer made further
  // down.
  if (in.size > 1 << 20) return 0;
  const int32_t n = static_cast<int32_t>(in.size);
  std::string text(reinterpret_cast<const char*>(in.data), in.size);  // terminated copy
  // Rounded up for an odd size, plus a zero unit at the end: 5 bytes get 4 units, while unitCount
  // is 2, so the odd last byte is copied but not counted.
  std::vector<UniChar> units((in.size + 1) / 2 + 1, 0);
  if (in.size > 0) memcpy(units.data(), in.data, in.size);
  const int32_t unitCount = n / 2;

  int16_t mark = -1;
  DetectTextEncoding(in.data, n, &mark);
  FUZZ_CHECK(mark >= 0 && mark <= n);
  DetectCStringEncoding(text.c_str());

  int32_t count = -1;
  // The low five bits of the source code decide which buffer is passed and whether the length
  // counts units or bytes.
  const bool wide = IsUtf16Charset(from & 0x1F);
  void* out = wide ? ConvertTextEncoding(units.data(), 0, unitCount, from, to, &count)
                   : ConvertTextEncoding(text.data(), 0, n, from, to, &count);
  CheckTerminatedOrCounted(out, count);
  ReleaseConvertedString(out);
  if (!wide) {
    // The length comes from strlen, so this call stops at the first zero byte, unlike those that
    // take all n bytes.
    ReleaseConvertedString(ConvertToUTF8(text.c_str(), from, static_cast<int32_t>(strlen(text.c_str()))));
  }
  out = ConvertFromUTF8(text.c_str(), to, &count);
  CheckTerminatedOrCounted(out, count);
  ReleaseConvertedString(out);

  ReleaseConvertedString(HTMLToUTF16(text.data(), 0, n, &count));
  ReleaseConvertedString(URLDecodeToUTF16(text.data(), to & 0x1F, 0, n, &count));
  ReleaseConvertedString(UTF16ToHTML(units.data(), 0, unitCount, &count));
  ReleaseConvertedString(UTF16ToURL(units.data(), to & 0x1F, 0, unitCount, &count));
  // The range runs from 0 to kCodePageCount + 1, so indices outside the count are tried too.
  int p = page % (kCodePageCount + 2);
  ReleaseConvertedString(CodePageToUTF8(p, text.data(), 0, n, &count));
  ReleaseConvertedString(UTF8ToCodePage(p, text.data(), 0, n, &count));
  ReleaseConvertedString(UTF16ToCodePage(p, units.data(), 0, unitCount, &count));
  ReleaseConvertedString(MacToWindowsText(text.data(), 0, n, &count));
  ReleaseConvertedString(WindowsToMacText(text.data(), 0, n, &count));
  ReleaseConvertedString(UTF8StrToUpper(text.c_str()));
  ReleaseConvertedString(UTF8StrToLower(text.c_str()));
  // The three low bits of the page byte serve as separate flags: 5 sets the first and the third.
  TextFitsScripts(text.data(), n, page & 1, page & 2, page & 4);

  // Offsets through UTF-8 text stay inside it.
  for (int32_t at = 0, steps = 0; at < n && steps <= n; ++steps) {
    int32_t next = UTF8NextCharOffset(text.data(), at, n);
    // Each step must move forward, or the walk would stay on one offset; the step limit in the
    // loop bounds it as well.
    FUZZ_CHECK(next > at && next <= n);
    FUZZ_CHECK(UTF8PrevCharOffset(text.data(), next, n) >= 0);
    at = next;
  }
  // A character takes at least one byte, so the count cannot exceed n.
  FUZZ_CHECK(UTF8CharCount(text.data(), n) <= n);

  // In-place forms: room for three bytes per character.
  std::vector<char> room(3 * in.size + 1, 0);
  // Each converter overwrites its input, so the buffer is cleared and refilled every time.
  // Clearing also supplies the terminator, as only the text's own bytes are copied: 4 bytes of
  // input get 13, 12 for the result and one for the zero.
  for (char* (*convert)(char*) : {MacRomanToUTF8InPlace, UTF8ToMacRomanInPlace, WindowsToUTF8InPlace,
                                  UTF8ToWindowsInPlace}) {
    memset(room.data(), 0, room.size());
    memcpy(room.data(), text.c_str(), strlen(text.c_str()));
    convert(room.data());
    FUZZ_CHECK(memchr(room.data(), 0, room.size()) != nullptr);
  }
  return 0;
}

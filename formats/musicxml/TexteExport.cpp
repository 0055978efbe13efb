// Texts of the MusicXML writer: XML escaping, UTF-16 handles and tablature marks.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "engine/files/CompressionBlocs.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Prepares text and data for the MusicXML writer: XML escaping, conversion to and from UTF-16
// handles, tablature marks and packed blocks. StrReplaceAll and XmlEscapeText take over the block
// they are given, free it once its replacement is built, and return the pointer to use from then
// on. XmlEscapeUtf16Handle and XmlEscapeString leave their input alone by making such a block
// first.
constexpr OSType kTagTexte = FourCC("plxs");

// Takes n bytes and adds the terminator itself, so s needn't end in a zero.
char* NouveauTexteExport(const char* s, size_t n) {
  char* p = IxelNewPtr(static_cast<int32_t>(n + 1), kTagTexte);
  if (p == nullptr) return nullptr;
  std::memcpy(p, s, n);
  p[n] = 0;
  return p;
}
}  // namespace

char* StrReplaceAll(char* text, const char* find, const char* replacement) {
  if (text == nullptr || find == nullptr || *find == 0) return text;
  const size_t lf = std::strlen(find), lr = std::strlen(replacement);
  size_t from = 0;
  for (;;) {
    char* hit = std::strstr(text + from, find);
    if (hit == nullptr) return text;
    const size_t p = static_cast<size_t>(hit - text), len = std::strlen(text);
    char* next = IxelNewPtr(static_cast<int32_t>(len - lf + lr + 1), kTagTexte);
    // If memory runs out, the text with the replacements made so far is returned and still belongs
    // to the caller.
    if (next == nullptr) return text;
    std::memcpy(next, text, p);
    std::memcpy(next + p, replacement, lr);
    std::memcpy(next + p + lr, text + p + lf, len - p - lf + 1);
    IxelDisposePtr(text);
    text = next;
    // The search resumes after the inserted text, so replacing "a" with "aa" ends instead of
    // matching its own output.
    from = p + lr;
  }
}

char* XmlEscapeText(char* text) {
  if (text == nullptr) return nullptr;
  // One pass over the text gives what the four replacements in turn would.
  size_t extra = 0;
  // Counts the growth per character: an ampersand goes from one character to five, hence 4.
  // Control characters dropped later are still counted in the length, so the block may be larger
  // than needed but not smaller.
  for (const char* c = text; *c; ++c) {
    if (*c == '&') extra += 4;
    else if (*c == '<' || *c == '>') extra += 3;
    else if (*c == '"') extra += 5;
  }
  const size_t len = std::strlen(text);
  char* out = IxelNewPtr(static_cast<int32_t>(len + extra + 1), kTagTexte);
  if (out == nullptr) return text;
  char* o = out;
  for (const char* c = text; *c; ++c) {
    const unsigned char b = static_cast<unsigned char>(*c);
    switch (*c) {
      case '&': std::memcpy(o, "&amp;", 5); o += 5; break;
      case '<': std::memcpy(o, "&lt;", 4); o += 4; break;
      case '>': std::memcpy(o, "&gt;", 4); o += 4; break;
      case '"': std::memcpy(o, "&quot;", 6); o += 6; break;
      default:
        // Drops control characters except line feed and carriage return, so tabs go too. The test
        // uses the unsigned value because UTF-8 bytes from 0x80 up could be negative as char and
        // would be lost.
        if (b >= 0x20 || b == 0x0A || b == 0x0D) *o++ = *c;
    }
  }
  *o = 0;
  IxelDisposePtr(text);
  return out;
}

char* XmlEscapeUtf16Handle(Handle h) {
  const int32_t units = h == nullptr ? 0 : IxelGetHandleSize(h) / 2;
  // A null or empty handle still gives an allocated empty string, which the caller frees like any
  // other result.
  if (units <= 0) return NouveauTexteExport("", 0);
  int32_t bytes = 0;
  char* u = UTF16ToUTF8(reinterpret_cast<const UniChar*>(*h), 0, units, &bytes);
  char* t = NouveauTexteExport(u != nullptr ? u : "", u != nullptr ? static_cast<size_t>(bytes) : 0);
  ReleaseConvertedString(u);
  return XmlEscapeText(t);
}

std::string XmlEscapeString(const char* text) {
  if (text == nullptr) return std::string();
  char* t = XmlEscapeText(NouveauTexteExport(text, std::strlen(text)));
  std::string s = t != nullptr ? t : "";
  IxelDisposePtr(t);
  return s;
}

void AppendToUtf16Handle(Handle h, const char* s) {
  if (h == nullptr || s == nullptr) return;
  int32_t units = 0;
  UniChar* u;
  // A UTF-8 byte order mark selects UTF-8 and is skipped; other text is read as Mac Roman. The
  // tests stop at the first mismatch, so a string shorter than three bytes isn't read past its
  // end.
  if (static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
      static_cast<unsigned char>(s[2]) == 0xBF)
    u = UTF8ToUTF16(s + 3, 0, static_cast<int32_t>(std::strlen(s + 3)), &units);
  else
    u = MacRomanToUTF16(s, 0, static_cast<int32_t>(std::strlen(s)), &units);
  if (u != nullptr && units > 0) IxelPtrAndHand(u, h, units * 2);
  ReleaseConvertedString(u);
}

bool GetTabStringFret(const ExportEvent* e, int32_t* string, int32_t* fret) {
  *string = -1;
  *fret = -1;
  const ExportMark* m = ExportItems<ExportMark>(e->marks);
  for (int32_t i = 0; i < CountMarks(e->marks); ++i) {
    // Kind 51 carries the fret and 52 the string; if a kind occurs twice, the last mark wins.
    if (m[i].kind == 51) *fret = static_cast<int16_t>(m[i].value);
    else if (m[i].kind == 52) *string = static_cast<int16_t>(m[i].value);
  }
  // Both values are needed for true, so on false one output may still be set.
  if (*string < 0) return false;
  return *fret >= 0;
}

// Returns a new block owned by the caller, or null with a zero length for an unknown packing,
// invalid input or failed allocation. Packing names are compared without regard to case.
Ptr PackBlock(const void* bytes, int32_t length, const char* packing, int32_t* outLength) {
  *outLength = 0;
  if (packing == nullptr || length < 0 || (bytes == nullptr && length > 0)) return nullptr;
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  if (strcasecmp(packing, "zip") == 0) {
    Handle h = CompresseBlocLZH(bytes, length);
    if (h == nullptr) return nullptr;
    const int32_t n = IxelGetHandleSize(h);
    Ptr p = IxelNewPtr(n, FourCC("plxs"));
    if (p != nullptr) {
      std::memcpy(p, *h, static_cast<size_t>(n));
      *outLength = n;
    }
    IxelDisposeHandle(h);
    return p;
  }
  if (strcasecmp(packing, "unpacked") == 0) {
    // At least one byte is requested, so empty input asks for a real block while its reported
    // length stays 0.
    Ptr p = IxelNewPtr(std::max(length, 1), FourCC("plxs"));
    if (p != nullptr && length > 0) std::memcpy(p, bytes, static_cast<size_t>(length));
    if (p != nullptr) *outLength = length;
    return p;
  }
  if (strcasecmp(packing, "rle1") != 0) return nullptr;
  std::string out;
  out.reserve(static_cast<size_t>(length) + 1);
  // Byte 138 is the escape: it opens the stream, then introduces a run or a literal 138.
  out += static_cast<char>(138);
  for (int32_t i = 0; i < length;) {
    int32_t run = 1;
    while (i + run < length && in[i + run] == in[i] && run < 255) ++run;
    // A packed run takes three bytes, so only four or more equal bytes gain from it: seven bytes
    // of 65 become 138, 7, 65. The cap of 255 lets the count fit one byte.
    if (run >= 4) {
      out += static_cast<char>(138);
      out += static_cast<char>(run);
      out += static_cast<char>(in[i]);
      i += run;
    } else {
      if (in[i] == 138) {
        // A literal 138 is followed by 0, which can't be mistaken for a run count, as those start
        // at 4.
        out += static_cast<char>(138);
        out += static_cast<char>(0);
      } else {
        out += static_cast<char>(in[i]);
      }
      ++i;
    }
  }
  Ptr p = IxelNewPtr(static_cast<int32_t>(out.size()), FourCC("plxs"));
  if (p == nullptr) return nullptr;
  std::memcpy(p, out.data(), out.size());
  *outLength = static_cast<int32_t>(out.size());
  return p;
}

// Script texts: the number reader, the trailer after "--EXTRA_DATA", the names of the
// referenced files and the bytes of VorScriptGUI.cfg.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "script/tools/ScriptWindows.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

// Reads and writes the extra data that travels with a script. ParseScriptTrailer splits a text at
// the marker, so what stands before it is the body, and reads breakpoints, window rectangle,
// colouring and font from the rest; ScriptTrailerText builds the same lines for saving, so the two
// must change together. MyScanf reads the numbers and needs a zero-terminated copy, while the
// searches work on a pointer and a length. The last two functions convert five rectangles from and
// to a block of 40 bytes.
constexpr const char kTrailerMarker[] = "--EXTRA_DATA";

int HexDigitValue(unsigned char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first occurrence of key in [text, end), or null.
const char* FindInRange(const char* text, const char* end, const char* key) {
  // The range is bounded by end, so the text itself needs no closing zero.
  const size_t n = strlen(key);
  for (const char* p = text; p + n <= end; ++p)
    if (*p == key[0] && memcmp(p, key, n) == 0) return p;
  return nullptr;
}

// A bounded copy of [from, end) made zero-terminated, for MyScanf.
void CopyBounded(const char* from, const char* end, char* out, size_t size) {
  size_t n = static_cast<size_t>(end - from);
  // Cuts long input at size - 1 so the closing zero fits; size must be at least 1.
  if (n > size - 1) n = size - 1;
  memcpy(out, from, n);
  out[n] = 0;
}

}  // namespace

// A conversion stores an int16_t unless it carries an l, so the pointers passed must match.
// Outputs past the end of the input are left alone, which lets callers preset defaults.
// Conversions need a separator between them, since one format character after each is swallowed.
// "12 34" read with "%hd %hd" gives 12 and 34.
void MyScanf(const char* input, const char* format, ...) {
  if (input == nullptr || format == nullptr) return;
  va_list args;
  va_start(args, format);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(input);
  const char* f = format;
  for (;;) {
    while (*f == ' ') ++f;
    if (*f == 0 || *in == 0) break;
    if (*f != '%') {
      ++f;
      continue;
    }
    ++f;
    bool wide = false;
    bool hex = false;
    bool unsupported = false;
    for (;; ++f) {
      if (*f == 'h') wide = false;
      else if (*f == 'l') wide = true;
      else if (*f == 'd') hex = false;
      else if (*f == 'x') hex = true;
      else if (*f == 'c' || *f == 'f' || *f == 's') unsupported = true;
      else break;
      if (unsupported) break;
    }
    if (unsupported) {
      IxelCollapse("%s", "MyScanf: type non supporte");
      break;
    }
    if (*f != 0) ++f;  // the character that ended the conversion
    while (*in != 0 && *in <= 32) ++in;
    uint32_t value = 0;
    for (int d; *in != 0 && (d = HexDigitValue(*in, hex)) >= 0; ++in) value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
    if (*in != 0) ++in;
    if (wide) *va_arg(args, int32_t*) = static_cast<int32_t>(value);
    else *va_arg(args, int16_t*) = static_cast<int16_t>(value);
  }
  va_end(args);
}

std::vector<int16_t> ExtractBreakpointLines(const char* text, size_t length) {
  std::vector<int16_t> lines;
  if (text == nullptr) return lines;
  const char* end = text + length;
  for (const char* p = text; (p = FindInRange(p, end, "--BRK")) != nullptr; p += 5) {
    char number[32];
    CopyBounded(p + 5, end, number, sizeof number);
    // Stays -1 when the mark is the very end of the text; LoadScriptTextWithTrailer drops negative
    // lines.
    int16_t line = -1;
    MyScanf(number, "%hd", &line);
    lines.push_back(line);
  }
  return lines;
}

void ParseScriptTrailer(const char* text, size_t length, ScriptTrailer* out) {
  *out = ScriptTrailer{};
  // Without a marker the whole text is the body.
  out->bodyLength = length;
  if (text == nullptr) return;
  const char* end = text + length;
  const char* marker = FindInRange(text, end, kTrailerMarker);
  if (marker == nullptr) return;
  out->present = true;
  out->bodyLength = static_cast<size_t>(marker - text);
  const char* trailer = marker + strlen(kTrailerMarker);
  out->breakpoints = ExtractBreakpointLines(trailer, static_cast<size_t>(end - trailer));
  char buffer[300];
  if (const char* p = FindInRange(trailer, end, "--WRECT")) {
    CopyBounded(p + 7, end, buffer, sizeof buffer);
    int16_t v[4] = {0, 0, 0, 0};
    MyScanf(buffer, "%hd %hd %hd %hd", &v[0], &v[1], &v[2], &v[3]);
    out->hasRect = true;
    // The trailer's order is left, top, right, bottom but Rect takes top, left, bottom, right:
    // "--WRECT 10 20 300 400" becomes Rect{20, 10, 400, 300}.
    out->rect = Rect{v[1], v[0], v[3], v[2]};
  }
  if (const char* p = FindInRange(trailer, end, "--SYNTAX_COLOR_ON")) {
    CopyBounded(p + 17, end, buffer, sizeof buffer);
    int16_t on = 1;
    MyScanf(buffer, "%hd", &on);
    out->hasSyntaxColour = true;
    out->syntaxColour = on != 0;
  }
  if (const char* p = FindInRange(trailer, end, "--FONT")) {
    const char* q = p + 6;
    while (q < end && *q != '"' && static_cast<unsigned char>(*q) >= 32) ++q;
    if (q < end && *q == '"') {
      ++q;
      size_t n = 0;
      // Stops one short of the array to leave room for the zero. The loop after it skips the rest
      // of a long name, so the numbers behind the closing quote are still found.
      while (q < end && *q != '"' && static_cast<unsigned char>(*q) >= 32 && n < sizeof out->fontName - 1)
        out->fontName[n++] = *q++;
      out->fontName[n] = 0;
      while (q < end && *q != '"' && static_cast<unsigned char>(*q) >= 32) ++q;
      if (q < end && *q == '"') ++q;
      CopyBounded(q, end, buffer, sizeof buffer);
      MyScanf(buffer, "%hd %hd", &out->fontFace, &out->fontSize);
      out->hasFont = n > 0;
    }
  }
}

std::vector<std::string> ReferencedFileNames(const char* text, size_t length, const char* keywords) {
  std::vector<std::string> names;
  if (text == nullptr || keywords == nullptr) return names;
  const char* end = text + length;
  for (const char* k = keywords; *k != 0;) {
    const char* bar = strchr(k, '|');
    const std::string keyword(k, bar ? static_cast<size_t>(bar - k) : strlen(k));
    k = bar ? bar + 1 : k + keyword.size();
    // An empty keyword, as in "a||b", could match without moving p on and loop for ever.
    if (keyword.empty()) continue;
    for (const char* p = text; (p = FindInRange(p, end, keyword.c_str())) != nullptr;) {
      // The next search starts after the keyword, not after the name. Names come out grouped by
      // keyword, with duplicates kept.
      p += keyword.size();
      const char* q = p;
      while (q < end && static_cast<unsigned char>(*q) < 'A' && *q != '\r') ++q;
      std::string name;
      while (q < end && *q != '"' && name.size() < 100) name.push_back(*q++);
      names.push_back(name);
    }
  }
  return names;
}

std::string ScriptTrailerText(const ScriptWindowRecord* w, const Rect* windowRect, const char* fontName,
                              int16_t face, int16_t size) {
  std::string out = "--EXTRA_DATA\n";
  char line[400];
  for (int16_t b : w->breakpoints) {
    if (b < 0) continue;
    snprintf(line, sizeof line, "%s %d\n", "--BRK", b);
    out += line;
  }
  if (windowRect != nullptr) {
    snprintf(line, sizeof line, "--WRECT %d %d %d %d\n", windowRect->left, windowRect->top, windowRect->right,
             windowRect->bottom);
    out += line;
  }
  snprintf(line, sizeof line, "--SYNTAX_COLOR_ON %d\n", w->syntaxColouring ? 1 : 0);
  out += line;
  // Written just for a chosen font, so other windows take the font of the preferences again when
  // reopened.
  if (w->fontChosen && fontName != nullptr && fontName[0] != 0) {
    snprintf(line, sizeof line, "--FONT \"%.250s\" %d %d\n", fontName, face, size);
    out += line;
  }
  return out;
}

bool DecodeScriptGUISettings(const uint8_t* bytes, size_t size, Rect out[5]) {
  // A block of another size is refused and out stays untouched.
  if (bytes == nullptr || size != 40) return false;
  for (int i = 0; i < 5; ++i) {
    int16_t v[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t* b = bytes + i * 8 + k * 2;
      // Low byte first: 2C 01 is 300, and FF FF becomes -1 through the signed cast.
      v[k] = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    }
    out[i] = Rect{v[1], v[0], v[3], v[2]};
  }
  return true;
}

void EncodeScriptGUISettings(const Rect rects[5], uint8_t out[40]) {
  for (int i = 0; i < 5; ++i) {
    const int16_t v[4] = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    for (int k = 0; k < 4; ++k) {
      // Made unsigned first so the shift gives the plain high byte: -2 is FFFE, stored as FE FF.
      const uint16_t u = static_cast<uint16_t>(v[k]);
      out[i * 8 + k * 2] = static_cast<uint8_t>(u & 0xFF);
      out[i * 8 + k * 2 + 1] = static_cast<uint8_t>(u >> 8);
    }
  }
}

/*
 * Creates, converts and releases counted UTF-16 strings, lays them out in a rectangle, and
 * searches MacRoman text without regard to case or accents. Both creators prepare a
 * zero-terminated unit buffer first and then wrap it in a record that owns it. The stored count
 * includes that zero, so code that wants the text alone subtracts one. Layout and encoding choice
 * each consult a procedure the program may install.
 */
#include "toolkit/strings/IxelCFString.h"

#include <cstring>
#include <string>

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Takes over text only on success; when it returns null the caller still owns the buffer and must
// free it.
CFStringRef NewRecord(OSType tag, int32_t count, UniChar* text) {
  CFStringRef s = reinterpret_cast<CFStringRef>(IxelNewPtrClear(sizeof(CFStringRecord), tag));
  if (s == nullptr) return nullptr;
  s->unitCount = count;
  s->text = text;
  return s;
}

}  // namespace

// Encodings not listed are treated as Windows-1252. unitSize receives the bytes per unit, 2 for
// UTF-16 and 1 for the others.
int32_t CFToInternalEncoding(CFStringEncoding encoding, int16_t* unitSize) {
  int16_t size = 1;
  int32_t code;
  switch (encoding) {
    case kCFStringEncodingMacRoman: code = kCharsetMacRoman; break;
    case kCFStringEncodingUnicode: code = kCharsetUTF16; size = 2; break;
    case kCFStringEncodingUTF8: code = kCharsetUTF8; break;
    case kCFStringEncodingShiftJIS: code = kCharsetShiftJIS; break;
    default: code = kCharsetWindows1252; break;
  }
  if (unitSize != nullptr) *unitSize = size;
  return code;
}

CFStringEncoding InternalToCFEncoding(int32_t code, int16_t* unitSize) {
  int16_t size = 1;
  CFStringEncoding encoding;
  // Only the low five bits choose the encoding, so 0x104 is taken as 4 and gives UTF-8.
  switch (code & 0x1F) {
    case 2: encoding = kCFStringEncodingMacRoman; break;
    case 4: encoding = kCFStringEncodingUTF8; break;
    case 5: encoding = kCFStringEncodingShiftJIS; break;
    case 8: encoding = kCFStringEncodingUnicode; size = 2; break;
    default: encoding = kCFStringEncodingWindowsLatin1; break;
  }
  if (unitSize != nullptr) *unitSize = size;
  return encoding;
}

namespace {
// Stays across resets: installed by the program.
ApplicationTextEncodingProc gTextEncodingProc = nullptr;
JustificationMirrorProc gJustificationMirrorProc = nullptr;
}  // namespace

void SetApplicationTextEncodingProc(ApplicationTextEncodingProc proc) { gTextEncodingProc = proc; }

void SetJustificationMirrorProc(JustificationMirrorProc proc) { gJustificationMirrorProc = proc; }

CFStringEncoding GetApplicationTextEncoding() {
  return gTextEncodingProc ? gTextEncodingProc() : kCFStringEncodingMacRoman;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
  if (text == nullptr) return nullptr;
  const int32_t code = CFToInternalEncoding(encoding, nullptr);
  int32_t count = 0;
  // The extra 1 sends the terminating zero through the conversion, which is how it comes to be in
  // count.
  void* units = ConvertTextEncoding(text, 0, static_cast<int32_t>(std::strlen(text)) + 1,
                                    static_cast<TextEncodingCode>(code), kCharsetUTF16, &count);
  if (units == nullptr) return nullptr;
  CFStringRef s = NewRecord(FourCC("AcS1"), count, static_cast<UniChar*>(units));
  if (s == nullptr) ReleaseConvertedString(units);
  return s;
}

// Null units are accepted when count is 0; the string then holds just its zero and a unitCount of
// 1.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* units, int32_t count) {
  if (count < 0 || (count > 0 && units == nullptr)) return nullptr;
  UniChar* text = reinterpret_cast<UniChar*>(
      IxelNewPtr(static_cast<int32_t>((static_cast<int64_t>(count) + 1) * 2), FourCC("acf1")));
  if (text == nullptr) return nullptr;
  if (count > 0) std::memcpy(text, units, static_cast<size_t>(count) * 2);
  text[count] = 0;
  CFStringRef s = NewRecord(FourCC("AcS2"), count + 1, text);
  if (s == nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(text));
  return s;
}

CFStringRef CFStringCreateWithUTF8(const char* text) {
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

// There is no reference count: one call frees the text and the record, and each copy of the
// pointer is invalid afterwards.
void CFRelease(CFStringRef string) {
  if (string == nullptr) return;
  ReleaseConvertedString(string->text);
  IxelDisposePtr(reinterpret_cast<Ptr>(string));
}

// The terminating zero is counted, so three characters given to CFStringCreateWithCharacters
// report 4.
int32_t CFStringGetLength(CFStringRef string) { return string != nullptr ? string->unitCount : 0; }

Boolean CFStringGetCString(CFStringRef string, char* buffer, int32_t size, CFStringEncoding encoding) {
  if (string == nullptr || string->text == nullptr || buffer == nullptr || size <= 0) return 1;
  int16_t unitSize = 1;
  const int32_t code = CFToInternalEncoding(encoding, &unitSize);
  int32_t count = 0;
  void* out = ConvertTextEncoding(string->text, 0, string->unitCount, kCharsetUTF16,
                                  static_cast<TextEncodingCode>(code), &count);
  const int64_t bytes = static_cast<int64_t>(count) * unitSize;
  // Cut to the buffer first, terminated afterwards: "abc" makes 4 bytes in MacRoman, a 3-byte
  // buffer receives "abc", and the last byte is then overwritten, leaving "ab".
  const int32_t n = static_cast<int32_t>(bytes < size ? bytes : size);
  if (out != nullptr && n > 0) std::memcpy(buffer, out, static_cast<size_t>(n));
  ReleaseConvertedString(out);
  // n is 0 only when nothing converted: the buffer still ends in a zero.
  const int32_t last = n > 0 ? n : 1;
  buffer[last - 1] = 0;
  if (unitSize == 2 && last >= 2) buffer[last - 2] = 0;
  return 1;
}

// The buffer needs room for the units copied and one more for the zero.
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
  if (string == nullptr || string->text == nullptr || buffer == nullptr) return;
  const int32_t stored = string->unitCount - 1;
  // A start outside the text moves to its end, which yields an empty result.
  if (range.location < 0 || range.location > stored) range.location = stored < 0 ? 0 : stored;
  int32_t n = range.length < stored ? range.length : stored;
  // With 5 units stored, location 3 and length 10, n is first 5 and then 2, the units left after
  // the start.
  if (n > stored - range.location) n = stored - range.location;
  if (n < 0) n = 0;
  if (n > 0) std::memcpy(buffer, string->text + range.location, static_cast<size_t>(n) * 2);
  buffer[n] = 0;
}

namespace {

// Control units measure and draw as nothing.
std::string UnitsToUTF8(const UniChar* units, int32_t from, int32_t to) {
  std::string out;
  for (int32_t i = from; i < to; i++) {
    if (units[i] < 32) continue;
    unsigned char bytes[4];
    const int32_t n = UnicharToUTF8(units[i], bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  }
  return out;
}

// A run with nothing but control units has width 0 and is not sent to the measuring call.
float RunWidth(const UniChar* units, int32_t from, int32_t to) {
  const std::string text = UnitsToUTF8(units, from, to);
  return text.empty() ? 0.0f : MeasureUTF8TextWidth(text.c_str(), 0, static_cast<int32_t>(text.size()));
}

// Holds what stays the same for all lines of one layout. With draw off Place does nothing, so
// measuring and drawing go through the same line breaking and agree. units and rect are borrowed
// and must outlive it.
struct BoxLayout {
  const UniChar* units;
  const Rect* rect;
  int16_t justification;
  bool draw;
  int32_t ascent;
  float boxWidth;

  void Place(int32_t from, int32_t to, float width, int32_t y) const {
    if (!draw) return;
    float x = rect->left;
    // In a box from 10 to 110, a run 40 wide starts at 70 when right justified and at 40 when
    // centred.
    if (justification == -1) x = rect->right - width;
    else if (justification == 1) x = rect->left + (boxWidth - width) / 2;
    const std::string text = UnitsToUTF8(units, from, to);
    // y is the top of the line while text is drawn from its baseline, hence the added ascent.
    IxelMoveToF(x, static_cast<float>(y + ascent));
    if (!text.empty()) IxelDrawUTF8Text(text.c_str(), 0, static_cast<uint32_t>(text.size()));
  }
};

}  // namespace

// Least form: measures and draws through the UTF-8 text calls rather than `MeasureTextRuns` and
//   `DrawTextRotated` of the text helpers, which leave the text out of classic pictures and the
//   drawing log.
void DrawCFStringInBox(Boolean draw, CFStringRef string, Boolean wrap, const Rect* rect,
                       int16_t justification, int16_t* width, int16_t* height, int16_t* rest) {
  // Cleared first so that the early returns below leave defined results.
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
  if (rest != nullptr) *rest = 0;
  if (string == nullptr || string->unitCount == 0 || rect == nullptr) return;
  // The text without its terminating zero; a string with only the zero gives 0 and lays out no
  // lines.
  const int32_t n = string->unitCount - 1 > 0 ? string->unitCount - 1 : 0;
  UniChar* units = reinterpret_cast<UniChar*>(IxelNewPtr((n + 1) * 2, FourCC("acf2")));
  if (units == nullptr) return;
  if (n > 0 && string->text != nullptr) std::memcpy(units, string->text, static_cast<size_t>(n) * 2);
  else if (n > 0) std::memset(units, 0, static_cast<size_t>(n) * 2);
  units[n] = 0;

  FontInfo info;
  GetFontInfo(&info);
  // Line height is ascent plus descent, with no leading added.
  const int32_t step = static_cast<int32_t>(info.ascent + info.descent + 0.5);
  // Must happen before BoxLayout is built, which keeps its own copy of the value.
  if (gJustificationMirrorProc) justification = gJustificationMirrorProc(justification);
  BoxLayout box{units, rect, justification, draw != 0, info.ascent,
                static_cast<float>(rect->right - rect->left)};
  const float w = box.boxWidth;
  int32_t y = rect->top;
  float widest = 0;

  int32_t start = 0;
  while (start < n) {
    int32_t end = start;
    // In "a", CR, LF, "b" the line ends at the CR. The LF then starts the next line as an ordinary
    // unit and is dropped as a control unit, so the pair makes one break.
    while (end < n && units[end] != 13 && !(units[end] == 10 && (end == 0 || units[end - 1] != 13)))
      end++;
    float r = RunWidth(units, start, end);
    if (!wrap || r <= w) {
      box.Place(start, end, r, y);
      if (!wrap && r > widest) widest = r;
    } else {
      int32_t s = start;
      while (s < end) {
        int32_t e = s;
        int32_t blankRun = -1;
        bool inBlank = false;
        // Measures from the start of the line each time instead of adding up single units, whose
        // widths need not sum to the width of the run.
        while (e < end && RunWidth(units, s, e + 1) <= w) {
          const bool blank = units[e] <= 32;
          // Remembers where the latest run of blanks begins, so a cut there leaves no blanks at
          // the end of the line, which would shift right-justified or centred text.
          if (blank && !inBlank && e > s) blankRun = e;
          inBlank = blank;
          e++;
        }
        if (e == end) {
          box.Place(s, e, RunWidth(units, s, e), y);
          break;
        }
        // If "one two th" is all that fits of "one two three", e is 10 and blankRun 7: "one two"
        // is placed and the next line starts at 8. A word with no blank before it is cut between
        // units.
        int32_t cut = blankRun > s ? blankRun : e;
        // Without this step a box narrower than one unit would never advance s and the loop would
        // not end.
        if (cut <= s) cut = s + 1;  // a single unit always stays
        box.Place(s, cut, RunWidth(units, s, cut), y);
        s = cut;
        while (s < end && units[s] <= 32) s++;
        if (s >= end) break;  // the line's own step follows
        y += step;
      }
    }
    y += step;
    // Steps over the unit that ended the line. A break at the very end of the text adds no empty
    // line after it.
    start = end < n ? end + 1 : n;
  }

  // Wrapped text reports the width of the box, not of its longest line.
  const float shown = wrap ? w : widest;
  int32_t rounded = static_cast<int32_t>(shown + 0.5f);
  if (rounded > 0x7FFF) rounded = 0x7FFF;
  if (width != nullptr) *width = static_cast<int16_t>(rounded);
  if (height != nullptr) *height = static_cast<int16_t>(y - rect->top);
  // Distance from below the last line back up to the first baseline: top 0, ascent 12 and two
  // lines of 15 give 12 - 30 = -18.
  if (rest != nullptr) *rest = static_cast<int16_t>(rect->top + info.ascent - y);
  IxelDisposePtr(reinterpret_cast<Ptr>(units));
}

namespace {

// Maps plain and accented letters of either case to one plain capital, so 0x8E, an e with acute
// accent, becomes 'E'. Bytes not listed pass unchanged. It takes an unsigned byte because the
// accented codes lie above 0x7F.
unsigned char FoldMacRoman(unsigned char b) {
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 'a' + 'A');
  switch (b) {
    case 0x82: case 0x8D: return 'C';
    case 0x83: case 0x8E: case 0x8F: case 0x90: case 0x91: case 0xE6: case 0xE8: case 0xE9:
      return 'E';
    case 0x84: return 'N';
    case 0x85: case 0x97: case 0x98: case 0x99: case 0x9A: case 0x9B: case 0xEE: case 0xEF:
    case 0xF1:
      return 'O';
    case 0x86: case 0x9C: case 0x9D: case 0x9E: case 0x9F: case 0xF2: case 0xF3: case 0xF4:
      return 'U';
    case 0x87: case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: case 0xCB: case 0xCC:
    case 0xE5: case 0xE7:
      return 'A';
    case 0x92: case 0x93: case 0x94: case 0x95: case 0xEA: case 0xEB: case 0xEC: case 0xED:
      return 'I';
    default: return b;
  }
}

}  // namespace

// Tries each position of text in turn. Folding maps one byte to one byte, so the two indices stay
// in step and the result points into the caller's unfolded text. The inner loop also stops at the
// end of text, so a pattern longer than what remains does not read past it.
const char* FindTextNoCaseNoAccent(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || pattern[0] == 0) return nullptr;
  for (const char* t = text; *t != 0; t++) {
    size_t i = 0;
    while (pattern[i] != 0 && t[i] != 0 &&
           FoldMacRoman(static_cast<unsigned char>(t[i])) ==
               FoldMacRoman(static_cast<unsigned char>(pattern[i])))
      i++;
    if (pattern[i] == 0) return t;
  }
  return nullptr;
}

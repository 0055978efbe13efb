/*
 * Draws, measures and records text for a port. UTF-8 becomes UTF-16 in WideText; in Unicode mode
 * the units go on as they are, otherwise they are narrowed to byte text. Output then takes one of
 * three ways: opcodes in a classic picture, IxelDrawTextF in a float picture, or the font back
 * end. For text that bytes cannot carry exactly, DrawTextInPort adds a comment with the UTF-8
 * original. DrawPictureUnicodeText installs two callbacks that share gHeld: one holds such a
 * comment's text, the next text call draws it.
 */
#include "toolkit/drawing/IxelPenText.h"

#include <cmath>
#include <cstring>
#include <string>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelPortAccessors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/platform/PlatformTextRun.h"

namespace {
constexpr float kDegree = 0.017453294f;

float SizeOfPort(const PortRecord* p) {
  // A size of zero or less counts as 12, so metrics derived from it are never zero.
  float size = p ? p->txSize : GetPortTextSizeF();
  return size > 0 ? size : 12.0f;
}

// Width of UTF-16 units in port (the current port when null), measured by the back end.
float UnitsWidth(const UniChar* units, int32_t count, PortRecord* port) {
  if (units == nullptr || count <= 0) return 0;
  GrafPtr previous = CurrentPort();
  // MeasureTextWidth takes no port and measures with the current one, so the port is switched for
  // the call and put back.
  if (port != nullptr && port != previous) SetPort(port);
  PortRecord* p = CurrentPort();
  // The remap writes into units in spite of the const, so callers pass a buffer of their own, as
  // WideText gives them.
  if (IsUnicodeTextMode() && p != nullptr)
    RemapMusicSymbolUnits(p->txFont, const_cast<UniChar*>(units), count);
  float w = MeasureTextWidth(units, count, true);
  if (port != nullptr && port != previous) SetPort(previous);
  return w;
}

void PutLE16(unsigned char* p, int32_t v) {
  // Low byte first, whatever the machine's order: 258 is stored as 2, 1.
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Records byte text as 0x28 at the pen, then chunks of 255 bytes as 0x29.
void RecordText(PortRecord* p, const char* text, int32_t length) {
  unsigned char pen[4];
  PutLE16(pen, p->pnLoc.v);
  PutLE16(pen + 2, p->pnLoc.h);
  int32_t done = 0;
  bool first = true;
  while (done < length && !p->pictOverflow) {
    // The count is a single byte, hence 255 per chunk. 300 bytes become an 0x28 with 255 and an
    // 0x29 with 45; the zero before the second count is the horizontal offset.
    int32_t n = length - done > 255 ? 255 : length - done;
    unsigned char count = static_cast<unsigned char>(n);
    if (first) {
      RecordPictOp(0x28, pen, 4);
      RecordPictOp(0, &count, 1);
    } else {
      unsigned char head[2] = {0, count};
      RecordPictOp(0x29, head, 2);
    }
    RecordPictOp(0, text + done, static_cast<uint32_t>(n));
    done += n;
    first = false;
  }
}

bool RecordsFloatPicture(const PortRecord* p) {
  return p != nullptr && !p->classicDrawing && IxelIsPortPictureBeingDefined(p);
}

// Records the text into the port's float picture at the pen; the pen stays where it was.
void RecordFloatText(PortRecord* p, const void* text, int32_t count, bool wide) {
  // IxelDrawTextF may move the pen. The callers advance it by their own measured width, so it is
  // put back first.
  const float h = p->penLocF[0], v = p->penLocF[1];
  const Point pen = p->pnLoc;
  IxelDrawTextF(text, 0, count, wide ? 1 : 0);
  p->penLocF[0] = h;
  p->penLocF[1] = v;
  p->pnLoc = pen;
}

// Byte text into a float picture, the pen moved past it as drawing moves it.
void RecordFloatBytes(PortRecord* p, const char* text, int32_t length) {
  RecordFloatText(p, text, length, false);
  Move(TextWidth(text, 0, static_cast<int16_t>(length)), 0);
}

// UTF-16 of the UTF-8 text, control characters made spaces; null when it fails.
UniChar* WideText(const char* text, int32_t offset, int32_t length, int32_t* count) {
  *count = 0;
  if (text == nullptr || length <= 0 || offset < 0) return nullptr;
  // The caller owns the units and frees them with ReleaseConvertedString.
  UniChar* units = UTF8ToUTF16(text, offset, length, count);
  if (units == nullptr) return nullptr;
  for (int32_t i = 0; i < *count; ++i)
    if (units[i] <= 31) units[i] = ' ';
  return units;
}

char* ByteText(const UniChar* units, int32_t count, int32_t* outCount) {
  // The bytes are Shift-JIS for Japanese and Mac Roman otherwise; the caller frees them with
  // ReleaseConvertedString.
  if (IsLanguageJapanese()) return UTF16ToShiftJIS(units, 0, count, outCount);
  return UTF16ToMacRoman(units, 0, count, outCount);
}

// Byte text in pixels through the back end once fonts are known, else the pen moves past it.
void DrawBytesAtPen(PortRecord* p, const char* text, int32_t length, float angle) {
  if (!IsFontBackendReady()) {
    Move(TextWidth(text, 0, static_cast<int16_t>(length)), 0);
    return;
  }
  float old = p->txAngle;
  // The hook takes no angle, so the angle is set on the port for the call and the old one is
  // restored after it.
  p->txAngle = angle;
  IxelMoveToF(p->pnLoc.h, p->pnLoc.v);
  DrawTextHook(text, length, false);
  p->txAngle = old;
}

void MovePen(float w, int16_t angle) {
  if (angle == 0) {
    Move(static_cast<int16_t>(std::lround(w)), 0);
    return;
  }
  double a = angle * kDegree;
  // v grows downward, so a positive angle moves the pen up: width 100 at 30 degrees gives h +87
  // and v -50.
  Move(static_cast<int16_t>(std::lround(w * std::cos(a))), static_cast<int16_t>(std::lround(-w * std::sin(a))));
}

void LogText(const char* kind, const char* text, int32_t length) {
  // Leaves before the string is built when the log would not take the line.
  if (!DrawLogTakesLines()) return;
  PortRecord* p = CurrentPort();
  Point pen = p ? p->pnLoc : Point{0, 0};
  std::string s(text, static_cast<size_t>(length));
  IxelDrawLogAppend("%s \"%s\" at %d %d", kind, s.c_str(), pen.h, pen.v);
}

// Comment text held between an 'Osti' comment and the next text call.
struct HeldText {
  Handle text = nullptr;
  int32_t length = 0;
  int16_t angle = 0;
  // The callbacks the port had, or the defaults; the two replacements pass on what they do not
  // handle.
  GrafProcs saved{};
  // The port holds a pointer to this table while the picture plays, so it must outlive the call
  // that fills it.
  GrafProcs working{};
};
// Stays across resets: text held while a picture records it.
HeldText gHeld;

void DropHeldText() {
  gHeld.text = IxelDisposeHandle(gHeld.text);
  gHeld.length = 0;
}
}  // namespace

int16_t TextWidth(const char* text, int16_t offset, int16_t length) {
  if (text == nullptr || length <= 0) return 0;
  float w = MeasureTextWidth(text + (offset > 0 ? offset : 0), length, false);
  // Rounds to the nearest pixel and stops at the 16-bit limit: 10.5 gives 11 and 40000 gives
  // 32767.
  return static_cast<int16_t>(w > 32767 ? 32767 : w + 0.5f);
}

int16_t CharWidth(int16_t c) {
  char ch = static_cast<char>(c);
  return TextWidth(&ch, 0, 1);
}

float IxelCharWidthF(uint8_t c) { return MeasureTextWidth(&c, 1, false); }

int16_t CStringWidth(const char* text) {
  if (!text) return 0;
  // The limit keeps the length within int16_t, where a longer one could turn negative.
  return TextWidth(text, 0, static_cast<int16_t>(strnlen(text, 32767)));
}

void IxelDrawText(const char* text, int16_t offset, int16_t length) {
  if (text == nullptr || length <= 0 || offset < 0) return;
  PortRecord* p = CurrentPort();
  // Recording into a classic picture comes first and returns, so such text reaches neither the log
  // nor the back end.
  if (p != nullptr && IsRecordingClassicPicture()) {
    RecordText(p, text + offset, length);
    p->pnLoc.h = static_cast<int16_t>(p->pnLoc.h + TextWidth(text, offset, length));
    return;
  }
  LogText("DrawText", text + offset, length);
  if (RecordsFloatPicture(p)) {
    RecordFloatBytes(p, text + offset, length);
    return;
  }
  if (p) DrawBytesAtPen(p, text + offset, length, p->txAngle);
}

void IxelDrawChar(int16_t c) {
  PortRecord* p = CurrentPort();
  if (p != nullptr && IsRecordingClassicPicture()) {
    char ch = static_cast<char>(c);
    RecordText(p, &ch, 1);
    p->pnLoc.h = static_cast<int16_t>(p->pnLoc.h + CharWidth(c));
    // The float location follows the whole-number one, so that later float drawing starts after
    // the character.
    p->penLocF[0] = p->pnLoc.h;
    return;
  }
  // Taken before drawing, since that moves the pen and the log shows the starting point.
  Point pen = p ? p->pnLoc : Point{0, 0};
  IxelDrawLogAppend("DrawChar %d at %d %d", c, pen.h, pen.v);
  char ch = static_cast<char>(c);
  if (RecordsFloatPicture(p)) {
    RecordFloatBytes(p, &ch, 1);
    return;
  }
  if (p) DrawBytesAtPen(p, &ch, 1, p->txAngle);
}

void IxelDrawCharRotated(uint8_t c, float angle) {
  PortRecord* p = CurrentPort();
  Point pen = p ? p->pnLoc : Point{0, 0};
  IxelDrawLogAppend("DrawChar %d at %d %d angle %g", c, pen.h, pen.v, static_cast<double>(angle));
  // Nothing is drawn and the pen stays put until fonts are ready, unlike IxelDrawChar, which moves
  // it.
  if (p && IsFontBackendReady()) DrawBytesAtPen(p, reinterpret_cast<const char*>(&c), 1, angle);
}

void DrawCString(const char* text) {
  if (text) IxelDrawText(text, 0, static_cast<int16_t>(strnlen(text, 32767)));
}

void MoveToDrawCString(int16_t h, int16_t v, const char* text) {
  MoveTo(h, v);
  DrawCString(text);
}

void IxelDrawUTF8Text(const char* text, uint32_t offset, uint32_t length) {
  // Larger values would turn negative when narrowed to int32_t below.
  if (text == nullptr || length == 0 || length > 0x7FFFFFFF || offset > 0x7FFFFFFF) return;
  PortRecord* p = CurrentPort();
  if (p == nullptr) return;
  DrawTextInPort(p, text, static_cast<int32_t>(offset), static_cast<int32_t>(length), 0);
}

void IxelDrawUTF8String(const char* text) {
  if (text) IxelDrawUTF8Text(text, 0, static_cast<uint32_t>(std::strlen(text)));
}

float DrawTextInPort(PortRecord* port, const char* text, int32_t offset, int32_t length, int16_t angle) {
  if (port == nullptr || text == nullptr || length <= 0 || offset < 0) return 0;
  // Measuring and drawing use the current port, so port is made current here and the previous one
  // is restored on each way out.
  GrafPtr previous = CurrentPort();
  SetPort(port);
  int32_t count = 0;
  UniChar* units = WideText(text, offset, length, &count);
  // Comes before the null test on units, so the call is logged even if conversion fails; the
  // measured width is then 0 and the pen stays.
  if (RecordsFloatPicture(port)) {
    float old = port->txAngle;
    port->txAngle = angle;
    LogText("DrawText", text + offset, length);
    // The text goes into the picture as the port would draw it.
    if (units != nullptr && IsUnicodeTextMode()) {
      RemapMusicSymbolUnits(port->txFont, units, count);
      RecordFloatText(port, units, count, true);
    } else if (units != nullptr) {
      int32_t n = 0;
      char* bytes = ByteText(units, count, &n);
      if (bytes != nullptr) RecordFloatText(port, bytes, n, false);
      ReleaseConvertedString(bytes);
    }
    ReleaseConvertedString(units);
    // RecordFloatText left the pen in place, so it advances once here, by the width of the UTF-8
    // text along the angle.
    MovePen(MeasureTextInPort(port, text, offset, length), angle);
    port->txAngle = old;
    SetPort(previous);
    // Only this path returns the port's earlier angle; the others return 0.
    return old;
  }
  if (units == nullptr) {
    SetPort(previous);
    return 0;
  }
  if (IsRecordingClassicPicture()) {
    int32_t n = 0;
    char* bytes = ByteText(units, count, &n);
    if (bytes != nullptr) {
      // Bytes equal to the source lose nothing, so plain text needs no comment. An "é" is two
      // bytes in UTF-8 and one in Mac Roman, and a tab has become a space, so both take the longer
      // way.
      if (angle == 0 && n == length && std::memcmp(bytes, text + offset, static_cast<size_t>(n)) == 0) {
        IxelDrawText(bytes, 0, static_cast<int16_t>(n > 32767 ? 32767 : n));
      } else {
        // The comment's size word holds at most 32767 bytes: longer text goes without it.
        if (length <= 32767 - 8) {
          // Eight header bytes precede the text: "Osti", a 16-bit 1 and the angle. OstiCommentProc
          // reads the same layout, so the two change together; a text of 5 bytes makes a comment
          // of 13.
          Handle osti = IxelNewHandleClear(length + 8, FourCC("AeU1"));
          if (osti != nullptr) {
            auto* d = reinterpret_cast<unsigned char*>(*osti);
            std::memcpy(d, "Osti", 4);
            int16_t one = 1;
            std::memcpy(d + 4, &one, 2);
            std::memcpy(d + 6, &angle, 2);
            std::memcpy(d + 8, text + offset, static_cast<size_t>(length));
            RecordPictComment(100, static_cast<int16_t>(length + 8), osti);
            IxelDisposeHandle(osti);
          }
        }
        // Both comments go in before the byte text, because OstiTextProc replaces the text call
        // that follows a comment. 16382 units are 32764 bytes, just under the 16-bit limit.
        RecordUnicodeTextComment(units, static_cast<uint16_t>(count > 16382 ? 16382 : count), angle);
        Point pen = port->pnLoc;
        IxelDrawText(bytes, 0, static_cast<int16_t>(n > 32767 ? 32767 : n));
        // The byte text moved the pen by its own width. The pen goes back and then advances by the
        // width of the real text along the angle.
        MoveTo(pen.h, pen.v);
        MovePen(MeasureTextInPort(port, text, offset, length), angle);
      }
      ReleaseConvertedString(bytes);
    }
  } else if (IsUnicodeTextMode()) {
    LogText("DrawText", text + offset, length);
    float old = port->txAngle;
    port->txAngle = angle;
    // Done after the log line and in place, so the log has the original text and the back end gets
    // the remapped units.
    RemapMusicSymbolUnits(port->txFont, units, count);
    IxelMoveToF(port->pnLoc.h, port->pnLoc.v);
    DrawTextHook(units, count, true);
    port->txAngle = old;
  } else {
    int32_t n = 0;
    char* bytes = ByteText(units, count, &n);
    if (bytes != nullptr) {
      IxelDrawText(bytes, 0, static_cast<int16_t>(n > 32767 ? 32767 : n));
      ReleaseConvertedString(bytes);
    }
  }
  ReleaseConvertedString(units);
  SetPort(previous);
  return 0;
}

float MeasureUTF8TextWidth(const char* text, int32_t offset, int32_t length) {
  PortRecord* p = CurrentPort();
  int32_t count = 0;
  UniChar* units = WideText(text, offset, length, &count);
  if (units == nullptr) return 0;
  float w = UnitsWidth(units, count, p);
  ReleaseConvertedString(units);
  return w;
}

float MeasureUTF8TextInfo(const char* text, int32_t offset, int32_t length, TextLineMetrics* metrics) {
  float w = MeasureUTF8TextWidth(text, offset, length);
  // The metrics belong to the port's font, so they are filled even when the text is empty or does
  // not convert.
  GetTextLineMetrics(CurrentPort(), metrics);
  return w;
}

float MeasureTextInPortInfo(PortRecord* port, const char* text, int32_t offset, int32_t length,
                            TextLineMetrics* metrics) {
  // Zeroed first, so empty or unconvertible text gives zero metrics here, unlike
  // MeasureUTF8TextInfo.
  if (metrics) *metrics = TextLineMetrics{0, 0, 0};
  int32_t count = 0;
  UniChar* units = WideText(text, offset, length, &count);
  if (units == nullptr) return 0;
  float w = UnitsWidth(units, count, port);
  ReleaseConvertedString(units);
  GetTextLineMetrics(port, metrics);
  return w;
}

void GetTextLineMetrics(PortRecord* port, TextLineMetrics* metrics) {
  if (metrics == nullptr) return;
  PortRecord* p = port ? port : CurrentPort();
  // Before fonts are ready, size 12 gives 9, 3 and 1 through the shares below.
  float size = SizeOfPort(p);
  if (p != nullptr && IsFontBackendReady()) {
    float m[4];
    GetFontMetrics(p->txFont, m, p->txSize);
    *metrics = TextLineMetrics{m[0], m[1], m[3]};
    return;
  }
  // Before the font table: the fixed shares of the size that GetFontInfo gives.
  *metrics = TextLineMetrics{size * 0.75f, size * 0.25f, size / 12};
}

float IxelUTF8StringWidth(const char* text) {
  return text ? MeasureUTF8TextWidth(text, 0, static_cast<int32_t>(std::strlen(text))) : 0;
}

float MeasureTextInPort(PortRecord* port, const char* text, int32_t offset, int32_t length) {
  int32_t count = 0;
  UniChar* units = WideText(text, offset, length, &count);
  if (units == nullptr) return 0;
  float w = UnitsWidth(units, count, port);
  ReleaseConvertedString(units);
  // The cap keeps the width within the 16-bit step that MovePen casts it to.
  return w > 32767 ? 32767 : w;
}

// Least form: the procedures are installed on the port, but `DrawPicture` plays text through its
//   own callback, which already draws the comment 5478 text.
void OstiCommentProc(int16_t kind, int16_t size, Handle data) {
  PortRecord* p = CurrentPort();
  // While the port records a picture, the comment passes on to the saved callback and no text is
  // held.
  if (p != nullptr && p->picSave != nullptr) {
    if (gHeld.saved.commentProc) gHeld.saved.commentProc(kind, size, data);
    return;
  }
  // The header is 8 bytes: a shorter comment carries no text (its length would be negative).
  if (kind != 100 || size < 8 || data == nullptr || IxelGetHandleSize(data) < size) return;
  const auto* d = reinterpret_cast<const unsigned char*>(*data);
  int16_t one = 0;
  std::memcpy(&one, d + 4, 2);
  if (std::memcmp(d, "Osti", 4) != 0 || one != 1) return;
  // Only the latest comment waits: one whose text call never came is dropped when the next
  // arrives.
  DropHeldText();
  int32_t n = size - 8;
  gHeld.text = IxelNewHandle(n, FourCC("upct"));
  // Nothing is held after a failed allocation, so OstiTextProc falls back to the picture's byte
  // text.
  if (gHeld.text == nullptr) return;
  std::memcpy(&gHeld.angle, d + 6, 2);
  if (n > 0) std::memcpy(*gHeld.text, d + 8, static_cast<size_t>(n));
  gHeld.length = n;
}

bool IsPictureTextHeld() { return gHeld.text != nullptr; }

void OstiTextProc(int16_t count, const char* text, Point numer, Point denom) {
  PortRecord* p = CurrentPort();
  // Without held text, outside Unicode mode or while recording, the byte text goes to the saved
  // callback unchanged.
  if (p == nullptr || p->picSave != nullptr || gHeld.text == nullptr || !IsUnicodeTextMode()) {
    if (gHeld.saved.textProc) gHeld.saved.textProc(count, text, numer, denom);
    return;
  }
  float size = p->txSize;
  // Scaling starts from the whole part of the size: 12.7 counts as 12, and anything below 1 as 12.
  int32_t base = static_cast<int32_t>(size);
  if (base == 0) base = 12;
  float scale = GetTextHScale();
  // The text size carries the vertical ratio, so the horizontal scale holds only what differs from
  // it. With h 200/100 and v 150/100, size 12 becomes 18 and the scale 1.333, which together
  // double the width.
  if (denom.h != 0 && numer.v != 0) {
    float s = scale == 0 ? 1.0f : scale;
    SetTextHScale(s * (numer.h * static_cast<float>(denom.v)) / (static_cast<float>(denom.h) * numer.v));
  }
  if (denom.v != 0) TextSize(static_cast<float>(base) * numer.v / denom.v);
  Handle held = gHeld.text;
  // Detached before drawing, so a text call made meanwhile finds nothing held and cannot draw it
  // again. The length and angle stay in gHeld until the call below has read them.
  gHeld.text = nullptr;
  // Drawing allocates memory, which may move an unlocked block while *held is in use.
  HLock(held);
  // The held text takes the place of the bytes this callback was given.
  DrawTextInPort(p, *held, 0, gHeld.length, gHeld.angle);
  IxelDisposeHandle(held);
  gHeld.length = 0;
  TextSize(size);
  SetTextHScale(scale);
}

void DrawPictureUnicodeText(Handle picture, const Rect* r, void*) {
  PortRecord* p = CurrentPort();
  if (p == nullptr || picture == nullptr || r == nullptr) return;
  GrafProcs* previous = GetPortGrafProcs(p);
  if (previous != nullptr) gHeld.saved = *previous;
  else {
    gHeld.saved = GrafProcs{};
    SetDefaultGrafProcs(&gHeld.saved);
  }
  // Starting from the full saved table keeps the other callbacks working; only the text and
  // comment entries change.
  gHeld.working = gHeld.saved;
  gHeld.working.textProc = OstiTextProc;
  gHeld.working.commentProc = OstiCommentProc;
  SetPortGrafProcs(p, &gHeld.working);
  DrawPicture(picture, r);
  // Frees text from a last comment that no text call followed, so it cannot appear in a later
  // picture.
  DropHeldText();
  // Puts back what the port had, which may be null for the defaults.
  SetPortGrafProcs(p, previous);
}

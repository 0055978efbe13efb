/*
 * Cuts text at control characters and either records each run into an open float picture or passes
 * it to the text hook. IxelDrawTextF picks the way: recording converts the text to UTF-8 and moves
 * the float pen itself, drawing works on the text as given. The tab interval and table are shared
 * state read on the 8-bit drawing way alone; elsewhere a tab just ends a run.
 */
#include "toolkit/drawing/IxelFloatText.h"

#include <cmath>
#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelPortAccessors.h"
#include "toolkit/platform/PlatformTextRun.h"

namespace {
float gTabInterval = 16.0f;
int16_t gTabCount = 0;
// Borrowed and read at each 8-bit draw, so the entries must stay valid until the table is replaced
// or removed. Null exactly when gTabCount is 0.
const TabStopEntry* gTabs = nullptr;

bool IsControl(uint32_t unit) { return unit <= 31; }

// Width of a UTF-8 run with the fixed-advance measurer: its characters, not its bytes.
float UTF8RunWidth(const char* run, int32_t bytes) {
  int32_t chars = 0;
  // Continuation bytes (10xxxxxx) are skipped: C3 A9 counts as one character.
  for (int32_t i = 0; i < bytes; ++i) chars += (static_cast<uint8_t>(run[i]) & 0xC0) != 0x80;
  return static_cast<float>(TextWidth(run, 0, static_cast<int16_t>(chars > 32767 ? 32767 : chars)));
}

void RecordTextElement(const char* run, float h, float v) {
  RecordFloatElement(kFpText, static_cast<double>(h), static_cast<double>(v), run, 0);
}

// Positions come from penLocF, which advances by the measured width after each run so that the
// next one follows on. If the conversion or the buffer fails, nothing is recorded and the pen
// stays.
void RecordRuns(PortRecord* p, const void* text, int32_t offset, int32_t length, bool wide) {
  int32_t n = 0;
  char* utf8 = nullptr;
  const char* bytes = static_cast<const char*>(text);
  if (wide) {
    utf8 = UTF16ToUTF8(static_cast<const UniChar*>(text), offset, length, &n);
  } else if (GetFontSymbolMapKind(p->txFont) != 0) {
    utf8 = IxelGetLanguage() == 5 ? ShiftJISToUTF8(bytes, offset, length, &n) : TextToUTF8(bytes, offset, length, &n);
  } else {
    // Symbol fonts keep their characters in the private-use range from 0xF000.
    const FontEntry* entry = GetFontEntry(p->txFont);
    UniChar base = entry != nullptr && entry->symbol ? 0xF000 : 0;
    utf8 = SymbolBytesToUTF8(bytes, offset, length, base, &n);
  }
  if (!utf8 || n <= 0) {
    ReleaseConvertedString(utf8);
    return;
  }
  char* run = IxelNewPtr(n + 1, FourCC("utfd"));
  if (run) {
    int32_t start = 0;
    // The extra pass at i == n closes the last run without reading past the text. Bytes of
    // multi-byte characters are 0x80 or more, so a cut never splits one.
    for (int32_t i = 0; i <= n; ++i) {
      if (i < n && !IsControl(static_cast<uint8_t>(utf8[i]))) continue;
      int32_t len = i - start;
      if (len > 0) {
        std::memcpy(run, utf8 + start, static_cast<size_t>(len));
        run[len] = 0;
        float w = UTF8RunWidth(run, len);
        RecordTextElement(run, p->penLocF[0], p->penLocF[1]);
        if (p->txAngle != 0) {
          // Degrees to radians. v grows downwards, hence the subtraction: at 90 degrees the pen
          // moves up by w.
          float a = p->txAngle * 0.017453294f;
          p->penLocF[0] += std::cos(a) * w;
          p->penLocF[1] -= std::sin(a) * w;
        } else {
          p->penLocF[0] += w;
        }
      }
      start = i + 1;
    }
    IxelDisposePtr(run);
  }
  ReleaseConvertedString(utf8);
}

void DrawWideRuns(const UniChar* units, int32_t length) {
  int32_t start = 0;
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && !IsControl(units[i])) continue;
    if (i > start) DrawTextHook(units + start, i - start, true);
    start = i + 1;
  }
}

// k counts the tabs met so far and selects the table entry for both the run before a tab and the
// tab itself.
void DrawByteRuns(PortRecord* p, const char* bytes, int32_t length) {
  int32_t k = 0, start = 0;
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && !IsControl(static_cast<uint8_t>(bytes[i]))) continue;
    if (i > start) {
      // The last entry's kind is not consulted; its position still serves as a stop below.
      if (k < gTabCount - 1 && gTabs && gTabs[k].kind != 0) {
        int16_t w = TextWidth(bytes + start, 0, static_cast<int16_t>(i - start > 32767 ? 32767 : i - start));
        if (gTabs[k].kind == -1) {
          // With a stop at 100 and a run 30 wide, the run starts at 68, unless the pen is already
          // there or beyond.
          float x = gTabs[k].position - static_cast<float>(w) - 2.0f;
          if (x > p->pnLoc.h) IxelMoveToF(x, p->pnLoc.v);
        }
      }
      DrawTextHook(bytes + start, i - start, false);
    }
    if (i < length && bytes[i] == '\t') {
      // Past the table, k goes on counting: after three entries the fourth tab (k = 3) stops at 48
      // with an interval of 16.
      float stop = k < gTabCount && gTabs ? gTabs[k].position : static_cast<float>(k) * gTabInterval;
      // A tab never moves the pen left, but a stop already passed still uses up its entry.
      if (stop > p->pnLoc.h) IxelMoveToF(stop, p->pnLoc.v);
      ++k;
    }
    start = i + 1;
  }
}
}  // namespace

void ResetFloatTextState() {
  gTabInterval = 16.0f;
  IxelSetTabTable(0, nullptr);
}

float IxelSetTabInterval(float interval) {
  float previous = gTabInterval;
  gTabInterval = interval;
  return previous;
}

void IxelSetTabTable(int16_t count, const TabStopEntry* entries) {
  gTabCount = entries && count > 0 ? count : 0;
  gTabs = gTabCount > 0 ? entries : nullptr;
}

// Least form: the character-by-character mode and the right-to-left note are missing (the port
//   holds no such flag yet).
void IxelDrawTextF(const void* text, int32_t offset, int32_t length, uint8_t wide) {
  PortRecord* p = CurrentPort();
  if (!p || !text || length <= 0 || offset < 0) return;
  bool picture = IxelIsPortPictureBeingDefined(p);
  if (picture && !p->classicDrawing) {
    RecordRuns(p, text, offset, length, wide != 0);
    return;
  }
  if (!picture && p->pnVis >= 0) ValidateDrawClip();
  // The cast comes before the addition, so offset counts UTF-16 units here, not bytes.
  if (wide) DrawWideRuns(static_cast<const UniChar*>(text) + offset, length);
  else DrawByteRuns(p, static_cast<const char*>(text) + offset, length);
}

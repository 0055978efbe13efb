// Edit records measured without fonts: every character is `charWidth` pixels wide and
// every line 10 high (ascent 8, descent 2), drawn into an offscreen port.
#pragma once

#include <string>

#include "support/DrawingPort.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace tefixture {

// Shared by the whole test program. Each new Record sets it back to 10, so a test wanting another
// width must change it after building its record.
inline float gCharWidth = 10.0f;

// A run starting with a tab returns -1 instead of a width. In UTF-8 records continuation bytes
// aren't counted, so a two-byte "é" is 10 pixels wide, not 20.
inline float FixedMeasure(TEHandle te, int32_t, const char* text, int32_t start, int32_t length) {
  if (length <= 0) return 0;
  if (text[start] == '\t') return -1.0f;
  int32_t chars = 0;
  for (int32_t i = start; i < start + length; ++i) {
    bool continuation = TEIsUTF8(te) && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation) ++chars;
  }
  return static_cast<float>(chars) * gCharWidth;
}

inline void FixedMetrics(float* ascent, float* descent, float* widMax, float* leading) {
  if (ascent) *ascent = 8;
  if (descent) *descent = 2;
  if (widMax) *widMax = gCharWidth;
  if (leading) *leading = 0;
}

class Record {
 public:
  // A record of width `width` (plain, or styled) holding text.
  explicit Record(const std::string& text, int16_t width = 200, bool styled = false, int16_t height = 100) {
    gCharWidth = 10.0f;
    Rect r{0, 0, height, width};
    // The hooks go in before the style and text are set, so that laying out the text can use the
    // fixed widths.
    te_ = styled ? TEStyleNew(&r, &r) : TENew(&r, &r);
    (*te_)->hooks.measure = FixedMeasure;
    (*te_)->hooks.fontMetrics = FixedMetrics;
    TextStyle plain{};
    plain.size = 12;
    TESetStyle(kTEStyleAll, &plain, false, te_);
    TESetText(text.data(), static_cast<int32_t>(text.size()), te_);
  }
  ~Record() { TEDispose(te_); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  TEHandle get() const { return te_; }
  TERec* operator->() const { return *te_; }
  std::string text() const { return std::string(*(*te_)->hText, static_cast<size_t>((*te_)->length)); }
  std::vector<int32_t> starts() const {
    // One entry more than there are lines: the last closes the final line.
    return std::vector<int32_t>(TELineStarts(*te_), TELineStarts(*te_) + (*te_)->nLines + 1);
  }

 private:
  // Constructed before the constructor's body and destroyed after the destructor's, so it outlives
  // the edit record.
  testsupport::CurrentDrawingPort port_;
  TEHandle te_ = nullptr;
};

}  // namespace tefixture

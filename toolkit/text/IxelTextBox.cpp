// Text drawn inside a box through a temporary edit record.
#include <cstring>

#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/text/IxelTextMeasure.h"

// Least form: erases with `EraseRect` (the port's background pattern, which holds the theme brush),
//   not `EraseRectThemed`: themed windows keep their brush in the pattern while the port's
//   background colour stays grey, so the colour erase would grey out edit texts.
void TETextBoxEx(const void* text, int32_t length, const Rect* eraseRect, const Rect* box, Boolean layout,
                 Boolean centre, int16_t just, int32_t encoding) {
  if (box == nullptr) return;
  if (length < 0 || (length > 0 && text == nullptr)) length = 0;
  TEHandle te = TENew(box, box);
  if (te == nullptr) return;
  (*te)->encoding = encoding;
  if (eraseRect == nullptr || EmptyRect(eraseRect)) (*te)->eraseLines = 0;
  else EraseRect(eraseRect);  // the port's background pattern: the window's themed brush
  (*te)->just = just;
  Handle copy = IxelNewHandle(length, FourCC("aaa1"));
  if (copy == nullptr) {
    TEDispose(te);
    return;
  }
  if (length > 0) std::memcpy(*copy, text, static_cast<size_t>(length));
  IxelDisposeHandle((*te)->hText);
  (*te)->hText = copy;
  (*te)->length = length;
  TESetSelectionQuiet(te, length, length);
  TEResetStyles(te);
  TECalText(te);
  // Laid out again from an empty table: breaking the laid-out lines with the length as the
  // change moved every line start past the text, and the drawing read beyond it.
  if (layout) {
    (*te)->nLines = 0;
    TEBreakLines(0, 0, length, te);
  }
  Rect view = *box;
  if (centre) {
    FontInfo info{};
    GetFontInfo(&info);
    const int32_t height = static_cast<int32_t>((info.ascent + info.descent) * (*te)->nLines);
    const int32_t boxHeight = box->bottom - box->top;
    if (height < boxHeight) {
      const int16_t inset = static_cast<int16_t>((boxHeight - height) / 2);
      view.top = static_cast<int16_t>(view.top + inset);
      view.bottom = static_cast<int16_t>(view.bottom - inset);
      (*te)->destRect = LongRect{.left = view.left, .right = view.right, .top = view.top, .bottom = view.bottom};
      (*te)->viewRect = view;
    }
  }
  (*te)->active = 0;
  // Clips the view to the box, draws every line and the selection state, restores the view.
  TEUpdate(box, te);
  TEDispose(te);
}

void TETextBox(const void* text, int32_t length, const Rect* box, int16_t just) {
  TETextBoxEx(text, length, box, box, false, false, just, kTEEncodingMacRoman);
}

void TETextBoxUTF8(const void* text, int32_t length, const Rect* box, int16_t just) {
  TETextBoxEx(text, length, box, box, false, false, just, kTEEncodingUTF8);
}

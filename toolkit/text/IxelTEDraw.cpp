// Drawing of edit records: lines, backgrounds, the selection highlight and the caret.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/TextEditInternal.h"
#include "toolkit/windows/IxelWindows.h"

using namespace teinternal;

namespace {

// Draws edit records in two layers: text lines first, then the selection highlight or the caret on
// top. TEDrawRange picks the plain or styled path, both of which end in DrawLines, and that walks
// the lines from top to bottom and hands segments to the record's hooks. The highlight is a region
// built from the rectangles of SelectionRects, so its geometry depends on the same line heights as
// the text. DrawScope brackets the line, highlight and caret drawing and puts the port's state
// back. While noRedraw is set, ranges, highlights and the caret are not painted.
constexpr RGBColor kInactiveGrey{0x9C40, 0x9C40, 0x9C40};

// The record's port current with its clip, pen, colours and text state kept for the scope.
class DrawScope {
 public:
  // The port is switched before anything is read, so the colours, pen and clip saved here belong
  // to the record's port. The destructor restores them while that port is still current and
  // switches back last; the other order would write them into the caller's port.
  explicit DrawScope(TEHandle te, bool clipToView) : te_(te) {
    saved_ = CurrentPort();
    if ((*te)->port) SetPort((*te)->port);
    GetForeColor(&fore_);
    GetBackColor(&back_);
    GetPenState(&pen_);
    TESaveTextState(&text_);
    clip_ = NewRgn();
    if (clip_) GetClip(clip_);
    if (clipToView) ClipToView();
  }
  ~DrawScope() {
    if (clip_) {
      SetClip(clip_);
      DisposeRgn(clip_);
    }
    TERestoreTextState(&text_, te_);
    SetPenState(&pen_);
    RGBForeColor(&fore_);
    RGBBackColor(&back_);
    if (saved_ != CurrentPort()) SetPort(saved_);
  }
  // A copy would dispose the saved clip region twice and restore the state twice.
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

  // Narrows the clip to the part of the view inside the bounding box of the saved clip. A view
  // from 0 to 100 and a clip from 50 to 200 leave 50 to 100.
  void ClipToView() {
    Rect view = (*te_)->viewRect;
    if (clip_) {
      // An empty clip lets nothing through: the text is not drawn outside it.
      Rect bounds = RgnIsEmpty(clip_) ? Rect{0, 0, 0, 0} : (*clip_)->rgnBBox;
      Rect both;
      // Without a common part the clip becomes an empty rectangle, not the whole view.
      if (!SectRect(&view, &bounds, &both)) both = Rect{0, 0, 0, 0};
      view = both;
    }
    ClipRect(&view);
  }
  RgnHandle clip() const { return clip_; }
  // The picture the snapshot suspended, if any.
  Handle picture() const { return text_.saved.picture; }

 private:
  TEHandle te_;
  PortRecord* saved_;
  RGBColor fore_{}, back_{};
  PenState pen_{};
  TETextState text_{};
  RgnHandle clip_ = nullptr;
};

// Line positions are computed in 32 bits, since long texts pass the 16-bit range of Rect. Clamping
// keeps the order of the edges: a bottom at 40000 becomes 32767, where a bare cast would turn it
// negative.
Rect MakeRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  auto c = [](int32_t v) { return static_cast<int16_t>(std::max(-32767, std::min(v, 32767))); };
  return Rect{c(top), c(left), c(bottom), c(right)};
}

// True when both ends of the selection lie on this line; with emptyOnly the selection must also be
// a bare insertion point. Line -1, passed for areas below the text, never matches.
bool SelectionOnLine(TEHandle te, int32_t line, bool emptyOnly) {
  TERec* r = *te;
  if (!r->lineHiliteOn || r->length == 0 || line < 0) return false;
  if (emptyOnly && r->selStart != r->selEnd) return false;
  int32_t a = LineWithFinalReturn(te, r->selStart);
  int32_t b = LineWithFinalReturn(te, r->selEnd);
  return a == b && a == line;
}

// Fills with the background's opacity, then sets it back to 1 so that the text drawn next is not
// translucent.
void Erase(TEHandle te, const Rect* rect, const RGBColor& color) {
  const TEHooks& h = (*te)->hooks;
  if (h.opacity) h.opacity((*te)->backAlpha);
  if (h.eraseRect) h.eraseRect((*te)->hookData, rect, &color);
  if (h.opacity) h.opacity(1.0f);
}

// The bytes a segment draws: bullets in password fields.
std::string SegmentBytes(TEHandle te, const TESegment& s) {
  if (IsPassword(te)) {
    std::string bullets;
    // One three-byte bullet per character, not per byte: four characters give 12 bytes whatever
    // their encoded length.
    for (int32_t i = 0, n = CharCount(te, s.start, s.end); i < n; ++i) bullets.append(kBullet, 3);
    return bullets;
  }
  return std::string(Text(te) + s.start, static_cast<size_t>(s.end - s.start));
}

// Draws the lines that hold the offsets start to end. oldBottom and newBottom are text heights
// measured from the top of destRect; when the text got shorter, the strip between them is erased
// at the end.
void DrawLines(TEHandle te, int32_t start, int32_t end, int32_t oldBottom, int32_t newBottom, bool styled) {
  // Only a styled record with drawUnclipped keeps the port's own clip; otherwise the clip is
  // narrowed to the view.
  DrawScope scope(te, !styled || !(*te)->drawUnclipped);
  TERec* r = *te;
  Rect view = r->viewRect;
  if (RgnHandle clip = scope.clip(); clip && !RgnIsEmpty(clip)) {
    Rect bounds = (*clip)->rgnBBox, both;
    // Nothing of the view can show, so return before any layout work or hook call.
    if (!SectRect(&view, &bounds, &both)) return;
  }
  const TEHooks& hooks = r->hooks;
  // The line found for an offset can lie past the stored lines when the text ends with a return,
  // so both ends are held within nLines - 1.
  int32_t last = std::min(LineWithFinalReturn(te, std::min(end, r->length)), std::max(r->nLines - 1, 0));
  int32_t first = std::min(LineWithFinalReturn(te, std::max(start, 0)), last);
  bool unlimited = styled && r->drawUnclipped;
  if (!styled) {
    const TextStyle& ts = r->textStyle;
    // Plain text has one style, so font, mode and colour are set once here; the styled path sets
    // them for each segment.
    ApplyStyleHooks(te, ts.font, ts.face, ts.size);
    if (hooks.setMode) hooks.setMode(r->textMode);
    if (hooks.setForeColor) hooks.setForeColor(&ts.color);
    // Lines above the view are skipped by arithmetic.
    if (r->lineHeight > 0) {
      int32_t above = (view.top - r->destRect.top) / r->lineHeight;
      first = std::max(first, std::min(above, last));
    }
  }
  // The top of the first line to draw. It must grow by the height of skipped lines too, which is
  // why the addition stands outside the visibility test.
  float y = static_cast<float>(r->destRect.top) + (first > 0 ? TEGetHeight(0, first - 1, te) : 0);
  bool lastDrawn = false;
  for (int32_t line = first; line <= last && r->nLines > 0; ++line) {
    if (!unlimited && y >= view.bottom) break;
    float height = LineHeight(te, line);
    if (y + height >= view.top) {
      // The band is cut to whole pixels. A styled line gets one more: from y 10.5 with height
      // 12.75 the bottom 23.25 is cut to 23, and the extra pixel makes it 24, covering the
      // fraction.
      Rect band = MakeRect(static_cast<int32_t>(y), view.left, static_cast<int32_t>(y + height) + (styled ? 1 : 0),
                           view.right);
      if ((*te)->eraseLines) {
        if (styled) TEEraseLineStyled(te, line, &band);
        else TEEraseLine(te, line, &band);
      }
      float baseline = y + LineAscent(te, line) * (styled ? Scale(te) : 1.0f);
      float j = JustifyOffset(te, line);
      if ((*te)->hooks.lineIndent) j += (*te)->hooks.lineIndent(te, line, TELineStarts(*te)[line]);
      int32_t lineStart = TELineStarts(*te)[line];
      Handle segs = TEBuildSegments(Text(te), te, IsUTF8(te), (*te)->hStyle, -1, lineStart, LineTextEnd(te, line),
                                    true, false);
      int32_t n = SegmentCount(segs);
      // The segments are copied out so that the handle can be disposed of before the drawing hooks
      // run. A blank line gives an empty list and a width of 0.
      std::vector<TESegment> list(Segments(segs), Segments(segs) + n);
      IxelDisposeHandle(segs);
      float lineWidth = n > 0 ? list.back().x + list.back().width : 0;
      float tabTotal = 0;
      for (int32_t k = 0; k < n; ++k) {
        const TESegment& s = list[static_cast<size_t>(k)];
        // A tab draws nothing itself. Its width goes into tabTotal, which the drawText hook
        // receives with the later segments of the line.
        if (s.isTab) {
          tabTotal += s.width;
          continue;
        }
        TERec* rr = *te;
        // In right-to-left records the line as a whole is set against the right edge while its
        // segments keep their order. With the edge at 300, no indent and a width of 120, the first
        // segment starts at 180.
        float h = rr->rightToLeft ? rr->destRect.right - j - lineWidth + s.x : rr->destRect.left + j + s.x;
        float v = baseline;
        // Layout is done unrotated and just the pen position is turned. Point holds the vertical
        // coordinate first.
        if (rr->rotation != 0) {
          Point p{static_cast<int16_t>(v), static_cast<int16_t>(h)}, out;
          RotateTEPoint(rr, p, &out);
          h = out.h;
          v = out.v;
        }
        if (styled) {
          TextStyle ts{};
          RunTextStyle(te, s.runIndex, &ts);
          ApplyStyleHooks(te, ts.font, static_cast<uint8_t>(ts.face & 0x7F), ts.size);
          if ((*te)->hooks.setForeColor) (*te)->hooks.setForeColor(&ts.color);
        }
        if ((*te)->hooks.movePen) (*te)->hooks.movePen(h, v);
        float width = s.width + 1;
        // The segment before a tab is given the tab's width as well: 40 for the text, 1 extra and
        // a tab of 24 make 65.
        if (k + 1 < n && list[static_cast<size_t>(k + 1)].isTab) width += list[static_cast<size_t>(k + 1)].width;
        std::string bytes = SegmentBytes(te, s);
        if ((*te)->hooks.drawText) {
          // The text itself goes into a picture being recorded (the snapshot suspended it).
          PortRecord* port = CurrentPort();
          const bool reprise = port != nullptr && port->picSave == nullptr && scope.picture() != nullptr;
          if (reprise) port->picSave = scope.picture();
          (*te)->hooks.drawText(te, line, bytes.data(), static_cast<int32_t>(bytes.size()), tabTotal, width);
          // Back to null at once, so that the erasing and pen moves of later segments and lines
          // stay out of the picture.
          if (reprise) port->picSave = nullptr;
        }
      }
      // Becomes true only when the record's last line was reached and was not above the view; only
      // then is y the bottom of the whole text.
      lastDrawn = line == (*te)->nLines - 1;
    }
    y += height;
  }
  // Read again through the handle, since hooks have run since the pointer was taken.
  r = *te;
  if (r->eraseLines) {
    if (lastDrawn && y < view.bottom) {
      Rect below = MakeRect(static_cast<int32_t>(y), view.left, view.bottom, view.right);
      TEEraseLine(te, -1, &below);
    }
    // With destRect.top at 10, an old height of 120 and a new one of 84, the strip from 94 to 130
    // is erased. Callers that pass the same height twice erase nothing here.
    int32_t from = r->destRect.top + newBottom, to = r->destRect.top + oldBottom;
    if (to > from && from < view.bottom) {
      Rect gone = MakeRect(from, view.left, to, view.right);
      TEEraseLine(te, -1, &gone);
    }
  }
}

// Paints a highlight in one of three ways: filled in the highlight colour, framed for an inactive
// record without such a colour, or inverted. The colour branch leaves foreground 33 and pen mode 8
// behind. DrawScope undoes that for TEHiliteRange, while TEPaintHilite passes it on to its caller.
void PaintRegion(TEHandle te, RgnHandle rgn, bool inactive) {
  if (!rgn || RgnIsEmpty(rgn)) return;
  TERec* r = *te;
  if (r->hiliteColorOn) {
    RGBColor c = inactive ? kInactiveGrey : r->hiliteColor;
    // The complement of each component, cut back to 16 bits because ~ works on int: 0x9C40 gives
    // 0x63BF.
    RGBColor op{static_cast<uint16_t>(~c.red), static_cast<uint16_t>(~c.green), static_cast<uint16_t>(~c.blue)};
    OpColor(&op);
    RGBForeColor(&c);
    PenMode(32);
    PaintRgn(rgn);
    ForeColor(33);
    PenMode(8);
  } else if (inactive) {
    PenMode(10);
    FrameRgn(rgn);
    PenMode(0);
  } else {
    if (r->hooks.opacity) r->hooks.opacity(r->backAlpha);
    RGBColor back;
    GetBackColor(&back);
    // The record's background colour is current for the inversion alone; the caller's is put back
    // right after.
    RGBBackColor(&(*te)->backColor);
    InvertRgn(rgn);
    RGBBackColor(&back);
    if ((*te)->hooks.opacity) (*te)->hooks.opacity(1.0f);
  }
}

// Draws the selected lines again as bare text, and with withHighlight paints the highlight over
// them. An empty selection is left alone, as the caret has its own path.
void RedrawSelection(TEHandle te, bool withHighlight) {
  TERec* r = *te;
  if (r->noRedraw || r->selStart == r->selEnd) return;
  int32_t h = static_cast<int32_t>(TotalHeight(te));
  TEDrawRange(te, r->selStart, r->selEnd, h, h);
  if (withHighlight) TEHiliteRange((*te)->selStart, (*te)->selEnd, !(*te)->active, te);
}

}  // namespace

namespace teinternal {

// Fills up to three rectangles: the part of the first line, the full lines between, and the part
// of the last line. The offsets may come in either order. Vertical positions from PointOf are line
// bottoms, so a line spans from its position minus its height.
int32_t SelectionRects(TEHandle te, int32_t a, int32_t b, Rect out[3]) {
  if (a > b) std::swap(a, b);
  TERec* r = *te;
  const Rect view = r->viewRect;
  int32_t ph, pv, qh, qv;
  PointOf(te, a, &ph, &pv);
  PointOf(te, b, &qh, &qv);
  r = *te;
  if (r->nLines == 0) {
    if (a > 5000) pv = 32000;
    if (b > 5000) qv = 32000;
  }
  int32_t hp = static_cast<int32_t>(LineHeight(te, LineWithFinalReturn(te, a)));
  int32_t hq = static_cast<int32_t>(LineHeight(te, LineWithFinalReturn(te, b)));
  // A selection that reaches the end of the text is highlighted to the edge of the view, not just
  // to the last character.
  if (b >= r->length) qh = r->rightToLeft ? view.left : view.right;
  if (r->rightToLeft) std::swap(ph, qh);
  int32_t n = 0;
  // Both ends on one line: bottom 24, height 12 and ends at 30 and 80 give top 12, left 30, bottom
  // 24, right 80. A line ending above the view gives no rectangle.
  if (pv == qv) {
    if (pv >= view.top) out[n++] = MakeRect(pv - hp, std::max<int32_t>(view.left, std::min(ph, qh)), pv,
                                            std::min<int32_t>(view.right, std::max(ph, qh)));
    return n;
  }
  if (pv >= view.top) out[n++] = MakeRect(pv - hp, std::max<int32_t>(view.left, ph), pv, view.right);
  // The last line starts below the view, so one block down to the view's bottom replaces the two
  // remaining rectangles.
  if (qv - hq > view.bottom) {
    out[n++] = MakeRect(std::max<int32_t>(pv, view.top), view.left, view.bottom, view.right);
    return n;
  }
  int32_t middleTop = pv < view.top ? view.top : pv;
  if (qv - hq > middleTop) out[n++] = MakeRect(middleTop, view.left, qv - hq, view.right);
  out[n++] = MakeRect(qv - hq, view.left, qv, qh);
  return n;
}

// Compares addresses along the window list. TEInvalCurrentLine needs this before it treats the
// port as a window.
bool HasWindowPort(TEHandle te) {
  for (WindowPtr w = FrontWindow(); w; w = w->nextWindow) {
    if (&w->port == (*te)->port) return true;
  }
  return false;
}

}  // namespace teinternal

void TEUpdate(const Rect* rect, TEHandle te) {
  if (!te || !rect) return;
  // Drawing takes its limits from viewRect, so the record's view is narrowed to the part to update
  // and restored at the end. Hooks called in between see the narrowed view.
  Rect saved = (*te)->viewRect, both;
  if (!SectRect(&saved, rect, &both)) return;
  (*te)->viewRect = both;
  int32_t h = static_cast<int32_t>(TotalHeight(te));
  TEDrawRange(te, 0, (*te)->length - 1, h, h);
  TEShowSelection(te);
  (*te)->viewRect = saved;
}

void TEUpdateRgn(TEHandle te, RgnHandle rgn) {
  if (!te || !rgn || (*te)->noRedraw) return;
  // Only the bounding box of the region counts, so text between its parts is drawn again too.
  Rect bounds = (*rgn)->rgnBBox;
  TEUpdate(&bounds, te);
}

void TEUpdateRect(const Rect* r, TEHandle te) {
  if (!te || !r || (*te)->noRedraw) return;
  TEUpdate(r, te);
}

void TERedrawRange(TEHandle te, int32_t start, int32_t end, int32_t oldBottom) {
  if (!te || (*te)->noRedraw) return;
  TERec* r = *te;
  bool wasActive = r->active;
  bool caret = r->selStart == r->selEnd && r->caretShown && wasActive;
  // The caret is taken off before the text under it changes and its position is computed anew.
  if (caret) TEDrawCaret(te, false);
  r = *te;
  // The selection is drawn again whole, so that its highlight is painted once.
  if (r->selStart != r->selEnd) {
    start = std::min(start, r->selStart);
    end = std::max(end, r->selEnd);
  }
  // In an empty text both offsets become -1 and are lifted to 0 in the call below.
  start = std::min(start, r->length - 1);
  end = std::min(end, r->length - 1);
  int32_t newBottom = static_cast<int32_t>(TotalHeight(te));
  TEDrawRange(te, std::max(start, 0), std::max(end, 0), oldBottom, newBottom);
  r = *te;
  if (r->selStart != r->selEnd) {
    TEHiliteRange(r->selStart, r->selEnd, !wasActive, te);
  } else {
    // The caret's point is recomputed for the changed text. The caret is not drawn back here; it
    // stays hidden with caretTime cleared.
    RefreshSelPoint(te);
    if (caret) (*te)->caretTime = 0;
  }
}

// Least form: the tab settings and the text direction are not handed to the drawing core, the line
//   spacing is not recorded (`SetPortLineSpacing`, `SetPortTextDirection` are missing); rotated
//   styled lines erase their rectangle unrotated instead of filling `RotatedRectRgn` through the
//   fill hook.
void TEDrawRange(TEHandle te, int32_t start, int32_t end, int32_t oldBottom, int32_t newBottom) {
  if (!te || (*te)->noRedraw) return;
  if ((*te)->hStyle) TEDrawLinesStyled(te, start, end, oldBottom, newBottom);
  else TEDrawLinesPlain(te, start, end, oldBottom, newBottom);
  // Runs after either path, also when DrawLines found nothing visible and returned early.
  if ((*te)->hooks.afterDraw) (*te)->hooks.afterDraw(te, start, end, oldBottom, newBottom);
}

void TEDrawLinesStyled(TEHandle te, int32_t start, int32_t end, int32_t oldBottom, int32_t newBottom) {
  if (te) DrawLines(te, start, end, oldBottom, newBottom, true);
}

void TEDrawLinesPlain(TEHandle te, int32_t start, int32_t end, int32_t oldBottom, int32_t newBottom) {
  if (te) DrawLines(te, start, end, oldBottom, newBottom, false);
}

// In plain records the line takes the line highlight colour for a caret or a range within that one
// line.
void TEEraseLine(TEHandle te, int32_t line, const Rect* rect) {
  if (!te || !rect) return;
  Erase(te, rect, SelectionOnLine(te, line, false) ? (*te)->lineHiliteColor : (*te)->backColor);
}

// In styled records only the line of a bare caret takes the line highlight colour.
void TEEraseLineStyled(TEHandle te, int32_t line, const Rect* rect) {
  if (!te || !rect) return;
  Erase(te, rect, SelectionOnLine(te, line, true) ? (*te)->lineHiliteColor : (*te)->backColor);
}

// The caller owns the returned region and must dispose of it. It can be null when no region could
// be made, and empty when nothing is visible.
RgnHandle TESelectionRegion(int32_t start, int32_t end, TEHandle te) {
  RgnHandle rgn = NewRgn();
  if (!rgn || !te) return rgn;
  Rect rects[3];
  int32_t n = SelectionRects(te, start, end, rects);
  RgnHandle piece = NewRgn();
  if (!piece) return rgn;
  for (int32_t i = 0; i < n; ++i) {
    RectRgn(piece, &rects[i]);
    UnionRgn(rgn, piece, rgn);
  }
  DisposeRgn(piece);
  return rgn;
}

void TEGetSelectionBounds(int32_t start, int32_t end, Rect* out, TEHandle te) {
  if (!out) return;
  *out = Rect{0, 0, 0, 0};
  if (!te) return;
  Rect rects[3];
  int32_t n = SelectionRects(te, start, end, rects);
  for (int32_t i = 0; i < n; ++i) {
    if (EmptyRect(&rects[i])) continue;
    // The first non-empty rectangle is copied, so the zero rectangle that out starts with never
    // enters the union.
    if (EmptyRect(out)) *out = rects[i];
    else UnionRect(out, &rects[i], out);
  }
}

// The caller supplies an existing region; it keeps its content when no selection region could be
// made.
void TEGetSelectionRegion(TEHandle te, RgnHandle out) {
  if (!te || !out) return;
  RgnHandle rgn = TESelectionRegion((*te)->selStart, (*te)->selEnd, te);
  if (rgn) {
    CopyRgn(rgn, out);
    DisposeRgn(rgn);
  }
}

// Paints on top of what is there and does not remove an earlier highlight, so the text below
// should be freshly drawn.
void TEHiliteRange(int32_t start, int32_t end, Boolean inactive, TEHandle te) {
  if (!te || (*te)->noRedraw || start == end) return;
  DrawScope scope(te, true);
  RgnHandle rgn = TESelectionRegion(start, end, te);
  PaintRegion(te, rgn, inactive);
  if (rgn) DisposeRgn(rgn);
}

void TEHiliteIfVisible(int32_t start, int32_t end, Boolean inactive, TEHandle te) {
  if (!te || start == end || (*te)->noRedraw) return;
  TEHiliteRange(start, end, inactive, te);
}

// Works in the current port with its clip as it stands and does not look at noRedraw; the caller
// sets these up.
void TEPaintHilite(RgnHandle rgn, Boolean inactive, TEHandle te) {
  if (!te) return;
  PaintRegion(te, rgn, inactive);
}

// Takes the record's highlight colour whether or not hiliteColorOn is set, and leaves foreground
// 33 and pen mode 8 in the current port.
void PaintHiliteRect(const Rect* rect, Boolean, TEHandle te) {
  if (!te || !rect) return;
  RGBColor c = (*te)->hiliteColor;
  RGBColor op{static_cast<uint16_t>(~c.red), static_cast<uint16_t>(~c.green), static_cast<uint16_t>(~c.blue)};
  OpColor(&op);
  RGBForeColor(&c);
  PenMode(32);
  PaintRect(rect);
  ForeColor(33);
  PenMode(8);
}

void TEShowSelection(TEHandle te) {
  if (!te) return;
  TERec* r = *te;
  if (r->selStart != r->selEnd) {
    if (!r->noRedraw) TEHiliteRange(r->selStart, r->selEnd, !r->active, te);
  } else if (r->active && r->caretShown) {
    TEDrawCaret(te, true);
  }
}

void TEHideSelection(TEHandle te) {
  if (te) RedrawSelection(te, false);
}

void TERedrawSelection(TEHandle te) {
  if (te) RedrawSelection(te, true);
}

// caretShown is recorded even while drawing is suspended. The strokes are the same for showing and
// hiding, which is why TESetCaretShown calls this only on a change of state.
void TEDrawCaret(TEHandle te, Boolean shown) {
  if (!te) return;
  (*te)->caretShown = shown ? 1 : 0;
  if ((*te)->noRedraw) return;
  DrawScope scope(te, true);
  TERec* r = *te;
  int32_t h = r->selPoint[0], v = r->selPoint[1];
  int32_t height = static_cast<int32_t>(LineHeight(te, LineWithFinalReturn(te, r->selStart)));
  PenNormal();
  if (r->blockCaret) {
    ForeColor(69);
    MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v - 1));
    PenSize(static_cast<int16_t>(std::max<int16_t>(CharWidth('A'), 1)), 1);
    Line(0, static_cast<int16_t>(1 - height));
    MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v - (height - 1) / 4));
    ForeColor(33);
    return;
  }
  PenMode(10);
  ForeColor(33);
  MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v - 1));
  int32_t width = r->caretWidth;
  // In overwrite mode the caret spans the next character: from 50 to 57 gives 7. At the end of the
  // text, or when the next position is not further right, it is 8 wide.
  if (!TEGetInsertMode()) {
    width = 8;
    if (r->selStart < r->length) {
      Point next;
      TEGetPoint(NextChar(te, (*te)->selStart), te, &next);
      if (next.h - h > 0) width = next.h - h;
    }
  }
  PenSize(static_cast<int16_t>(std::max(width, 1)), 1);
  // The line is drawn upwards from the row above the line's bottom: bottom 24 and height 12 give
  // rows 23 to 12.
  Line(0, static_cast<int16_t>(1 - height));
}

void TESetCaretShown(TEHandle te, Boolean shown) {
  if (te && (shown ? 1 : 0) != (*te)->caretShown) TEDrawCaret(te, shown);
}

void TEInvalCurrentLine(int32_t oldStart, int32_t oldEnd, TEHandle te) {
  if (!te || !(*te)->lineHiliteOn) return;
  auto lineOf = [&](int32_t a, int32_t b) {
    int32_t la = LineWithFinalReturn(te, a);
    return LineWithFinalReturn(te, b) == la ? la : -1;
  };
  if (lineOf((*te)->selStart, (*te)->selEnd) == lineOf(oldStart, oldEnd)) return;
  if (!HasWindowPort(te)) return;
  SetWindowUpdateRect(reinterpret_cast<WindowPtr>((*te)->port), &(*te)->viewRect);
}

void TEInvalCurrentLineAt(int32_t oldOffset, TEHandle te) { TEInvalCurrentLine(oldOffset, oldOffset, te); }

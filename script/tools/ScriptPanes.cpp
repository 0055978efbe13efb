// The panes of the script windows: up to four stacked views of the one text record, each with
// its scroll bars, split handle and splitter box, and the scrolling by bars and wheel.
#include <algorithm>
#include <cstdint>

#include "engine/editing/Defilement.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/SectionList.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The thickness in pixels of the bands holding the scroll bars, at the right and bottom of a pane.
constexpr int16_t kBarBand = 16;
// The split handle takes this height from the top of the vertical bar's band.
constexpr int16_t kHandleHeight = 8;
// Pixels per unit of a horizontal bar. UpdateScrollBarFromText divides by it and ScrollTextToBars
// multiplies by it, so both must use the same value.
constexpr int32_t kHorizontalStep = 12;

ScriptWindowRecord* WindowOfBar(ControlHandle bar) {
  WindowPtr owner = bar ? IxelGetControlOwner(bar) : nullptr;
  return owner ? ScriptWindowOfDialog(GetDialogFromWindow(owner)) : nullptr;
}

// Rectangles hold 16-bit coordinates. Sums are made in 32 bits and pinned here, so 40000 becomes
// 32767 instead of wrapping to a negative number.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

ControlHandle NewPaneBar(ScriptWindowRecord* w, int16_t item, bool vertical) {
  Rect r{};
  GetItemRect(w->dialog, item, &r);
  // An item too small for a bar gets a stand-by rectangle, tall for a vertical bar and wide for a
  // horizontal one. The bar is created hidden, and PlaceBar gives it its real place later.
  if (r.bottom - r.top < 16 || r.right - r.left < 16)
    r = vertical ? Rect{0, 0, 48, 16} : Rect{0, 0, 16, 48};
  ControlHandle c = NewControl(&w->dialog->window, &r, "", false, 0, 0, 0, kScrollBarProc, 0);
  if (c != nullptr) SetControlActionProc(c, vertical ? VScrollAction : HScrollAction);
  return c;
}

void PlaceBar(ControlHandle bar, const Rect& r, bool shown) {
  if (bar == nullptr) return;
  // A bar under 8 pixels either way is hidden, as in a pane squeezed very low.
  if (!shown || r.bottom - r.top < 8 || r.right - r.left < 8) {
    HideControl(bar);
    return;
  }
  MoveControl(bar, r.left, r.top);
  SizeControl(bar, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
  ShowControl(bar);
}

void ShowItem(DialogPtr d, int16_t item, bool shown, const Rect& r) {
  MoveDialogItem(d, item, &r);
  if (shown) ShowDialogItem(d, item);
  else HideDialogItem(d, item);
}

// The text frame less the section list.
Rect PaneFrame(const ScriptWindowRecord* w) {
  Rect frame = w->textFrame;
  Rect list{};
  if (SectionPaneRect(w, &list)) frame.left = static_cast<int16_t>(list.right + 4);
  return frame;
}

// Shares the frame height out in proportion to the old heights. The last pane takes what is left,
// so rounding leaves no gap: three panes of height 1 in 100 pixels get 33, 33 and 34. Counting
// each height as at least 1 keeps the sum from being zero.
void ScalePaneHeights(ScriptWindowRecord* w, int32_t total) {
  if (w->lastPane == 0) {
    w->pane[0].height = Clamp16(total);
    return;
  }
  int32_t sum = 0;
  for (int p = 0; p <= w->lastPane; ++p) sum += std::max<int16_t>(w->pane[p].height, 1);
  int32_t used = 0;
  for (int p = 0; p < w->lastPane; ++p) {
    w->pane[p].height = Clamp16(static_cast<int64_t>(std::max<int16_t>(w->pane[p].height, 1)) * total / sum);
    used += w->pane[p].height;
  }
  w->pane[w->lastPane].height = Clamp16(total - used);
}

// Pane p owns the dialog items 5p + 1 to 5p + 5: text, horizontal bar, vertical bar, split handle
// and splitter box. Item 21 is the button strip shared by the window. Heights are scaled first,
// since each pane's top follows from those above it.
void PlaceSplitPanes(ScriptWindowRecord* w, const Rect& frame) {
  DialogPtr d = w->dialog;
  ScalePaneHeights(w, frame.bottom - frame.top);
  int32_t top = frame.top;
  const int16_t right = static_cast<int16_t>(frame.right - kBarBand);
  for (int16_t p = 0; p < kScriptPaneSlots; ++p) {
    const int16_t base = static_cast<int16_t>(5 * p);
    PaneState& s = w->pane[p];
    // Slots past the last pane keep their bars but hide them along with their items, so closing a
    // pane needs no other cleanup.
    if (p > w->lastPane) {
      for (int16_t k = 1; k <= 5; ++k) HideDialogItem(d, static_cast<int16_t>(base + k));
      PlaceBar(s.hBar, Rect{}, false);
      PlaceBar(s.vBar, Rect{}, false);
      continue;
    }
    const int16_t t = Clamp16(top), b = Clamp16(top + s.height - kBarBand);
    ShowItem(d, static_cast<int16_t>(base + 1), true, Rect{t, frame.left, b, right});
    // With every slot in use no further split is possible: the handle goes away and the vertical
    // bar starts at the pane's top.
    const bool handle = w->lastPane < kScriptPaneSlots - 1;
    const Rect handleRect{t, right, static_cast<int16_t>(t + kHandleHeight), frame.right};
    ShowItem(d, static_cast<int16_t>(base + 4), handle, handleRect);
    const Rect vBar{static_cast<int16_t>(handle ? t + kHandleHeight : t), right, b, frame.right};
    ShowItem(d, static_cast<int16_t>(base + 3), true, vBar);
    PlaceBar(s.vBar, vBar, true);
    Rect hBar{b, frame.left, static_cast<int16_t>(b + kBarBand), right};
    const Rect box{b, right, static_cast<int16_t>(b + kBarBand), frame.right};
    // The button strip lies in the bottom band of the last pane, so that pane's horizontal bar
    // starts to the right of it.
    if (p == w->lastPane) {
      const Rect strip{b, frame.left, static_cast<int16_t>(b + kBarBand + 1),
                       static_cast<int16_t>(frame.left + ButtonStripWidth(w))};
      MoveDialogItem(d, 21, &strip);
      hBar.left = strip.right;
    }
    // The splitter box sits in the corner below the vertical bar of each pane but the last, which
    // has no neighbour beneath it.
    ShowItem(d, static_cast<int16_t>(base + 5), p < w->lastPane, box);
    ShowItem(d, static_cast<int16_t>(base + 2), true, hBar);
    PlaceBar(s.hBar, hBar, true);
    top += s.height;
  }
}

void PlaceSinglePane(ScriptWindowRecord* w, const Rect& frame) {
  DialogPtr d = w->dialog;
  const Rect text{frame.top, frame.left, static_cast<int16_t>(frame.bottom - kBarBand),
                  static_cast<int16_t>(frame.right - kBarBand)};
  ShowItem(d, 1, true, text);
  const Rect vBar{text.top, text.right, text.bottom, frame.right};
  ShowItem(d, 3, true, vBar);
  PlaceBar(w->vBar, vBar, true);
  const Rect strip{text.bottom, frame.left, frame.bottom, static_cast<int16_t>(frame.left + ButtonStripWidth(w))};
  MoveDialogItem(d, 21, &strip);
  const Rect hBar{text.bottom, strip.right, frame.bottom, text.right};
  ShowItem(d, 2, true, hBar);
  PlaceBar(w->hBar, hBar, true);
  // Without split panes only items 1 to 3 and the strip are used; the items of the other panes and
  // both splitting controls stay hidden.
  for (int16_t item = 4; item <= 20; ++item) HideDialogItem(d, item);
  w->pane[0].height = Clamp16(frame.bottom - frame.top);
}

// The pane p's geometry put into the record (its view, destination and selection).
void PutPaneIntoRecord(ScriptWindowRecord* w, int16_t p) {
  SetTextRectsForPane(w, p);
  TERec* r = *w->te;
  // The text may have been shortened through another pane since this selection was saved. With 50
  // bytes left, a saved 80..90 becomes 50..50.
  r->selStart = std::clamp<int32_t>(w->pane[p].selStart, 0, r->length);
  r->selEnd = std::clamp<int32_t>(w->pane[p].selEnd, r->selStart, r->length);
}

void ErasePaneMargins(ScriptWindowRecord* w) {
  Rect frame = (*w->te)->viewRect;
  // The 4 pixels match the inset SetTextRectsForPane makes; without this the border around the
  // text would keep old pixels.
  InsetRect(&frame, -4, -4);
  EraseRectRGB(&frame, &w->background);
}

void DrawPaneText(ScriptWindowRecord* w) {
  // Erasing comes first, because it covers the text area as well and would wipe out text already
  // drawn.
  ErasePaneMargins(w);
  Rect view = (*w->te)->viewRect;
  TEUpdate(&view, w->te);
  DrawScriptGutter(w);
}

void DrawHandleFace(const Rect& r) {
  const RGBColor face{56000, 56000, 56000};
  EraseRectRGB(&r, &face);
  ForeColor(33);
  FrameRect(&r);
}

// Follows the mouse while the button is down; the last vertical position, kept in [low, high].
int16_t TrackHorizontalLine(ScriptWindowRecord* w, Point start, int16_t low, int16_t high, int16_t lines) {
  const Rect frame = PaneFrame(w);
  int16_t v = start.v;
  // The loop relies on a pen that inverts: drawing a line twice at the same height restores what
  // was under it. Each draw(v) must therefore be paired with a second one before v changes or the
  // pen mode is set back.
  PenMode(10);
  auto draw = [&](int16_t at) {
    for (int16_t k = 0; k < lines; ++k) {
      // Several lines lie 16 pixels apart, so the two lines used for the splitter mark the top and
      // bottom of its band.
      Rect line{static_cast<int16_t>(at + 16 * k), frame.left, static_cast<int16_t>(at + 16 * k + 2), frame.right};
      PaintRect(&line);
    }
  };
  draw(v);
  while (Button()) {
    Point m{};
    GetMouse(&m);
    const int16_t now = std::clamp<int16_t>(m.v, low, high);
    if (now != v) {
      draw(v);
      v = now;
      draw(v);
    }
    MicroSleep(1);
  }
  draw(v);
  PenMode(8);
  return v;
}

// A pane slot takes another's place and selection; each slot keeps its own bars.
void CopyPaneState(PaneState* to, const PaneState& from) {
  const ControlHandle h = to->hBar, v = to->vBar;
  *to = from;
  // The whole structure was copied, bar handles included. Without putting these back, two slots
  // would share one bar and the slot's own would be lost.
  to->hBar = h;
  to->vBar = v;
}

int16_t PaneTop(const ScriptWindowRecord* w, int16_t pane) {
  int32_t top = PaneFrame(w).top;
  for (int16_t p = 0; p < pane; ++p) top += w->pane[p].height;
  return Clamp16(top);
}

}  // namespace

// All pane slots get their bars at once, so splitting later only shows bars that already exist.
// The window's own hBar and vBar are not further controls but stand for those of the current pane.
void CreateScriptScrollBars(ScriptWindowRecord* w) {
  if (w == nullptr || w->dialog == nullptr) return;
  if (!w->panes) {
    w->hBar = NewPaneBar(w, 2, false);
    w->vBar = NewPaneBar(w, 3, true);
    w->pane[0].hBar = w->hBar;
    w->pane[0].vBar = w->vBar;
  } else {
    for (int16_t p = 0; p < kScriptPaneSlots; ++p) {
      w->pane[p].hBar = NewPaneBar(w, static_cast<int16_t>(5 * p + 2), false);
      w->pane[p].vBar = NewPaneBar(w, static_cast<int16_t>(5 * p + 3), true);
    }
    w->hBar = w->pane[0].hBar;
    w->vBar = w->pane[0].vBar;
  }
}

// The single text record serves all panes, so its scroll and selection must be stored here before
// it is lent to another pane. Offsets are zero or negative: text scrolled down by 48 pixels gives
// a vOffset of -48.
void SavePaneState(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return;
  const TERec* r = *w->te;
  PaneState& s = w->pane[std::clamp<int16_t>(w->currentPane, 0, kScriptPaneSlots - 1)];
  s.vOffset = std::min<int32_t>(r->destRect.top - r->viewRect.top, 0);
  s.hOffset = std::min<int32_t>(r->destRect.left - r->viewRect.left, 0);
  s.selStart = r->selStart;
  s.selEnd = r->selEnd;
}

// The reverse of SavePaneState for the scroll offsets: the view comes from the pane's text item
// and the destination from the view plus the stored offsets.
void SetTextRectsForPane(ScriptWindowRecord* w, int16_t pane) {
  if (w == nullptr || w->te == nullptr || w->dialog == nullptr) return;
  Rect view{};
  GetItemRect(w->dialog, static_cast<int16_t>(w->panes ? 5 * pane + 1 : 1), &view);
  InsetRect(&view, 4, 4);
  if (w->gutter) view.left = static_cast<int16_t>(view.left + kScriptGutterWidth);
  // A pane lower than the two insets gets an empty view instead of one turned upside down.
  if (view.bottom < view.top) view.bottom = view.top;
  TERec* r = *w->te;
  // Measured before the edges change, so the destination keeps its size and only moves.
  const int32_t width = r->destRect.right - r->destRect.left, height = r->destRect.bottom - r->destRect.top;
  r->viewRect = view;
  r->destRect.top = Clamp16(view.top + w->pane[pane].vOffset);
  r->destRect.left = Clamp16(view.left + w->pane[pane].hOffset);
  r->destRect.right = Clamp16(r->destRect.left + width);
  r->destRect.bottom = Clamp16(r->destRect.top + height);
}

// Saving comes first, because the new rectangles are rebuilt from the stored offsets; otherwise
// scrolling done since the last save would be undone.
void PlaceScriptPanes(ScriptWindowRecord* w) {
  if (w == nullptr || w->dialog == nullptr || w->te == nullptr) return;
  SavePaneState(w);
  const Rect frame = PaneFrame(w);
  if (w->panes) PlaceSplitPanes(w, frame);
  else PlaceSinglePane(w, frame);
  SetTextRectsForPane(w, w->currentPane);
  UpdateScriptScrollBars(w);
}

// A record without one fixed line height has a value of zero or less here; bars then count in
// steps of 16 pixels, as UpdateScrollBarFromText does.
int32_t ScriptScrollUnit(const ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return 16;
  const int32_t line = (*w->te)->lineHeight;
  return line > 0 ? line : 16;
}

void SetScrollMax(ControlHandle bar, int32_t maximum) {
  // Text that fits its view gives a negative maximum, which becomes 0.
  if (bar != nullptr) SetControl32BitMaximum(bar, std::max<int32_t>(maximum, 0));
}

void UpdateScrollBarFromText(ScriptWindowRecord* w, bool vertical, ControlHandle bar, TEHandle te) {
  if (bar == nullptr || te == nullptr) return;
  TERec* r = *te;
  // Kept to decide at the end whether the bar needs redrawing.
  const int32_t before = GetControlValue(bar), beforeMax = GetControl32BitMaximum(bar);
  int32_t size = 0, maximum = 0, value = 0;
  if (vertical) {
    const int32_t viewHeight = r->viewRect.bottom - r->viewRect.top;
    const int32_t scrolled = r->viewRect.top - r->destRect.top;
    if (r->lineHeight > 0) {
      // With a view of 200 pixels, lines of 12 and 100 lines in all, 16 lines fit, the maximum is
      // 84, and text scrolled by 36 pixels gives the value 3.
      size = viewHeight / r->lineHeight;
      maximum = r->nLines - size;
      value = scrolled / r->lineHeight;
    } else {
      // Lines of differing heights are measured as a total in pixels: 1000 pixels in a view of 200
      // give a maximum of 50 steps.
      const int32_t total = r->nLines > 0 ? static_cast<int32_t>(TEGetHeight(0, r->nLines - 1, te)) : 0;
      size = viewHeight / 16;
      maximum = (total - viewHeight) / 16;
      value = scrolled / 16;
    }
    // When everything now fits, as after lines were deleted or the window grew, the text goes back
    // to the top; the bar could no longer bring it there.
    if (maximum <= 0 && r->destRect.top != r->viewRect.top) TEScroll(0, static_cast<int16_t>(r->viewRect.top - r->destRect.top), te);
  } else {
    size = (r->viewRect.right - r->viewRect.left) / kHorizontalStep;
    maximum = ((r->destRect.right - r->destRect.left) - (r->viewRect.right - r->viewRect.left)) / kHorizontalStep;
    value = (r->viewRect.left - r->destRect.left) / kHorizontalStep;
  }
  SetScrollMax(bar, maximum);
  IxelSetControlViewSize(bar, std::max<int32_t>(size, 1));
  SetControlValue(bar, std::clamp<int32_t>(value, 0, std::max<int32_t>(maximum, 0)));
  // This runs on every scroll, so an unchanged or hidden bar is not drawn again.
  if ((GetControlValue(bar) != before || GetControl32BitMaximum(bar) != beforeMax) && IxelIsControlVisible(bar))
    Draw1Control(bar);
  (void)w;
}

void UpdateScriptScrollBars(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return;
  UpdateScrollBarFromText(w, false, w->hBar, w->te);
  UpdateScrollBarFromText(w, true, w->vBar, w->te);
}

// The opposite direction to UpdateScriptScrollBars: here the bars decide and the text follows.
// With lines of 12 pixels a value of 3 puts the text 36 pixels above the view's top; if it stands
// at 24, it moves by -12. A missing bar counts as 0.
void ScrollTextToBars(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return;
  TERec* r = *w->te;
  const int32_t h = w->hBar ? GetControlValue(w->hBar) : 0, v = w->vBar ? GetControlValue(w->vBar) : 0;
  const int32_t left = r->viewRect.left - kHorizontalStep * h, top = r->viewRect.top - ScriptScrollUnit(w) * v;
  const int32_t dh = left - r->destRect.left, dv = top - r->destRect.top;
  if (dh != 0 || dv != 0) TEScroll(Clamp16(dh), Clamp16(dv), w->te);
  TrackCurrentSection(w);
}

namespace {

void ScrollAction(ControlHandle bar, int16_t part, bool vertical) {
  ScriptWindowRecord* w = WindowOfBar(bar);
  // Part 0 means that the mouse has left the part it pressed, so scrolling pauses.
  if (w == nullptr || w->te == nullptr || part == 0) return;
  const TERec* r = *w->te;
  // A page is one unit less than the view holds, which leaves a line in sight for the reader: 200
  // pixels at 12 a line give 15. The steps below are at least 1, so a tiny pane still moves.
  const int32_t page = vertical ? (r->viewRect.bottom - r->viewRect.top) / ScriptScrollUnit(w) - 1
                                : (r->viewRect.right - r->viewRect.left) / kHorizontalStep - 1;
  int32_t delta = 0;
  switch (part) {
    case kControlUpButtonPart: delta = -1; break;
    case kControlDownButtonPart: delta = 1; break;
    case kControlPageUpPart: delta = -std::max<int32_t>(page, 1); break;
    case kControlPageDownPart: delta = std::max<int32_t>(page, 1); break;
    default: break;
  }
  // A result of 0 is taken to mean that the bar is already at its end, so there is nothing to
  // scroll or redraw.
  if (delta != 0 && ScrollControlBy(bar, delta) == 0) return;
  ScrollTextToBars(w);
  DrawScriptGutter(w);
}

}  // namespace

void HScrollAction(ControlHandle bar, int16_t part) { ScrollAction(bar, part, false); }
void VScrollAction(ControlHandle bar, int16_t part) { ScrollAction(bar, part, true); }

namespace {

// The record takes pane's geometry and selection, becomes its current pane, and the panes are placed.
void MakePaneCurrent(ScriptWindowRecord* w, int16_t pane) {
  TEDeactivate(w->te);
  w->currentPane = pane;
  w->hBar = w->pane[pane].hBar;
  w->vBar = w->pane[pane].vBar;
  // Must come after currentPane changes and before the panes are placed: PlaceScriptPanes first
  // saves the record into the current pane's entry, so a record still holding the old pane's
  // values would overwrite the new pane's state.
  PutPaneIntoRecord(w, pane);
  PlaceScriptPanes(w);
  TEActivate(w->te);
  TrackCurrentSection(w);
  InvalidatePanes(w);
}

}  // namespace

void SwitchPane(ScriptWindowRecord* w, int16_t pane) {
  if (w == nullptr || w->te == nullptr || pane < 0 || pane > w->lastPane || pane == w->currentPane) return;
  SavePaneState(w);
  MakePaneCurrent(w, pane);
}

// True only when the pane changed. A click in the pane already current returns false, as does one
// outside the text items.
bool FocusPaneAtPoint(ScriptWindowRecord* w, Point local) {
  if (w == nullptr || w->dialog == nullptr || w->lastPane == 0) return false;
  for (int16_t p = 0; p <= w->lastPane; ++p) {
    Rect r{};
    GetItemRect(w->dialog, static_cast<int16_t>(5 * p + 1), &r);
    if (PtInRect(local, &r)) {
      if (p == w->currentPane) return false;
      SwitchPane(w, p);
      return true;
    }
  }
  return false;
}

bool SplitPaneAt(ScriptWindowRecord* w, int16_t pane, int16_t upperHeight) {
  if (w == nullptr || !w->panes || pane < 0 || pane > w->lastPane || w->lastPane >= kScriptPaneSlots - 1) return false;
  // Both parts must be higher than kScriptPaneLeast, otherwise nothing changes.
  if (upperHeight <= kScriptPaneLeast || w->pane[pane].height - upperHeight <= kScriptPaneLeast) return false;
  // The pane about to be copied may be the current one, whose latest scroll and selection are
  // still only in the record.
  SavePaneState(w);
  // Runs from the last pane down, so that no slot is overwritten before it has been copied.
  for (int16_t p = w->lastPane; p > pane; --p) CopyPaneState(&w->pane[p + 1], w->pane[p]);
  PaneState& lower = w->pane[pane + 1];
  // Both halves start with the same scroll and selection; only the heights differ. A pane of 300
  // split at 120 gives 120 and 180, and the lower one becomes current.
  CopyPaneState(&lower, w->pane[pane]);
  lower.height = static_cast<int16_t>(w->pane[pane].height - upperHeight);
  w->pane[pane].height = upperHeight;
  ++w->lastPane;
  MakePaneCurrent(w, static_cast<int16_t>(pane + 1));
  return true;
}

void MovePaneSplitter(ScriptWindowRecord* w, int16_t pane, int16_t height) {
  if (w == nullptr || pane < 0 || pane >= w->lastPane) return;
  SavePaneState(w);
  // Only the two neighbours change and their sum stays the same: 200 and 100 with a new height of
  // 250 become 250 and 50.
  const int16_t both = static_cast<int16_t>(w->pane[pane].height + w->pane[pane + 1].height);
  height = std::clamp<int16_t>(height, 0, both);
  w->pane[pane].height = height;
  w->pane[pane + 1].height = static_cast<int16_t>(both - height);
  int16_t closed = -1, keeper = -1;
  // A pane dragged down to kScriptPaneLeast or less is closed, and its neighbour takes the height
  // of both.
  if (height <= kScriptPaneLeast) closed = pane, keeper = static_cast<int16_t>(pane + 1);
  else if (both - height <= kScriptPaneLeast) closed = static_cast<int16_t>(pane + 1), keeper = pane;
  if (closed >= 0) {
    // Set before the slots move up, so the height travels with the keeper if it lies below the
    // closed pane.
    w->pane[keeper].height = both;
    // Each slot keeps its bars: placing the panes hides those of the slot left free.
    for (int16_t p = closed; p < w->lastPane; ++p) CopyPaneState(&w->pane[p], w->pane[p + 1]);
    CopyPaneState(&w->pane[w->lastPane], PaneState{});
    --w->lastPane;
    // The current pane's state now lives in its entry; the record takes the remaining one.
    int16_t current = w->currentPane;
    // Indexes follow the shift. If pane 1 closes in favour of pane 2, the keeper ends up in slot
    // 1: a current pane of 1 or 2 becomes 1, and 3 becomes 2.
    if (current == closed) current = keeper > closed ? static_cast<int16_t>(keeper - 1) : keeper;
    else if (current > closed) --current;
    MakePaneCurrent(w, std::clamp<int16_t>(current, 0, w->lastPane));
    return;
  }
  PlaceScriptPanes(w);
  InvalidatePanes(w);
}

void SplitPane(ScriptWindowRecord* w, Point local, int16_t pane) {
  if (w == nullptr || w->dialog == nullptr || pane < 0 || pane > w->lastPane) return;
  Rect text{};
  GetItemRect(w->dialog, static_cast<int16_t>(5 * pane + 1), &text);
  const int16_t top = PaneTop(w, pane);
  const int16_t release = TrackHorizontalLine(w, local, text.top, text.bottom, 1);
  // The top cancels out, so the upper height is the distance dragged plus the bar band. Pressing
  // at 105 and releasing at 205 gives 116, whose text part is the 100 pixels dragged.
  SplitPaneAt(w, pane, static_cast<int16_t>(release - top + kBarBand - (local.v - top)));
}

void DragPaneSplitter(ScriptWindowRecord* w, Point local, int16_t pane) {
  if (w == nullptr || pane < 0 || pane >= w->lastPane) return;
  const int16_t top = PaneTop(w, pane);
  const int16_t bottom = static_cast<int16_t>(top + w->pane[pane].height + w->pane[pane + 1].height);
  Rect box{};
  GetItemRect(w->dialog, static_cast<int16_t>(5 * pane + 5), &box);
  // Where in the box the mouse took hold; taking it off again below keeps the splitter from
  // jumping to the pointer.
  const int16_t grabbed = static_cast<int16_t>(local.v - box.top);
  const int16_t release = TrackHorizontalLine(w, local, top, bottom, 2);
  // A release without movement gives back the old height. With the top at 100 and a height of 200
  // the box starts at 284: grabbed at 290 and released at 340, the height becomes 340 - 6 + 16 -
  // 100 = 250.
  MovePaneSplitter(w, pane, static_cast<int16_t>(release - grabbed + kBarBand - top));
}

void DrawScriptTextItem(DialogPtr d, int16_t item) {
  ScriptWindowRecord* w = ScriptWindowOfDialog(d);
  if (w == nullptr || w->te == nullptr) return;
  if (!w->panes && item != 1) return;
  // Text items are 1, 6, 11 and 16, which give panes 0 to 3.
  const int16_t pane = static_cast<int16_t>((item - 1) / 5);
  if (pane > w->lastPane) return;
  if (pane != w->currentPane) {
    // Another pane: its place and selection in the record while it is drawn, inactive.
    SavePaneState(w);
    // The record is marked inactive while it stands in for the other pane, so that pane is not
    // drawn as the one being edited; the old value is put back afterwards.
    const int16_t active = (*w->te)->active;
    (*w->te)->active = false;
    PutPaneIntoRecord(w, pane);
    DrawPaneText(w);
    (*w->te)->active = active;
    // Gives the record back to the current pane from the state saved above. Without this, typing
    // and scrolling would act on the pane just drawn.
    PutPaneIntoRecord(w, w->currentPane);
  } else {
    DrawPaneText(w);
  }
  DrawSplitHandle(w, pane);
  DrawPaneSplitterBox(w, pane);
}

void DrawSplitHandle(ScriptWindowRecord* w, int16_t pane) {
  // Uses the same condition as PlaceSplitPanes: with all slots filled the handle is hidden and
  // must not be painted over the vertical bar.
  if (w == nullptr || w->dialog == nullptr || !w->panes || pane > w->lastPane || w->lastPane >= kScriptPaneSlots - 1) return;
  Rect r{};
  GetItemRect(w->dialog, static_cast<int16_t>(5 * pane + 4), &r);
  DrawHandleFace(r);
  const RGBColor grip{24576, 24576, 24576};
  RGBForeColor(&grip);
  const int16_t mid = static_cast<int16_t>((r.left + r.right) / 2), v = static_cast<int16_t>((r.top + r.bottom) / 2);
  MoveTo(static_cast<int16_t>(mid - 5), v);
  LineTo(static_cast<int16_t>(mid + 4), v);
  ForeColor(33);
}

void DrawPaneSplitterBox(ScriptWindowRecord* w, int16_t pane) {
  // The last pane has no splitter box, hence >= where the handle's test has >.
  if (w == nullptr || w->dialog == nullptr || !w->panes || pane >= w->lastPane) return;
  Rect r{};
  GetItemRect(w->dialog, static_cast<int16_t>(5 * pane + 5), &r);
  DrawHandleFace(r);
  MoveTo(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.top + 5));
  LineTo(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.top + 5));
  MoveTo(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.bottom - 6));
  LineTo(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.bottom - 6));
}

void InvalidatePanes(ScriptWindowRecord* w) {
  if (w == nullptr || w->dialog == nullptr) return;
  PortRecord* saved = CurrentPort();
  // InvalRect works on the current port, so the window's port is set for the loop and the caller's
  // port restored after it.
  SetPort(&w->dialog->window.port);
  for (int16_t p = 0; p <= w->lastPane; ++p) {
    Rect r{};
    GetItemRect(w->dialog, static_cast<int16_t>(w->panes ? 5 * p + 1 : 1), &r);
    InvalRect(&r);
  }
  SetPort(saved);
}

// Split handles and splitter boxes are tried first, then the bars of the current pane; the bars of
// other panes are not tested. True means that the click has been used up.
bool ClickScriptScrollBar(ScriptWindowRecord* w, Point local) {
  if (w == nullptr || w->dialog == nullptr || w->te == nullptr) return false;
  for (int16_t p = 0; p <= w->lastPane && w->panes; ++p) {
    Rect r{};
    GetItemRect(w->dialog, static_cast<int16_t>(5 * p + 4), &r);
    // The rectangle alone is not enough: a hidden item still has one, so the test for a free slot
    // is repeated here, as the test for a pane below is for the box.
    if (w->lastPane < kScriptPaneSlots - 1 && PtInRect(local, &r)) {
      SplitPane(w, local, p);
      return true;
    }
    GetItemRect(w->dialog, static_cast<int16_t>(5 * p + 5), &r);
    if (p < w->lastPane && PtInRect(local, &r)) {
      DragPaneSplitter(w, local, p);
      return true;
    }
  }
  for (ControlHandle bar : {w->hBar, w->vBar}) {
    Rect r{};
    if (bar == nullptr || !IxelIsControlVisible(bar)) continue;
    IxelGetControlBounds(bar, &r);
    if (!PtInRect(local, &r)) continue;
    IxelTrackControl(bar, local, AutoTrackAction());
    // Brings the text in line with the bar's final value, also where no action call scrolled it on
    // the way. The save after it then stores the new position for this pane.
    ScrollTextToBars(w);
    SavePaneState(w);
    return true;
  }
  return false;
}

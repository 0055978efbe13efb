/*
 * Keeps the outline shown beside a help window's text and links it to the place being read.
 * Entries are added in reading order, then BuildSectionList refreshes their offsets, numbers the
 * visible rows and lays the window out. Nesting isn't stored: it follows from each section number
 * together with the order of the entries. FillSectionList turns the expanded flags into rows, and
 * both drawing and clicks rely on that numbering. A click on a title scrolls the text and records
 * the place left, while a click to the left of it opens or closes the entry.
 */
#include "script/tools/SectionList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/editing/Defilement.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualGenerator.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

// Each level takes two decimal digits of the number, so dividing by 100 climbs to the parent: 5
// has depth 0, 512 depth 1 and 10203 depth 2. Zero and negative numbers count as depth 0.
int SectionDepth(int64_t number) {
  int digits = 0;
  for (int64_t n = number; n > 0; n /= 100) ++digits;
  return std::max(digits - 1, 0);
}

// Appends without sorting, so the caller must add entries in reading order; the row numbering and
// the current-section search depend on it. A title is cut to 63 bytes and a null one becomes
// empty.
void AddSectionEntry(ScriptWindowRecord* w, int64_t number, const char* title) {
  if (w == nullptr) return;
  SectionEntry e;
  e.hasChildren = e.expanded = 0;
  e.number = number;
  snprintf(e.title, sizeof e.title, "%.63s", title ? title : "");
  w->sections.push_back(e);
}

// On failure the output buffer is left untouched, which lets NameAtPosition try the next mark or
// fall back to a line number.
bool FindSectionTitle(const ScriptWindowRecord* w, int64_t number, char* out, size_t size) {
  for (const SectionEntry& e : w->sections)
    if (e.number == number) {
      snprintf(out, size, "%s", e.title);
      return true;
    }
  return false;
}

namespace {

// Walks the entries of one depth from index i and recurses for each deeper run; returns the index
// of the first entry it did not consume. Hidden entries are walked too, so that their row is reset
// to -1 and their hasChildren stays right.
size_t FillSectionLevel(ScriptWindowRecord* w, size_t i, int depth, bool shown, std::vector<int>* rows) {
  bool lastShownExpanded = false;
  while (i < w->sections.size()) {
    SectionEntry& e = w->sections[i];
    e.row = -1;
    const int d = SectionDepth(e.number);
    // Only the next entry needs checking, because children directly follow their parent.
    e.hasChildren = i + 1 < w->sections.size() && SectionDepth(w->sections[i + 1].number) > d;
    if (d == depth) {
      if (shown) {
        e.row = static_cast<int16_t>(rows->size());
        rows->push_back(static_cast<int>(i));
      }
      // A run of children is visible only if its parent is both visible and expanded, so closing
      // an entry hides its whole subtree while the flags below it are kept.
      lastShownExpanded = shown && e.expanded;
      ++i;
    } else if (d < depth) {
      return i;
    } else {
      // The run's own depth is passed, not depth + 1, so a skipped level still works: 10101 may
      // directly follow 1.
      i = FillSectionLevel(w, i, d, lastShownExpanded, rows);
      // The flag serves one run only. With 1 expanded and followed by 10101 then 102, the first is
      // shown and 102 stays hidden.
      lastShownExpanded = false;
    }
  }
  return i;
}

}  // namespace

// The result maps a row to its entry index, and each entry's row field holds the reverse. Call it
// again after any change to the expanded flags or the entries.
std::vector<int> FillSectionList(ScriptWindowRecord* w) {
  std::vector<int> rows;
  if (w != nullptr) FillSectionLevel(w, 0, 0, true, &rows);
  return rows;
}

void ToggleSectionEntry(ScriptWindowRecord* w, int entry) {
  if (w == nullptr || entry < 0 || static_cast<size_t>(entry) >= w->sections.size()) return;
  w->sections[static_cast<size_t>(entry)].expanded ^= 1;
  FillSectionList(w);
}

// Names a place by what follows it: searching from the start of the offset's line, the first
// listed section mark when the window has sections, otherwise the first function. The line number,
// from 1, is the fallback. The window must not be null.
void NameAtPosition(const ScriptWindowRecord* w, int32_t offset, char* out, size_t size) {
  const std::string text = ScriptWindowText(w);
  size_t lineStart = std::min<size_t>(static_cast<size_t>(std::max(offset, 0)), text.size());
  while (lineStart > 0 && text[lineStart - 1] != '\r' && text[lineStart - 1] != '\n') --lineStart;
  int32_t line = 0;
  for (size_t i = 0; i < lineStart; ++i) line += text[i] == '\r' || text[i] == '\n';
  if (!w->sections.empty()) {
    for (size_t at = text.find("[$T", lineStart); at != std::string::npos; at = text.find("[$T", at + 3)) {
      const int64_t number = ParseSectionNumber(text.c_str() + at + 3);
      // Marks whose number is not in the list are passed over and the search goes on.
      if (number > 0 && FindSectionTitle(w, number, out, size)) return;
    }
  } else {
    const size_t at = text.find("function ", lineStart);
    if (at != std::string::npos) {
      size_t p = at + 9;
      while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
      // The name ends at the first blank or control byte, so an argument list written without
      // blanks stays attached, as in "Foo(a)".
      size_t e = p;
      while (e < text.size() && static_cast<unsigned char>(text[e]) > ' ') ++e;
      if (e > p) {
        snprintf(out, size, "%.*s", static_cast<int>(std::min<size_t>(e - p, 255)), text.c_str() + p);
        return;
      }
    }
  }
  snprintf(out, size, "Line %d", line + 1);
}

// Keeps at least 16 pixels for the text, then at least 100 for the pane; the second rule wins in a
// narrow window. In a 600-pixel window, 200 moved by 500 gives 584; in one of 110 pixels the
// result is 100. The 32-bit sum avoids overflow.
int16_t DividerWidth(int16_t width, int16_t moved, int16_t windowWidth) {
  int32_t w = width + moved;
  if (w >= windowWidth - 15) w = windowWidth - 16;
  return static_cast<int16_t>(std::max<int32_t>(w, 100));
}

// The one test of whether the pane exists; drawing, clicks and the scroll bar all go through it.
// When it returns false the output may already have been changed.
bool SectionPaneRect(const ScriptWindowRecord* w, Rect* out) {
  if (w == nullptr || w->kind != kScriptWindowHelp || w->sections.empty() || w->indexWidth <= 0) return false;
  *out = w->textFrame;
  // These 16 pixels are the band PlaceSectionScrollBar fills.
  out->bottom = static_cast<int16_t>(out->bottom - 16);
  out->right = static_cast<int16_t>(std::min<int32_t>(out->left + w->indexWidth, out->right));
  return out->right > out->left && out->bottom > out->top;
}

// The order matters: tracking compares offsets and skips entries without a row, and it reads the
// text's view, so it comes after the refresh, the numbering and the layout.
void BuildSectionList(ScriptWindowRecord* w) {
  if (w == nullptr || w->sections.empty()) return;
  RefreshSectionOffsets(w);
  w->sectionScroll = 0;
  FillSectionList(w);
  PlaceElementsEditeurScript(w);
  TrackCurrentSection(w);
}

void TrackCurrentSection(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return;
  const Rect view = (*w->te)->viewRect;
  // Looking 32 positions past the top-left character lets a section that begins just below the top
  // count as the current one.
  const int32_t p = TEGetOffset(PackPoint(Point{static_cast<int16_t>(view.top + 1), static_cast<int16_t>(view.left)}), w->te) + 32;
  int16_t current = -1;
  // Stops at the first entry beyond that point, so offsets must ascend. Entries in a closed branch
  // are skipped, which leaves the nearest visible entry before them highlighted, or -1 if there is
  // none.
  for (size_t i = 0; i < w->sections.size() && w->sections[i].offset <= p; ++i)
    if (w->sections[i].row >= 0) current = static_cast<int16_t>(i);
  w->currentSection = current;
}

namespace {

// Deeper levels lose green and twice as much blue, so they turn warmer: depth 0 gives 65535,
// 64035, 62535 and depth 2 gives 65535, 61035, 56535.
RGBColor SectionDepthColour(int depth) {
  const int32_t e = depth + 1;
  return RGBColor{65535, static_cast<uint16_t>(std::max<int32_t>(65535 - 1500 * e, 0)),
                  static_cast<uint16_t>(std::max<int32_t>(65535 - 3000 * e, 0))};
}

}  // namespace

// Opens the branch leading to the first section mark at or after the top line of the view. With
// exclusive, every other branch is closed. Without a valid mark nothing changes.
void ExpandToReadingPosition(ScriptWindowRecord* w, bool exclusive) {
  if (w == nullptr || w->te == nullptr) return;
  const Rect view = (*w->te)->viewRect;
  const int32_t top = TEGetOffset(PackPoint(Point{static_cast<int16_t>(view.top + 1), static_cast<int16_t>(view.left)}), w->te);
  const std::string text = ScriptWindowText(w);
  size_t lineStart = std::min<size_t>(static_cast<size_t>(std::max(top, 0)), text.size());
  while (lineStart > 0 && text[lineStart - 1] != '\r' && text[lineStart - 1] != '\n') --lineStart;
  int64_t number = 0;
  for (size_t at = text.find("[$T", lineStart); at != std::string::npos && number <= 0; at = text.find("[$T", at + 3))
    number = ParseSectionNumber(text.c_str() + at + 3);
  if (number <= 0) return;
  for (size_t i = 0; i < w->sections.size(); ++i) {
    SectionEntry& e = w->sections[i];
    bool onTheWay = false;
    // Tests the entry against the section and its ancestors: for 10203 it matches 10203, 102 and
    // 1. The section itself is opened as well, which shows its children.
    for (int64_t n = number; n > 0 && e.number > 0 && !onTheWay; n /= 100) onTheWay = n == e.number;
    if (exclusive) e.expanded = onTheWay ? 1 : 0;
    else if (onTheWay) e.expanded = 1;
    if (e.number == number) w->currentSection = static_cast<int16_t>(i);
  }
  FillSectionList(w);
}


namespace {

// The bar's value is used directly as a pixel shift of the titles and triangles; without a bar the
// shift is 0.
int16_t SectionHScroll(const ScriptWindowRecord* w) {
  return w->sectionBar != nullptr ? static_cast<int16_t>(GetControlValue(w->sectionBar)) : 0;
}

void SectionBarAction(ControlHandle bar, int16_t part) {
  WindowPtr owner = IxelGetControlOwner(bar);
  ScriptWindowRecord* w = owner ? ScriptWindowOfDialog(GetDialogFromWindow(owner)) : nullptr;
  if (w == nullptr) return;
  int32_t delta = 0;
  switch (part) {
    case kControlUpButtonPart: delta = -1; break;
    case kControlDownButtonPart: delta = 1; break;
    case kControlPageUpPart: delta = -16; break;
    case kControlPageDownPart: delta = 16; break;
    default: break;
  }
  // No redraw when the bar is already at its end. Parts without a step of their own, which leave
  // delta at 0, still redraw so that the list follows the bar's value.
  if (delta != 0 && ScrollControlBy(bar, delta) == 0) return;
  DrawSectionListItem(w);
}

}  // namespace

// Makes the bar on first need and keeps it afterwards, only hiding it while there is no pane. It
// is created invisible and shown once it has been placed.
void PlaceSectionScrollBar(ScriptWindowRecord* w) {
  if (w == nullptr || w->dialog == nullptr) return;
  Rect pane{};
  if (!SectionPaneRect(w, &pane)) {
    if (w->sectionBar != nullptr) HideControl(w->sectionBar);
    return;
  }
  const Rect bar{pane.bottom, pane.left, static_cast<int16_t>(pane.bottom + 16), pane.right};
  if (w->sectionBar == nullptr) {
    w->sectionBar = NewControl(&w->dialog->window, &bar, "", false, 0, 0, 200, kScrollBarProc, 0);
    if (w->sectionBar == nullptr) return;
    SetControlActionProc(w->sectionBar, SectionBarAction);
  }
  // The dialog item moves with the control so that both cover the same rectangle.
  MoveDialogItem(w->dialog, 25, &bar);
  MoveControl(w->sectionBar, bar.left, bar.top);
  SizeControl(w->sectionBar, static_cast<int16_t>(bar.right - bar.left), 16);
  ShowControl(w->sectionBar);
}

bool ClickSectionScrollBar(ScriptWindowRecord* w, Point local) {
  if (w == nullptr || w->sectionBar == nullptr || !IxelIsControlVisible(w->sectionBar)) return false;
  Rect r{};
  IxelGetControlBounds(w->sectionBar, &r);
  if (!PtInRect(local, &r)) return false;
  IxelTrackControl(w->sectionBar, local, AutoTrackAction());
  // Draws once more after tracking so that the list matches the bar's final value.
  DrawSectionListItem(w);
  return true;
}

// Reverses the byte order in place, so a second call restores the first state. The row field needs
// no swap, since FillSectionLevel recomputes it.
void SwapSectionEntries(std::vector<SectionEntry>* entries) {
  if (entries == nullptr) return;
  for (SectionEntry& e : *entries) {
    e.offset = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(e.offset)));
    e.number = static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(e.number)));
  }
}

// Skips the whole redraw when the pane lies outside the current clip region, which is copied into
// a temporary region for the test.
void DrawSectionListInClip(ScriptWindowRecord* w) {
  Rect pane{};
  if (!SectionPaneRect(w, &pane)) return;
  RgnHandle clip = NewRgn();
  if (clip == nullptr) return;
  GetClip(clip);
  const bool meets = RectInRgn(&pane, clip);
  DisposeRgn(clip);
  if (meets) DrawSectionListItem(w);
}

void DrawSectionRow(ScriptWindowRecord* w, int entryIndex, const Rect& row) {
  const SectionEntry& e = w->sections[static_cast<size_t>(entryIndex)];
  const int depth = SectionDepth(e.number);
  const int16_t top = row.top, bottom = row.bottom;
  for (int k = 0; k <= depth; ++k) {
    // One 8-pixel band per ancestor level, the last reaching the right edge. The bands ignore the
    // horizontal scroll; only the triangle and the title move.
    Rect strip{top, static_cast<int16_t>(row.left + 8 * k), bottom, k == depth ? row.right : static_cast<int16_t>(row.left + 8 * (k + 1))};
    strip.right = std::min(strip.right, row.right);
    const RGBColor colour = SectionDepthColour(k);
    if (strip.left < strip.right) EraseRectRGB(&strip, &colour);
  }
  const int16_t x = static_cast<int16_t>(row.left + 8 * depth - SectionHScroll(w));
  ForeColor(33);
  if (e.hasChildren) {
    // A disclosure triangle: pointing right when collapsed, down when expanded.
    const int16_t cx = static_cast<int16_t>(x + 8), cy = static_cast<int16_t>(top + 7);
    for (int16_t d = 0; d <= 4; ++d) {
      if (e.expanded) {
        MoveTo(static_cast<int16_t>(cx - 4 + d), static_cast<int16_t>(cy - 2 + d));
        LineTo(static_cast<int16_t>(cx + 4 - d), static_cast<int16_t>(cy - 2 + d));
      } else {
        MoveTo(static_cast<int16_t>(cx - 2 + d), static_cast<int16_t>(cy - 4 + d));
        LineTo(static_cast<int16_t>(cx - 2 + d), static_cast<int16_t>(cy + 4 - d));
      }
    }
  }
  if (entryIndex == w->currentSection) {
    const RGBColor blue{0, 0, 0xD400};
    RGBForeColor(&blue);
    TextFace(1);
  }
  // Measured after the bold face is set, so the current entry's wider text counts. In a row from 0
  // to 200 at depth 1, unscrolled, x is 8 and a title over 172 pixels wide drops to size 11.
  if (CStringWidth(e.title) > row.right - (x + 18) - 2) TextSize(11);
  MoveTo(static_cast<int16_t>(x + 18), static_cast<int16_t>(bottom - 4));
  DrawCString(e.title);
  // Size, face and colour are put back because the next row is drawn without setting them first.
  TextSize(12);
  TextFace(0);
  ForeColor(33);
}

// Relies on the row fields, so the list must have been numbered since its last change. At depth 2,
// unscrolled with the pane at 0, the title zone begins at 32; a click at 31 falls in the
// triangle's zone.
bool IsOnSectionTitle(const ScriptWindowRecord* w, Point local) {
  Rect pane{};
  if (!SectionPaneRect(w, &pane) || !PtInRect(local, &pane)) return false;
  const size_t r = static_cast<size_t>(std::max<int>(w->sectionScroll, 0) + (local.v - pane.top) / kSectionRowHeight);
  for (const SectionEntry& e : w->sections)
    if (e.row >= 0 && static_cast<size_t>(e.row) == r)
      return local.h >= pane.left + 8 * SectionDepth(e.number) - SectionHScroll(w) + 16;
  return false;
}

void DragIndexDivider(ScriptWindowRecord* w, Point local) {
  Rect pane{};
  if (!SectionPaneRect(w, &pane)) return;
  const int16_t start = w->indexWidth;
  const int16_t windowWidth = static_cast<int16_t>(w->textFrame.right - w->textFrame.left);
  while (MouseButtonStillDown()) {
    Point m{};
    GetMouse(&m);
    // The movement is measured from the first click and the starting width, not from the last
    // step, so the divider finds the mouse again after being held at a limit.
    const int16_t width = DividerWidth(start, static_cast<int16_t>(m.h - local.h), windowWidth);
    if (width != w->indexWidth) {
      w->indexWidth = width;
      PlaceElementsEditeurScript(w);
      DrawScriptWindow(w);
    }
  }
}

// The current index and the scroll are reset with the entries, since both would otherwise point
// into a list that is gone.
void DisposeSectionList(ScriptWindowRecord* w) {
  if (w == nullptr) return;
  w->sections.clear();
  w->sections.shrink_to_fit();
  w->currentSection = -1;
  w->sectionScroll = 0;
}

void DrawSectionListItem(ScriptWindowRecord* w) {
  Rect pane{};
  if (!SectionPaneRect(w, &pane)) return;
  // Numbered again at each drawing, so changes to the expanded flags show without a separate call.
  const std::vector<int> rows = FillSectionList(w);
  const RGBColor face = SectionDepthColour(0);
  EraseRectRGB(&pane, &face);
  TextFont(0);
  TextSize(12);
  const int first = std::max<int>(w->sectionScroll, 0);
  for (size_t r = static_cast<size_t>(first); r < rows.size(); ++r) {
    const int16_t top = static_cast<int16_t>(pane.top + kSectionRowHeight * static_cast<int32_t>(r - static_cast<size_t>(first)));
    if (top >= pane.bottom) break;
    // The last row is cut at the pane's bottom so that it does not paint over the scroll bar.
    DrawSectionRow(w, rows[r], Rect{top, pane.left, static_cast<int16_t>(std::min<int32_t>(top + kSectionRowHeight, pane.bottom)), pane.right});
  }
  // The divider between the pane and the text.
  const RGBColor line{40000, 40000, 40000};
  Rect divider{pane.top, pane.right, pane.bottom, static_cast<int16_t>(pane.right + 4)};
  EraseRectRGB(&divider, &line);
}

bool ClickSectionList(ScriptWindowRecord* w, Point local) {
  Rect pane{};
  if (!SectionPaneRect(w, &pane)) return false;
  // The divider's 4 pixels lie outside the pane, so they are tested before the pane's own check
  // would reject them.
  if (local.v >= pane.top && local.v < pane.bottom && local.h >= pane.right && local.h < pane.right + 4) {
    DragIndexDivider(w, local);
    return true;
  }
  if (!PtInRect(local, &pane)) return false;
  const std::vector<int> rows = FillSectionList(w);
  const size_t r = static_cast<size_t>(std::max<int>(w->sectionScroll, 0) + (local.v - pane.top) / kSectionRowHeight);
  // A click below the last row is still taken, so the caller does not pass it on to the text.
  if (r >= rows.size()) return true;
  const int entry = rows[r];
  const SectionEntry& e = w->sections[static_cast<size_t>(entry)];
  if (!IsOnSectionTitle(w, local)) {
    ToggleSectionEntry(w, entry);
    // Closing a branch may hide the current entry; tracking again moves the highlight to a visible
    // one.
    TrackCurrentSection(w);
    return true;
  }
  if (entry == w->currentSection) return true;
  // Must come before the scroll, because it records the place shown at that moment.
  PushHistory(w);
  ScrollToOffset(w, e.offset, true);
  ExpandToReadingPosition(w, false);
  // Set last, over what ExpandToReadingPosition chose: near the end of the text the scroll may not
  // bring the section to the top, and the mark found there would be an earlier section's.
  w->currentSection = static_cast<int16_t>(entry);
  return true;
}

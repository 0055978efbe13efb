/*
 * Lays out, draws and tracks the selector's path bar, and keeps the back and forward history of
 * folders along with the name field's text. Drawing and hit testing each build a fresh, temporary
 * list of segments through LayoutPathBar, so nothing about the bar is cached and each caller
 * disposes of the handle it gets. A click turns into a path that goes through GoToSegmentPath to
 * SelectorNavigate. The history lives in one global handle plus a position: PushHistory records a
 * folder being left, while GoBack and GoForward move the position and replay a record.
 */
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorDrag.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeFonts.h"

namespace {

// Enforced in AppendRecord, which discards the oldest record before adding to a full list.
constexpr int32_t kMaxHistory = 32;

// Each record owns its path block. Records are moved as raw bytes (memmove, PtrAndHand), so the
// struct has to stay plain data, and whoever removes a record must dispose of its path first.
struct HistoryRecord {
  char* path;  // 'path'
  int32_t scroll;
  int32_t focus;
  int32_t viewMode;
  int32_t sortKey;
  uint8_t normalOrder;
};

// The records of the folders left, oldest first. The position is the record shown; it equals
// the count while the folder shown is not recorded (after a change made by the user).
struct HistoryGlobals {
  Handle records;  // 'hist'
  int32_t position;
};
HistoryGlobals gHistory = {};

// Does no range check, and the pointer holds only until the records handle is next resized, since
// the block may move then.
HistoryRecord* RecordAt(int32_t index) { return HandleData<HistoryRecord>(gHistory.records) + index; }

// Frees the paths before shrinking the handle, because the pointers are lost once the records are
// cut off. An index at or past the count changes nothing. The position is left alone, so callers
// must set it afterwards.
void DropRecordsFrom(int32_t index) {
  int32_t n = HistoryCount();
  for (int32_t i = index; i < n; ++i) IxelDisposePtr(RecordAt(i)->path);
  if (index < n) IxelSetHandleSize(gHistory.records, static_cast<int32_t>(sizeof(HistoryRecord)) * index);
}

// Shifting the remaining records down carries their path pointers along, so only the first path is
// freed. The position drops by one to stay on the same record, or stays at 0.
void DropOldest() {
  int32_t n = HistoryCount();
  if (n == 0) return;
  IxelDisposePtr(RecordAt(0)->path);
  memmove(RecordAt(0), RecordAt(1), sizeof(HistoryRecord) * static_cast<size_t>(n - 1));
  IxelSetHandleSize(gHistory.records, static_cast<int32_t>(sizeof(HistoryRecord)) * (n - 1));
  if (gHistory.position > 0) --gHistory.position;
}

// Creates the handle on first use and copies the path. View mode, sort key and order come from
// gSelector.current, with 1, 0 and 0 when there is none. The position is not advanced here;
// PushHistory and GoBack do that.
void AppendRecord(const char* path, int32_t scroll, int32_t focus) {
  if (!gHistory.records) gHistory.records = IxelNewHandle(0, FourCC("hist"));
  if (!gHistory.records || !path) return;
  if (HistoryCount() >= kMaxHistory) DropOldest();
  const SelectorState* state = gSelector.current;
  size_t n = strlen(path);
  HistoryRecord r = {IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("path")), scroll, focus,
                     state ? state->viewMode : 1, state ? state->sortKey : 0,
                     static_cast<uint8_t>(state ? state->normalOrder : 0)};
  if (!r.path) return;
  memcpy(r.path, path, n + 1);
  // On success the handle's copy of the record owns the path; on failure nothing refers to it, so
  // it is freed here.
  if (PtrAndHand(&r, gHistory.records, sizeof r) != noErr) IxelDisposePtr(r.path);
}

// View and sort settings are put back before navigating, scroll and focus after it, since those
// two refer to the list just loaded. The record is copied but r.path still belongs to the history:
// PushHistory must not run during this navigation, as it would free the records from the position
// on, this path included.
void RestoreRecord(SelectorState* state, int32_t index) {
  HistoryRecord r = *RecordAt(index);
  state->viewMode = r.viewMode;
  state->sortKey = r.sortKey;
  state->normalOrder = r.normalOrder;
  SelectorNavigate(state, 0, r.path, false, false);
  SetListScroll(state, r.scroll);
  // The folder may hold fewer entries than when it was recorded, so a focus outside the new list
  // is dropped.
  if (r.focus >= 0 && r.focus < EntryCount(gSelector.list)) FocusEntry(state, r.focus);
}

// Selects the theme font itself, so the width does not depend on the font the caller left set; 2
// pixels of slack are added.
int16_t LabelWidth(const char* label) {
  IxelUseThemeFont(1, 0);
  return static_cast<int16_t>(TextWidth(label, 0, static_cast<int16_t>(strlen(label))) + 2);
}

// Appends one segment, returning false if the path is too long or the handle cannot grow. An
// overlong label is merely cut, as it is only for display. The zeroed struct supplies both
// terminators.
bool AddSegment(Handle segments, const char* label, size_t labelLength, const char* path, size_t pathLength) {
  PathBarSegment s = {};
  if (labelLength >= sizeof s.label) labelLength = sizeof s.label - 1;
  // A segment whose path does not fit is left out: cut, it would stand for another folder.
  if (pathLength >= sizeof s.path) return false;
  memcpy(s.label, label, labelLength);
  memcpy(s.path, path, pathLength);
  s.labelWidth = LabelWidth(s.label);
  return PtrAndHand(&s, segments, sizeof s) == noErr;
}

int32_t SegmentCount(Handle segments) {
  return segments ? IxelGetHandleSize(segments) / static_cast<int32_t>(sizeof(PathBarSegment)) : 0;
}

constexpr int32_t kPathBarButtonKind = 5;

// The rect the segments are laid out in: the content of the bar's theme button.
Rect PathBarContent(Rect bar) {
  // Must use the same kind and record as DrawPathBar's button, or clicks would be tested against a
  // different rect from the one drawn.
  ThemeButtonRecord record = {1, 0, 0};
  Rect content = bar;
  GetThemeButtonContentBounds(&bar, kPathBarButtonKind, &record, &content);
  return content;
}

void PathBarLabel(const Rect* r, int32_t, const ThemeButtonRecord*, void* user, int16_t, Boolean) {
  if (r) DrawPathBarSegments(*r, static_cast<const char*>(user));
}

// The drag hands its source index (-1), not a text: the bar drawn is the current folder's.
void DrawDraggedPathBar(int64_t, const Rect* r) {
  if (r && gSelector.current) DrawPathBarSegments(*r, gSelector.current->folderPath);
}

void GoToSegmentPath(SelectorState* state, const char* path) {
  SelectorNavigate(state, 0, path, false, true);
  InvalidateSelectorItem(state, kSelectorItemPath);
}

}  // namespace

void ResetSelectorHistory() { DisposeHistory(); }

// ---- Path bar -----------------------------------------------------------------------------

Handle LayoutPathBar(const char* path, Rect rect) {
  Handle segments = IxelNewHandle(0, FourCC("pbel"));
  if (!segments) return nullptr;
  const char* root = SelectorString(96, "Root");
  AddSegment(segments, root, strlen(root), "/", 1);
  // Each segment's path is the prefix of the whole path up to its end: "/a//b/" gives "a" with
  // "/a" and "b" with "/a//b". Repeated and trailing slashes add nothing. A failed segment ends
  // the loop, so no later folder appears without its parent.
  for (const char* p = path ? path : ""; *p;) {
    while (*p == '/') ++p;
    const char* end = strchr(p, '/');
    if (!end) end = p + strlen(p);
    if (end > p && !AddSegment(segments, p, static_cast<size_t>(end - p), path, static_cast<size_t>(end - path))) break;
    p = end;
  }
  int32_t n = SegmentCount(segments);
  PathBarSegment* s = HandleData<PathBarSegment>(segments);
  int32_t w = rect.right - rect.left - 3;
  int32_t x = rect.left + 3;
  int32_t fit = 0;
  int32_t used = 0;
  // Counts from the last folder backwards how many whole labels fit, each with a 6 pixel gap. With
  // w = 200 and labels 50, 60 and 100, the used width goes 106, then 172; 50 more would make 228,
  // so fit is 2 and the first segment is hidden.
  for (int32_t i = n - 1; i >= 0; --i) {
    if (used + s[i].labelWidth + 6 >= w) break;
    used += s[i].labelWidth + 6;
    ++fit;
  }
  int32_t widths[2] = {0, 0};
  int32_t first = n - fit;
  if (fit < 2) {
    if (n == 1) {
      widths[0] = s[0].labelWidth < w ? s[0].labelWidth : w;
      first = 0;
    } else {
      // Fewer than two fit, so the last two folders share the width and the parent keeps at least
      // 20 pixels. With w = 200 and a last label of 190, before is 4, raised to 20, and last is
      // cut to 174: 20 + 6 + 174 = 200.
      int32_t last = s[n - 1].labelWidth;
      int32_t before = w - last - 6;
      if (before < 20) before = 20;
      if (last > w - before - 6) last = w - before - 6;
      widths[0] = before;
      widths[1] = last;
      first = n - 2;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    s[i].rect = {0, 0, 0, 0};
    if (i < first) continue;
    int32_t width = fit < 2 ? widths[i - first] : s[i].labelWidth;
    s[i].rect = {rect.top, static_cast<int16_t>(x), rect.bottom, static_cast<int16_t>(x + width)};
    x += width + 6;
  }
  if (IsLayoutRightToLeft()) {
    // Mirrors each visible rect within the bar: in a bar from 0 to 203, a segment from 69 to 169
    // moves to 34 to 134. Hidden segments are skipped so that their rects stay empty.
    for (int32_t i = first; i < n; ++i) {
      int16_t left = static_cast<int16_t>(rect.left + rect.right - s[i].rect.right);
      int16_t right = static_cast<int16_t>(rect.left + rect.right - s[i].rect.left);
      s[i].rect.left = left;
      s[i].rect.right = right;
    }
  }
  return segments;
}

void PathBarSearchText(const SelectorState* state, char* dst, size_t size) {
  if (!dst || size == 0) return;
  dst[0] = 0;
  if (!state) return;
  char place[256];
  snprintf(place, sizeof place, "%s", state->searchFromSystem ? SelectorString(56, "your computer") : "current folder");
  int32_t count = EntryCount(gSelector.list);
  if (count == 0) snprintf(dst, size, SelectorFormat(33, "No item found in %s"), place);
  else if (count == 1) snprintf(dst, size, SelectorFormat(34, "One item found in %s"), place);
  else snprintf(dst, size, SelectorFormat(35, "%d items found in %s"), count, place);
}

// Returns the segment's index or -1. The last segment, the folder already shown, is left out on
// purpose: a press on it falls through to the pop-up in PathBarClick. Hidden segments have empty
// rects and cannot match, nor can the gaps between segments.
int32_t PathBarHit(const SelectorState* state, Point point, Rect bar, char* dst, size_t size, Rect* segmentRect) {
  if (dst && size) dst[0] = 0;
  if (!state) return -1;
  Handle segments = LayoutPathBar(state->folderPath, PathBarContent(bar));
  int32_t n = SegmentCount(segments);
  int32_t hit = -1;
  for (int32_t i = 0; i + 1 < n && hit < 0; ++i) {
    const PathBarSegment& s = HandleData<PathBarSegment>(segments)[i];
    if (point.h >= s.rect.left && point.h < s.rect.right && point.v >= s.rect.top && point.v < s.rect.bottom) {
      hit = i;
      if (segmentRect) *segmentRect = s.rect;
    }
  }
  IxelDisposeHandle(segments);
  if (hit >= 0 && dst) PathBarSegmentPath(state, bar, hit, dst, size);
  return hit;
}

// Clamps the index into the list and writes the path with one trailing slash: "/a" becomes "/a/",
// the root stays "/". If the result does not fit, dst is left empty rather than cut.
void PathBarSegmentPath(const SelectorState* state, Rect bar, int32_t index, char* dst, size_t size) {
  if (!dst || size == 0) return;
  dst[0] = 0;
  if (!state) return;
  Handle segments = LayoutPathBar(state->folderPath, PathBarContent(bar));
  int32_t n = SegmentCount(segments);
  if (n > 0) {
    if (index < 0) index = 0;
    if (index > n - 1) index = n - 1;
    const char* path = HandleData<PathBarSegment>(segments)[index].path;
    size_t length = strlen(path);
    bool slash = length > 0 && path[length - 1] == '/';
    if (length + (slash ? 0 : 1) < size) snprintf(dst, size, "%s%s", path, slash ? "" : "/");
  }
  IxelDisposeHandle(segments);
}

void DrawPathBarSegments(Rect rect, const char* path) {
  Handle segments = LayoutPathBar(path, rect);
  int32_t n = SegmentCount(segments);
  WindowPtr window = gSelector.current && gSelector.current->window ? &gSelector.current->window->window : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    // Copied out of the handle, so the drawing calls below do not depend on its block staying in
    // place.
    const PathBarSegment s = HandleData<PathBarSegment>(segments)[i];
    if (s.rect.right <= s.rect.left) continue;
    // The frame reaches 1.5 pixels beyond the label on each side, which leaves 3 of the 6 pixel
    // gap between neighbouring buttons.
    RectF button = {s.rect.left - 1.5f, s.rect.top + 0.5f, s.rect.right + 1.5f, s.rect.bottom - 0.5f};
    SetSelectorEraseColour(window);
    IxelEraseRoundRectF(&button, 2, 2);
    SetSelectorGrey(kGreyGlyphFrame);
    IxelFrameRoundRectF(&button, 2, 2);
    SetSelectorGrey(kGreyItemText);
    DrawTruncatedText(s.label, &s.rect, 1, true, 0, false, false, kTruncateKeepStart, true);
  }
  IxelDisposeHandle(segments);
}

void DrawPathBar(SelectorState* state, Rect rect) {
  if (!state) return;
  state->volumeMountPath[0] = 0;
  if (!state->searchResults) {
    ForeColor(kBlackColor);
    ThemeButtonRecord record = {1, 0, 0};
    DrawThemeButton(&rect, kPathBarButtonKind, &record, nullptr, nullptr, PathBarLabel, state->folderPath);
    return;
  }
  char text[512];
  PathBarSearchText(state, text, sizeof text);
  DrawLabelButton(state->window, &rect, text, false);
}

bool PointInPathBar(const SelectorState* state, Point point) {
  if (!state || !state->window) return false;
  // Starts empty, so if the item's rect is not filled in, no point is inside.
  Rect bar = {0, 0, 0, 0};
  GetDialogItemRect(state->window, kSelectorItemPath, &bar);
  return PtInRect(point, &bar);
}

void PathBarClick(SelectorState* state, Point point) {
  if (!state || !state->window) return;
  Rect bar = {0, 0, 0, 0};
  GetDialogItemRect(state->window, kSelectorItemPath, &bar);
  // A drag carries the current folder: dropped on a sidebar row it becomes a favourite there,
  // anywhere else it plays the refusal sound. It returns at once so that the same press is not
  // also handled as a click.
  if (WaitDragOrClick()) {
    uint8_t into = 0;
    int16_t item = -1;
    int32_t row = TrackSelectorDrag(state->window, -1, DrawDraggedPathBar, 0, &bar, true, false, &into, &item);
    if (row >= 0 && item == kSelectorItemSidebar) AddFavoriteAt(state, row, state->folderPath);
    else PlaySelectorSound("forbidden");
    return;
  }
  char path[kSelectorPathSize];
  if (PathBarHit(state, point, bar, path, sizeof path, nullptr) >= 0) {
    GoToSegmentPath(state, path);
    return;
  }
  Handle segments = LayoutPathBar(state->folderPath, PathBarContent(bar));
  int32_t n = SegmentCount(segments);
  if (n >= 2) {
    PopupMenuBegin();
    // Names from the disk are shown as written, never read as menu codes.
    for (int32_t i = 0; i < n; ++i) PopupMenuAppend(HandleData<PathBarSegment>(segments)[i].label, false);
    // Choices count from 1 in the order appended, root first, so choice 1 is segment 0. Passing n
    // preselects the last one, the current folder.
    int32_t chosen = PopupMenuTrackAndEnd(static_cast<int16_t>(n));
    if (chosen >= 1 && chosen <= n) {
      PathBarSegmentPath(state, bar, chosen - 1, path, sizeof path);
      if (path[0]) GoToSegmentPath(state, path);
    }
  }
  IxelDisposeHandle(segments);
}

void RecentsPopup(SelectorState* state, int32_t first) {
  if (!state) return;
  int32_t n = RecentsCount();
  if (first < 0) first = 0;
  if (first >= n) return;
  PopupMenuBegin();
  for (int32_t i = first; i < n; ++i) PopupMenuAppend(PathListText(RecentsList(), i), false);
  int32_t chosen = PopupMenuTrackAndEnd(1);
  // The menu starts at row first, so with first = 2, choice 1 is row 2 of the recents. No choice,
  // or a row past the end, does nothing.
  if (chosen < 1 || first + chosen - 1 >= n) return;
  const char* path = PathListText(RecentsList(), first + chosen - 1);
  // The length check is what keeps the strcpy below within folderPath; a longer path is ignored.
  if (strlen(path) >= sizeof state->folderPath) return;
  strcpy(state->folderPath, path);
  InvalidateSelectorItem(state, kSelectorItemPath);
  SelectorRefresh(state);
}

// ---- History ------------------------------------------------------------------------------

int32_t HistoryCount() {
  return gHistory.records ? IxelGetHandleSize(gHistory.records) / static_cast<int32_t>(sizeof(HistoryRecord)) : 0;
}

// With records A, B, C and the position back on B (1), leaving B drops B and C, then appends B
// with its current scroll and focus. The position becomes 2, the count, meaning that the new
// folder is not recorded yet.
void PushHistory(const char* path, int32_t scroll, int32_t focus) {
  if (!path) return;
  // The record of the folder being left, when it was reached by back or forward, is replaced.
  DropRecordsFrom(gHistory.position);
  AppendRecord(path, scroll, focus);
  gHistory.position = HistoryCount();
}

bool CanGoBack() { return gHistory.position > 0; }

// False on the last record and also when the position equals the count, where the folder shown has
// no record.
bool CanGoForward() { return gHistory.position < HistoryCount() - 1; }

// With A and B recorded and C on screen, the position is 2: C is appended, the position is set to
// 2 and then lowered to 1, and B is restored. GoForward can then step to 2 and show C.
void GoBack(SelectorState* state) {
  if (!state || !CanGoBack()) return;
  if (gHistory.position == HistoryCount()) {
    // The folder shown is recorded, so that forward comes back to it.
    AppendRecord(state->folderPath, GetListScroll(state), state->focusedEntry);
    gHistory.position = HistoryCount() - 1;
  }
  --gHistory.position;
  RestoreRecord(state, gHistory.position);
}

void GoForward(SelectorState* state) {
  if (!state || !CanGoForward()) return;
  ++gHistory.position;
  RestoreRecord(state, gHistory.position);
}

void DisposeHistory() {
  // The paths are separate blocks, so they go before the handle that holds their pointers.
  DropRecordsFrom(0);
  gHistory.records = IxelDisposeHandle(gHistory.records);
  gHistory.position = 0;
}

// ---- Name field ---------------------------------------------------------------------------

void ClearNameField(SelectorState* state) {
  // In save mode the name is kept, so moving between folders does not lose what is to be saved.
  if (state && !state->saveMode) state->fileName[0] = 0;
}

void SetNameField(SelectorState* state, const char* name) {
  if (!state) return;
  size_t n = name ? strlen(name) : 0;
  if (n > sizeof state->fileName - 1) {
    // Steps back while the first byte left out is a UTF-8 continuation byte, so no character is
    // split. If the cut fell between the C3 and A9 of "é", name[n] would be A9, and n moves back
    // to drop both bytes.
    n = sizeof state->fileName - 1;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  if (n) memcpy(state->fileName, name, n);
  state->fileName[n] = 0;
  WriteSelectorEditText(state, SelectorNameFieldItem(state), state->fileName);
}

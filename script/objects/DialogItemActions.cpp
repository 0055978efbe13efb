// The DialogItem methods Duplicate, Update, Scroll, DrawRawTable and FillFromFolder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "engine/editing/Defilement.h"
#include "script/objects/DialogInternal.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// FillFromFolder reads paths up to this length.
constexpr size_t kDiaPathMax = 791;

// The area a creator is given to end with the item's area (Text and the sample items lose
// their strips to their bars).
Rect DiaCreatorArea(const ScriptDialogItem* it) {
  Rect r = it->area;
  if (it->kind == kScriptItemText) {
    r.right = static_cast<int16_t>(r.right + 16);
    r.bottom = static_cast<int16_t>(r.bottom + 16);
  } else if (it->kind == kScriptItemHeadShape || it->kind == kScriptItemDuration) {
    r.right = static_cast<int16_t>(r.right + 16);
  }
  return r;
}

// Draws the item's control at once when it has one, then invalidates the item so that the next
// update repaints it too. Items without a control rely on the invalidation alone. A toolkitItem of
// zero or less stands for no item in the window, so nothing is done.
void DiaUpdate(ScriptDialog* d, const ScriptDialogItem* it) {
  if (d->window == nullptr || it->toolkitItem <= 0) return;
  ControlHandle c = nullptr;
  if (CarboniseGetDialogItemAsControl(d->window, it->toolkitItem, &c) == noErr && c != nullptr) Draw1Control(c);
  InvalItem(d->window, it->toolkitItem);
}

}  // namespace

// Returns one result, the new item, or no result at all when a check or an allocation fails.
// Without a dialog argument the copy goes into the source's own dialog, at the same place.
int VSDuplicateItem(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr) return 0;
  ScriptDialog* target = d;
  int16_t dx = 0, dy = 0;
  // Stack slot 1 holds the item itself, so the target dialog is argument 2 and the offsets are 3
  // and 4. The offsets are read only along with a dialog, and a missing one counts as 0.
  if (lua_gettop(L) >= 2) {
    if (!IsScriptHandleObject(L, 2) || VSTag(L, 2) != ScriptTagDialog()) return 0;
    target = static_cast<ScriptDialog*>(VSToPointer(L, 2));
    if (target == nullptr || !IsLiveScriptDialog(target)) return 0;
    dx = static_cast<int16_t>(lua_tonumber(L, 3));
    dy = static_cast<int16_t>(lua_tonumber(L, 4));
  }
  // The test is on the target, not on the source: an item of an inited dialog can still be copied
  // into one that is not inited.
  if (target->inited) {
    ScriptError("The method '%s' is not allowed when dialog is inited", "Duplicate");
    return 0;
  }
  // Copied out first: adding to the same dialog moves its records.
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  const int32_t kind = it->kind;
  char name[64], source[1024];
  std::snprintf(name, sizeof name, "%s", it->name);
  std::snprintf(source, sizeof source, "%s", it->source);
  // The buffer has the size of the caption field itself, so the caption is never cut here.
  char* caption = static_cast<char*>(std::malloc(sizeof it->caption));
  if (caption == nullptr) return 0;
  std::snprintf(caption, sizeof it->caption, "%s", it->caption);
  Rect area = DiaCreatorArea(it);
  OffsetRect(&area, dx, dy);
  Handle methods = it->methodText != nullptr ? IxelHandToHand(it->methodText, FourCC("IdSM")) : nullptr;
  const int32_t added = AddScriptDialogItem(target, true, kind, name, caption, area, methods);
  std::free(caption);
  if (added < 1) return 0;
  // Fetched by index after the add, because `it` may point at a moved record by now. Indexes start
  // at 1, so a result below 1 was a failure.
  ScriptDialogItem* copy = ScriptDialogItemAt(target, added);
  // AddScriptDialogItem has no parameter for the source, so it is written into the new record
  // afterwards.
  std::snprintf(copy->source, sizeof copy->source, "%s", source);
  DiscardItemMethods(copy);
  PushScriptDialogItem(L, target, added);
  return 1;
}


int VSUpdateItem(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr || !d->inited) return 0;
  DiaUpdate(d, ScriptDialogItemAt(d, index));
  return 0;
}


// Takes two deltas whose use depends on the kind. Items with one value add both together; Text and
// lists treat the first as vertical and the second as horizontal. Kinds without a case are only
// redrawn.
int VSScrollItem(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr || !d->inited) return 0;
  const int32_t d1 = static_cast<int32_t>(lua_tonumber(L, 2));
  const int32_t d2 = static_cast<int32_t>(lua_tonumber(L, 3));
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  switch (it->kind) {
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob:
    case kScriptItemHeadShape:
    case kScriptItemDuration:
      if (it->control == nullptr) break;
      SetControlValue(it->control, GetControlValue(it->control) + d1 + d2);
      // Read back rather than computed, because the control pins its value to its limits: at 95
      // with a maximum of 100, a delta of 10 leaves 100.
      it->value = GetControlValue(it->control);
      break;
    case kScriptItemText:
      if (it->hScroll != nullptr) ScrollControlBy(it->hScroll, d2);
      if (it->control != nullptr) ScrollControlBy(it->control, d1);
      break;
    case kScriptItemList:
      // LScroll takes columns before rows, hence the swapped order: Scroll(3, 0) moves the list by
      // three rows.
      if (ListHandle list = ScriptItemList(it)) LScroll(static_cast<int16_t>(d2), static_cast<int16_t>(d1), list);
      break;
    default: break;
  }
  DiaUpdate(d, ScriptDialogItemAt(d, index));
  return 0;
}

namespace {

// The value at position k of the table.
double DiaValue(const void* values, int16_t contentType, int32_t k) {
  // Type 1 is read as 32-bit integers, any other type as floats. There is no bounds check, so
  // callers must keep k inside the table.
  if (contentType == 1) return static_cast<const int32_t*>(values)[k];
  return static_cast<const float*>(values)[k];
}

// The point of column i: between two values when columns outnumber them, else the mean of the
// values that fall into the column.
double DiaColumnPoint(const void* values, int16_t type, int32_t start, int32_t n, int32_t i, double step) {
  // step is the number of values per column. With 4 values over 8 columns it is 0.5: column 0
  // gives p = 0.5, halfway between values 0 and 1.
  if (step < 1) {
    const double p = (i + 1) * step;
    int32_t k = static_cast<int32_t>(std::floor(p));
    // From the last value on there is no right neighbour to blend with, so the last value is
    // repeated. This also covers a span of a single value.
    if (k >= n - 1) return DiaValue(values, type, start + n - 1);
    const double a = DiaValue(values, type, start + k), b = DiaValue(values, type, start + k + 1);
    return a + (b - a) * (p - k);
  }
  // Neighbouring columns share their bound, so no value is skipped or counted twice. With 10
  // values over 4 columns, step is 2.5 and the columns average values 0-1, 2-4, 5-6 and 7-9.
  int32_t first = static_cast<int32_t>(std::floor(i * step));
  int32_t last = static_cast<int32_t>(std::floor((i + 1) * step));
  first = std::clamp<int32_t>(first, 0, n - 1);
  // Keeps at least one value in the column, so the division below is never by zero.
  last = std::clamp<int32_t>(last, first + 1, n);
  double sum = 0;
  for (int32_t k = first; k < last; ++k) sum += DiaValue(values, type, start + k);
  return sum / (last - first);
}

}  // namespace

// A null pointer means the argument was not given. The start is settled first, then the length
// that fits after it, and last the range, which may have to be measured over exactly those values.
RawTableSpan ResolveRawTableSpan(const void* values, int16_t type, int32_t count, const double* n, const double* start,
                                 const double* low, const double* high) {
  RawTableSpan span{0, count, 0, 0};
  span.start = start != nullptr ? static_cast<int32_t>(*start) : 0;
  // Leaves at least two values to draw where the table has them: with 10 values, a start of 12
  // becomes 8. For a table of one or none this gives a negative start, which the next test brings
  // back to 0, so the order matters.
  if (span.start >= count - 1) span.start = count - 2;
  if (span.start < 0) span.start = 0;
  span.n = n != nullptr ? static_cast<int32_t>(*n) : count;
  // Added in 64 bits so that a huge length can't overflow. With 10 values and a start of 8, a
  // length of 5 is cut to 2. A length of 0 is kept and gives no curve.
  if (span.n < 0 || static_cast<int64_t>(span.start) + span.n > count) span.n = count - span.start;
  span.low = low != nullptr ? *low : 0;
  // A minimum alone stands for an empty range, which the values then fill.
  span.high = high != nullptr ? *high : (low != nullptr ? span.low - 1 : 0);
  // A maximum alone is used as given, with 0 as its minimum. Measuring happens when neither bound
  // is given or when the range is reversed.
  if ((low == nullptr && high == nullptr) || span.high < span.low) {
    double lo = 0, hi = 0;
    for (int32_t k = 0; k < span.n; ++k) {
      const double v = DiaValue(values, type, span.start + k);
      // The first value seeds both bounds, so the initial 0 doesn't widen a range that lies wholly
      // above or below it.
      if (k == 0 || v < lo) lo = v;
      if (k == 0 || v > hi) hi = v;
    }
    span.high = hi;
    // A given minimum stays, even if all the values are below it; the range is then still reversed
    // and the curve is drawn flat.
    if (low == nullptr) span.low = lo;
  }
  return span;
}

// Writes one vertical position per pixel column and returns how many were written: the width of r,
// or 0 when there is nothing to plot. The caller must provide room for that width in rows.
int32_t RawTableCurveRows(const void* values, int16_t type, const RawTableSpan& span, const Rect& r, int16_t* rows) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (values == nullptr || span.n <= 0 || w <= 0 || h <= 0) return 0;
  const double step = static_cast<double>(span.n) / w;
  // Flat values (an empty range) are a line across the middle.
  const bool flat = !(span.high > span.low);
  const double scale = flat ? 0 : h / (span.high - span.low);
  for (int32_t i = 0; i < w; ++i) {
    const double point = DiaColumnPoint(values, type, span.start, span.n, i, step);
    // Vertical coordinates grow downwards, so values are subtracted from the bottom. With a top of
    // 10, a bottom of 110 and a range of 0 to 1, the value 0.25 lands on 110 - 25 = 85.
    const double y = flat ? r.bottom - h / 2 : r.bottom - std::floor((point - span.low) * scale);
    // Values outside the range stick to the edge. The clamp comes before the narrowing, so a
    // far-off value can't wrap around in 16 bits.
    rows[i] = static_cast<int16_t>(std::clamp<double>(y, r.top, r.bottom));
  }
  return w;
}

int VSDrawRawTable(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr || !d->inited || d->window == nullptr || lua_gettop(L) < 2) return 0;
  void* values = nullptr;
  int32_t count = 0;
  int16_t type = 0;
  GetRawTableArg(L, 2, &values, &count, &type);
  // A zero count makes the span empty, so no step below reads through the null pointer.
  if (values == nullptr) count = 0;
  double args[4] = {};
  const double* given[4] = {};
  // Arguments 3 to 6 are length, start, minimum and maximum. One that isn't a number leaves its
  // pointer null, so a script can pass nil for one and still give those after it.
  for (int k = 0; k < 4; ++k)
    if (lua_isnumber(L, 3 + k)) {
      args[k] = lua_tonumber(L, 3 + k);
      given[k] = &args[k];
    }
  const RawTableSpan span = ResolveRawTableSpan(values, type, count, given[0], given[1], given[2], given[3]);
  GrafPtr saved = nullptr;
  // The caller's port is put back at the end, so no return may be added between here and there
  // without restoring it.
  GetPort(&saved);
  SetPort(&d->window->window.port);
  Rect r{};
  GetItemRect(d->window, ScriptDialogItemAt(d, index)->toolkitItem, &r);
  // Erased and framed whatever the table holds, so an empty table shows as an empty frame.
  EraseRectThemed(&r);
  FrameRect(&r);
  const int32_t width = r.right > r.left ? r.right - r.left : 0;
  int16_t* rows = width > 0 ? static_cast<int16_t*>(std::malloc(static_cast<size_t>(width) * sizeof(int16_t))) : nullptr;
  const int32_t columns = rows != nullptr ? RawTableCurveRows(values, type, span, r, rows) : 0;
  for (int32_t i = 0; i < columns; ++i) {
    const int16_t x = static_cast<int16_t>(r.left + i);
    // The first column only places the pen; each later one draws a line from the point before it.
    if (i == 0) MoveTo(x, rows[i]);
    else LineTo(x, rows[i]);
  }
  std::free(rows);
  ForeColor(kBlackColor);
  PollPendingEvent();
  SetPort(saved);
  return 0;
}

namespace {

// The extension FolderFileFilter compares with, recorded for the scan running.
struct DiaFolderFilterState {
  char extension[64];
};
// Held at file level because FolderFileFilter is called with no argument that could carry the
// extension. One scan at a time can therefore use it.
DiaFolderFilterState gDiaFolderFilter;
void ResetDiaFolderFilter() { gDiaFolderFilter = DiaFolderFilterState{}; }
// The constant exists for its initializer, which registers the reset when the program starts.
[[maybe_unused]] const bool kDiaFolderFilterReset = RegisterStateReset(StateLayer::kUpper, ResetDiaFolderFilter);

// Seconds between 1 January 1904 and 1 January 1970.
constexpr int64_t kDiaUnixEpochOffset = 2082844800;

// The shown name of a file of the folder: without ".extension" (any case) when an extension is
// given; false for a file of another extension.
bool DiaFolderFileName(const char* fileName, const char* extension, char* shown, size_t size) {
  const size_t length = std::strlen(fileName), e = std::strlen(extension);
  if (e == 0) {
    std::snprintf(shown, size, "%s", fileName);
    return true;
  }
  // The extension comes without its dot: "kick.WAV" matches "wav" and is shown as "kick". The
  // length test comes first, because it rejects a bare ".wav" and keeps the unsigned index from
  // wrapping on short names.
  if (length <= e + 1 || fileName[length - e - 1] != '.' || strcasecmp(fileName + length - e, extension) != 0)
    return false;
  std::snprintf(shown, size, "%.*s", static_cast<int>(length - e - 1), fileName);
  return true;
}

}  // namespace

// The browser's filter over the current folder's files: hidden files and links are left out.
bool FolderFileFilter(const char* fileName, EntreeNavigateur* entry, char* shownName) {
  if (fileName[0] == '.' || IsSymbolicLinkEntry(fileName)) return false;
  // shownName must have room for 256 bytes.
  if (!DiaFolderFileName(fileName, gDiaFolderFilter.extension, shownName, 256)) return false;
  entry->date = GetFileModDate(fileName) - kDiaUnixEpochOffset;
  return true;
}

// Replaces the content of a list item with the files of a folder. Until the folder has an ID, each
// failure returns false with the item's present list untouched.
bool FillItemFromFolder(ScriptDialog* d, int32_t index, const char* folder, const char* extension) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->kind != kScriptItemList || d->window == nullptr || (it->list == nullptr && it->browser == nullptr))
    return false;
  char real[kIxelPathBufferSize];
  // The folder tests look at the resolved path, the same one whose ID is looked up for the
  // browser.
  if (!ResolvePathFully(folder, real, sizeof real) || !IsFolder(real) || !IsScriptFolderAllowed(real)) return false;
  const size_t length = std::strlen(real);
  // Room for the added slash and the terminator.
  if (length + 2 > sizeof real) return false;
  if (length == 0 || real[length - 1] != '/') std::strcat(real, "/");
  // Must be recorded before the browser is set up and filled, since FolderFileFilter reads it from
  // there.
  std::snprintf(gDiaFolderFilter.extension, sizeof gDiaFolderFilter.extension, "%s", extension);
  LockFileMutex();
  const int32_t folderId = GetFolderIDForPath(real);
  UnlockFileMutex();
  if (folderId <= 0) return false;
  if (it->list != nullptr) DisposeListe(&it->list);
  NavigateurFichiers* browser = it->browser;
  ListHandle kept = nullptr;
  if (browser != nullptr) {
    // Set up again over the new folder, keeping its list.
    kept = browser->liste;
    // Detached before the release, so that LibereNavigateur finds no list to dispose of and `kept`
    // stays valid.
    browser->liste = nullptr;
    LibereNavigateur(browser);
  } else {
    browser = static_cast<NavigateurFichiers*>(std::calloc(1, sizeof(NavigateurFichiers)));
    if (browser == nullptr) return false;
    it->browser = browser;
  }
  PushPath("FillFromFolder");
  InitNavigateurFichiers(d->window, it->toolkitItem, browser, DrawListItem, kToolkitVolume, folderId, 0, 0,
                         FolderFileFilter, nullptr, nullptr, false, false, false, false);
  PopPath("FillFromFolder");
  // Put back after the set-up and before the refill, so the refill works on the existing list. On
  // a first fill this is null.
  browser->liste = kept;
  RemplitListeNavigateur(browser, 2, true);
  // The record is looked up again in case it moved during the fill; the browser is a separate
  // allocation, so its pointer still holds.
  it = ScriptDialogItemAt(d, index);
  // Applies only to a list created by this fill; a kept one retains its drawing mode.
  if (browser->liste != nullptr && kept == nullptr) LSetDrawingMode(true, browser->liste);
  it->dontErase = 1;
  InvalItem(d->window, it->toolkitItem);
  return true;
}

int VSFillFromFolder(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr || !d->inited || lua_gettop(L) < 2) return 0;
  char path[kIxelPathBufferSize];
  // The path is copied into a local buffer because the conversion below rewrites it in place.
  std::snprintf(path, sizeof path, "%.*s", static_cast<int>(kDiaPathMax), GetStringArg(L, 2));
  ScriptPathToNative(path);
  char extension[64];
  std::snprintf(extension, sizeof extension, "%s", lua_isstring(L, 3) ? GetRawStringArg(L, 3) : "");
  // The result is dropped: the script gets no value back, whether or not the folder could be
  // shown.
  FillItemFromFolder(d, index, path, extension);
  return 0;
}

/*
 * Draws a preview of one listed entry, either in the selector's pane or in a full-screen viewer
 * that steps through the list. Both ways end in DrawPreviewPane, which offers the entry to the
 * application's handler first, then to the image drawer, and falls back to an icon. Zoom, pan,
 * crop and slideshow settings sit in one static viewer record, which DetailedViewerFilter changes
 * in answer to events and the next draw reads. The rectangle last drawn is kept in the selector
 * state and later clicks and drags are measured against it, so a draw has to come before them.
 */
#include "dialogs/selector/SelectorPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/SelectorIdle.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int32_t kPathSize = 1024;
constexpr int16_t kViewerPaneItem = 2;
constexpr int16_t kViewerCancelItem = 1;

// One static instance holds both parts: the outcome is rewritten by each draw, while the viewer
// settings last from one draw to the next.
struct PreviewGlobals {
  PreviewOutcome outcome;
  SelectorViewer viewer;
};
// Zoom starts at 1, not 0, because TrackPan divides by it. OpenDetailedViewer sets most of these
// fields again on opening but leaves the screen number as it was.
const SelectorViewer kViewerDefaults = {1.0f, 0, 0, {0, 0, 0, 0}, 0, 0, 0, nullptr};
PreviewGlobals gPreview = {{}, kViewerDefaults};

// Clamps before the cast, so a far zoomed edge sticks at the limit instead of wrapping: 300000
// becomes 32767. Fractions are cut toward zero.
int16_t Clamp16(double v) { return static_cast<int16_t>(std::clamp<double>(v, INT16_MIN, INT16_MAX)); }
// Takes left, top, right, bottom, while a Rect literal is written top, left, bottom, right; mixing
// up the two orders transposes the box without any error from the compiler.
Rect MakeRect(double left, double top, double right, double bottom) {
  return Rect{Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}
int32_t Width(const Rect& r) { return r.right - r.left; }
int32_t Height(const Rect& r) { return r.bottom - r.top; }

uint16_t InfoGrey() { return IsDarkMode() ? 0x9000 : 0x4000; }
// Only the high byte of the 16-bit level counts, repeated for red, green and blue: 0x9000 gives
// 0x90 and so the colour 0x909090.
void SetGreyLevel(uint16_t level) {
  const uint32_t c = level >> 8;
  RGBForeColor24(c << 16 | c << 8 | c);
}

bool IsPdf(const char* path) { return path && HasFileExtension(path, "pdf"); }

// Without a state or a handler the answer is 0, the same as a handler that declines, so callers
// need no separate test. Callers give other values a meaning of their own: 1 keeps a click from
// starting a drag, 2 on idle asks for a redraw.
uint8_t CallHandler(const SelectorState* state, int32_t command, const char* path, const Rect* rect, void* pointer,
                    void* eventOrPoint) {
  if (!state || !state->previewProc) return 0;
  return state->previewProc(command, path ? path : "", rect, pointer, eventOrPoint, state->previewValue);
}

// Drawing and hit testing both get the buttons from here, so they agree as long as they are given
// the same drawn rectangle. With a right edge of 400 and a bottom of 300, plus spans 380 to 396
// and minus 360 to 376, both from 288 to 296.
void PageButtons(const Rect& drawn, Rect* plus, Rect* minus) {
  *plus = MakeRect(drawn.right - 20, drawn.bottom - 12, drawn.right - 4, drawn.bottom - 4);
  *minus = MakeRect(plus->left - 20, plus->top, plus->right - 20, plus->bottom);
}

void DrawPageButton(const Rect& r, const char* glyph, bool possible) {
  SetGreyLevel(IsDarkMode() ? 0x4000 : 0xF000);
  PaintRoundRect(&r, 4, 4);
  SetSelectorGrey(possible ? kGreyGlyphFrame : kGreyGlyphFrameDisabled);
  FrameRoundRect(&r, 4, 4);
  if (possible) {
    SetSelectorGrey(kGreyItemText);
    DrawTruncatedText(glyph, &r, 0, true, kJustCentre, false, false, kTruncateKeepEnd, true);
  }
}

// A line too long for the pane keeps its label: only the path line keeps its end (the name).
void DrawInfoLine(const Rect& image, int32_t* y, const char* label, const char* value, bool active,
                  int16_t truncation = kTruncateKeepStart) {
  // The 64 bytes beyond a full path leave room for the label and the separator; snprintf cuts
  // anything longer.
  char text[kPathSize + 64];
  snprintf(text, sizeof text, "%s : %s", label, value);
  const Rect line = MakeRect(image.left + 8, *y, image.right - 8, *y + 13);
  DrawTruncatedText(text, &line, 1, active, kJustLeft, false, false, truncation, true);
  *y += 13;
}

// The volume's name, its free space and the disc of its use.
void DrawVolume(SelectorEntry* entry, const Rect& drawn, const Rect& image) {
  // The band hangs on the drawn icon: it starts 13 pixels above the icon's bottom edge and ends 78
  // below it, where the disc begins.
  const Rect band = MakeRect(drawn.left - 64, drawn.bottom - 13, drawn.right + 64, drawn.bottom + 78);
  SetGreyLevel(InfoGrey());
  Rect nameRect = band;
  nameRect.bottom = static_cast<int16_t>(nameRect.top + 13);
  DrawTruncatedText(entry->name, &nameRect, 1, true, kJustCentre, false, false, kTruncateKeepEnd, true);
  float freeSpace = 0, total = 0;
  // A volume whose sizes can't be read shows its name alone. The test on the total also keeps the
  // division for the arc away from zero.
  if (GetVolumeSpace(entry->name, &freeSpace, &total) && total > 0.5f) {
    char freeText[64], totalText[64];
    FormatSize(static_cast<int64_t>(freeSpace), freeText, sizeof freeText);
    FormatSize(static_cast<int64_t>(total), totalText, sizeof totalText);
    snprintf(gPreview.outcome.volumeText, sizeof gPreview.outcome.volumeText, SelectorFormat(116, "%s free on %s"),
             freeText, totalText);
    gPreview.outcome.volumeSpace = 1;
    Rect line = nameRect;
    OffsetRect(&line, 0, 13);
    DrawTruncatedText(gPreview.outcome.volumeText, &line, 1, true, kJustCentre, false, false, kTruncateKeepEnd, true);
    const int32_t cx = (image.left + image.right) / 2;
    const Rect disc = MakeRect(cx - 64, band.bottom, cx + 64, band.bottom + 128);
    RGBForeColor24(0xFF8000);
    PaintOval(&disc);
    RGBForeColor24(0x00FF00);
    // The whole disc is painted as used space first and the free share is laid over it: 100 free
    // of 400 gives 0.25 * 360 = 90 degrees.
    PaintArc(&disc, 0, static_cast<int16_t>(std::lround(freeSpace / total * 360.0)));
    RGBForeColor24(0x606060);
    FrameOval(&disc);
  }
}

}  // namespace

const PreviewOutcome& LastPreviewOutcome() { return gPreview.outcome; }
SelectorViewer* GetSelectorViewer() { return &gPreview.viewer; }

bool PreviewTooLarge(const SelectorState* state, const char* path, int64_t size) {
  // A limit of zero or less means the default of 12288 KB, which is 12582912 bytes. The product is
  // taken in 64 bits so that a large limit can't overflow, and a file of exactly the limit still
  // passes.
  const int64_t limit = static_cast<int64_t>(state && state->previewLimitKB > 0 ? state->previewLimitKB : 12288) * 1024;
  return size > limit && !IsPdf(path);
}

void DrawPreviewPane(bool infoLines, int32_t index, const Rect* rectIn, bool useSize, Rect* imageRect, float zoom,
                     float dx, float dy) {
  // Cleared before the early return, so a call without a rectangle also leaves an empty outcome
  // and not that of an earlier draw.
  gPreview.outcome = PreviewOutcome{};
  SelectorState* state = gSelector.current;
  if (!rectIn) return;
  const Rect rect = *rectIn;
  RgnHandle savedClip = NewRgn();
  GetClip(savedClip);
  // Everything up to the restored clip stays inside the pane, which matters when zoom or pan
  // pushes the image rectangle far beyond it.
  ClipRect(&rect);
  PenNormal();
  SetSelectorEraseColour(nullptr);
  EraseRect(&rect);

  // An index outside the list, such as -1, gives no entry: the pane is then erased and framed,
  // with no handler call and no text.
  SelectorEntry* entry = index >= 0 && index < EntryCount(gSelector.list) ? EntryAt(gSelector.list, index) : nullptr;
  char path[kPathSize] = {};
  int64_t size = 0;
  bool folder = false;
  if (entry) {
    GetEntryPathByIndex(index, path, sizeof path, false);
    // The entry is fetched again after calls that work on the list, here and further down, so that
    // no pointer taken before such a call is used after it.
    entry = EntryAt(gSelector.list, index);
    folder = EntryIsFolder(index);
    // For a folder, or when the caller doesn't want sizes, the size stays 0 and so never exceeds
    // the preview limit.
    if (useSize && !folder) size = entry->size;
  }
  // The image rect: zoomed about the pane's centre, then panned.
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const double w = Width(rect) * zoom, h = Height(rect) * zoom;
  // The pan is multiplied by the zoom, so it is held in unzoomed pixels: at zoom 2, a dx of 5
  // moves the image by 10 on screen. The offset shifts both edges alike and leaves the size
  // unchanged.
  Rect image = MakeRect(cx - w / 2 + zoom * dx, cy - h / 2 + zoom * dy, cx + w / 2 + zoom * dx, cy + h / 2 + zoom * dy);
  char target[kPathSize] = {};
  strcpy(target, path);
  // For a link, target becomes the path it leads to, while path stays the link's own. If nothing
  // comes back, target falls back to path, so the handler and the icon calls still get a name.
  if (entry && entry->isLink) GetEntryPathByIndex(index, target, sizeof target, true);
  if (entry && !target[0]) strcpy(target, path);
  // Room for the text under the image is taken off before anything is drawn. A link takes 95
  // instead of 82, the 13 pixels of its additional alias line.
  if (infoLines) image.bottom = Clamp16(image.bottom - (entry && entry->isLink ? 95 : 82));

  Rect drawn = image;
  if (entry && path[0]) {
    const uint64_t start = GetMilliseconds();
    // The handler gets the address of the page number, not a copy, so it works on the same page
    // that the page buttons and the viewer's keys change.
    int32_t* page = state ? &state->pdfPage : nullptr;
    if (CallHandler(state, kPreviewDrawPane, target, &image, page, nullptr)) {
      gPreview.outcome.byHandler = 1;
      printf("VP_PREVIEW on [%s]= %f secs\n", target, (GetMilliseconds() - start) / 1000.0);
    } else {
      const bool tooLarge = PreviewTooLarge(state, target, size);
      bool shown = false;
      // The image drawer is tried only for regular files within the limit; folders, volumes and
      // oversized files go straight to the icon.
      if (!tooLarge && !folder && entry->kind != kEntryKindVolume && IsRegularFile(target)) {
        gPreview.outcome.imageTried = 1;
        Rect out{0, 0, 0, 0};
        shown = DrawImageFileInRect(target, &image, true, &out) != 0;
        // The drawer reports the part it really covered, and from here on the frame, the texts and
        // later clicks refer to that part instead of the whole image area.
        if (shown) drawn = out;
      }
      if (!shown) {
        const int32_t ix = (image.left + image.right) / 2, iy = (image.top + image.bottom) / 2;
        // The icon box is 128 pixels square about the centre of the image area: a centre of 200,
        // 150 gives 136 to 264 across and 86 to 214 down.
        drawn = MakeRect(ix - 64, iy - 64, ix + 64, iy + 64);
        EraseRect(&drawn);
        gPreview.outcome.iconShown = 1;
        // Icons are tried from the file's MIME type, then its extension, then the entry itself.
        // The MIME icon is made for this draw and disposed of here; the extension icon is only
        // drawn, so disposing of it too would be a change of ownership.
        Handle icon = MakeMimeIcon(target, 128);
        if (icon) {
          DrawSavedIcon(icon, &drawn);
          IxelDisposeHandle(icon);
        } else if (Handle ext = GetExtensionIcon(target, 1)) {
          DrawSavedIcon(ext, &drawn);
        } else {
          DrawEntryIcon(entry, &drawn);
        }
        if (size > static_cast<int64_t>(state ? state->previewLimitKB : 12288) * 1024 && !folder) {
          gPreview.outcome.sizeMessage = 1;
          const Rect band = MakeRect(image.left + 16, drawn.bottom + 32, image.right - 16, drawn.bottom + 132);
          SetGreyLevel(InfoGrey());
          DrawTruncatedText(SelectorString(28, "Preview is disabled because of excessive file size"), &band, 1, true,
                            kJustCentre, true, false, kTruncateKeepEnd, false);
        }
      }
    }
  }
  // When the handler drew, or when there is no entry, this is the whole image area, as nothing
  // narrowed it.
  if (imageRect) *imageRect = drawn;

  if (entry) {
    entry = EntryAt(gSelector.list, index);
    if (entry->kind == kEntryKindVolume) {
      DrawVolume(entry, drawn, image);
    } else if (folder) {
      SetGreyLevel(InfoGrey());
      const Rect nameRect = MakeRect(rect.left, drawn.bottom + 4, rect.right, drawn.bottom + 20);
      DrawTruncatedText(entry->name, &nameRect, 1, true, kJustCentre, false, false, kTruncateNever, true);
    } else {
      SetSelectorGrey(kGreyGlyphFrame);
      FrameRect(&drawn);
    }
    if (infoLines) {
      SetGreyLevel(InfoGrey());
      // Hidden entries get their lines drawn as inactive text.
      const bool active = !(entry->attributes & kEntryHidden);
      int32_t y = image.bottom;
      // The alias line appears only when the link led to a different path; a link whose target
      // could not be found has target equal to path and shows none.
      if (entry->isLink && strcmp(target, path) != 0) {
        char text[kPathSize + 32];
        snprintf(text, sizeof text, SelectorFormat(59, "Alias on : %s"), target);
        const Rect line = MakeRect(image.left + 8, y, image.right - 8, y + 13);
        DrawTruncatedText(text, &line, 1, active, kJustLeft, false, false, kTruncateKeepEnd, true);
        y += 13;
      }
      char value[kPathSize];
      DrawInfoLine(image, &y, SelectorString(60, "Name"), path, active, kTruncateKeepEnd);
      entry = EntryAt(gSelector.list, index);
      if (entry->kind != kEntryKindVolume) {
        FormatSize(entry->size, value, sizeof value);
        DrawInfoLine(image, &y, SelectorString(61, "Size"), value, active);
      }
      // A zero time counts as unknown and its line is left out, so the lines below move up; y
      // advances only for lines actually drawn.
      if (entry->modTime != 0) {
        FormatEntryDate(state, entry->modTime, 400, value, sizeof value);
        DrawInfoLine(image, &y, SelectorString(62, "Date modified"), value, active);
      }
      entry = EntryAt(gSelector.list, index);
      snprintf(value, sizeof value, "%s", GetEntryKindText(entry));
      DrawInfoLine(image, &y, SelectorString(63, "Kind"), value, active);
      entry = EntryAt(gSelector.list, index);
      if (entry->information && *entry->information)
        DrawInfoLine(image, &y, SelectorString(64, "Information"), entry->information, active);
    }
  } else {
    SetSelectorGrey(kGreyGlyphFrame);
    FrameRect(&drawn);
  }

  // A PDF of several pages gets its page buttons (the platform opens none here).
  if (entry && IsPdf(target) && state) {
    state->pdfPageCount = 0;
    if (state->pdfPageCount > 1) {
      Rect plus, minus;
      PageButtons(drawn, &plus, &minus);
      DrawPageButton(plus, "+", state->pdfPage + 1 < state->pdfPageCount);
      DrawPageButton(minus, "-", state->pdfPage > 0);
      char text[32];
      snprintf(text, sizeof text, "%d/%d", state->pdfPage + 1, state->pdfPageCount);
      const Rect line = MakeRect(minus.left - 20, minus.top - 14, plus.right, minus.top - 1);
      DrawTruncatedText(text, &line, 1, true, kJustRight, false, false, kTruncateKeepEnd, true);
    }
  }
  // The clip goes back before the frame is drawn, and the frame comes last so that no image or
  // text can cover it. The colour is then set to black for whatever draws next.
  SetClip(savedClip);
  DisposeRgn(savedClip);
  SetGreyLevel(IsDarkMode() ? 0x6000 : 0xA000);
  FrameRect(&rect);
  RGBForeColor24(0);
}

bool PreviewPageClick(Point point, const Rect* imageRect) {
  SelectorState* state = gSelector.current;
  if (!state || !imageRect) return false;
  Rect plus, minus;
  PageButtons(*imageRect, &plus, &minus);
  if (PtInRect(point, &plus)) {
    ++state->pdfPage;
    return true;
  }
  // On the first page the minus button still takes the click but leaves the page at 0, so the
  // number never goes negative here.
  if (PtInRect(point, &minus)) {
    if (state->pdfPage > 0) --state->pdfPage;
    return true;
  }
  return false;
}

Boolean ComputeEntryInformation(SelectorEntry* entry) {
  if (!entry) return false;
  SelectorState* state = gSelector.current;
  // Without a handler nothing can be loaded, so the answer only says whether the entry already has
  // a text.
  if (!state || !state->previewProc) return entry->information && *entry->information;
  if (!GetEntryFullPath(entry) || !entry->fullPath) return false;
  // An entry found in the crash-safe list is marked unreadable, so later calls stop here without
  // searching the list and never pass it to the handler.
  if (entry->unreadable || IsInCrashSafeList(entry->fullPath)) {
    entry->unreadable = 1;
    return false;
  }
  // The path stays in the crash-safe state while the handler runs: a crash bans it next time.
  RemoveFromCrashSafeList(entry->fullPath);
  // The handler receives the address of the entry's information pointer and puts its text there;
  // the result below is read from that field, not from what the handler returns.
  state->previewProc(kPreviewDurationText, entry->fullPath, nullptr, &entry->information, nullptr, state->previewValue);
  DeleteCrashSafeFile();
  const bool has = entry->information && *entry->information;
  // Set only when no text came back, which separates an entry that was asked and has none from one
  // not asked yet.
  if (!has) entry->informationLoaded = 1;
  return has;
}

// ---- Detailed viewer ------------------------------------------------------------------------

namespace {

// Limits the focus to the list, so a stale index still names an entry: with 10 entries, -1 gives 0
// and 12 gives 9. Only an empty list or no running selector gives -1, and callers test for that.
int32_t ShownIndex() {
  const SelectorState* state = gSelector.current;
  const int32_t n = EntryCount(gSelector.list);
  if (!state || n == 0) return -1;
  return std::clamp<int32_t>(state->focusedEntry, 0, n - 1);
}

void InvalidatePane(DialogPtr dialog) {
  if (dialog) InvalDialogItemRect(dialog, kViewerPaneItem);
}

// The control callback isn't told its dialog, so it is taken from the viewer record; with no
// viewer open the pointer is null and the draw returns at once.
void ViewerPaneDraw(ControlHandle, int16_t) { DrawDetailedViewer(gPreview.viewer.dialog, kViewerPaneItem); }

// Sorting moves entries to other indexes, so the shown one is remembered by name and focused again
// where that name turns up. The name is copied first because the entry itself may move.
void Resort(SelectorState* state) {
  char name[kSelectorNameSize] = {};
  const int32_t shown = ShownIndex();
  if (shown >= 0) snprintf(name, sizeof name, "%s", EntryAt(gSelector.list, shown)->name);
  SelectorSortList(state);
  const int32_t found = FindEntryByName(gSelector.list, name);
  if (found >= 0) FocusEntry(state, found);
}

// Command keys; false when the key is not one.
void CommandKey(DialogPtr dialog, SelectorState* state, char c) {
  SelectorViewer& v = gPreview.viewer;
  const int32_t n = EntryCount(gSelector.list);
  switch (c) {
    case 8: {
      const int32_t shown = ShownIndex();
      TrashSelectedEntries(state);
      const int32_t left = EntryCount(gSelector.list);
      // After the removal the same index shows the entry that moved up into the gap. If the index
      // now lies past the end, the viewer goes back to the first entry.
      if (left > 0) ShowViewerItem(dialog, shown >= left ? 0 : shown);
      break;
    }
    case 29: ShowViewerItem(dialog, n - 1); break;
    case 28: ShowViewerItem(dialog, 0); break;
    case 30:
      // The parent folder brings another list, in which the old index means nothing, so the view
      // starts at its first entry.
      SelectorNavigate(state, 0, "..", true, true);
      ShowViewerItem(dialog, 0);
      break;
    case '+': v.zoom = std::min(1000.0f, v.zoom + 0.1f); break;
    case '-': v.zoom = std::max(0.1f, v.zoom - 0.1f); break;
    case '0':
      v.zoom = 1;
      v.dx = v.dy = 0;
      break;
    case 'D':
      state->sortKey = kSortByDate;
      Resort(state);
      break;
    case 'T':
      state->sortKey = kSortByName;
      Resort(state);
      break;
    case 'I':
      state->normalOrder = !state->normalOrder;
      Resort(state);
      break;
    case 'F': state->sortKey = kSortByPath; break;
    case 'H': state->sortKey = kSortByInformation; break;
    case 'K': state->sortKey = kSortByKind; break;
    case 'E': DuplicateViewerItem(dialog); break;
    default: PlaySelectorSound("forbidden"); break;
  }
  InvalidatePane(dialog);
}

void PlainKey(DialogPtr dialog, SelectorState* state, char c, uint8_t code) {
  SelectorViewer& v = gPreview.viewer;
  const int32_t n = EntryCount(gSelector.list);
  const int32_t shown = ShownIndex();
  if (code >= 123 && code <= 126) {
    v.crop = Rect{0, 0, 0, 0};
    const bool back = code == 123 || code == 126;
    // Stepping wraps at both ends. Going back adds n - 1 instead of subtracting 1, which keeps the
    // remainder from being negative: with 5 entries, from 0 it gives 4 % 5 = 4, and forward from 4
    // it gives 5 % 5 = 0.
    ShowViewerItem(dialog, n == 0 ? 0 : (shown + (back ? n - 1 : 1)) % n);
  } else if (c == 13 || c == 10) {
    v.crop = Rect{0, 0, 0, 0};
    if (shown >= 0 && EntryIsFolder(shown)) {
      // The name is copied out of the entry because navigation replaces the list that the entry
      // belongs to.
      char name[kSelectorNameSize];
      snprintf(name, sizeof name, "%s", EntryAt(gSelector.list, shown)->name);
      SelectorNavigate(state, 0, name, true, true);
      ShowViewerItem(dialog, 0);
    }
  } else if (c == ' ') {
    CallHandler(state, kPreviewTogglePlay, "", nullptr, nullptr, nullptr);
    char path[kPathSize] = {};
    if (shown >= 0 && GetEntryPathByIndex(shown, path, sizeof path, true) && IsPdf(path)) ++state->pdfPage;
    InvalidatePane(dialog);
  } else if (c == 'S' || c == 's') {
    PlaySelectorSound("out");
    v.slideshow = !v.slideshow;
    if (v.slideshow) {
      CallHandler(state, kPreviewTogglePlay, "", nullptr, nullptr, nullptr);
      // The handler may replace this with the time its own playback needs; if it writes nothing,
      // the step comes after 2000 ms. A negative value counts as 0, since the sum is unsigned.
      int64_t delay = 2000;
      CallHandler(state, kPreviewEndTime, "", nullptr, &delay, nullptr);
      v.nextStep = GetMilliseconds() + static_cast<uint64_t>(std::max<int64_t>(0, delay));
    }
  } else if (c >= '1' && c <= '9') {
    MoveViewerToScreen(dialog, c - '0');
  }
}

void TrackPan(DialogPtr dialog, Point start) {
  SelectorViewer& v = gPreview.viewer;
  // Each step is worked out from the offsets at the start of the drag, not added to the last step,
  // so rounding can't build up.
  const float dx = v.dx, dy = v.dy;
  Point last = start;
  while (GetMouseButtons() != 0) {
    Point now;
    GetMouse(&now);
    if (now.h == last.h && now.v == last.v) {
      MicroSleep(5);
      continue;
    }
    last = now;
    // Dividing by the zoom undoes the multiplication made when drawing, so the image keeps to the
    // mouse: at zoom 2 a move of 10 pixels adds 5 to dx and shifts the image by 10.
    v.dx = dx + (now.h - start.h) / v.zoom;
    v.dy = dy + (now.v - start.v) / v.zoom;
    DrawDetailedViewer(dialog, kViewerPaneItem);
  }
}

void TrackRubberBand(DialogPtr dialog, Point start, const Rect& pane) {
  Point now = start;
  Rect frame{0, 0, 0, 0};
  PenMode(10);  // xor
  while (GetMouseButtons() != 0) {
    Point p;
    GetMouse(&p);
    if (p.h == now.h && p.v == now.v) {
      MicroSleep(5);
      continue;
    }
    // In xor mode a second drawing of the same frame removes it, so each old frame must be drawn
    // once more before the new one, and the last one after the button is released.
    if (!EmptyRect(&frame)) FrameRect(&frame);
    now = p;
    frame = MakeRect(std::min(start.h, now.h), std::min(start.v, now.v), std::max(start.h, now.h) + 1,
                     std::max(start.v, now.v) + 1);
    FrameRect(&frame);
  }
  if (!EmptyRect(&frame)) FrameRect(&frame);
  PenNormal();
  SelectorState* state = gSelector.current;
  // A press without movement leaves zoom, pan and crop as they were.
  if (state && (now.h != start.h || now.v != start.v)) ViewerRubberBand(&state->previewImageRect, start, now, &pane);
  InvalidatePane(dialog);
}

}  // namespace

// Records the dragged box as crop and moves the view to its centre. At zoom 1, with an image from
// 100 to 500 and a drag from 200 to 300, the zoom becomes 400 / 100 = 4; the drag's centre 250
// lies 50 left of the image's centre 300, so dx becomes 50 and the next draw brings that spot to
// the middle of the pane.
void ViewerRubberBand(const Rect* drawn, Point a, Point b, const Rect* pane) {
  if (!drawn || !pane) return;
  SelectorViewer& v = gPreview.viewer;
  const int32_t left = std::min(a.h, b.h), right = std::max(a.h, b.h);
  const int32_t top = std::min(a.v, b.v), bottom = std::max(a.v, b.v);
  const double z = v.zoom > 0 ? v.zoom : 1;
  // The crop counts from the image's corner in unzoomed pixels: at zoom 2, with the image's left
  // at 100, a drag from 300 to 400 gives 100 to 150.
  v.crop = MakeRect((left - drawn->left) / z, (top - drawn->top) / z, (right - drawn->left) / z,
                    (bottom - drawn->top) / z);
  // At least 1, so a purely vertical drag doesn't divide by zero.
  const double dragged = std::max(1, right - left);
  const double centreH = (left + right) / 2.0, centreV = (top + bottom) / 2.0;
  const double drawnH = (drawn->left + drawn->right) / 2.0, drawnV = (drawn->top + drawn->bottom) / 2.0;
  const double uh = (centreH - drawnH) / z, uv = (centreV - drawnV) / z;
  v.zoom = static_cast<float>(std::clamp(Width(*drawn) * z / dragged, 1.0, 1000.0));
  v.dx = static_cast<float>(-uh);
  v.dy = static_cast<float>(-uv);
}

void ShowViewerItem(DialogPtr dialog, int32_t index) {
  SelectorState* state = gSelector.current;
  if (!state) return;
  CallHandler(state, kPreviewPlayPosition, "", nullptr, nullptr, nullptr);
  FocusEntry(state, index);
  // The page belongs to the entry shown before, so every change of entry starts again at the first
  // page.
  state->pdfPage = 0;
  InvalidatePane(dialog);
  SelectorViewer& v = gPreview.viewer;
  if (v.slideshow) {
    int64_t delay = 2000;
    CallHandler(state, kPreviewEndTime, "", nullptr, &delay, nullptr);
    // Showing an entry restarts the slideshow's clock, so a step made by hand also gets its full
    // display time.
    v.nextStep = GetMilliseconds() + static_cast<uint64_t>(std::max<int64_t>(0, delay));
    CallHandler(state, kPreviewTogglePlay, "", nullptr, nullptr, nullptr);
  }
}

Boolean DetailedViewerFilter(DialogPtr dialog, EventRecord* event, int16_t* itemHit) {
  SelectorState* state = gSelector.current;
  if (!event || !state) return false;
  SelectorViewer& v = gPreview.viewer;
  // When its time has come, an idle event is rewritten as a key press with code 125 and no
  // modifiers. It then takes the ordinary key path to PlainKey, where that code means one entry
  // forward.
  if (v.slideshow && event->what == nullEvent && GetMilliseconds() >= v.nextStep) {
    CallHandler(state, kPreviewKey, "", nullptr, nullptr, event);
    event->what = keyDown;
    event->message = static_cast<uint64_t>(125) << 8;
    event->modifiers = 0;
  }
  Rect pane{0, 0, 0, 0};
  if (dialog) GetDialogItemRect(dialog, kViewerPaneItem, &pane);
  bool handled = false;
  if (event->what == mouseDown) {
    handled = true;
    Point local = event->where;
    if (dialog) {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      // GlobalToLocal works in the current port, so the dialog's port is set for the conversion
      // and the caller's put back straight after.
      SetPort(&dialog->window.port);
      GlobalToLocal(&local);
      SetPort(saved);
    }
    // The handler sees every click first, but its answer is looked at only after the page buttons
    // and the back button, so the viewer can be left even when the handler claims the click.
    const uint8_t answer = CallHandler(state, kPreviewClick, "", &pane, nullptr, &local);
    char path[kPathSize] = {};
    const int32_t shown = ShownIndex();
    if (shown >= 0 && GetEntryPathByIndex(shown, path, sizeof path, true) && IsPdf(path) &&
        PreviewPageClick(local, &state->previewImageRect)) {
      InvalidatePane(dialog);
    } else {
      const Rect back = MakeRect(pane.left + 4, pane.top + 4, pane.left + 28, pane.top + 28);
      if (PtInRect(local, &back)) {
        if (itemHit) *itemHit = kViewerCancelItem;
        return true;
      }
      if (answer != 1) {
        // A click that starts a drag also ends the slideshow; otherwise the next step could
        // replace the entry while it is being examined.
        v.slideshow = 0;
        if (GetMouseButtons() & 2) TrackRubberBand(dialog, local, pane);
        else TrackPan(dialog, local);
      }
    }
  } else if (event->what == keyDown || event->what == autoKey) {
    handled = true;
    if (event->what == keyDown && (event->message & 0xFF) == 27) {
      // Escape leaves the viewer, as its back button does.
      if (itemHit) *itemHit = kViewerCancelItem;
      return true;
    }
    // Only keys that the handler declines reach the viewer's own commands.
    if (!CallHandler(state, kPreviewKey, "", nullptr, nullptr, event)) {
      const char c = static_cast<char>(event->message & 0xFF);
      const uint8_t code = static_cast<uint8_t>((event->message >> 8) & 0xFF);
      if (event->modifiers & cmdKey) CommandKey(dialog, state, c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
      else PlainKey(dialog, state, c, code);
    }
  }
  Point mouse{0, 0};
  if (dialog) GetMouse(&mouse);
  // A previewer that drew itself in the pane (a player at the end of its play) drew over the
  // texts put over it: the pane is drawn again whole.
  if (CallHandler(state, kPreviewIdle, "", nullptr, nullptr, &mouse) == 2 && dialog) InvalDialogItemRect(dialog, kViewerPaneItem);
  // Mouse and key events are reported as handled, which keeps the dialog from acting on them as
  // well; other events return false and go on to it.
  return handled;
}

void DrawDetailedViewer(DialogPtr dialog, int16_t item) {
  SelectorState* state = gSelector.current;
  Rect pane;
  if (!dialog || !state || !GetDialogItemRect(dialog, item, &pane)) return;
  SelectorViewer& v = gPreview.viewer;
  const int32_t shown = ShownIndex();
  // The back button keeps a column of its own at the left: a previewer's bands (the player's
  // toolbar) start right of it.
  SetSelectorEraseColour(nullptr);
  EraseRect(&pane);
  Rect vue = pane;
  // Limited to the pane's right edge, so a pane narrower than 32 pixels gives an empty area
  // instead of an inverted one.
  vue.left = static_cast<int16_t>(std::min<int32_t>(pane.left + 32, pane.right));
  // The preview goes first because it erases its area; the counter, the texts and the back button
  // are laid over it.
  DrawPreviewPane(false, shown, &vue, true, &state->previewImageRect, v.zoom, v.dx, v.dy);
  const int32_t n = EntryCount(gSelector.list);
  char text[kPathSize];
  SetGreyLevel(InfoGrey());
  snprintf(text, sizeof text, "%d/%d", shown + 1, n);
  const Rect count = MakeRect(pane.right - 150, pane.bottom - 40, pane.right - 4, pane.bottom - 4);
  DrawTruncatedText(text, &count, 1, true, kJustRight, false, false, kTruncateKeepEnd, true);
  if (shown >= 0) {
    SelectorEntry* entry = EntryAt(gSelector.list, shown);
    const Rect name = MakeRect(pane.left + 4, pane.bottom - 60, pane.left + 800, pane.bottom - 40);
    DrawTruncatedText(entry->name, &name, 1, true, kJustLeft, false, false, kTruncateKeepEnd, true);
    if (entry->kind != kEntryKindVolume) {
      char path[kPathSize] = {};
      GetEntryPathByIndex(shown, path, sizeof path, false);
      char* slash = strrchr(path, '/');
      // A path ending in a slash first loses it, so that the next search finds the parent: "/a/b/"
      // becomes "/a/b" and is then cut to "/a/", just as "/a/b.txt" is. The test slash > path
      // leaves the root "/" alone.
      if (slash && slash[1] == 0 && slash > path) {
        *slash = 0;
        slash = strrchr(path, '/');
      }
      if (slash) slash[1] = 0;
      const Rect folder = MakeRect(pane.left + 4, pane.bottom - 40, pane.left + 800, pane.bottom - 20);
      DrawTruncatedText(path, &folder, 1, true, kJustLeft, false, false, kTruncateKeepEnd, true);
    }
  }
  const Rect back = MakeRect(pane.left + 4, pane.top + 4, pane.left + 28, pane.top + 28);
  DrawToolbarButton(&dialog->window, &back, kToolbarBack, true, false);
}

void MoveViewerToScreen(DialogPtr dialog, int32_t screen) {
  gPreview.viewer.screen = screen;
  if (!dialog) return;
  // Only the main screen exists here.
  const Rect* bounds = GetMainScreenRect();
  if (!bounds) return;
  Rect r = *bounds;
  // The top 24 pixels of the screen stay free, and the height shrinks with them: a screen 1080
  // high gives a window of 1056.
  r.top = static_cast<int16_t>(r.top + 24);
  IxelMoveWindow(&dialog->window, r.left, r.top, true);
  IxelSizeWindow(&dialog->window, static_cast<int16_t>(Width(r)), static_cast<int16_t>(Height(r)), true);
  const Rect pane = MakeRect(0, 0, Width(r), Height(r));
  // The item's own rectangle too: the pane is drawn and handed to the previewer from it.
  MoveDialogItem(dialog, kViewerPaneItem, &pane);
  ControlHandle control = nullptr;
  if (GetDialogItemAsControl(dialog, kViewerPaneItem, &control) == noErr && control) {
    MoveControl(control, pane.left, pane.top);
    SizeControl(control, static_cast<int16_t>(Width(pane)), static_cast<int16_t>(Height(pane)));
  }
  InvalidatePane(dialog);
}

bool DuplicateViewerName(const char* path, bool cropped, char* dst, size_t size) {
  if (!path || !dst || size == 0) return false;
  dst[0] = 0;
  char folder[kPathSize], base[kPathSize], ext[kPathSize];
  if (!SplitSelectorPath(path, false, folder, base, ext, kPathSize)) return false;
  // For a name "pic.png" without a crop the tries run "pic [copy 1].png", "pic [copy 2].png" and
  // so on up to 9999. On failure dst holds an empty string.
  for (int32_t n = 1; n < 10000; ++n) {
    const int written = snprintf(dst, size, "%s%s [%s %d].%s", folder, base, cropped ? "cropped" : "copy", n, ext);
    // A name that does not fit is never used cut.
    if (written < 0 || static_cast<size_t>(written) >= size) {
      dst[0] = 0;
      return false;
    }
    // A link whose target is gone doesn't exist as a file but still occupies the name, so links
    // are tested separately.
    if (!FileExists(dst) && !PlatformIsLink(dst)) return true;
  }
  dst[0] = 0;
  return false;
}

void DuplicateViewerItem(DialogPtr) {
  const int32_t shown = ShownIndex();
  char path[kPathSize] = {}, copy[kPathSize] = {};
  if (shown < 0 || !GetEntryPathByIndex(shown, path, sizeof path, true) || EntryIsFolder(shown) ||
      !DuplicateViewerName(path, !EmptyRect(&gPreview.viewer.crop), copy, sizeof copy)) {
    PlaySelectorSound("forbidden");
    return;
  }
  printf("Duplicate %s -> %s\n", path, copy);
  // The platform copies no picture with its crop here.
  PlaySelectorSound("forbidden");
}

void OpenDetailedViewer() {
  SelectorState* state = gSelector.current;
  if (!state || EntryCount(gSelector.list) == 0) return;
  SetStandardCursor(0);
  SelectorViewer& v = gPreview.viewer;
  v.zoom = 1;
  v.dx = v.dy = 0;
  v.crop = Rect{0, 0, 0, 0};
  v.slideshow = 0;
  // The focus is moved to a real entry before the first draw, so that the list and the viewer
  // agree on what is shown.
  if (state->focusedEntry < 0) FocusEntry(state, 0);
  const Rect* screen = GetMainScreenRect();
  const Rect bounds = screen ? *screen : Rect{0, 0, 600, 800};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  DialogPtr dialog = NewDialog(nullptr, &bounds, "", false, 2, kInFront, false, nullptr, nullptr);
  if (!dialog) return;
  // Stored before the pane is added, since the pane's draw callback finds its dialog only through
  // this field.
  v.dialog = dialog;
  // The filter's idle work (the slideshow's steps, the preview's player) runs between events.
  dialog->nullEventsToFilter = 1;
  SetPort(&dialog->window.port);
  // Item 1 is an invisible cancel button; item 2 the pane.
  const Rect none{-20, -20, -10, -10};
  ControlHandle cancel = NewControl(&dialog->window, &none, "", false, 0, 0, 1, kThemePushButtonProc, 0);
  // The order of insertion fixes the item numbers: the button must go in first and the pane second
  // to match the constants the filter uses.
  InsertDialogItem(dialog, 0, kButtonDialogItem, cancel, &none);
  SetDialogCancelItem(dialog, kViewerCancelItem);
  const Rect pane = MakeRect(0, 0, Width(bounds), Height(bounds));
  AddUserPaneItem(dialog, 1, ViewerPaneDraw, &pane);
  IxelShowWindow(&dialog->window);
  IxelSetWindowClass(&dialog->window, 103);
  BringToFront(&dialog->window);
  IxelSelectWindow(&dialog->window);
  DrawDetailedViewer(dialog, kViewerPaneItem);
  MoveViewerToScreen(dialog, v.screen);
  for (;;) {
    int16_t item = -1;
    ModalDialog(DetailedViewerFilter, &item);
    if (item == kViewerCancelItem) break;
    // Leaves the loop when no answer can ever come, instead of turning for good.
    if (item < 0 && ModalDialogCannotBeAnswered(dialog, DetailedViewerFilter)) break;
  }
  DisposeDialog(dialog);
  v.dialog = nullptr;
  SetPort(saved);
  // The viewer can change the focus, the sorting and the folder, and can send files to the trash,
  // so the path, the list and the preview are all drawn again and the folder is checked for
  // changes.
  InvalidateSelectorItem(state, kSelectorItemPath);
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemPreview);
  SelectorCheckFolderChanged(state);
}

// Puts back all defaults, the screen number and the dialog pointer included. With a viewer still
// open, its pane would stop drawing, because the callback would find no dialog.
void ResetSelectorPreview() { gPreview = PreviewGlobals{{}, kViewerDefaults}; }

/*
 * Runs a modal dialog in which the user picks a font, style and size, drawing and hit-testing its
 * own lists, scroll bars and buttons. FontChooserDialog copies the caller's choice into the shared
 * gChooser, builds the font and size rows, lays out the items, opens a window and repeats
 * ChooserRound until OK or Cancel. Each round takes one event; keys and clicks change gChooser and
 * then redraw the items affected. Drawing goes to the current port, so the chooser's port must
 * stay current while the loop runs. The caller's choice is written only on OK.
 */
#include "toolkit/fontchooser/IxelFontChooser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/fontchooser/FontChooserInternal.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformTimer.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
// Height in pixels of a list row, a scroll bar arrow zone and the scroll thumb. Drawing and click
// handling both divide by it, so they stay in step.
constexpr int16_t kRow = 16;
// Row 0 stands for no style; row i stands for bit i - 1 of the style, so "Underline" in row 3 is
// value 4.
constexpr const char* kStyleNames[8] = {"Standard", "Bold",   "Italic",    "Underline",
                                        "Outlined", "Shadow", "Condensed", "Expanded"};
// Must stay ascending. With both bounds and the -1 end mark, these 16 sizes fill at most 19
// entries of ChooserState::sizes, which has 21.
constexpr int16_t kListedSizes[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 26, 28, 36, 48, 72};

struct ChooserFont {
  char name[1024];
  int16_t number;
};

// The state of the one chooser that can be open at a time; drawing, clicks and the test accessors
// all read it.
struct ChooserState {
  int16_t font = 0, style = 0, size = 12;
  RGBColor color{};
  int16_t minSize = 0, maxSize = 0;
  std::vector<ChooserFont> fonts;
  // Ends with -1, which is also the "..." row. sizeRows counts that row too.
  int16_t sizes[kChooserMaxSizes + 1]{};
  int16_t sizeRows = 0;
  // Shared by the size rows, so each row's text must be drawn before the next is formatted. The
  // longest "%hd" result, "-32768", takes 7 bytes with its zero.
  char sizeText[8]{};  // a size row's text while it is drawn
  int16_t fontScroll = 0, sizeScroll = 0;
  // Indexed by item number, entry 0 unused. A rectangle counts only while its present flag is set,
  // because LayOut clears the flags and leaves old rectangles behind.
  Rect items[kChooserItemCount + 1]{};
  bool present[kChooserItemCount + 1]{};
  DialogPtr dialog = nullptr;
  // Points into dialog's window when there is a dialog; otherwise it is an offscreen port the
  // chooser owns. CloseChooser relies on this difference.
  PortRecord* port = nullptr;
  // The last click, for double clicks.
  int16_t lastItem = 0;
  Point lastWhere{};
  uint32_t lastWhen = 0;
};

ChooserState gChooser;
FontChooserInputSource gChooserSource = nullptr;
void* gChooserSourceUser = nullptr;

int16_t Height(const Rect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// The font list is 180 pixels high and shows 11 whole rows, so 30 fonts give a largest scroll of
// 19 and 11 or fewer give 0.
int16_t FontMaxScroll() {
  return static_cast<int16_t>(std::max<int32_t>(0, static_cast<int32_t>(gChooser.fonts.size()) - 11));
}

// A swatch without a style list sits below the size list and shortens it to 132 pixels, or 8 whole
// rows. The test must match the choice of bottom in LayOut.
int16_t SizeMaxScroll() {
  const bool shortList = gChooser.present[kChooserSwatch] && !gChooser.present[kChooserStyleList];
  return static_cast<int16_t>(std::max(0, gChooser.sizeRows - (shortList ? 8 : 11)));
}

// Returns the first row with the current font number, or -1 when the caller's font is not listed.
int16_t CurrentFontIndex() {
  for (size_t i = 0; i < gChooser.fonts.size(); i++)
    if (gChooser.fonts[i].number == gChooser.font) return static_cast<int16_t>(i);
  return -1;
}

void SetItem(int16_t item, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  SetRect(&gChooser.items[item], left, top, right, bottom);
  gChooser.present[item] = true;
}

// Places the chosen panes from left to right, then the sample and buttons below the lowest one. x
// is the right edge used so far and lowest the bottom edge. With all four options the lists end at
// x = 350 and lowest = 186, so the sample spans 192 to 242 and the buttons 248 to 270.
void LayOut(int16_t options) {
  for (int16_t i = 0; i <= kChooserItemCount; i++) gChooser.present[i] = false;
  const bool fonts = options & kFontChooserFonts, styles = options & kFontChooserStyles;
  const bool sizes = options & kFontChooserSizes, colour = options & kFontChooserColor;
  int16_t x = 0, lowest = 0;
  if (fonts) {
    SetItem(kChooserFontList, 6, 6, 156, 186);
    SetItem(kChooserFontScroll, 156, 6, 172, 186);
    x = 172;
    lowest = 186;
  }
  if (styles) {
    SetItem(kChooserStyleList, static_cast<int16_t>(x + 6), 6, static_cast<int16_t>(x + 106), 138);
    x = static_cast<int16_t>(x + 106);
    lowest = std::max<int16_t>(lowest, 138);
  }
  if (sizes) {
    // Ending at 138 leaves room for a swatch from 144 to 186, level with the bottom of the font
    // list.
    const int16_t bottom = colour && !styles ? 138 : 186;
    SetItem(kChooserSizeList, static_cast<int16_t>(x + 6), 6, static_cast<int16_t>(x + 56), bottom);
    SetItem(kChooserSizeScroll, static_cast<int16_t>(x + 56), 6, static_cast<int16_t>(x + 72), bottom);
    x = static_cast<int16_t>(x + 72);
    lowest = std::max(lowest, bottom);
  }
  if (colour) {
    Rect box{6, 6, 48, 132};
    // Moves the swatch area 6 pixels below the given pane, 42 high and as wide as the pane.
    auto under = [&box](const Rect& r) { box = Rect{static_cast<int16_t>(r.bottom + 6), r.left,
                                                    static_cast<int16_t>(r.bottom + 48), r.right}; };
    // The swatch goes under the size list if there is no style list, else under the style list,
    // else under the font list. With colour alone it keeps the starting box at the top left.
    if (sizes && !styles)
      under(Rect{gChooser.items[kChooserSizeList].top, gChooser.items[kChooserSizeList].left,
                 gChooser.items[kChooserSizeList].bottom, gChooser.items[kChooserSizeScroll].right});
    else if (styles)
      under(gChooser.items[kChooserStyleList]);
    else if (fonts)
      under(Rect{6, 6, 186, 172});
    const int16_t middle = static_cast<int16_t>((box.left + box.right) / 2);
    SetItem(kChooserSwatch, static_cast<int16_t>(middle - 20), box.top, static_cast<int16_t>(middle + 20),
            box.bottom);
    lowest = std::max(lowest, box.bottom);
    x = std::max(x, box.right);
  }
  // At least 132, so that Cancel, which starts at right - 126, keeps the 6 pixel left margin.
  const int16_t right = std::max<int16_t>(x, 132);
  SetItem(kChooserSample, 6, static_cast<int16_t>(lowest + 6), right, static_cast<int16_t>(lowest + 56));
  const int16_t top = static_cast<int16_t>(lowest + 62);
  SetItem(kChooserOK, static_cast<int16_t>(right - 60), top, right, static_cast<int16_t>(top + 22));
  SetItem(kChooserCancel, static_cast<int16_t>(right - 126), top, static_cast<int16_t>(right - 66),
          static_cast<int16_t>(top + 22));
}

// Refills the list from the font table, leaving out nameless fonts and names that begin with '~'.
// A row number is therefore not a font table index; the font number is kept beside each name.
void BuildFontList() {
  InitFontTable();
  gChooser.fonts.clear();
  const int16_t n = CountFonts();
  for (int16_t i = 0; i < n; i++) {
    const char* name = GetFontNameAtIndex(i);
    if (name == nullptr || name[0] == 0 || name[0] == '~') continue;
    ChooserFont f{};
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.number = GetFontNumberAtIndex(i);
    gChooser.fonts.push_back(f);
  }
  // Typing a letter in ChooserKey searches for the first name at or past it, which needs this
  // order. Names equal but for case keep their table order.
  std::stable_sort(gChooser.fonts.begin(), gChooser.fonts.end(),
                   [](const ChooserFont& a, const ChooserFont& b) { return strcasecmp(a.name, b.name) < 0; });
}

void BackColorWhite() {
  RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&white);
}

void ForeColorGrey(uint16_t level) {
  RGBColor c{level, level, level};
  RGBForeColor(&c);
}

// A list pane: rows from the scroll position, the selected one highlighted.
template <typename RowText, typename Selected>
void DrawList(const Rect& pane, int16_t rows, int16_t scroll, RowText text, Selected selected) {
  ForeColorGrey(0xC000);
  FrameRect(&pane);
  Rect inside = pane;
  InsetRect(&inside, 1, 1);
  BackColorWhite();
  EraseRect(&inside);
  // Rows are clipped 3 pixels inside the pane but still measured from pane.top, as ChooserClick
  // measures them. The narrowed clip is left set; DrawChooserItem puts the old one back.
  InsetRect(&inside, 2, 2);
  ClipRect(&inside);
  RGBColor hilite{};
  LMGetHiliteRGB(&hilite);
  for (int16_t i = scroll; i < rows; i++) {
    const int16_t top = static_cast<int16_t>(pane.top + (i - scroll) * kRow);
    // A row that is only partly in the pane is still drawn, and the clip cuts it off.
    if (top >= pane.bottom) break;
    Rect row{top, inside.left, static_cast<int16_t>(top + kRow), inside.right};
    // The stripe follows the row number, not its place on screen, so a row keeps its shade while
    // the list scrolls.
    RGBColor fill = selected(i) ? hilite : (i % 2 != 0 ? RGBColor{0xEEEE, 0xEEEE, 0xFFFF} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    RGBForeColor(&fill);
    PaintRect(&row);
    ForeColorGrey(0);
    Rect textRect = row;
    textRect.left = static_cast<int16_t>(textRect.left + 2);
    DrawTruncatedText(text(i), &textRect, 1, true, 0, false, false, kTruncateKeepStart, true);
  }
}

void DrawScrollBar(const Rect& r, int16_t value, int16_t max) {
  ForeColorGrey(0x8000);
  FrameRect(&r);
  Rect inside = r;
  InsetRect(&inside, 1, 1);
  ForeColorGrey(0xE000);
  PaintRect(&inside);
  ForeColorGrey(0x4000);
  const int16_t mid = static_cast<int16_t>((r.left + r.right) / 2);
  for (int16_t k = 0; k < 4; k++) {
    MoveTo(static_cast<int16_t>(mid - k), static_cast<int16_t>(r.top + 6 + k));
    LineTo(static_cast<int16_t>(mid + k), static_cast<int16_t>(r.top + 6 + k));
    MoveTo(static_cast<int16_t>(mid - k), static_cast<int16_t>(r.bottom - 7 - k));
    LineTo(static_cast<int16_t>(mid + k), static_cast<int16_t>(r.bottom - 7 - k));
  }
  // With nothing to scroll there is no thumb, and the division below never sees a zero max.
  if (max <= 0) return;
  // The thumb's travel is the height less two arrow zones and the thumb itself. For a 180 pixel
  // bar that is 132: value 5 of 19 puts the thumb 16 + 34 = 50 below the top, and 19 of 19 puts it
  // at 148, ending where the lower arrow zone starts.
  const int32_t track = Height(r) - 3 * kRow;
  const int16_t top = static_cast<int16_t>(r.top + kRow + track * value / max);
  Rect thumb{top, static_cast<int16_t>(r.left + 2), static_cast<int16_t>(top + kRow), static_cast<int16_t>(r.right - 2)};
  ForeColorGrey(0xA000);
  PaintRect(&thumb);
}

// Draws grey left and top edges and white right and bottom edges, then fills the inside with the
// colour. Each LineTo carries on from the last point, so the order of the calls matters.
void DrawSwatch(const Rect& r) {
  ForeColorGrey(0x8000);
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, r.top);
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
  ForeColorGrey(0xFFFF);
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
  Rect inside = r;
  InsetRect(&inside, 1, 1);
  RGBForeColor(&gChooser.color);
  PaintRect(&inside);
}

void DrawSample(const Rect& r) {
  BackColorWhite();
  EraseRect(&r);
  ForeColorGrey(0);
  PenSize(1, 1);
  FrameRect(&r);
  Rect inside = r;
  InsetRect(&inside, 1, 1);
  ClipRect(&inside);
  TextFont(gChooser.font);
  // The size can be 0 here when the dialog offers no size list, since only then does
  // FontChooserDialog leave it unchecked.
  TextSize(gChooser.size > 0 ? gChooser.size : 12);
  TextFace(gChooser.style);
  RGBForeColor(&gChooser.color);
  // Read after the font, size and face are set, because the line spacing comes from them.
  FontInfo info{};
  GetFontInfo(&info);
  // A step of at least 1 makes the loop below end even if the font reports no height.
  const int16_t step = static_cast<int16_t>(std::max(1, info.ascent + info.descent + info.leading));
  for (int32_t base = inside.top + 2 + info.ascent; base - info.ascent < inside.bottom; base += step)
    MoveToDrawCString(static_cast<int16_t>(inside.left + 2), static_cast<int16_t>(base), "Lorem ipsum dolor 012345678");
  TextFace(0);
}

void DrawButton(const Rect& r, const char* label, bool isDefault) {
  ForeColorGrey(0);
  FrameRoundRect(&r, 8, 8);
  if (isDefault) {
    Rect grown = r;
    InsetRect(&grown, -1, -1);
    FrameRoundRect(&grown, 10, 10);
  }
  TextFont(0);
  TextSize(12);
  // The width is measured after the button's font and size are set, so that the label is centred
  // as it will be drawn.
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(label)) / 2),
                    static_cast<int16_t>(r.bottom - 6), label);
}

void DrawChooserItem(int16_t item) {
  // Absent items are skipped here, so callers can ask for any item without knowing the layout.
  if (!gChooser.present[item] || gChooser.port == nullptr) return;
  const Rect& r = gChooser.items[item];
  // The drawing helpers change colours, font and clip freely; the state and clip saved here are
  // put back at the end.
  DrawingState saved;
  SaveDrawingState(&saved);
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  EraseRectThemed(&r);
  ClipRect(&r);
  switch (item) {
    case kChooserFontList:
      DrawList(r, static_cast<int16_t>(gChooser.fonts.size()), gChooser.fontScroll,
               [](int16_t i) { return static_cast<const char*>(gChooser.fonts[static_cast<size_t>(i)].name); },
               [](int16_t i) { return gChooser.fonts[static_cast<size_t>(i)].number == gChooser.font; });
      break;
    case kChooserStyleList:
      DrawList(r, 8, 0, [](int16_t i) { return kStyleNames[i]; },
               [](int16_t i) { return i == 0 ? gChooser.style == 0 : (gChooser.style & (1 << (i - 1))) != 0; });
      break;
    case kChooserSizeList: {
      DrawList(r, gChooser.sizeRows, gChooser.sizeScroll,
               [](int16_t i) -> const char* {
                 if (gChooser.sizes[i] < 0) return "...";
                 std::snprintf(gChooser.sizeText, sizeof gChooser.sizeText, "%hd", gChooser.sizes[i]);
                 return static_cast<const char*>(gChooser.sizeText);
               },
               [](int16_t i) {
                 // A listed size is selected when it equals the current one. The "..." row is
                 // selected when no listed size matches, as with a typed 13; the inner loop
                 // depends on the -1 end mark.
                 if (gChooser.sizes[i] >= 0) return gChooser.sizes[i] == gChooser.size;
                 for (int16_t k = 0; gChooser.sizes[k] >= 0; k++)
                   if (gChooser.sizes[k] == gChooser.size) return false;
                 return true;
               });
      break;
    }
    case kChooserFontScroll: DrawScrollBar(r, gChooser.fontScroll, FontMaxScroll()); break;
    case kChooserSizeScroll: DrawScrollBar(r, gChooser.sizeScroll, SizeMaxScroll()); break;
    case kChooserSwatch: DrawSwatch(r); break;
    case kChooserSample: DrawSample(r); break;
    case kChooserCancel: DrawButton(r, "Cancel", false); break;
    case kChooserOK: DrawButton(r, "OK", true); break;
    default: break;
  }
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  RestoreDrawingState(&saved);
}

void DrawAllChooserItems() {
  for (int16_t i = 1; i <= kChooserItemCount; i++) DrawChooserItem(i);
}

void ShowFontChange() {
  for (int16_t item : {kChooserFontList, kChooserFontScroll, kChooserSample, kChooserSwatch}) DrawChooserItem(item);
}

// Makes font index current and scrolls it into view.
void SelectFontIndex(int32_t index) {
  if (gChooser.fonts.empty()) return;
  // Lets ChooserKey pass a row one step past either end: row -1 becomes 0, and a row past the last
  // becomes the last.
  index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(gChooser.fonts.size()) - 1);
  gChooser.font = gChooser.fonts[static_cast<size_t>(index)].number;
  if (gChooser.present[kChooserFontList]) {
    // Whole rows in view: 180 / 16 = 11.
    gChooser.fontScroll = ChooserScrollTo(gChooser.fontScroll, static_cast<int16_t>(index),
                                          static_cast<int16_t>(Height(gChooser.items[kChooserFontList]) / kRow));
    gChooser.fontScroll = std::min(gChooser.fontScroll, FontMaxScroll());
  }
  ShowFontChange();
}

// Key handling of the filter: the item answered (OK or Cancel) or 0.
int16_t ChooserKey(const EventRecord& event) {
  // The low byte of the message holds the character and the next byte the key code.
  const uint8_t ch = static_cast<uint8_t>(event.message & 0xFF);
  const uint8_t code = static_cast<uint8_t>((event.message >> 8) & 0xFF);
  if (code == 36 || code == 76 || ch == 13 || ch == 3) return kChooserOK;
  if (ch == 27) return kChooserCancel;
  const int32_t count = static_cast<int32_t>(gChooser.fonts.size());
  // A font that is not listed counts as row 0, so stepping down from it selects row 1.
  const int32_t current = std::max<int32_t>(0, CurrentFontIndex());
  if (ch == 1) {
    SelectFontIndex(0);
  } else if (ch == 4) {
    SelectFontIndex(count - 1);
  } else if (ch == 30) {
    SelectFontIndex(current - 1);
  } else if (ch == 31) {
    SelectFontIndex(current + 1);
  } else if (ch >= '0' && ch <= 'z') {
    const int typed = std::toupper(ch);
    // Picks the first font whose first letter is at or past the typed one, else the last font.
    // With Arial, Geneva and Times, 'h' selects Times and so does 'z'. In an empty list this is
    // -1, and SelectFontIndex returns early.
    int32_t found = count - 1;
    for (int32_t i = 0; i < count; i++) {
      if (std::toupper(static_cast<uint8_t>(gChooser.fonts[static_cast<size_t>(i)].name[0])) >= typed) {
        found = i;
        break;
      }
    }
    SelectFontIndex(found);
  }
  return 0;
}

// The chooser's filter: true when the event is handled, with the item answered (0 for none).
bool ChooserFilter(const EventRecord& event, int16_t* item) {
  if (event.what == keyDown || event.what == autoKey) {
    *item = ChooserKey(event);
    // Key events are used up even when they do nothing, so they never reach the item clicks in
    // ChooserRound.
    return true;
  }
  if (event.what == mouseDown && gChooser.dialog != nullptr) {
    // The title bar drags the window and its close box cancels.
    Boolean closed = false;
    if (TrackFrameClick(&gChooser.dialog->window, event.where, &closed)) {
      *item = closed ? static_cast<int16_t>(kChooserCancel) : int16_t{0};
      return true;
    }
  }
  return false;
}

// Moves one list by delta rows, stopping at its ends, then redraws the bar and its list. The sum
// is an int, so it cannot overflow before it is clamped.
void ScrollBy(int16_t scrollItem, int16_t delta) {
  int16_t& value = scrollItem == kChooserFontScroll ? gChooser.fontScroll : gChooser.sizeScroll;
  const int16_t max = scrollItem == kChooserFontScroll ? FontMaxScroll() : SizeMaxScroll();
  value = static_cast<int16_t>(std::clamp(value + delta, 0, static_cast<int>(max)));
  DrawChooserItem(scrollItem);
  DrawChooserItem(scrollItem == kChooserFontScroll ? kChooserFontList : kChooserSizeList);
}

// y counts from the top of the bar. The first and last 16 pixels move one row, the part between
// moves four.
void ClickScrollBar(int16_t item, int16_t y) {
  const Rect& r = gChooser.items[item];
  const int16_t value = item == kChooserFontScroll ? gChooser.fontScroll : gChooser.sizeScroll;
  const int16_t max = item == kChooserFontScroll ? FontMaxScroll() : SizeMaxScroll();
  if (y < kRow) return ScrollBy(item, -1);
  if (y >= Height(r) - kRow) return ScrollBy(item, 1);
  // The same thumb position as DrawScrollBar draws. With the thumb at 50, a click at 40 goes up
  // four rows, while one at 60, on the thumb itself, goes down four.
  const int32_t thumb = kRow + (max > 0 ? (Height(r) - 3 * kRow) * value / max : 0);
  ScrollBy(item, static_cast<int16_t>(y < thumb ? -4 : 4));
}

void AskSize() {
  char text[8];
  std::snprintf(text, sizeof text, "%d", gChooser.size);
  const Rect bounds{100, 100, 200, 400};
  // The caller redraws the list and sample next, so the chooser's port is made current again
  // whatever port the text dialog leaves.
  PortRecord* saved = CurrentPort();
  const Boolean ok = AskTextDialog(&bounds, "Font Size", text, 4, 381, true);
  SetPort(saved);
  if (ok) gChooser.size = ParseChooserSize(text, gChooser.size, gChooser.minSize, gChooser.maxSize);
}

// A click in item at (x, y) of the item; true when it ends the dialog as OK.
bool ChooserClick(int16_t item, int16_t x, int16_t y, bool doubleClick) {
  (void)x;
  switch (item) {
    case kChooserFontScroll:
    case kChooserSizeScroll: ClickScrollBar(item, y); break;
    case kChooserFontList: {
      // With a scroll of 5, y = 40 gives 2 + 5 = row 7. A click below the last font takes the last
      // one.
      const int32_t row = y / kRow + gChooser.fontScroll;
      if (gChooser.fonts.empty() || row < 0) break;
      gChooser.font = gChooser.fonts[static_cast<size_t>(
          std::min<int32_t>(row, static_cast<int32_t>(gChooser.fonts.size()) - 1))].number;
      ShowFontChange();
      // A double click on a font accepts the dialog; in the other lists it acts as a plain click.
      return doubleClick;
    }
    case kChooserStyleList: {
      // Row 0 clears all styles and rows 1 to 7 each toggle one bit, so styles combine. The pane's
      // last 4 pixels give row 8, which changes nothing.
      const int16_t row = static_cast<int16_t>(y / kRow);
      if (row == 0)
        gChooser.style = 0;
      else if (row >= 1 && row <= 7)
        gChooser.style = static_cast<int16_t>(gChooser.style ^ (1 << (row - 1)));
      DrawChooserItem(kChooserStyleList);
      DrawChooserItem(kChooserSample);
      break;
    }
    case kChooserSizeList: {
      if (gChooser.sizeRows <= 0) break;
      // Clicks below the last row count as the last row, which is "..." and opens the size
      // question.
      const int16_t row = static_cast<int16_t>(std::min(y / kRow + gChooser.sizeScroll, gChooser.sizeRows - 1));
      if (row < 0) break;
      if (gChooser.sizes[row] >= 0)
        gChooser.size = gChooser.sizes[row];
      else
        AskSize();
      DrawChooserItem(kChooserSizeList);
      DrawChooserItem(kChooserSample);
      break;
    }
    case kChooserSwatch:
      DrawChooserItem(kChooserSwatch);
      DrawChooserItem(kChooserSample);
      break;
    default: break;
  }
  return false;
}

// One modal round: the item answered (OK or Cancel) or 0.
int16_t ChooserRound() {
  // Called before each poll for an event, so a source can supply input for this round.
  if (gChooserSource != nullptr) gChooserSource(gChooserSourceUser);
  EventRecord event{};
  if (!GetNextEvent(everyEvent, &event, 0)) {
    // The wait keeps an idle dialog from using a whole processor; with an input source the loop
    // runs without pause.
    if (gChooserSource == nullptr) SleepMicroseconds(1000);
    return 0;
  }
  if (event.what == updateEvt && gChooser.dialog != nullptr &&
      reinterpret_cast<WindowPtr>(event.message) == &gChooser.dialog->window) {
    BeginUpdate(&gChooser.dialog->window);
    DrawAllChooserItems();
    EndUpdate(&gChooser.dialog->window);
    return 0;
  }
  int16_t item = 0;
  // Comes before the item test, so a click that moves or closes the window is not also taken as a
  // click on an item.
  if (ChooserFilter(event, &item)) return item;
  if (event.what != mouseDown) return 0;
  Point p = event.where;
  // Converts by the current port, which must be the chooser's for the item rectangles to match.
  GlobalToLocal(&p);
  for (int16_t i = 1; i <= kChooserItemCount; i++) {
    if (!gChooser.present[i] || !PtInRect(p, &gChooser.items[i])) continue;
    if (i == kChooserOK || i == kChooserCancel) return i;
    // A double click needs the same item, less than 8 pixels of movement each way and less than
    // GetDblTime between the clicks.
    const bool doubleClick = i == gChooser.lastItem && std::abs(event.where.h - gChooser.lastWhere.h) < 8 &&
                             std::abs(event.where.v - gChooser.lastWhere.v) < 8 &&
                             event.when - gChooser.lastWhen < GetDblTime();
    // Forgetting the item after a double click makes a third quick click start a new pair.
    gChooser.lastItem = doubleClick ? int16_t{0} : i;
    gChooser.lastWhere = event.where;
    gChooser.lastWhen = event.when;
    const Rect& r = gChooser.items[i];
    if (ChooserClick(i, static_cast<int16_t>(p.h - r.left), static_cast<int16_t>(p.v - r.top), doubleClick))
      return kChooserOK;
    return 0;
  }
  return 0;
}

// Can be called with nothing open. The dialog's window contains the port, so only one of the two
// is disposed of; disposing of both would free the port twice.
void CloseChooser() {
  if (gChooser.dialog != nullptr)
    DisposeDialog(gChooser.dialog);
  else if (gChooser.port != nullptr)
    DisposePort(gChooser.port);
  gChooser.dialog = nullptr;
  gChooser.port = nullptr;
  gChooser.fonts.clear();
  // Each entry takes over a kilobyte, so the list's memory is given up and not just emptied.
  gChooser.fonts.shrink_to_fit();
}

// Sizes the window to the items plus a 6 pixel margin, 356 by 276 with all options, so LayOut must
// run first. Returns false only when neither a window nor an offscreen port can be made.
bool OpenChooserWindow(int32_t where, const char* title) {
  int16_t width = 0, height = 0;
  for (int16_t i = 1; i <= kChooserItemCount; i++) {
    if (!gChooser.present[i]) continue;
    width = std::max<int16_t>(width, static_cast<int16_t>(gChooser.items[i].right + 6));
    height = std::max<int16_t>(height, static_cast<int16_t>(gChooser.items[i].bottom + 6));
  }
  // where holds the top in its low 16 bits and the left in its high 16 bits: 0x00640032 means left
  // 100, top 50.
  const int16_t top = static_cast<int16_t>(where & 0xFFFF);
  const int16_t left = static_cast<int16_t>((where >> 16) & 0xFFFF);
  char fullTitle[300];
  std::snprintf(fullTitle, sizeof fullTitle, "ICON:font,%s", title != nullptr ? title : "");
  const Rect bounds{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  gChooser.dialog = NewDialog(nullptr, &bounds, fullTitle, false, 4, kInFront, true, nullptr, nullptr);
  if (gChooser.dialog != nullptr) {
    WindowPtr w = &gChooser.dialog->window;
    IxelSetWindowClass(w, 20);
    IxelShowWindow(w);
    IxelSelectWindow(w);
    gChooser.port = &w->port;
    HiliteMenu(0);
    DisableMenuBarForModal(gChooser.dialog);
    DrawMenuBar();
    return true;
  }
  // Without a window the chooser still runs on an offscreen port, placed at the same global
  // position. dialog stays null, which turns off the update and window frame handling.
  gChooser.port = NewOffscreenPort(width, height, 32, 1);
  if (gChooser.port == nullptr) return false;
  gChooser.port->globalOrigin = Point{top, left};
  return true;
}
}  // namespace

// A minimum of 0 gets no row, nor does a maximum above 255 or equal to the minimum. Bounds 9 and
// 24 give 9, 10, 11, 12, 14, 16, 18, 20, 24, -1 and return 10. The caller's array needs room for
// 19 entries.
int16_t BuildChooserSizes(int16_t minSize, int16_t maxSize, int16_t* sizes) {
  int16_t n = 0;
  if (minSize != 0) sizes[n++] = minSize;
  for (int16_t s : kListedSizes)
    if (s > minSize && s < maxSize) sizes[n++] = s;
  if (maxSize <= 255 && maxSize != minSize) sizes[n++] = maxSize;
  sizes[n] = -1;
  return static_cast<int16_t>(n + 1);
}

// Between bounds 9 and 72, "200" gives 72, "3" gives 9 and "abc" keeps the current size.
int16_t ParseChooserSize(const char* text, int16_t current, int16_t minSize, int16_t maxSize) {
  short value = 0;
  if (text == nullptr || std::sscanf(text, "%hd", &value) != 1) return current;
  if (value < minSize) value = minSize;
  if (value > maxSize) value = maxSize;
  return value;
}

// Moves no further than needed: with 11 rows visible and scroll 0, row 15 gives 5, which shows
// rows 5 to 15. A row above the view becomes the top row, and a row in view leaves the scroll
// alone.
int16_t ChooserScrollTo(int16_t scroll, int16_t row, int16_t visible) {
  if (row < scroll) return row;
  if (row >= scroll + visible) return static_cast<int16_t>(std::max(0, row - visible + 1));
  return scroll;
}

Boolean FontChooserDialog(int32_t where, const char* title, int16_t minSize, int16_t maxSize,
                          FontChoice* choice, int16_t options) {
  if (choice == nullptr) return false;
  CloseChooser();
  gChooser.font = choice->font;
  gChooser.style = choice->style;
  gChooser.size = choice->size;
  gChooser.color = choice->color;
  gChooser.minSize = minSize;
  gChooser.maxSize = maxSize;
  // Without a size list the caller's size passes through unchanged, 0 included.
  if (options & kFontChooserSizes) {
    if (gChooser.size == 0) gChooser.size = 12;
    // std::clamp needs its upper bound to be no less than the lower, so a maximum below the
    // minimum counts as the minimum.
    gChooser.size = std::clamp(gChooser.size, minSize, std::max(minSize, maxSize));
  }
  InitCursor();
  BuildFontList();
  gChooser.sizeRows = BuildChooserSizes(minSize, maxSize, gChooser.sizes);
  gChooser.fontScroll = gChooser.sizeScroll = 0;
  gChooser.lastItem = 0;
  LayOut(options);
  PortRecord* saved = CurrentPort();
  if (!OpenChooserWindow(where, title)) {
    SetPort(saved);
    return false;
  }
  SetPort(gChooser.port);
  if (gChooser.present[kChooserFontList]) {
    const int16_t index = CurrentFontIndex();
    // A font that is not listed is left as it is; passing -1 on would be clamped to row 0 and
    // change the caller's font.
    if (index >= 0) SelectFontIndex(index);
  }
  DrawAllChooserItems();
  int16_t hit = 0;
  while (hit != kChooserOK && hit != kChooserCancel) hit = ChooserRound();
  // The caller's port is made current before CloseChooser disposes of the chooser's, so the
  // current port is never a freed one.
  SetPort(saved);
  const FontChoice chosen{gChooser.font, gChooser.style, gChooser.size, gChooser.color};
  CloseChooser();
  if (hit != kChooserOK) return false;
  *choice = chosen;
  return true;
}

PortRecord* GetFontChooserPort() { return gChooser.port; }

void GetFontChooserView(ChooserView* out) {
  *out = ChooserView{gChooser.font, gChooser.style, gChooser.size, gChooser.fontScroll, gChooser.sizeScroll,
                     static_cast<int16_t>(gChooser.fonts.size()), CurrentFontIndex()};
}

void GetFontChooserItemRect(int16_t item, Rect* out) {
  // The range is tested first because item is used as an index into present.
  if (item < 1 || item > kChooserItemCount || !gChooser.present[item]) {
    SetRect(out, 0, 0, 0, 0);
    return;
  }
  *out = gChooser.items[item];
}

// The pointer refers to the chooser's own list and is good only until the list is rebuilt or the
// dialog closes.
const char* GetFontChooserFontName(int16_t row) {
  if (row < 0 || static_cast<size_t>(row) >= gChooser.fonts.size()) return "";
  return gChooser.fonts[static_cast<size_t>(row)].name;
}

// The source stays in place from one dialog to the next until it is replaced or
// ResetFontChooserState clears it.
void SetFontChooserInputSource(FontChooserInputSource source, void* user) {
  gChooserSource = source;
  gChooserSourceUser = user;
}

void ResetFontChooserState() {
  // Must come before the state is overwritten, which would lose the pointers needed to dispose of
  // an open dialog or port.
  CloseChooser();
  gChooser = ChooserState{};
  SetFontChooserInputSource(nullptr, nullptr);
}

/*
 * Draws the standard controls and answers where they are hit. StandardControlDefProc picks a
 * definition function by procId, and that function handles messages such as kDrawCntl and
 * kTestCntl from the control's record and its tagged property items. Drawing saves the theme state
 * first, sets up the background, font or colours the control needs, and puts the state back on
 * return. Buttons, tabs and tracks hand their shape to the theme, which may call back for erasing
 * and titles. A thumb drag either moves an outline and sets the value at the end, or follows the
 * mouse live.
 */
#include "toolkit/controls/IxelControlDefs.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>
#include <string>

#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeState.h"
#include "toolkit/themes/IxelThemeTabs.h"
#include "toolkit/windows/IxelDrag.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/themes/IxelThemeSlices.h"

namespace {

inline ControlRecord* Rec(ControlHandle c) { return *c; }

// The background a control sits on: the pane of the tab control that holds it, else the
// window's. A parent already disposed (its block emptied) ends the walk.
void ApplyControlBackground(ControlHandle c) {
  for (ControlHandle p = Rec(c)->parentControl; p != nullptr && *p != nullptr; p = Rec(p)->parentControl)
    if (Rec(p)->procId == kTabsProc) {
      IxelSetThemeTabPaneBackground(Rec(p)->hilite != 0 ? 1 : 0);
      return;
    }
  ApplyWindowBackground(Rec(c)->ownerWindow);
}

bool InRect(intptr_t packed, const Rect& r) {
  const Point p = UnpackPoint(packed);
  return PtInRect(p, &r) != 0;
}

// The part a visible control answers for a point in its bounds.
int32_t BoundsHit(const ControlRecord* r, intptr_t packed, int16_t part) {
  return r->visible && InRect(packed, r->bounds) ? part : 0;
}

// Theme drawing state saved around a drawing.
class ThemeState {
 public:
  // Taken at the start of a drawing and restored when the scope ends, whichever return is used. If
  // the state could not be taken, nothing is restored. Copying is ruled out because two objects
  // would restore the same state.
  ThemeState() { taken_ = IxelGetThemeDrawingState(&state_) == noErr; }
  ~ThemeState() {
    if (taken_) IxelSetThemeDrawingState(state_, true);
  }
  ThemeState(const ThemeState&) = delete;
  ThemeState& operator=(const ThemeState&) = delete;

 private:
  ThemeDrawingState state_ = nullptr;
  bool taken_ = false;
};

template <typename T>
bool ControlItem(ControlHandle c, OSType tag, int32_t part, T* out) {
  // The size of T is the room offered for the item, so T has to be the type that was stored under
  // the tag.
  int32_t size = sizeof *out;
  return GetCollectionItem(Rec(c)->properties, tag, part, &size, out) == noErr;
}

bool IsPushButton(int16_t procId) { return procId == kPushButtonProc || procId == kThemePushButtonProc; }

// A button's title on one line in the content rect, in the control's font and the colour
// the theme chose for the state; a title "ICON:name,label" has the named picture left of the
// label, the two centred together on push buttons.
// The theme's erase callback: the rectangle erased with the current background.
void EraseButtonArea(const Rect* r, int32_t, int16_t, Boolean) { EraseRectProc(r); }

// The user argument is the control handle that ButtonDef passes to DrawThemeButton.
void ButtonTitle(const Rect* content, int32_t, const ThemeButtonRecord* record, void* user, int16_t, Boolean) {
  auto c = static_cast<ControlHandle>(user);
  if (c == nullptr || content == nullptr || Rec(c)->title == nullptr || Rec(c)->title[0] == 0) return;
  RGBColor colour;
  // ApplyControlFont also sets the control's own text colour, so the theme's colour is read before
  // it and put back after it.
  GetForeColor(&colour);
  ApplyControlFont(c);
  RGBForeColor(&colour);
  // Reserves three UTF-8 bytes for each byte of the title, and one for the closing zero.
  std::vector<char> utf8(strlen(Rec(c)->title) * 3 + 1);
  GetControlTitleUTF8(c, utf8.data());
  char picture[kPictureNameSize];
  const char* label = utf8.data();
  const bool icon = SplitIconTitle(utf8.data(), picture, &label);
  const std::string shown = SubstituteParamTexts(label);
  FontInfo fi{};
  GetFontInfo(&fi);
  Rect box = *content;
  const int32_t line = fi.ascent + fi.descent;
  const int32_t spare = (box.bottom - box.top) - line;
  // Centres one line vertically. In a box 20 high with a line of 12, the top moves down by 4 and
  // the bottom lands 13 below it. A box too low for the line stays as it is.
  if (spare > 0) {
    box.top = static_cast<int16_t>(box.top + spare / 2);
    box.bottom = static_cast<int16_t>(box.top + line + 1);
  }
  int16_t just = IsPushButton(Rec(c)->procId) ? 1 : 0;
  const int16_t pictureWidth = icon ? IconTitlePictureWidth(picture) : 0;
  if (pictureWidth > 0) {
    const int32_t used = pictureWidth + static_cast<int32_t>(MeasureUTF8TextWidth(shown.data(), 0, static_cast<int32_t>(shown.size())));
    // Picture and label are centred as a pair when they fit: with 100 available and 60 used they
    // start 20 in. Otherwise they start at the left edge.
    int16_t left = content->left;
    if (just == 1 && used < content->right - content->left)
      left = static_cast<int16_t>(content->left + (content->right - content->left - used) / 2);
    DrawIconTitlePicture(picture, left, content->top, content->bottom, record == nullptr || record->state != 0);
    // The pair has its place by now, so the label starts right after the picture and is no longer
    // centred by itself.
    box.left = static_cast<int16_t>(left + pictureWidth);
    just = 0;
  }
  if (shown.empty()) return;
  TETextBoxEx(shown.data(), static_cast<int32_t>(shown.size()), nullptr, &box, 0, 0, just, kCharsetUTF8);
}

int32_t ButtonDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  ControlRecord* r = Rec(c);
  switch (message) {
    case kDrawCntl: {
      if (!r->visible) return 0;
      ThemeState saved;
      ApplyControlBackground(c);
      ApplyControlFont(c);
      ThemeButtonDrawInfo info;
      const int16_t kind = GetControlThemeButtonKind(&info, c);
      // The full record keeps the pressed state apart from the mouse-over highlight.
      ThemeButtonRecord rec{info.state, info.value, info.adornment};
      // The hover bit goes only with state 1, so a pressed (2) or inactive (0) button is never
      // shown as hovered here.
      if (info.state == 1 && IsRedessinSurvolControle())
        rec.adornment = static_cast<int16_t>(rec.adornment | kThemeAdornHover);
      DrawThemeButton(&r->bounds, static_cast<int32_t>(kind), &rec, nullptr, EraseButtonArea, ButtonTitle, c);
      return 0;
    }
    case kTestCntl: {
      // Highlight values 254 and 255 mark a control that does not react, so it answers no part.
      if (!r->visible || r->hilite > 253) return 0;
      ThemeButtonDrawInfo info;
      const int16_t kind = GetControlThemeButtonKind(&info, c);
      Rect bounds;
      // The hit area is the one the theme gives for this kind of button, which need not equal the
      // control's bounds.
      GetThemeButtonKindBackgroundBounds(&r->bounds, kind, &bounds);
      if (!InRect(param, bounds)) return 0;
      // A push button with another size value is given kind 1, the one plain check boxes use, and
      // answers the check box part to match.
      const int16_t size = GetControlSizeData(c);
      return IsPushButton(r->procId) && (size == 0 || size == 1 || size == 3) ? kControlButtonPart
                                                                               : kControlCheckBoxPart;
    }
    default:
      return 0;
  }
}

// The longer side decides; a square control counts as vertical.
bool Horizontal(const ControlRecord* r) { return r->bounds.right - r->bounds.left > r->bounds.bottom - r->bounds.top; }

// Expects the mouse position in drag and fills in the rest. The track information comes from
// FillTrackInfo, so for scroll bars the bounds are those of the track without its arrows.
void ThumbConstraints(ControlHandle c, ControlThumbDrag* drag) {
  ThemeTrackDrawInfo info;
  FillTrackInfo(&info, c);
  RgnHandle rgn = NewRgn();
  GetThemeTrackThumbRgn(&info, rgn);
  const Rect thumb = rgn != nullptr ? (*rgn)->rgnBBox : Rect{0, 0, 0, 0};
  DisposeRgn(rgn);
  Rect limit = info.bounds;
  if (info.attributes & kThemeTrackHorizontal) {
    // The limit confines the mouse, not the thumb. With a track from 100 to 300, a thumb from 150
    // to 170 and the mouse at 155, it is narrowed to 100..280 and shifted by 5 to 105..285, which
    // keeps the whole thumb on the track.
    limit.right = static_cast<int16_t>(limit.right - (thumb.right - thumb.left));
    OffsetRect(&limit, static_cast<int16_t>(drag->mouseH - thumb.left), 0);
    drag->slop = limit;
    // Negative insets enlarge: the mouse may stray 120 along the track and 32 across it before the
    // drag counts as left.
    InsetRect(&drag->slop, -120, -32);
    drag->axis = 1;
  } else {
    limit.bottom = static_cast<int16_t>(limit.bottom - (thumb.bottom - thumb.top));
    OffsetRect(&limit, 0, static_cast<int16_t>(drag->mouseV - thumb.top));
    drag->slop = limit;
    InsetRect(&drag->slop, -32, -120);
    drag->axis = 2;
  }
  drag->limit = limit;
}

// Turns a packed drag offset into a thumb position and that into a value. The value is stored
// straight in the record, so the thumb has to be redrawn here.
void Position(ControlHandle c, intptr_t offset) {
  ThemeTrackDrawInfo info;
  FillTrackInfo(&info, c);
  int32_t position = 0, value = 0;
  GetThemeTrackThumbPositionFromOffset(&info, static_cast<int32_t>(offset), &position);
  GetThemeTrackValueFromPosition(&info, position, &value);
  Rec(c)->value = value;
  if (Rec(c)->visible) Rec(c)->defProc(0, c, kDrawCntl, kControlIndicatorPart);
}

// Drags the thumb's outline and sets the value once, when the mouse is released. The answer is -1
// in all cases, including a cancelled drag.
int32_t OutlineDrag(ControlHandle c) {
  Point mouse;
  GetControlMouse(&mouse);
  ControlThumbDrag drag{mouse.v, mouse.h, {}, {}, 0};
  ThumbConstraints(c, &drag);
  ThemeTrackDrawInfo info;
  FillTrackInfo(&info, c);
  RgnHandle rgn = NewRgn();
  if (rgn == nullptr) return -1;
  GetThemeTrackThumbRgn(&info, rgn);
  const int32_t moved =
      DragGrayRgn(rgn, Point{drag.mouseV, drag.mouseH}, &drag.limit, &drag.slop, drag.axis, nullptr);
  DisposeRgn(rgn);
  // The movement is packed with v in the upper 16 bits and h in the lower: 0x0005FFFD is v = 5 and
  // h = -3.
  const int16_t dv = static_cast<int16_t>(moved >> 16);
  const int16_t dh = static_cast<int16_t>(moved & 0xFFFF);
  // Both halves at -32768 mean that the drag ended outside the slop, so the value stays as it was.
  if (dv == -32768 && dh == -32768) return -1;
  // The drag answers v high and h low; the position message takes v low and h high.
  const int16_t v = dv == -32768 ? 0 : dv;
  const int16_t h = dh == -32768 ? 0 : dh;
  Position(c, PackPoint(Point{v, h}));
  return -1;
}

// Each new value is worked out from the starting point and starting value, not from the previous
// step, so rounding does not build up and moving the mouse back restores the value.
int32_t LiveDrag(ControlHandle c) {
  ControlRecord* r = Rec(c);
  ThemeTrackDrawInfo info;
  FillTrackInfo(&info, c);
  Rect track, thumb;
  GetTrackAndThumbRects(&info, &track, &thumb);
  const bool horizontal = (info.attributes & kThemeTrackHorizontal) != 0;
  // The distance the thumb can travel. When the thumb fills the track this is zero, and the check
  // below keeps it from being used as a divisor.
  const int32_t length = horizontal ? (track.right - track.left) - (thumb.right - thumb.left)
                                    : (track.bottom - track.top) - (thumb.bottom - thumb.top);
  Point p0;
  GetControlMouse(&p0);
  const int32_t v0 = r->value;
  Point last = p0;
  // AutoTrackAction() counts as having no action, so it is not called from the loop.
  const ControlActionProc action = r->actionProc == AutoTrackAction() ? nullptr : r->actionProc;
  while (MouseButtonStillDown()) {
    // Called on each turn, even when the mouse has not moved. The action may change the control,
    // so the range is read again from the record afterwards.
    if (action != nullptr) action(c, kControlLiveThumbPart);
    Point now;
    GetControlMouse(&now);
    const bool moved = horizontal ? now.h != last.h : now.v != last.v;
    if (moved && length > 0) {
      int32_t delta = horizontal ? (Rec(c)->variant == 4 ? p0.h - now.h : now.h - p0.h) : now.v - p0.v;
      // With a range of 0 to 100, a travel of 200 and a start value of 10, moving by 30 adds 15
      // and gives 25. The product is taken in 64 bits because a wide range would overflow 32.
      int64_t v = v0 + static_cast<int64_t>(delta) * (Rec(c)->maximum - Rec(c)->minimum) / length;
      if (v < Rec(c)->minimum) v = Rec(c)->minimum;
      if (v > Rec(c)->maximum) v = Rec(c)->maximum;
      SetControlValue(c, static_cast<int32_t>(v));
      DrawWindowControls(Rec(c)->ownerWindow);
    }
    last = now;
    // A short pause, so the loop does not spin at full speed while the button is held.
    Delay(1, nullptr);
  }
  return -1;
}

// Scroll bars and sliders with nothing to scroll run inactive.
class InactiveWhenEmpty {
 public:
  // Sets the highlight to 255 for the length of one message when minimum and maximum are equal,
  // and puts it back at the end. It must exist before FillTrackInfo runs, which reads the
  // highlight. Controls already at 254 or 255 are left alone.
  explicit InactiveWhenEmpty(ControlHandle c) : c_(c), saved_(Rec(c)->hilite) {
    active_ = saved_ <= 253 && Rec(c)->minimum == Rec(c)->maximum;
    if (active_) Rec(c)->hilite = 255;
  }
  ~InactiveWhenEmpty() {
    if (active_) Rec(c_)->hilite = saved_;
  }
  InactiveWhenEmpty(const InactiveWhenEmpty&) = delete;
  InactiveWhenEmpty& operator=(const InactiveWhenEmpty&) = delete;

 private:
  ControlHandle c_;
  uint8_t saved_;
  bool active_ = false;
};

// The shared definition of scroll bars and sliders. Sliders have no arrows, so the arrow steps are
// skipped for them.
int32_t TrackDef(ControlHandle c, int16_t message, intptr_t param, bool slider) {
  ControlRecord* r = Rec(c);
  InactiveWhenEmpty empty(c);
  switch (message) {
    case kDrawCntl: {
      if (!r->visible) return 0;
      ThemeState saved;
      ApplyControlBackground(c);
      ThemeTrackDrawInfo info;
      FillTrackInfo(&info, c);
      // For drawing, param is the part to redraw: 0 is the whole control, and 20 and 21 redraw the
      // arrows as well. Another part, such as 129, redraws the track alone, which avoids flicker
      // in the arrows.
      if (!slider && (param == 0 || param == 20 || param == 21))
        DrawThemeScrollBarArrows(&r->bounds, info.enableState, info.pressState, Horizontal(r), nullptr);
      if (param <= 254) DrawThemeTrack(&info, nullptr, EraseRectProc);
      return 0;
    }
    case kTestCntl: {
      if (!r->visible) return 0;
      ThemeTrackDrawInfo info;
      FillTrackInfo(&info, c);
      const Point p = UnpackPoint(param);
      int16_t part = 0;
      if (!slider) {
        Rect track;
        // The arrows are asked first, and a hit there ends the test; other points go on to the
        // track.
        if (HitTestThemeScrollBarArrows(&r->bounds, info.enableState, info.pressState, Horizontal(r), p,
                                        &track, &part))
          return part;
      }
      if (HitTestThemeTrack(&info, p, &part)) return part;
      return 0;
    }
    case kCalcCRgns: {
      RgnHandle rgn = reinterpret_cast<RgnHandle>(param);
      if (rgn != nullptr) RectRgn(rgn, &r->bounds);
      return 0;
    }
    case kPosCntl:
      Position(c, param);
      return 0;
    case kThumbCntl:
      // Here param is a pointer to a ControlThumbDrag whose mouse position the sender has filled
      // in.
      if (param != 0) ThumbConstraints(c, reinterpret_cast<ControlThumbDrag*>(param));
      return 0;
    case kDragCntl: {
      Point mouse;
      GetControlMouse(&mouse);
      // Asks through the control's own defProc, so a definition that wraps this one decides what
      // counts as the thumb. The answer is 0 when the mouse is elsewhere.
      if (r->defProc == nullptr || r->defProc(0, c, kTestCntl, PackPoint(mouse)) != kControlIndicatorPart)
        return 0;
      if (!slider && r->procId == kThemeLiveScrollBarProc) return LiveDrag(c);
      return OutlineDrag(c);
    }
    case kInitCntl: case kDispCntl: case kAutoTrack:
      return 0;
    default:
      IxelErreur(slider ? "Vect Slider Code inconnu" : "Vect Scroll Bar Code inconnu");
      return 0;
  }
}

int32_t ScrollBarDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  return TrackDef(c, message, param, false);
}

int32_t SliderDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  return TrackDef(c, message, param, true);
}

// The tabs take this much off the top of the bounds and the pane gets the rest.
constexpr int kTabStripHeight = 18;

struct TabLayout {
  int16_t number;
  Rect rect;
  std::string name;
};

// Places the tabs from left to right, each as wide as its name. Widths depend on the current font,
// so TabFont must be called first; drawing and hit testing both do so and therefore agree on the
// edges.
std::vector<TabLayout> LayOutTabs(ControlHandle c) {
  std::vector<TabLayout> tabs;
  const Rect& b = Rec(c)->bounds;
  int16_t x = b.left;
  for (int16_t n = 1;; n++) {
    int32_t size = 0;
    // The first call asks only for the size. Items are numbered from 1 without gaps, as the first
    // missing number ends the list.
    if (GetCollectionItem(Rec(c)->properties, FourCC("tabi"), n, &size, nullptr) != noErr) break;
    // Tabs outside the control's range are skipped and take up no space, but the others keep their
    // numbers.
    if (n < Rec(c)->minimum || n > Rec(c)->maximum) continue;
    std::string record(static_cast<size_t>(size), '\0');
    int32_t got = size;
    if (size > 0) GetCollectionItem(Rec(c)->properties, FourCC("tabi"), n, &got, record.data());
    // The name starts after the first four bytes and ends at a zero or at the end of the record. A
    // record of four bytes or fewer gives an empty name.
    std::string name = size > 4 ? std::string(record.c_str() + 4, strnlen(record.c_str() + 4, record.size() - 4)) : "";
    const int16_t width = static_cast<int16_t>(IxelUTF8StringWidth(name.c_str()) + 12);
    tabs.push_back(TabLayout{n, Rect{b.top, x, static_cast<int16_t>(b.top + kTabStripHeight),
                                     static_cast<int16_t>(x + width)}, name});
    x = static_cast<int16_t>(x + width);
  }
  return tabs;
}

// Sets the theme's tab font and lays the control's own style over it, where flags 1, 2 and 4
// select font, size and face. The caller gets the style back, since flag 8, the justification, is
// its to apply.
void TabFont(ControlHandle c, ControlFontStyleRec* style, bool* has) {
  if (GetCurrentTheme() != nullptr) IxelApplyThemeFont(150, 0);
  else TextFont(static_cast<int16_t>(IxelGetThemeFontNumber(150)));
  *has = ControlItem(c, FourCC("font"), 0, style);
  if (!*has) return;
  if (style->flags & 1) TextFont(style->font);
  if (style->flags & 2) TextSize(style->size);
  if (style->flags & 4) TextFace(style->face);
}

// Travels through DrawThemeTab as user data. The name is a pointer into the laid-out tabs, so it
// is valid only while that list exists.
struct TabLabel {
  const std::string* name;
  int16_t just;
  ControlHandle control;
};

void DrawTabLabel(const Rect* r, int16_t, void* user) {
  const TabLabel* label = static_cast<const TabLabel*>(user);
  // The theme's tab sets its own font: the label is drawn in the one its tab was measured in.
  ControlFontStyleRec style{};
  bool has = false;
  TabFont(label->control, &style, &has);
  FontInfo fi;
  GetFontInfo(&fi);
  const float width = IxelUTF8StringWidth(label->name->c_str());
  // Centred unless the justification is 0 for left or another value for right.
  float x = r->left + (r->right - r->left - width) / 2;
  if (label->just == 0) x = r->left;
  else if (label->just != 1) x = r->right - width;
  // Centres the line's height and then goes down by the ascent. For a tab from 0 to 18 with ascent
  // 10 and descent 3 the baseline is 2 + 10 = 12.
  const int16_t baseline = static_cast<int16_t>(r->top + (r->bottom - r->top - (fi.ascent + fi.descent)) / 2 + fi.ascent);
  MoveTo(static_cast<int16_t>(x), baseline);
  IxelDrawUTF8String(label->name->c_str());
}

int32_t TabsDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  ControlRecord* r = Rec(c);
  switch (message) {
    case kDrawCntl: {
      if (!r->visible) return 0;
      ThemeState saved;
      ControlFontStyleRec style{};
      bool has = false;
      TabFont(c, &style, &has);
      Rect pane = r->bounds;
      pane.top = static_cast<int16_t>(pane.top + kTabStripHeight);
      DrawThemeTabPane(&pane, r->hilite != 0);
      ApplyControlTextColor(c);
      ApplyWindowBackground(r->ownerWindow);
      Rect strip = r->bounds;
      strip.bottom = static_cast<int16_t>(strip.top + kTabStripHeight);
      // The strip is erased with the window's background before the tabs go on, so no trace of
      // wider or removed tabs stays.
      EraseRect(&strip);
      for (const TabLayout& tab : LayOutTabs(c)) {
        TabLabel label{&tab.name, static_cast<int16_t>(has && (style.flags & 8) ? style.just : 1), c};
        // The control's value is the number of the front tab, which is drawn in state 3; the
        // others get state 0.
        DrawThemeTab(&tab.rect, tab.number == r->value ? 3 : 0, 0, DrawTabLabel, &label);
      }
      return 0;
    }
    case kTestCntl: {
      if (!r->visible) return 0;
      ThemeState saved;
      ControlFontStyleRec style{};
      bool has = false;
      TabFont(c, &style, &has);
      // The answer is the tab's own number, so it can be compared directly with the control's
      // value.
      for (const TabLayout& tab : LayOutTabs(c))
        if (InRect(param, tab.rect)) return tab.number;
      return 0;
    }
    default:
      return 0;
  }
}

// The theme's mask layers 'ticl' first, first + 256 and first + 512 across r in the grey,
// when it has all three.
void ProgressLayers(int32_t first, const Rect& r, Boolean stretch, uint8_t grey) {
  // The three cells are loaded before anything is drawn, so an incomplete set draws nothing. For
  // 10496 they are 10496, 10752 and 11008.
  auto cells = std::make_unique<ThemeMaskCell[]>(3);
  for (int32_t i = 0; i < 3; i++)
    if (!GetThemeMaskCell(first + 256 * i, &cells[i])) return;
  DrawThemeMaskRow(&cells[0], &cells[1], &cells[2], &r, nullptr, stretch, grey);
}

// The theme's pictures 'tico' first, first + 256 and first + 512 across r; false when it
// lacks one.
bool ProgressPictures(int32_t first, const Rect& r, Boolean stretch) {
  // A false answer means that nothing was drawn, and the caller can draw its plain form instead.
  auto cells = std::make_unique<ThemeIconCell[]>(3);
  for (int32_t i = 0; i < 3; i++)
    if (!GetThemeIconCell(FourCC("tico"), first + 256 * i, &cells[i])) return false;
  DrawThemeCellRow(&cells[0], &cells[1], &cells[2], &r, nullptr, stretch, false);
  return true;
}

// Only drawing is handled, so a progress bar is never hit by the mouse.
int32_t ProgressDef(int16_t, ControlHandle c, int16_t message, intptr_t) {
  ControlRecord* r = Rec(c);
  if (message != kDrawCntl || !r->visible) return 0;
  ThemeState saved;
  ApplyControlBackground(c);
  // The track: layers below and above the theme's pictures, else a black frame.
  ProgressLayers(10496, r->bounds, true, 0);
  if (!ProgressPictures(10497, r->bounds, true)) {
    EraseRect(&r->bounds);
    ForeColor(33);  // black
    FrameRect(&r->bounds);
  }
  ProgressLayers(10497, r->bounds, true, 255);
  if (r->maximum > r->minimum) {
    Rect fill = r->bounds;
    // The filled width is in proportion to the value: 25 in a range of 0 to 100 on a bar 200 wide
    // gives 50. The product is taken as a double, so large ranges cannot overflow it.
    fill.right = static_cast<int16_t>(
        fill.left + static_cast<double>(r->value - r->minimum) * (fill.right - fill.left) /
                        (static_cast<double>(r->maximum) - r->minimum));
    ProgressLayers(11264, fill, false, 0);
    if (!ProgressPictures(11265, fill, false)) {
      Rect inside = fill;
      InsetRect(&inside, 1, 1);
      // A filled part two pixels wide or less has nothing left inside the frame.
      if (inside.right > inside.left) {
        BackColor(409);
        EraseRect(&inside);
        BackColor(30);
      }
    }
    ProgressLayers(11265, fill, false, 255);
  }
  return 0;
}

// The pane's own procedure, stored under 'draw', comes first. Without one, a pane that stands for
// a dialog item falls back on that item's procedure, which receives the window and item number in
// place of the control.
int32_t UserPaneDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  ControlRecord* r = Rec(c);
  switch (message) {
    case kDrawCntl: {
      ControlUserPaneDrawProc draw = nullptr;
      if (!r->visible) return 0;
      if (!ControlItem(c, FourCC("draw"), 0, &draw) || draw == nullptr) {
        // A pane without its own drawing draws as the dialog's user item it stands for (an edit field).
        const int16_t item = r->origin == FourCC("ditl") ? static_cast<int16_t>(r->originId) : 0;
        if (item <= 0 || !r->isUserItem || r->userItemProc == nullptr) return 0;
        ThemeState saved;
        ApplyControlBackground(c);
        ApplyControlFont(c);
        r->userItemProc(r->ownerWindow, item);
        return 0;
      }
      ThemeState saved;
      ApplyControlBackground(c);
      ApplyControlFont(c);
      draw(c, static_cast<int16_t>(param));
      return 0;
    }
    case kTestCntl:
      return BoundsHit(r, param, kControlUserPanePart);
    default:
      return 0;
  }
}

// The field's text: the focused field's through the dialog's edit record.
void DrawEditTextInside(ControlHandle c, const ControlRecord* r) {
  if (DialogPtr d = GetDialogFromWindow(r->ownerWindow);
      d != nullptr && d->editRecord != nullptr && (*d->editRecord)->hText != nullptr) {
    Handle live = nullptr;
    // The edit record and the control share one text handle while the field has the focus, so
    // equal handles identify the focused field.
    if (ControlItem(c, FourCC("than"), 0, &live) && live == (*d->editRecord)->hText) {
      TEUpdate(&r->bounds, d->editRecord);
      return;
    }
  }
  Handle text = GetEditTextHandle(c);
  if (text == nullptr) return;
  // The handle's size gives the length, as the text need not end with a zero.
  std::string shown(*text, static_cast<size_t>(IxelGetHandleSize(text)));
  if (r->procId == kEditTextPasswordProc) {
    // A password field shows one bullet a character, never its text.
    size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so 'a' followed
    // by C3 A9 is three bytes but two bullets.
    for (unsigned char ch : shown) characters += (ch & 0xC0) != 0x80;
    shown.clear();
    for (size_t i = 0; i < characters; i++) shown += "\xE2\x80\xA2";
  }
  ForeColor(33);
  // In a dialog, the dialog's font settings replace the control's, which were set before this
  // call.
  if (DialogPtr d = GetDialogFromWindow(r->ownerWindow)) {
    TextFont(d->textFont);
    TextSize(d->textSize);
    TextFace(d->textFace);
  }
  TETextBoxUTF8(shown.data(), static_cast<int32_t>(shown.size()), &r->bounds, 0);
}

constexpr RGBColor kEditTextInside{0xFFFF, 0xFFFF, 0xFFFF};

int32_t EditTextDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  ControlRecord* r = Rec(c);
  switch (message) {
    case kDrawCntl: {
      if (!r->visible) return 0;
      ThemeState saved;
      ApplyControlFont(c);
      ApplyControlTextColor(c);
      DrawThemeEditTextFrame(&r->bounds, 1);
      // White inside, as the focused field's edit record draws it, even while empty; a
      // disabled field shows the background it sits on.
      if (r->hilite == 255) {
        ApplyControlBackground(c);
      } else {
        // An all-zero pattern makes the erase fill with the plain background colour, whatever
        // pattern the theme left behind.
        const uint8_t plain[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        BackPat(plain);
        RGBBackColor(&kEditTextInside);
      }
      EraseRect(&r->bounds);
      DrawEditTextInside(c, r);
      return 0;
    }
    case kTestCntl:
      return BoundsHit(r, param, kControlEditTextPart);
    default:
      return 0;
  }
}

}  // namespace

// Replaces ^0 to ^3 with the parameter texts. Other uses of '^' stay as they are, and inserted
// text is not searched again, so a parameter containing "^1" shows it literally.
std::string SubstituteParamTexts(const char* text) {
  std::string out;
  for (const char* p = text; *p != 0; p++) {
    if (p[0] == '^' && p[1] >= '0' && p[1] <= '3') {
      out += GetParamTextUTF8(static_cast<int16_t>(p[1] - '0'));
      p++;
    } else {
      out += *p;
    }
  }
  // The limit counts bytes and applies after the substitution, so long parameters are cut too.
  if (out.size() > 240) out.resize(240);
  return out;
}

namespace {

// One layer of a static text's effect: the text wrapped in r with the justification.
void DrawStaticTextLayer(const Rect* r, int justification, int, int, void* text) {
  // The size results are required by the call but not needed here.
  int16_t w, h, rest;
  DrawCFStringInBox(true, static_cast<CFStringRef>(text), true, r, static_cast<int16_t>(justification), &w, &h, &rest);
}

int32_t StaticTextDef(int16_t, ControlHandle c, int16_t message, intptr_t) {
  ControlRecord* r = Rec(c);
  if (message != kDrawCntl || !r->visible) return 0;
  ThemeState saved;
  // Erased even when empty: an emptied text leaves nothing of the old one.
  ApplyControlBackground(c);
  EraseRect(&r->bounds);
  CFStringRef text = nullptr;
  int32_t actual = 0;
  if (GetControlData(c, 0, FourCC("cfst"), sizeof text, &text, &actual) != noErr || text == nullptr) return 0;
  // A UTF-16 unit takes at most three bytes in UTF-8, and one more is for the closing zero.
  const int32_t size = CFStringGetLength(text) * 3 + 1;
  std::string utf8(static_cast<size_t>(size), '\0');
  CFStringGetCString(text, utf8.data(), size, kCFStringEncodingUTF8);
  // The text obtained from GetControlData is ours to release once copied. The substituted string
  // made next must last until the drawing is done and is released at the end.
  CFRelease(text);
  CFStringRef shown = CFStringCreateWithUTF8(SubstituteParamTexts(utf8.c_str()).c_str());
  ApplyControlFont(c);
  BeginThemeTextRendering();
  uint8_t effect[kThemeTextEffectMax];
  // Effect 32512 is for highlight 255 and 32513 for the rest. Without an effect the text is drawn
  // once in the control's colour.
  if (GetThemeTextEffect(r->hilite != 255 ? 32513 : 32512, effect)) {
    Rect box = r->bounds;
    // An effect's box is made practically endless downwards, so the control's height does not
    // limit the wrapped text.
    box.bottom = 32000;
    IxelDrawEffectText(effect, 1005, reinterpret_cast<EffectDrawProc>(DrawStaticTextLayer), &box,
                       static_cast<int>(r->justification), static_cast<void*>(shown));
  } else {
    ApplyControlTextColor(c);
    int16_t w, h, rest;
    DrawCFStringInBox(true, shown, true, &r->bounds, r->justification, &w, &h, &rest);
  }
  EndThemeTextRendering();
  CFRelease(shown);
  return 0;
}

// A 'cicn' item takes precedence over an 'icon' item. For the latter the colours are set
// explicitly first, so the background chosen for the erase does not tint it.
int32_t IconDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  ControlRecord* r = Rec(c);
  switch (message) {
    case kDrawCntl: {
      if (!r->visible) return 0;
      ThemeState saved;
      ApplyControlBackground(c);
      EraseRect(&r->bounds);
      CIconHandle icon = nullptr;
      if (ControlItem(c, FourCC("cicn"), 0, &icon) && icon != nullptr) {
        PlotCIcon(&r->bounds, icon);
      } else if (ControlItem(c, FourCC("icon"), 0, &icon) && icon != nullptr) {
        ForeColor(33);
        BackColor(30);
        PlotCIcon(&r->bounds, icon);
      }
      return 0;
    }
    case kTestCntl:
      return BoundsHit(r, param, kControlLabelPart);
    default:
      return 0;
  }
}

int32_t PictureDef(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  ControlRecord* r = Rec(c);
  switch (message) {
    case kDrawCntl: {
      PicHandle picture = nullptr;
      // Without a picture the function returns before erasing, so the area keeps what it showed.
      if (!r->visible || !ControlItem(c, FourCC("pict"), 0, &picture) || picture == nullptr) return 0;
      ThemeState saved;
      ApplyControlBackground(c);
      EraseRect(&r->bounds);
      // Set after the erase, which needs the control's background; the picture is then drawn with
      // fixed colours.
      BackColor(30);
      ForeColor(33);
      DrawPicture(picture, &r->bounds);
      return 0;
    }
    case kTestCntl:
      return BoundsHit(r, param, kControlLabelPart);
    default:
      return 0;
  }
}

}  // namespace

// Unlike a user pane, this looks for no 'draw' item and goes straight to the item's procedure. A
// hit answers the button part.
int32_t UserItemDefProc(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  ControlRecord* r = Rec(c);
  switch (message) {
    case kDrawCntl: {
      // The item number of a dialog item; other controls are not items.
      const int16_t item = r->origin == FourCC("ditl") ? static_cast<int16_t>(r->originId) : 0;
      if (!r->visible || item <= 0 || r->userItemProc == nullptr) return 0;
      ThemeState saved;
      ApplyControlBackground(c);
      ApplyControlFont(c);
      r->userItemProc(r->ownerWindow, item);
      return 0;
    }
    case kTestCntl:
      return BoundsHit(r, param, kControlButtonPart);
    default:
      return 0;
  }
}

// Several procIds share a function, which reads the record again to tell them apart. An unknown
// procId gives null, so the caller has to check.
ControlDefProc StandardControlDefProc(int16_t procId) {
  switch (procId) {
    case kEditTextProc: case kEditTextPasswordProc: return EditTextDef;
    case kThemePushButtonProc: case kPushButtonProc: case kThemeCheckBoxProc: case kThemeRadioButtonProc:
    case kCheckBoxProc: case kRadioButtonProc:
      return ButtonDef;
    case kThemeScrollBarProc: case kThemeLiveScrollBarProc: case kScrollBarProc: return ScrollBarDef;
    case kSliderProc: return SliderDef;
    case kPictureProc: return PictureDef;
    case kStaticTextProc: return StaticTextDef;
    case kIconProc: case kColorIconProc: return IconDef;
    case kTabsProc: return TabsDef;
    case kProgressBarProc: return ProgressDef;
    case kUserPaneProc: return UserPaneDef;
    default: return nullptr;
  }
}

// A control without a 'size' item counts as size 0.
int16_t GetControlSizeData(ControlHandle c) {
  int16_t size = 0;
  if (c == nullptr || !ControlItem(c, FourCC("size"), 0, &size)) return 0;
  return size;
}

// Sets font, size, face, mode and colour in the port. The font values -1, -2, -3 and -5 stand for
// the theme's font in some variation; others are used as they are. The colour comes last, so a
// caller that wants its own must set it afterwards.
void ApplyControlFont(ControlHandle c) {
  if (c == nullptr) return;
  const ControlRecord* r = Rec(c);
  int16_t font = r->ctlFont, size = r->ctlSize;
  uint8_t face = r->ctlFace;
  if (font == -1 || font == -2 || font == -3 || font == -5) {
    const int16_t controlSize = GetControlSizeData(c);
    const bool buttonFont = IsPushButton(r->procId) && (controlSize == 0 || controlSize == 1 || controlSize == 3);
    int16_t themeFont = 0, themeSize = 0;
    // Falls back on the interface settings when no theme font is loaded.
    if (!GetLoadedThemeFont(buttonFont ? 105 : 5, &themeFont, &themeSize, &face)) {
      const ReglagesInterface* theme = GetReglagesInterface();
      themeFont = static_cast<int16_t>(IxelGetThemeFontNumber(buttonFont ? 105 : 5));
      themeSize = theme->size;
      face = static_cast<uint8_t>(theme->face);
    }
    if (themeSize == 0) themeSize = 12;
    // From a theme size of 12, -2 and -3 give 10 and -5 gives 9, as the fraction is cut off. -3
    // also adds bold.
    if (r->ctlFont == -2 || r->ctlFont == -3) themeSize = static_cast<int16_t>(themeSize * 0.9090909090909092);
    if (r->ctlFont == -3) face |= 1;
    if (r->ctlFont == -5) themeSize = static_cast<int16_t>(themeSize * 0.8181818181818182);
    font = themeFont;
    size = themeSize;
  }
  TextFont(font);
  TextSize(size);
  TextFace(face);
  TextMode(r->ctlMode);
  ApplyControlTextColor(c);
}

void ApplyControlTextColor(ControlHandle c) {
  if (c == nullptr) return;
  RGBColor color = Rec(c)->textColor;
  // Dark mode inverts the colour, so black 0x0000 becomes white 0xFFFF. Only the local copy
  // changes; the record keeps the original.
  if (IsDarkMode()) {
    color.red = static_cast<uint16_t>(~color.red);
    color.green = static_cast<uint16_t>(~color.green);
    color.blue = static_cast<uint16_t>(~color.blue);
  }
  RGBForeColor(&color);
}

// Gives the theme's button kind for the procId and size and, when info is not null, the state to
// draw.
int16_t GetControlThemeButtonKind(ThemeButtonDrawInfo* info, ControlHandle c) {
  const ControlRecord* r = Rec(c);
  const int16_t size = GetControlSizeData(c);
  int16_t kind = 3;
  auto bySize = [&](int16_t normal, int16_t small, int16_t mini) {
    return size == 0 ? normal : size == 1 ? small : size == 3 ? mini : static_cast<int16_t>(1);
  };
  switch (r->procId) {
    case 0: case 368: kind = bySize(0, 26, 27); break;
    case 1: case 369: kind = bySize(1, 13, 19); break;
    case 2: case 370: kind = bySize(2, 14, 20); break;
    default: break;
  }
  if (info != nullptr) {
    // The highlight becomes 0 for inactive (255), 1 for normal (0) and 2 for pressed, which covers
    // the remaining values.
    info->state = r->hilite == 255 ? 0 : r->hilite == 0 ? 1 : 2;
    // Check boxes and radio buttons pass on only the lowest bit, so a value of 3 counts as 1.
    info->value = static_cast<int16_t>(IsPushButton(r->procId) ? r->value : (r->value & 1));
    info->adornment = static_cast<int16_t>(r->stateFlags);
  }
  return kind;
}

// Describes a scroll bar or slider for the theme's track calls. Everything is cleared first, so
// fields not set below are zero.
void FillTrackInfo(ThemeTrackDrawInfo* info, ControlHandle c) {
  if (info == nullptr || c == nullptr) return;
  std::memset(info, 0, sizeof *info);
  const ControlRecord* r = Rec(c);
  const int16_t size = GetControlSizeData(c);
  const bool scrollBar = r->procId == 16 || r->procId == 384 || r->procId == 386;
  const bool small = size == 1 || size == 3;
  // For a size outside 0 to 3 only the kind is set and the bounds stay empty.
  if (size != 0 && size != 1 && size != 2 && size != 3) {
    info->kind = 1000;
    return;
  }
  info->kind = scrollBar ? (small ? 1 : 0) : (small ? 6 : 2);
  info->bounds = r->bounds;
  info->min = r->minimum;
  info->max = r->maximum;
  info->value = r->value;
  const bool horizontal = Horizontal(r);
  const bool reversed = (r->variant & 4) != 0;
  if (scrollBar) {
    info->attributes = static_cast<uint16_t>((horizontal ? 1 : 0) | (reversed ? 2 : 0) | 4);
  } else if (!reversed) {
    // Vertical sliders use bit 2 the other way round from scroll bars: it is set when the variant
    // is not reversed. The four cases give 1 and 2 for horizontal and vertical, and 3 and 0 when
    // reversed.
    info->attributes = static_cast<uint16_t>((horizontal ? 1 : 2) | 4);
  } else {
    info->attributes = static_cast<uint16_t>((horizontal ? 3 : 0) | 4);
  }
  info->enableState = r->hilite == 255 ? 1 : r->hilite == 254 ? 2 : 0;
  if (scrollBar) {
    info->viewSize = GetControlViewSize(c);
    // A highlighted part decides the press state; the state flags are consulted only when the
    // highlight is none of these parts.
    switch (r->hilite) {
      case 20: info->pressState = 1; break;
      case 21: info->pressState = 64; break;
      case 22: info->pressState = 4; break;
      case 23: info->pressState = 16; break;
      case 129: info->pressState = 8; break;
      default:
        info->pressState = (r->stateFlags & 0x100) ? 136 : (r->stateFlags & 0x200) ? 129
                           : (r->stateFlags & 0x400) ? 192 : 0;
        break;
    }
    // Replaces the full bounds with the track between the arrows, which the thumb calculations
    // depend on. It needs enableState, so it comes after that is set.
    GetThemeScrollBarTrackRect(&r->bounds, info->enableState, 0, horizontal, &info->bounds);
  } else {
    info->pressState = r->hilite == 23 ? 16 : r->hilite == 129 ? 8 : r->hilite == 22 ? 4 : 0;
  }
}

void EraseControlArea(ControlHandle c, const Rect* r) {
  if (c == nullptr || r == nullptr) return;
  ThemeState saved;
  ApplyControlBackground(c);
  EraseRect(r);
}

// Passed to DrawThemeTrack as its erase callback and called by EraseButtonArea, so it uses
// whatever background is current.
void EraseRectProc(const Rect* r) {
  if (r != nullptr) EraseRect(r);
}

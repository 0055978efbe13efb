// The drawing procedures of the item kinds the program draws itself (static texts, colour,
// popup, style, head shape, duration, frame) and the clicks on the popup, colour, head-shape
// and duration items.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/layout/Zoom.h"
#include "engine/language/Messages.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/text/BalisesTexte.h"
#include "engine/stafftypes/TetesSilences.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kStyleButtonPicture = 305;
constexpr uint32_t kFramePaneFeatures = 34;
constexpr int16_t kStyleDialogTitle = 707;
constexpr uint8_t kDurationDot = 46, kDurationTriplet = 163;

// The record and index of the item whose main entry is drawn; false when nothing is to be
// drawn (no script dialog, drawing off, window hidden, no such item).
bool DidItem(DialogPtr window, int16_t entry, ScriptDialog** d, int32_t* index, Rect* r) {
  *d = window != nullptr ? GetWindowDialog(&window->window) : nullptr;
  // These tests come before the item lookup, so every caller can leave at once on false, before it
  // has changed any port state.
  if (*d == nullptr || !(*d)->drawingEnabled || !IsWindowVisible(&window->window)) return false;
  *index = FindItemOfEntry(*d, entry);
  // The entry must be the item's main one. An entry held in an item's secondItem, such as the
  // strip of a duration item, is refused here and paints nothing.
  if (*index < 1 || ScriptDialogItemAt(*d, *index)->toolkitItem != entry) return false;
  return GetDialogItemRect(window, entry, r);
}

// The caption in the program's encoding.
void DidCaption(const ScriptDialogItem* it, char* out, size_t size) {
  // The caption is read up to the size of its field, so one that fills the field without a closing
  // zero is not overrun. The size of out must be at least 1, since a zero byte is written whatever
  // the conversion gave.
  int32_t length = 0;
  char* roman = UTF8TextToMacRoman(it->caption, 0, static_cast<int32_t>(strnlen(it->caption, sizeof it->caption)), &length);
  // With a size of 1024, a converted length of 9 copies 9 bytes, while 1500 is cut to 1023 to keep
  // room for the zero. A failed or empty conversion gives 0 and thus an empty string.
  const size_t n = roman != nullptr && length > 0 ? (static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1) : 0;
  if (n > 0) std::memcpy(out, roman, n);
  out[n] = 0;
  ReleaseConvertedString(roman);
}

// Puts the port's font back after a procedure has drawn with its own, so that later drawing in the
// same port does not inherit a face or size from an item.
void DidInterfaceFont() {
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
}

// Common body of the three static text kinds, which differ in nothing but the size they pass. The
// caption is converted again at each draw, so a changed caption needs no more than a redraw.
void DidStaticText(DialogPtr window, int16_t entry, float size) {
  ScriptDialog* d = nullptr;
  int32_t index = 0;
  Rect r{};
  if (!DidItem(window, entry, &d, &index, &r)) return;
  char text[1024];
  DidCaption(ScriptDialogItemAt(d, index), text, sizeof text);
  ForeColor(kBlackColor);
  TextFont(3);
  TextFace(0);
  TextSize(size);
  DessineTexteStyle(text, &r, 0, false, false, d->metal != 0);
  DidInterfaceFont();
}

// The end of a head-shape or duration sample: the interface font back, the box framed in black,
// the resolution given back.
void DidCloseSampleBox(const Rect& r, int16_t resolution) {
  // The frame is drawn after the sample, so glyph parts that touch the border end up under the
  // black line. The resolution must be the one DidOpenSampleBox handed out, or the zoom stays at
  // 72 for whatever is drawn next.
  DidInterfaceFont();
  ForeColor(kBlackColor);
  FrameRect(&r);
  SetZoomResolution(resolution);
}

// The start of a head-shape or duration sample: the box erased white at 72 dpi; the item, and
// the resolution to give back, or null when the entry is no item of a script dialog.
const ScriptDialogItem* DidOpenSampleBox(DialogPtr window, int16_t entry, Rect* r, int16_t* resolution) {
  ScriptDialog* d = nullptr;
  int32_t index = 0;
  // On this path the resolution has not been switched and *resolution is not set, so a caller that
  // gets null must return without calling DidCloseSampleBox.
  if (!DidItem(window, entry, &d, &index, r)) return nullptr;
  *resolution = SetZoomResolution(72);
  EffaceRectBlanc(r);
  return ScriptDialogItemAt(d, index);
}

// Runs the item's Draw method at 72 dpi: true when it answered 1 and the item outlived it.
bool DidDrawMethod(ScriptDialog* d, int32_t index, int16_t entry) {
  // The resolution is put back right after the call and before the answer is judged, so a method
  // that fails or disposes its dialog does not leave the zoom at 72.
  const int16_t resolution = SetZoomResolution(72);
  int32_t result = 0;
  bool has = false;
  // No error flag is passed, so a failing method makes CallItemMethod set closeRequest on a dialog
  // that is still live.
  const bool ran = CallItemMethod(d->handlerState, d, index, "Draw", nullptr, 0, &result, &has, nullptr);
  SetZoomResolution(resolution);
  // The order matters: the method may have disposed the dialog, so d is not searched until
  // IsLiveScriptDialog has confirmed it. The entry must also still lead to the same index, because
  // the caller goes on using that index. A hidden item runs no Draw and has no answer, which gives
  // false.
  return ran && has && result == 1 && IsLiveScriptDialog(d) && FindItemOfEntry(d, entry) == index;
}

// The glyphs of a duration of the music-symbol font: note, dots, triplet mark; false for a
// value without a glyph.
bool DurationGlyphs(int32_t ticks, uint8_t* note, int* dots, bool* triplet) {
  // The two tables run in parallel: the index that matches a tick value also picks the glyph, so
  // an entry added to one needs its partner in the other and a new loop limit.
  static const uint8_t kNotes[] = {198, 114, 120, 101, 113, 104, 119, 87, 221};
  static const int32_t kPlain[] = {2520, 5040, 10080, 20160, 40320, 80640, 161280, 322560, 645120};
  for (int i = 0; i < 9; ++i) {
    // Each plain value doubles the one before and is a multiple of 2520, so the divisions by 2, 3
    // and 4 below are exact and plain equality is enough. The largest product, 645120 * 7, stays
    // far inside 32 bits.
    const int32_t p = kPlain[i];
    *triplet = false;
    *dots = 0;
    *note = kNotes[i];
    // With p at 40320, a ticks value of 40320 matches here, 60480 matches as one dot, 70560 as two
    // dots and 26880 as the triplet.
    if (ticks == p) return true;
    if (ticks == p * 3 / 2) return (*dots = 1), true;
    // The entry at index 6 has no form with two dots: 282240, which is 161280 * 7 / 4, fits no
    // other row either and ends in false.
    if (ticks == p * 7 / 4 && i != 6) return (*dots = 2), true;
    if (ticks == p * 2 / 3) return (*triplet = true), true;
  }
  // After a miss *note still holds the last row's glyph, so callers must go by the return value
  // and not by the outputs.
  return false;
}

// The strip's arrows and pages step the head-shape or duration item by one, redrawn at once.
void DidStripAction(ControlHandle control, int16_t part) {
  // Parts other than the arrows and page areas give a step of 0 and are left to ClickDrawnItem,
  // which reads the control's value once tracking is over.
  const int32_t step = part == kControlUpButtonPart || part == kControlPageUpPart ? -1
                       : part == kControlDownButtonPart || part == kControlPageDownPart ? 1 : 0;
  WindowPtr owner = reinterpret_cast<ControlRecord*>(*control)->ownerWindow;
  ScriptDialog* d = GetWindowDialog(owner);
  if (step == 0 || d == nullptr) return;
  const int32_t n = NbControlesScript(d);
  // The search starts at 1 because record 0 stands for the dialog itself.
  for (int32_t i = 1; i < n; ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (it->control != control) continue;
    // The value is an index from 0, so three extra values allow 0 to 2. Stepping down from 2 gives
    // 3, is clamped back to 2 and returns below without a redraw. With no extra values the range
    // is 0 to 0.
    const int32_t maximum = it->extraCount > 0 ? it->extraCount - 1 : 0;
    const int32_t value = std::clamp<int32_t>(GetControlValue(control) + step, 0, maximum);
    if (value == it->value) return;
    // The item's value is stored before the redraw, because the draw procedures read the item and
    // not the control.
    it->value = value;
    SetControlValue(control, value);
    (it->kind == kScriptItemHeadShape ? DrawHeadShapeItem : DrawDurationItem)(d->window, it->toolkitItem);
    return;
  }
}

}  // namespace

// Fills glyphs with the note, its dots and a closing zero, so the buffer needs at least 4 bytes.
// The triplet mark is not part of the string; the flag tells the caller to draw it apart. For
// 70560 the string is the note and two dots, and the result is 3.
int DurationItemGlyphs(int32_t ticks, char* glyphs, bool* triplet) {
  *triplet = false;
  if (ticks == 0) {
    glyphs[0] = 0;
    return 0;
  }
  uint8_t note = 0;
  int dots = 0;
  if (!DurationGlyphs(ticks, &note, &dots, triplet)) {
    glyphs[0] = 0;
    // A result of 1 with an empty string marks a duration that has no glyph, as opposed to 0 for
    // no duration at all. The caller has to look at glyphs[0] as well to tell this from a single
    // note.
    return 1;
  }
  glyphs[0] = static_cast<char>(note);
  for (int i = 1; i <= dots; ++i) glyphs[i] = static_cast<char>(kDurationDot);
  glyphs[dots + 1] = 0;
  return dots + 1;
}

void DrawStaticTextItem(DialogPtr window, int16_t entry) { DidStaticText(window, entry, 10); }
void DrawMediumStaticTextItem(DialogPtr window, int16_t entry) { DidStaticText(window, entry, 12); }
void DrawBigStaticTextItem(DialogPtr window, int16_t entry) { DidStaticText(window, entry, 14); }

void DrawColorItem(DialogPtr window, int16_t entry) {
  ScriptDialog* d = nullptr;
  int32_t index = 0;
  Rect r{};
  if (!DidItem(window, entry, &d, &index, &r)) return;
  // The value drawn is the one ClickDrawnItem stores from the palette grid, narrowed to 16 bits.
  DessineCadreItem(window, entry, static_cast<int16_t>(ScriptDialogItemAt(d, index)->value));
}

void DrawPopupMenuItem(DialogPtr window, int16_t entry) {
  ScriptDialog* d = nullptr;
  int32_t index = 0;
  Rect r{};
  if (!DidItem(window, entry, &d, &index, &r)) return;
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  char text[256] = "";
  // Menu items count from 1, so a value of 0 or less means no choice and the box is drawn with an
  // empty text.
  if (it->popupMenu != nullptr && it->value > 0) GetMenuItemText(it->popupMenu, static_cast<int16_t>(it->value), text, sizeof text);
  DidInterfaceFont();
  DessineTexteItem(&r, text, IsItemActif(window, entry) ? 1 : 0, true);
  if (!d->metal) FrameRect(&r);
}

void DrawStyleItem(DialogPtr window, int16_t entry) {
  ScriptDialog* d = nullptr;
  int32_t index = 0;
  Rect r{};
  if (!DidItem(window, entry, &d, &index, &r)) return;
  // The button shows a fixed picture and not the chosen style, so of the item's state just its
  // being active changes how it looks.
  DessineBouton(&r, kStyleButtonPicture, false, IsItemActif(window, entry));
}

void DrawHeadShapeItem(DialogPtr window, int16_t entry) {
  Rect r{};
  int16_t resolution = 0;
  const ScriptDialogItem* it = DidOpenSampleBox(window, entry, &r, &resolution);
  if (it == nullptr) return;
  ChoisitPolice(nullptr, 100);
  PaletteForeColor(1);
  PenSize(3, 0);
  // The head is placed from the left and bottom edges, so a taller box adds room above it, where
  // the stem goes.
  const int16_t x = static_cast<int16_t>(r.left + 16), y = static_cast<int16_t>(r.bottom - 20);
  DessineSymbolePercussion(nullptr, static_cast<uint8_t>(it->value), 40320, false, 100, x, y);
  // The stem from the pen left after the head.
  PenNormal();
  // Moves relative to where the symbol drawing left the pen, so nothing may move the pen between
  // that call and this one.
  Move(-4, 0);
  Point pen{};
  GetPen(&pen);
  // Vertical coordinates grow downwards, hence the minus sign. With the box top at 10, a pen at 52
  // has 40 free and draws the full 32, while a pen at 30 draws 18 and stops 2 below the top edge.
  Line(0, static_cast<int16_t>(-std::min<int32_t>(32, pen.v - r.top - 2)));
  DidCloseSampleBox(r, resolution);
}

void DrawDurationItem(DialogPtr window, int16_t entry) {
  Rect r{};
  int16_t resolution = 0;
  const ScriptDialogItem* it = DidOpenSampleBox(window, entry, &r, &resolution);
  if (it == nullptr) return;
  // The number of entries is taken from the handle's size at 4 bytes each, so the read below stays
  // inside the block whatever extraCount says.
  const int32_t count = it->extraValues != nullptr ? IxelGetHandleSize(it->extraValues) / 4 : 0;
  // The item's value counts from 0, whereas scripts number the same durations from 1. A value
  // outside the list becomes 0 ticks and leaves the box empty.
  const int32_t ticks =
      it->value >= 0 && it->value < count ? reinterpret_cast<const int32_t*>(*it->extraValues)[it->value] : 0;
  // An inactive item or an empty duration skips just the glyphs; the box has already been erased
  // and is still framed at the end.
  if (IsItemActif(window, entry) && ticks != 0) {
    ForeColor(kBlackColor);
    TextFace(0);
    SetTextFontSize(kNumeroPoliceMusicale, 108);
    MoveTo(static_cast<int16_t>(r.left + 16), static_cast<int16_t>(r.bottom - 10));
    char glyphs[4] = {0, 0, 0, 0};
    bool triplet = false;
    const int n = DurationItemGlyphs(ticks, glyphs, &triplet);
    // A value without a glyph draws the character 0.
    if (n > 0 && glyphs[0] != 0) DrawCString(glyphs);
    else IxelDrawChar(0);
    if (triplet) {
      const char mark[2] = {static_cast<char>(kDurationTriplet), 0};
      // The mark shares the note's baseline but starts 6 to the left of it, so it needs its own
      // pen position.
      MoveTo(static_cast<int16_t>(r.left + 10), static_cast<int16_t>(r.bottom - 10));
      DrawCString(mark);
    }
  }
  DidCloseSampleBox(r, resolution);
}

// The toolkit hands over a control and no dialog entry, so the item is found by way of the owner
// window and the number that SetupDrawnItem stored as the pane's maximum.
void DrawFrameRectItem(ControlHandle control, int16_t) {
  WindowPtr owner = control != nullptr ? reinterpret_cast<ControlRecord*>(*control)->ownerWindow : nullptr;
  ScriptDialog* d = GetWindowDialog(owner);
  if (d == nullptr || !d->drawingEnabled || !IsWindowVisible(owner)) return;
  // The pane's maximum is the main entry of its item.
  const int32_t index = FindItemOfEntry(d, static_cast<int16_t>(GetControl32BitMaximum(control)));
  if (index < 1) return;
  Rect r{};
  IxelGetControlBounds(control, &r);
  DrawThemePrimaryGroup(&r, 1);  // active
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  char text[1024];
  DidCaption(it, text, sizeof text);
  // A frame without a caption ends here, before the font is changed, so there is nothing to put
  // back.
  if (text[0] == 0) return;
  TextFont(3);
  TextFace(1);
  TextSize(10);
  // The width depends on the port's font, so the text is measured after font, face and size are
  // set.
  const int16_t width = CStringWidth(text);
  // The title straddles the top edge of the area. For an area at top 100 and left 50 with a text
  // 60 wide, the rectangle runs from 92 to 104 and from 58 to 126, which is 8 wider than the text.
  const Rect title{static_cast<int16_t>(it->area.top - 8), static_cast<int16_t>(it->area.left + 8),
                   static_cast<int16_t>(it->area.top + 4), static_cast<int16_t>(it->area.left + 16 + width)};
  DessineTexteStyle(text, &title, 0, true, true, d->metal != 0);
  DidInterfaceFont();
}

void DrawStaticTextByScript(DialogPtr window, int16_t entry) {
  ScriptDialog* d = nullptr;
  int32_t index = 0;
  Rect r{};
  // Without a script state no Draw method can run, and this item's caption is drawn on the
  // method's answer alone, so nothing is left to do.
  if (!DidItem(window, entry, &d, &index, &r) || d->handlerState == nullptr) return;
  // The method starts with the same black text settings as an ordinary static text. They are set
  // again after it, because the script may have changed them while drawing.
  ForeColor(kBlackColor);
  TextFont(3);
  TextFace(0);
  TextSize(10);
  if (DidDrawMethod(d, index, entry)) {
    char text[1024];
    DidCaption(ScriptDialogItemAt(d, index), text, sizeof text);
    ForeColor(kBlackColor);
    TextFont(3);
    TextFace(0);
    TextSize(10);
    DessineTexteStyle(text, &r, 0, false, false, d->metal != 0);
  }
  DidInterfaceFont();
}

void DrawListItem(DialogPtr window, int16_t entry) {
  ScriptDialog* d = nullptr;
  int32_t index = 0;
  Rect r{};
  if (!DidItem(window, entry, &d, &index, &r)) return;
  // A Draw method draws first, the list after it only when it answers 1.
  if (d->handlerState != nullptr && FindItemMethod(d->handlerState, d, index, "Draw") != nullptr &&
      !DidDrawMethod(d, index, entry))
    return;
  // The item is looked up afresh after the method has run, not kept from before the call.
  ListHandle list = ScriptItemList(ScriptDialogItemAt(d, index));
  if (list != nullptr) DessineListe(window, list);
}

// Kinds that break out of the switch get their draw procedure through DefAfficheItem at the end.
// Frame and list return early because they are tied to their entry in another way, and kinds not
// named here get no draw procedure.
void SetupDrawnItem(ScriptDialog* d, DialogPtr window, int32_t index) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  DialogItemProc draw = nullptr;
  switch (it->kind) {
    case kScriptItemStatText: draw = DrawStaticTextItem; break;
    case kScriptItemStatMediumText: draw = DrawMediumStaticTextItem; break;
    case kScriptItemStatBigText: draw = DrawBigStaticTextItem; break;
    case kScriptItemColor: draw = DrawColorItem; break;
    case kScriptItemPopupMenu: draw = DrawPopupMenuItem; break;
    case kScriptItemStyle: draw = DrawStyleItem; break;
    case kScriptItemFrameRect: {
      Rect r{};
      GetDialogItemRect(window, it->toolkitItem, &r);
      // The rectangle is mirrored before the pane is made from it, since the pane keeps the bounds
      // it is created with here.
      MirrorRectRTL(&r, &window->window);
      ControlHandle c = nullptr;
      if (CreateUserPaneControl(&window->window, &r, kFramePaneFeatures, &c) != noErr || c == nullptr) return;
      ControlUserPaneDrawProc paint = DrawFrameRectItem;
      // The data passed is the procedure pointer itself, so the call gets the address of the
      // variable and the size of a pointer.
      SetControlData(c, 0, FourCC("draw"), static_cast<int32_t>(sizeof paint), &paint);
      // The maximum is used as storage for the entry number, not as a range. DrawFrameRectItem
      // reads it back to find its item, so changing it would detach the pane.
      SetControl32BitMaximum(c, it->toolkitItem);
      ReplaceDialogItemControl(window, it->toolkitItem, c);
      ShowControl(c);
      SetControlHoverHighlight(c, false);
      ScriptDialogItemAt(d, index)->control = c;
      return;
    }
    case kScriptItemList:
      it->list = CreeListeItem(window, it->toolkitItem, DrawListItem, nullptr, nullptr, nullptr, nullptr);
      if (it->list != nullptr) LSetDrawingMode(true, it->list);
      return;
    case kScriptItemHeadShape:
    case kScriptItemDuration: {
      draw = it->kind == kScriptItemHeadShape ? DrawHeadShapeItem : DrawDurationItem;
      const int32_t maximum = it->extraCount > 0 ? it->extraCount - 1 : 0;
      // The strip sits in the item's second entry while the sample box is drawn in the main one.
      // Its range matches the clamp in DidStripAction: four extra values give 0 to 3.
      it->control = CreateScrollBarInItem(window, it->secondItem, it->value, 0, maximum);
      if (it->control != nullptr) SetControlAction(it->control, DidStripAction);
      break;
    }
    default: return;
  }
  DefAfficheItem(window, it->toolkitItem, draw);
}

// True means the kind is handled here, even if the click changed nothing; false leaves other kinds
// to the caller.
bool ClickDrawnItem(ScriptDialog* d, int32_t index, int16_t entry) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  DialogPtr window = d->window;
  switch (it->kind) {
    case kScriptItemPopupMenu: {
      if (it->popupMenu == nullptr) return true;
      Rect r{};
      GetDialogItemRect(window, it->toolkitItem, &r);
      // A Point takes the vertical coordinate first. It is converted to global coordinates because
      // PopUpMenuSelect expects them.
      Point at{r.top, r.left};
      LocalToGlobal(&at);
      // PopUpMenuSelect needs the menu in the menu list; -1 adds it there without showing it in
      // the menu bar. It is taken out again as soon as tracking ends.
      InsertMenu(it->popupMenu, -1);
      const int32_t chosen = PopUpMenuSelect(it->popupMenu, at.v, at.h, static_cast<int16_t>(it->value > 0 ? it->value : 1));
      DeleteMenu(GetMenuID(it->popupMenu));
      it = ScriptDialogItemAt(d, index);
      // The result holds the menu's ID in the high word and the item number in the low word, so
      // 0x00800003 gives 3.
      it->value = chosen & 0xFFFF;
      InvalItem(window, it->toolkitItem);
      return true;
    }
    case kScriptItemColor: {
      // The grid works on a copy, so the item's value changes only when the grid reports a choice.
      int16_t colour = static_cast<int16_t>(it->value);
      if (PopupGrilleChoix(kGrillePalette, &colour)) it->value = colour;
      InvalItem(window, it->toolkitItem);
      return true;
    }
    case kScriptItemList: {
      if (it->browser != nullptr) {
        Point where{};
        GetMouse(&where);
        bool doubleClick = false;
        ClicNavigateur(it->browser, it->toolkitItem, where, &doubleClick);
        it = ScriptDialogItemAt(d, index);
        // Browser entries count from 0 and the item's value from 1, so entry 0 is stored as 1 and
        // a selection of -1 becomes 0. The list branch below follows the same rule with its rows.
        it->value = it->browser != nullptr ? GetSelectionNavigateur(it->browser) + 1 : 0;
        return true;
      }
      if (it->list == nullptr) return true;
      Point where{};
      GetMouse(&where);
      ClicListe(it->list, it->toolkitItem, true, where);
      const int16_t row = GetListeSelection(it->list);
      ScriptDialogItemAt(d, index)->value = row >= 0 ? row + 1 : 0;
      return true;
    }
    case kScriptItemStyle: {
      ScriptItemStyle& style = it->style;
      // The editor changes this copy, so leaving it without confirming keeps the item's style as
      // it was.
      TextStyleRecord record{style.font, style.face, style.size, style.colour.red, style.colour.green,
                             style.colour.blue, style.spacing};
      // The editor's sample text is made in the current port: the shared offscreen, not this window.
      GrafPtr saved = GetOffscreenPartage();
      const bool confirmed = DialogueStyleTexteExemple(GetChaineMessage(kStyleDialogTitle), &record, nullptr) == 1;
      SetPort(saved);
      // The script dialog may have gone or lost items while the editor was open. Liveness is
      // tested first because the count is read from the dialog, and the index must be in range
      // before the item is fetched again.
      if (!confirmed || !IsLiveScriptDialog(d) || index >= NbControlesScript(d)) return true;
      ScriptItemStyle& kept = ScriptDialogItemAt(d, index)->style;
      kept.font = record.font;
      kept.face = record.face;
      kept.size = record.size;
      kept.colour = RGBColor{record.red, record.green, record.blue};
      if (d->window != nullptr) InvalItem(d->window, ScriptDialogItemAt(d, index)->toolkitItem);
      return true;
    }
    case kScriptItemTabView:
      // The toolkit's dialog step has tracked the tab control and set its value.
      if (it->tabControl != nullptr) it->value = GetControlValue(it->tabControl);
      InvalidateTabView(it->tabControl);
      return true;
    case kScriptItemHeadShape:
    case kScriptItemDuration:
      // A click on the sample box is accepted without effect. The strip alone changes the value.
      if (entry != it->secondItem || it->control == nullptr) return true;
      // Arrow and page steps were already stored by DidStripAction, but a move it ignored, such as
      // dragging the thumb, reaches the item here.
      it->value = GetControlValue(it->control);
      InvalItem(window, it->toolkitItem);
      return true;
    default: return false;
  }
}

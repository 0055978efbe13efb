// The composer's design area, toolbar, status line and item selector, and its mouse editing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Fonds.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/tools/Composer.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The toolbar strip takes the bottom 24 pixels of dialog item 23; the design area is what remains
// above it. Buttons are 16 pixels high inside the strip, from bottom - 20 to bottom - 4, so a
// change here also needs ToolbarButton changed.
constexpr int16_t kToolbarHeight = 24;
constexpr int kToolbarButtons = 11;
// The index in this table is the button number ClickToolbar acts on: 0 to 7 align the selected
// items, 8 makes the report, 9 removes unused methods and 10 opens the snap gauge. The text itself
// shows just when the button's picture is missing, so reordering the labels without the commands
// would mislabel buttons.
const char* const kToolbarLabels[kToolbarButtons] = {"|<", ">|", "T", "B", "H", "V", "=V", "=H", "R", "M", "S"};

struct ComposerDrawState {
  std::string status;  // the last status text shown
  // The one selector window, or null when there is none. ForgetItemSelector or
  // HideItemSelectorIfUnused has to clear it when the window goes, as ShowItemSelector brings a
  // non-null one to the front without checking it further.
  ScriptWindowRecord* selector = nullptr;
};
ComposerDrawState gComposerDraw;
// Registered during static initialisation. The reset forgets the selector pointer and the status
// text; it does not dispose of the selector window.
const bool kComposerDrawReset = RegisterStateReset(StateLayer::kUpper, [] { gComposerDraw = ComposerDrawState{}; });

// Takes its arguments as left, top, right, bottom, while Rect stores top, left, bottom, right.
// Sums are done by callers in 32 bits and cast here without clamping, so the results must fit in
// 16 bits.
Rect CdRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
              static_cast<int16_t>(right)};
}

// The status line's strip, from item.bottom - 36 to item.bottom - 24, lies inside this area as its
// lowest 12 pixels. Every redraw of the design therefore paints over the status text.
Rect DesignArea(const ScriptWindowRecord* w) {
  Rect r{};
  GetItemRect(w->dialog, 23, &r);
  r.bottom = static_cast<int16_t>(r.bottom - kToolbarHeight);
  return r;
}

// Buttons are 24 pixels wide with a gap of 4: button 2 runs from item.left + 60 to item.left + 84.
// Drawing and click testing both go through this method, so the two stay in step.
Rect ToolbarButton(const ScriptWindowRecord* w, int i) {
  Rect item{};
  GetItemRect(w->dialog, 23, &item);
  return CdRect(item.left + 4 + 28 * i, item.bottom - 20, item.left + 28 + 28 * i, item.bottom - 4);
}

// Sets the font a kind's caption is drawn in. EditItemCaption calls it too, so text typed in place
// is measured and shown in the same style as the sample. Kinds not listed keep whatever font the
// port already has.
void SetKindStyle(int32_t kind) {
  switch (kind) {
    case kScriptItemButton:
    case kScriptItemList:
    case kScriptItemText:
    case kScriptItemTabView: TextFont(0); TextFace(0); TextSize(12); break;
    case kScriptItemCheckBox:
    case kScriptItemRadio:
    case kScriptItemFrameRect: TextFont(3); TextFace(1); TextSize(10); break;
    case kScriptItemStatText:
    case kScriptItemEditText:
    case kScriptItemKnob: TextFont(3); TextFace(0); TextSize(10); break;
    case kScriptItemStatMediumText: TextFont(3); TextFace(0); TextSize(12); break;
    case kScriptItemStatBigText: TextFont(3); TextFace(0); TextSize(14); break;
    default: break;
  }
}

void Colour(uint32_t rgb) {
  // Multiplying by 257 spreads an 8-bit component over the full 16-bit range: 0xFF becomes 0xFFFF
  // and 0x80 becomes 0x8080. A shift by 8 would leave white at 0xFF00.
  const RGBColor c{static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257), static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257),
                   static_cast<uint16_t>((rgb & 0xFF) * 257)};
  RGBForeColor(&c);
}

// Puts the foreground back to black afterwards, as Frame does. Code here counts on that: text and
// FrameRect calls that follow a Fill are black without setting a colour.
void Fill(const Rect& r, uint32_t rgb) {
  Colour(rgb);
  PaintRect(&r);
  Colour(0);
}

void Frame(const Rect& r, uint32_t rgb) {
  Colour(rgb);
  FrameRect(&r);
  Colour(0);
}

void TextAt(int32_t h, int32_t v, const char* text) { MoveToDrawCString(static_cast<int16_t>(h), static_cast<int16_t>(v), text); }

// A caption: one line on the rect's bottom; a caption of several lines (carriage returns) from
// the rect's top, a line a font height below the other.
void CaptionAt(const Rect& r, int32_t left, const char* text) {
  if (std::strchr(text, '\r') == nullptr) {
    TextAt(left, r.bottom - 2, text);
    return;
  }
  FontInfo info{};
  GetFontInfo(&info);
  const int32_t height = info.ascent + info.descent + info.leading;
  int32_t baseline = r.top + info.ascent;
  // Baselines start at the rect's top plus the ascent. With ascent 9, descent 2 and leading 1,
  // "A\rB" is drawn at top + 9 and top + 21. Two returns in a row give an empty line that still
  // takes its height, and the loop ends after the piece that has no return behind it.
  for (const char* line = text; line != nullptr; baseline += height) {
    const char* end = std::strchr(line, '\r');
    const std::string piece = end != nullptr ? std::string(line, end) : std::string(line);
    TextAt(left, baseline, piece.c_str());
    line = end != nullptr ? end + 1 : nullptr;
  }
}

// The baseline goes 4 pixels under the rect's middle, which suits the small sizes used here. Text
// wider than the rect is not cut by this method; it sticks out equally on both sides.
void CentredText(const Rect& r, const char* text) {
  const int32_t width = CStringWidth(text);
  TextAt((r.left + r.right - width) / 2, (r.top + r.bottom) / 2 + 4, text);
}

// Carries the caption through DrawThemeButton's user pointer to DrawButtonLabel. It lives on
// DrawSampleBody's stack and borrows the caption pointer, so it is valid just for the duration of
// that call.
struct LabelText {
  const char* text;
  bool centred;
};

void DrawButtonLabel(const Rect* r, int32_t, const ThemeButtonRecord*, void* user, int16_t, Boolean) {
  const LabelText* label = static_cast<const LabelText*>(user);
  if (label->centred) CentredText(*r, label->text);
  else TextAt(r->left + 2, (r->top + r->bottom) / 2 + 4, label->text);
}

void DrawListSample(const Rect& r) {
  Rect inner = r;
  InsetRect(&inner, 1, 1);
  TextFont(0);
  TextSize(10);
  int row = 0;
  // Rows are 14 pixels high and the last is cut at the inner bottom. A cut row gets its stripe but
  // no text: with an inner height of 40, rows start at 0, 14 and 28, and the third, 12 pixels
  // high, stays blank.
  for (int32_t top = inner.top; top < inner.bottom; top += 14, ++row) {
    const Rect line = CdRect(inner.left, top, inner.right - 16, std::min<int32_t>(top + 14, inner.bottom));
    Fill(line, row % 2 == 0 ? 0xFDFFFF : 0xEDF2FD);
    char cell[32];
    snprintf(cell, sizeof cell, "Cell # %d", row + 1);
    if (top + 14 <= inner.bottom) TextAt(line.left + 4, line.bottom - 2, cell);
  }
  const Rect bar = CdRect(r.right - 16, r.top, r.right, r.bottom);
  Fill(bar, 0xE0E0E0);
  Frame(bar, 0x808080);
  Frame(r, 0x606060);
}

void DrawTabs(const Rect& r) {
  TextFont(0);
  TextSize(11);
  int n = 0;
  // Only whole tabs of 60 pixels are drawn: a width of 150 gives two, a width under 60 gives none.
  // The first is white, standing for the front tab.
  for (int32_t left = r.left; left + 60 <= r.right; left += 60, ++n) {
    const Rect tab = CdRect(left, r.top, left + 60, r.top + 20);
    Fill(tab, n == 0 ? 0xFFFFFF : 0xD8D8D8);
    Frame(tab, 0x606060);
    char title[16];
    snprintf(title, sizeof title, "Tab %d", n + 1);
    CentredText(tab, title);
  }
}

// Expects the port's style to have been set by SetKindStyle and a caption that is not null, since
// it is searched and indexed directly. DrawItemSample sees to both. Some branches change font,
// face or size and leave them so.
void DrawSampleBody(int32_t kind, const Rect& r, const char* caption) {
  switch (kind) {
    case kScriptItemButton:
    case kScriptItemCheckBox:
    case kScriptItemRadio: {
      const ThemeButtonRecord record{1, 1, 0};
      LabelText label{caption, kind == kScriptItemButton};
      const int32_t themeKind = kind == kScriptItemButton ? 26 : kind == kScriptItemCheckBox ? 13 : 14;
      DrawThemeButton(&r, themeKind, &record, nullptr, nullptr, DrawButtonLabel, &label);
      break;
    }
    case kScriptItemStatText:
    case kScriptItemStatMediumText:
    case kScriptItemStatBigText: CaptionAt(r, r.left, caption); break;
    case kScriptItemEditText: {
      Fill(r, 0xFFFFFF);
      // The border lies 2 pixels outside the item's rect, so the rect itself is the text's area
      // and an edit field laid over it fits the caption.
      Rect outside = r;
      InsetRect(&outside, -2, -2);
      FrameRect(&outside);
      CaptionAt(r, r.left + 1, caption);
      break;
    }
    case kScriptItemPopupMenu: Fill(r, 0xF4F4F4); Frame(r, 0x606060); TextAt(r.left + 4, r.bottom - 4, "PopupMenu"); break;
    case kScriptItemColor: Fill(r, 0x2040C0); Frame(r, 0); break;
    case kScriptItemStyle: Frame(CdRect(r.left, r.top, r.left + 16, r.top + 16), 0); TextAt(r.left + 4, r.top + 12, "S"); break;
    case kScriptItemScroll:
    case kScriptItemSlider: {
      Fill(r, 0xE8E8E8);
      Frame(r, 0x808080);
      const int32_t mid = (r.top + r.bottom) / 2;
      MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(mid));
      LineTo(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(mid));
      Fill(CdRect(r.left + 2, r.top + 2, r.left + 12, r.bottom - 2), 0x707070);
      break;
    }
    case kScriptItemKnob: {
      const Rect disc = CdRect(r.left + 8, r.top + 4, r.right - 8, r.bottom - 16);
      Colour(0x808080);
      FrameOval(&disc);
      Colour(0);
      CentredText(disc, "50");
      TextFace(1);
      CentredText(CdRect(r.left, r.bottom - 16, r.right, r.bottom), caption);
      break;
    }
    case kScriptItemList: DrawListSample(r); break;
    case kScriptItemText: {
      Fill(r, 0xFDFDE2);
      Frame(r, 0x505050);
      TextSize(10);
      static const char* const kLines[] = {"A complete", "editable text,", "without size", "limit, like", "this : Pater",
                                           "noster, qui es", "in caelis,", "sanctificetur"};
      int32_t v = r.top + 12;
      for (const char* line : kLines) {
        // Stops at the first line whose baseline would fall below the box. In a box 40 pixels high
        // the baselines are 12, 24 and 36; the next, 48, is past the limit of 38, so three lines
        // show.
        if (v > r.bottom - 2) break;
        TextAt(r.left + 3, v, line);
        v += 12;
      }
      Fill(CdRect(r.right - 16, r.top, r.right, r.bottom), 0xE0E0E0);
      break;
    }
    case kScriptItemHeadShape:
    case kScriptItemDuration: {
      Fill(r, 0xFFFFFF);
      Frame(r, 0);
      const Rect head = CdRect(r.left + 8, (r.top + r.bottom) / 2 - 5, r.left + 22, (r.top + r.bottom) / 2 + 5);
      PaintOval(&head);
      Frame(CdRect(r.right - 16, r.top, r.right, r.bottom), 0);
      break;
    }
    case kScriptItemUser:
      Frame(r, 0);
      TextFont(20);
      TextFace(1);
      TextSize(14);
      CentredText(r, "?");
      break;
    case kScriptItemFrameRect: {
      Frame(r, 0x808080);
      if (caption[0] != 0) {
        const int32_t width = CStringWidth(caption);
        // The strip straddles the frame's top edge and is filled in the grey DrawComposer uses for
        // the dialog's body, so the line appears broken behind the caption. It leaves 2 pixels on
        // each side of the text.
        const Rect strip = CdRect(r.left + 8, r.top - 6, r.left + 12 + width, r.top + 6);
        Fill(strip, 0xF0F0F0);
        TextAt(r.left + 10, r.top + 4, caption);
      }
      break;
    }
    case kScriptItemTabView: DrawTabs(r); break;
    default: Frame(r, 0); break;
  }
}

// The name tag below the edited item.
Rect NameTagRect(ScriptWindowRecord* w, int32_t item) {
  const ScriptDialogItem* it = ScriptDialogItemAt(w->composer, item);
  const Rect r = ItemWindowRect(w, item);
  char label[100];
  snprintf(label, sizeof label, "Name : '%s'", it->name);
  TextFont(3);
  TextFace(0);
  TextSize(9);
  return CdRect(r.left + 8, r.bottom + 8, r.left + 8 + CStringWidth(label) + 16, r.bottom + 22);
}

void DrawHandles(const Rect& r) {
  for (int n = 0; n < 8; ++n) {
    const Rect h = HandleRect(r, n);
    Fill(h, 0x303080);
    Frame(h, 0);
  }
}

// What EnterWindow found and LeaveWindow puts back. The region is owned by this record until
// LeaveWindow disposes of it, so each EnterWindow needs exactly one LeaveWindow with the same
// record.
struct PortSaved {
  GrafPtr port = nullptr;
  RgnHandle clip = nullptr;
};

// The port is switched before the clip is read, because GetClip and ClipRect work on the current
// port. The clip saved is thus the window's own, not the caller's. Needs a window whose dialog is
// not null.
PortSaved EnterWindow(ScriptWindowRecord* w, const Rect& clip) {
  PortSaved s;
  GetPort(&s.port);
  SetPort(&w->dialog->window.port);
  s.clip = NewRgn();
  if (s.clip != nullptr) GetClip(s.clip);
  ClipRect(&clip);
  return s;
}

void LeaveWindow(PortSaved& s) {
  Colour(0);
  if (s.clip != nullptr) {
    // The clip is restored while the window's port is still current. Switching back first would
    // put the window's clip on the caller's port.
    SetClip(s.clip);
    DisposeRgn(s.clip);
  }
  SetPort(s.port);
}

void DrawStatus(ScriptWindowRecord* w, const std::string& text) {
  // Text equal to the last one shown is not drawn again, so mouse tracking can call this at each
  // step without flicker. After DrawComposer has cleared the stored text, an empty string also
  // counts as shown, which fits because the strip has just been painted over.
  if (text == gComposerDraw.status || w->dialog == nullptr) return;
  gComposerDraw.status = text;
  Rect item{};
  GetItemRect(w->dialog, 23, &item);
  const Rect line = CdRect(item.left + 1, item.bottom - 36, item.right - 1, item.bottom - 24);
  PortSaved s = EnterWindow(w, line);
  Fill(line, 0xB8BCC4);
  TextFont(3);
  TextFace(0);
  TextSize(9);
  TextAt(line.left + 4, line.bottom - 2, text.c_str());
  LeaveWindow(s);
}

// A picture resource in a rect; false when there is none.
bool DrawPictureIn(int16_t id, const Rect& r) {
  Handle pict = GetPicture(id);
  // A handle whose data has been purged counts as no picture too. DrawToolbar then draws a plain
  // labelled button, while DrawDividerButton keeps its grey background.
  if (pict == nullptr || *pict == nullptr) return false;
  DrawPicture(reinterpret_cast<PicHandle>(pict), &r);
  return true;
}

void DrawToolbar(ScriptWindowRecord* w) {
  Rect item{};
  GetItemRect(w->dialog, 23, &item);
  const Rect strip = CdRect(item.left, item.bottom - kToolbarHeight, item.right, item.bottom);
  Fill(strip, 0xE8E8E8);
  TextFont(3);
  TextFace(0);
  TextSize(9);
  for (int i = 0; i < kToolbarButtons; ++i) {
    const Rect b = ToolbarButton(w, i);
    // Button i uses picture 850 + i, so the eleven buttons take 850 to 860 in the same order as
    // the labels.
    if (!DrawPictureIn(static_cast<int16_t>(850 + i), b)) {
      Fill(b, 0xE4E4E4);
      Frame(b, 0x707070);
      CentredText(b, kToolbarLabels[i]);
    }
  }
  FrameRect(&item);
}

}  // namespace

std::string GeometryText(const Rect& r) {
  char text[128];
  snprintf(text, sizeof text, "Xpos=%d Ypos=%d Width=%d Height=%d", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return text;
}

// Shows how editedItem is read throughout: negative means nothing is edited, 0 is the dialog
// itself, and 1 up to the count minus 1 are its items. The count includes entry 0, so an index
// equal to it is already out of range and is treated as no object.
std::string MethodsTitle(const ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr || d->editedItem < 0 || d->editedItem >= NbControlesScript(d)) return "No object edited";
  if (d->editedItem == 0) return "Methods of dialog";
  const ScriptDialogItem* it = ScriptDialogItemAt(d, d->editedItem);
  char text[200];
  snprintf(text, sizeof text, "Methods of %s '%s'", ComposerKind(it->kind).typeName, it->name);
  return text;
}

// The style is set before the body because the body measures and draws with it. The name is added
// last in a small light blue font: below the item, or inside it for the user and frame kinds. The
// selector passes an empty name to leave it out.
void DrawItemSample(int32_t kind, const Rect& r, const char* caption, const char* name) {
  SetKindStyle(kind);
  DrawSampleBody(kind, r, caption != nullptr ? caption : "");
  if (name != nullptr && name[0] != 0) {
    Colour(0x80C0F0);
    TextFont(14);
    TextFace(0);
    TextSize(8);
    const bool inside = kind == kScriptItemUser || kind == kScriptItemFrameRect;
    TextAt(r.left, inside ? r.bottom - 2 : r.bottom + 6, name);
    Colour(0);
  }
}

void InvalComposer(ScriptWindowRecord* w) {
  if (w != nullptr && w->dialog != nullptr) InvalWindowPortBounds(&w->dialog->window);
}

// Paints back to front: background pattern, dialog body and title, items by rising index, then the
// edited item's mark. Later items thus cover earlier ones, and the name tag stays on top. All of
// it is clipped to the design area, so the toolbar is untouched.
void DrawComposer(ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr || w->dialog == nullptr) return;
  const Rect area = DesignArea(w);
  PortSaved s = EnterWindow(w, area);
  RemplitRectMotif(0, 0, &area, 1007);
  const Rect frame = ComposerFrame(w);
  Fill(frame, 0xF0F0F0);
  // The title strip is the 20 pixels above ComposerFrame's rect, not part of it. ComposerClick
  // builds the same strip for its double click, so the two heights must agree.
  const Rect title = CdRect(frame.left, frame.top - 20, frame.right, frame.top);
  Fill(title, d->userItemInterface ? 0x9098B8 : 0xD0D0D8);
  Frame(CdRect(frame.left - 1, frame.top - 21, frame.right + 1, frame.bottom + 1), 0x404040);
  TextFont(0);
  TextFace(1);
  TextSize(11);
  TextAt(title.left + 8, title.bottom - 6, d->title[0] != 0 ? d->title : "<No Title>");
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    const Rect r = ItemWindowRect(w, i);
    DrawItemSample(it->kind, r, it->caption, it->name);
    if (it->selected) DrawHandles(r);
  }
  DrawHandles(Rect{HandleRect(frame, 6)});
  // An index of -1 takes neither branch. ResizeItem and DragSelectedItems set it during a drag to
  // hide the tag and its connecting line while the item moves.
  if (d->editedItem > 0 && d->editedItem < n) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, d->editedItem);
    const Rect r = ItemWindowRect(w, d->editedItem);
    // Has to come before the name is written: it leaves the port in the tag's small font, which
    // the TextAt below uses.
    const Rect tag = NameTagRect(w, d->editedItem);
    Fill(tag, 0xFFFFFF);
    Colour(0x2040A0);
    TextAt(tag.left + 4, tag.bottom - 3, it->name);
    Colour(0);
    MoveTo(r.left, r.bottom);
    LineTo(tag.left, tag.top);
    FrameRect(&tag);
  } else if (d->editedItem == 0) {
    Rect all = CdRect(frame.left, frame.top - 20, frame.right, frame.bottom);
    InsetRect(&all, -2, -2);
    Frame(all, 0xC02020);
  }
  LeaveWindow(s);
  // The design has just covered the status strip, so the remembered text is dropped. Otherwise
  // DrawStatus would take the same text for one still on screen and skip it.
  gComposerDraw.status.clear();
}

void DrawComposerToolbar(ScriptWindowRecord* w) {
  if (ComposerDialog(w) == nullptr || w->dialog == nullptr) return;
  // The design first: the toolbar's frame of the whole item stays over it.
  DrawComposer(w);
  // A clip far larger than the window, because the toolbar and the frame around item 23 lie partly
  // outside the design area DrawComposer clips to.
  PortSaved s = EnterWindow(w, CdRect(-32000, -32000, 32000, 32000));
  DrawToolbar(w);
  LeaveWindow(s);
}

void DrawMethodsTitle(ScriptWindowRecord* w) {
  if (ComposerDialog(w) == nullptr || w->dialog == nullptr) return;
  Rect titleItem{};
  GetItemRect(w->dialog, 26, &titleItem);
  PortSaved s = EnterWindow(w, titleItem);
  Fill(titleItem, 0xF4F4F4);
  FrameRect(&titleItem);
  TextFont(0);
  TextFace(1);
  TextSize(12);
  CentredText(titleItem, MethodsTitle(w).c_str());
  LeaveWindow(s);
}

void DrawDividerButton(ScriptWindowRecord* w) {
  if (w == nullptr || w->dialog == nullptr) return;
  Rect divider{};
  GetItemRect(w->dialog, 24, &divider);
  PortSaved s = EnterWindow(w, divider);
  Fill(divider, 0xC8C8C8);
  // The picture is 24 pixels high, centred on the divider and as wide as it: a divider from 100 to
  // 300 has its middle at 200 and the picture from 188 to 212.
  const int16_t middle = static_cast<int16_t>((divider.top + divider.bottom) / 2);
  DrawPictureIn(380, Rect{static_cast<int16_t>(middle - 12), divider.left, static_cast<int16_t>(middle + 12), divider.right});
  LeaveWindow(s);
}

void ShowComposerStatus(ScriptWindowRecord* w, const std::string& text) { DrawStatus(w, text); }

void ShowGeometry(ScriptWindowRecord* w, const Rect& r) { DrawStatus(w, GeometryText(r)); }

// ---- Item selector ----

ScriptWindowRecord* ItemSelector() { return gComposerDraw.selector; }

// Keeps a single selector: the first call creates it, later ones bring it to the front.
ScriptWindowRecord* ShowItemSelector() {
  if (gComposerDraw.selector == nullptr)
    gComposerDraw.selector = NewScriptWindow(nullptr, 0, "Item selector - Click & Drag", kScriptWindowSelector, true);
  else SelectWindow(&gComposerDraw.selector->dialog->window);
  return gComposerDraw.selector;
}

// Closes the selector once no script window of the interface kind is left in the list; a single
// one is enough to keep it.
void HideItemSelectorIfUnused() {
  if (gComposerDraw.selector == nullptr) return;
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->kind == kScriptWindowInterface) return;
  ScriptWindowRecord* selector = gComposerDraw.selector;
  // Cleared before the disposal, so that nothing run while the window is being disposed of can
  // reach it through ItemSelector.
  gComposerDraw.selector = nullptr;
  DisposeScriptWindow(selector);
}

// Drops the pointer without disposing of anything. A window other than the selector is ignored.
void ForgetItemSelector(ScriptWindowRecord* w) {
  if (gComposerDraw.selector == w) gComposerDraw.selector = nullptr;
}

// Lays the samples out in columns from 1 up to n on each call, so nothing is stored and the result
// follows the window's size. DrawItemSelector and DragNewItem both use it, which keeps the picture
// and the click target alike. An n below 1 gives an empty rect.
Rect SelectorSampleRect(const ScriptWindowRecord* selector, int n) {
  Rect area{};
  if (selector != nullptr && selector->dialog != nullptr) GetWindowPortBounds(&selector->dialog->window, &area);
  InsetRect(&area, 10, 10);
  int32_t left = area.left, top = area.top, rightmost = area.left;
  Rect r{};
  for (int k = 1; k <= n; ++k) {
    const ComposerKindInfo& kind = ComposerKind(k);
    const int32_t width = k > 20 ? 32 : kind.width, height = k > 20 ? 32 : kind.height;
    // With the area from 10 to 290, a first sample 100 high ends at 110 and the next starts at
    // 120. If that one is 180 high it would reach 300, so it opens a new column 10 pixels right of
    // the widest sample so far. The first sample stays put even when it does not fit.
    if (k > 1 && top + height >= area.bottom) {
      left = rightmost + 10;
      top = area.top;
    }
    r = CdRect(left, top, left + width, top + height);
    rightmost = std::max<int32_t>(rightmost, r.right);
    top = r.bottom + 10;
  }
  return r;
}

void DrawItemSelector(ScriptWindowRecord* selector) {
  if (selector == nullptr || selector->dialog == nullptr) return;
  Rect port{};
  GetWindowPortBounds(&selector->dialog->window, &port);
  PortSaved s = EnterWindow(selector, port);
  Fill(port, 0xF2F0E8);
  for (int k = 1; k <= 20; ++k) DrawItemSample(k, SelectorSampleRect(selector, k), ComposerKind(k).label, "");
  LeaveWindow(s);
}

namespace {

// The composer window whose content lies under a global point; while the drag window covers
// the point, the composer whose content holds it.
ScriptWindowRecord* ComposerUnder(Point global, bool dragging) {
  if (dragging) {
    for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next) {
      // Declared inside the loop so that it starts empty for each window. A window that is no
      // composer leaves it empty, and no point lies in an empty rect.
      Rect content{};
      if (w->dialog != nullptr && IsComposerWindow(w)) GetWindowContentBounds(&w->dialog->window, &content);
      if (PtInRect(global, &content)) return w;
    }
    return nullptr;
  }
  // FindWindow reports the frontmost window at the point, so this path respects windows lying over
  // a composer. The dragging path above goes by list order instead and takes the first match.
  WindowPtr under = nullptr;
  if (FindWindow(global, &under) != inContent) return nullptr;
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->dialog != nullptr && &w->dialog->window == under && IsComposerWindow(w)) return w;
  return nullptr;
}

}  // namespace

// The point is in the selector's local coordinates. False means it hit no sample; true means the
// press was used, even when the item was released outside any composer. The search stops at the
// first hit, which leaves that sample's rect in place for the code below.
bool DragNewItem(ScriptWindowRecord* selector, Point p) {
  int kind = 0;
  Rect sample{};
  for (int k = 1; k <= 20 && kind == 0; ++k) {
    sample = SelectorSampleRect(selector, k);
    if (PtInRect(p, &sample)) kind = k;
  }
  if (kind == 0) return false;
  // Where inside the sample the mouse took hold. For a sample at top 10, left 10 and a press at v
  // 25, h 40 this is v 15, h 30. It is subtracted from the mouse position both while moving the
  // window and at the drop, so the item lands where its picture was.
  const Point offset{static_cast<int16_t>(p.v - sample.top), static_cast<int16_t>(p.h - sample.left)};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&selector->dialog->window.port);
  // The sample follows the mouse in a translucent window of its own.
  Rect floating = sample;
  LocalToGlobalRect(&floating);
  WindowPtr drag = NewCWindow(nullptr, &floating, "", false, 2, kInFront, false, nullptr);
  const int32_t width = sample.right - sample.left, height = sample.bottom - sample.top;
  const Rect inside = CdRect(0, 0, width, height);
  if (drag != nullptr) {
    SetWindowEffectValue(drag, 500);
    ShowWindow(drag);
  }
  Point global = p;
  LocalToGlobal(&global);
  // A position the mouse will not have, so the first pass places and paints the drag window even
  // if the mouse has not moved.
  Point last{-32768, -32768};
  while (Button()) {
    // GetMouse and LocalToGlobal work in the current port, and painting the sample below leaves
    // the drag window's port set. Without this line the next position would be measured from the
    // wrong window.
    SetPort(&selector->dialog->window.port);
    GetMouse(&global);
    LocalToGlobal(&global);
    if (global.h != last.h || global.v != last.v) SetCurseurNum(ComposerUnder(global, true) != nullptr ? 25 : 21);
    if (drag != nullptr && (global.h != last.h || global.v != last.v)) {
      MoveWindow(drag, static_cast<int16_t>(global.h - offset.h), static_cast<int16_t>(global.v - offset.v), false);
      SetPort(&drag->port);
      Fill(inside, 0xF2F0E8);
      DrawItemSample(kind, inside, ComposerKind(kind).label, "");
      last = global;
    }
    MicroSleep(1);
  }
  // The drag window must be gone before ComposerUnder is asked again, since FindWindow would
  // otherwise find it under the mouse instead of the composer.
  if (drag != nullptr) DisposeWindow(drag);
  SetCurseurNum(0);
  SetPort(saved);
  ScriptWindowRecord* target = ComposerUnder(global, false);
  if (target == nullptr) return true;
  // GlobalToLocal converts for the current port, hence the brief switch to the target's. Shift is
  // read after the release, so its state at the drop counts and not that at the press.
  SetPort(&target->dialog->window.port);
  Point local = global;
  GlobalToLocal(&local);
  SetPort(saved);
  const Point topLeft{static_cast<int16_t>(local.v - offset.v), static_cast<int16_t>(local.h - offset.h)};
  DropNewItem(target, kind, topLeft, local, (GetCurrentKeyModifiers() & shiftKey) != 0);
  SelectWindow(&target->dialog->window);
  return true;
}

// ---- Mouse editing ----

namespace {

void Redraw(ScriptWindowRecord* w) {
  DrawComposer(w);
}

// Callers here run it before they alter the dialog or its items, so RecordUndo is reached while
// the old state is still in place. Keep that order in new edits.
void MarkChanged(ScriptWindowRecord* w) {
  RecordUndo(w);
  w->modified = true;
}

// The snap gauge: a borderless window 128 x 12 whose left edge lies at the mouse minus 8 x the
// distance; while the button is down the distance follows the mouse, 8 pixels a step (0 to 16),
// shown as a blue bar on white.
void SnapGauge(ScriptWindowRecord* w) {
  Point mouse{};
  GetMouse(&mouse);
  LocalToGlobal(&mouse);
  // With a distance of 5 and the mouse at 400, the gauge starts at 360, so the 40 pixel bar ends
  // right under the mouse. Its 128 pixels are the 16 steps of 8.
  const Rect bounds = CdRect(mouse.h - 8 * ComposerSnapDistance(), mouse.v - 6, mouse.h - 8 * ComposerSnapDistance() + 128,
                             mouse.v + 6);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  WindowPtr gauge = NewCWindow(nullptr, &bounds, "", false, 2, kInFront, false, nullptr);
  if (gauge != nullptr) {
    SetWindowEffectValue(gauge, 600);
    ShowWindow(gauge);
  }
  // Starting from -1 forces the first paint, even at distance 0. After that the bar is repainted
  // just when the distance changes. A position of 83 in the gauge gives 83 / 8 = 10; positions
  // beyond either end are clamped to 0 or 16.
  for (int16_t shown = -1; Button();) {
    if (gauge != nullptr) SetPort(&gauge->port);
    Point p{};
    GetMouse(&p);
    if (gauge == nullptr) p.h = static_cast<int16_t>(p.h - bounds.left);
    SetComposerSnapDistance(static_cast<int16_t>(std::clamp<int32_t>(p.h / 8, 0, 16)));
    if (gauge != nullptr && shown != ComposerSnapDistance()) {
      shown = ComposerSnapDistance();
      Fill(CdRect(0, 0, 128, 12), 0xFFFFFF);
      if (shown > 0) Fill(CdRect(0, 0, 8 * shown, 12), 0x2040D0);
    }
    MicroSleep(1);
  }
  if (gauge != nullptr) DisposeWindow(gauge);
  SetPort(saved);
  char text[40];
  snprintf(text, sizeof text, "Snap distance %d", ComposerSnapDistance());
  DrawStatus(w, text);
}

void ClickToolbar(ScriptWindowRecord* w, int button) {
  ScriptDialog* d = w->composer;
  if (button <= 7) {
    // With nothing selected, the alignment buttons leave before MarkChanged, so a click without
    // effect neither records an undo step nor marks the window as modified.
    if ((button >= 6 && NbControlesScript(d) < 2) || SelectedItemCount(d) == 0) {
      Redraw(w);
      return;
    }
    MarkChanged(w);
    AlignSelectedItems(d, button);
  } else if (button == 8) {
    WriteComposerReport(w);
  } else if (button == 9) {
    const char* question =
        "All unused methods of the current Interface Composer file will be removed. Do you confirm ?";
    if ((ConfirmeTexte(FrontNonFloatingWindow(), 0, question) & 0xFF) != 0) RemoveEmptyMethods(w);
  } else {
    SnapGauge(w);
  }
  Redraw(w);
}

void ResizeDialog(ScriptWindowRecord* w, Point start) {
  ScriptDialog* d = w->composer;
  MarkChanged(w);
  // Each step is worked out from the starting area plus the whole mouse movement, so limits met on
  // the way do not add up. With right at 300, a press at 500 and the mouse at 480, right becomes
  // 280. Both sides stay at 16 pixels or more.
  const Rect original = d->area;
  while (Button()) {
    Point p{};
    GetMouse(&p);
    d->area.right = static_cast<int16_t>(std::max<int32_t>(original.right + p.h - start.h, d->area.left + 16));
    d->area.bottom = static_cast<int16_t>(std::max<int32_t>(original.bottom + p.v - start.v, d->area.top + 16));
    Redraw(w);
    ShowGeometry(w, d->area);
    MicroSleep(1);
  }
}

void ResizeItem(ScriptWindowRecord* w, int32_t item, int handle, Point start, bool shift) {
  ScriptDialog* d = w->composer;
  MarkChanged(w);
  if (!shift) DeselectAllItems(d);
  SelectItem(d, item);
  const int16_t edited = d->editedItem;
  // Hides the name tag while the item changes size; the index is put back after the loop.
  d->editedItem = -1;
  const Rect original = ScriptDialogItemAt(d, item)->area;
  // Handles 0 to 3 are the left, right, top and bottom edges; 4 to 7 are the corners top left, top
  // right, bottom right and bottom left. A corner sets two flags, an edge one.
  const bool left = handle == 0 || handle == 4 || handle == 7, right = handle == 1 || handle == 5 || handle == 6;
  const bool top = handle == 2 || handle == 4 || handle == 5, bottom = handle == 3 || handle == 6 || handle == 7;
  while (Button()) {
    Point p{};
    GetMouse(&p);
    Rect r = original;
    if (left) r.left = static_cast<int16_t>(original.left + p.h - start.h);
    if (right) r.right = static_cast<int16_t>(original.right + p.h - start.h);
    if (top) r.top = static_cast<int16_t>(original.top + p.v - start.v);
    if (bottom) r.bottom = static_cast<int16_t>(original.bottom + p.v - start.v);
    // Stored first because SnapItem and ClampToMinimumSize work on the item's own area. The
    // minimum size comes last, so it wins over a snap that would make the item too small.
    // Restarting from the original each time keeps snaps from piling up.
    ScriptDialogItemAt(d, item)->area = r;
    SnapItem(d, item, false, left, top, right, bottom);
    ClampToMinimumSize(ScriptDialogItemAt(d, item)->kind, &ScriptDialogItemAt(d, item)->area);
    Redraw(w);
    ShowGeometry(w, ScriptDialogItemAt(d, item)->area);
    MicroSleep(1);
  }
  d->editedItem = edited;
}

// Returns false when the press turns out to be a plain click, or when no selected item lies under
// it, so ComposerClick can go on to change the selection. True means a drag took place and the
// design has been redrawn.
bool DragSelectedItems(ScriptWindowRecord* w, Point start, int32_t item) {
  ScriptDialog* d = w->composer;
  if (item <= 0) return false;
  const uint32_t until = TickCount() + static_cast<uint32_t>(GetDoubleClickTime());
  Point p = start;
  // A drag begins once the mouse has moved more than 2 pixels on either axis, or when the button
  // has been held for the double-click time. A release before that is a click.
  while (Button() && std::abs(p.h - start.h) <= 2 && std::abs(p.v - start.v) <= 2 && TickCount() < until) {
    GetMouse(&p);
    MicroSleep(1);
  }
  if (!Button()) return false;
  const int32_t n = NbControlesScript(d);
  int32_t first = 0;
  for (int32_t i = 1; i < n && first == 0; ++i) {
    const Rect r = ItemWindowRect(w, i);
    if (ScriptDialogItemAt(d, i)->selected && PtInRect(start, &r)) first = i;
  }
  if (first == 0) return false;
  MarkChanged(w);
  const int16_t edited = d->editedItem;
  d->editedItem = -1;
  // The items' areas at the start, indexed like the items; slot 0, the dialog's, stays unused.
  // Positions are derived from these at every step, so snapping does not accumulate.
  std::vector<Rect> original(static_cast<size_t>(n));
  for (int32_t i = 1; i < n; ++i) original[static_cast<size_t>(i)] = ScriptDialogItemAt(d, i)->area;
  while (Button()) {
    GetMouse(&p);
    for (int32_t i = 1; i < n; ++i)
      if (ScriptDialogItemAt(d, i)->selected) {
        Rect r = original[static_cast<size_t>(i)];
        OffsetRect(&r, static_cast<int16_t>(p.h - start.h), static_cast<int16_t>(p.v - start.v));
        ScriptDialogItemAt(d, i)->area = r;
      }
    // A separate pass, so snapping starts after every selected item has been moved by the same
    // offset, and not while some are still at their earlier place.
    for (int32_t i = 1; i < n; ++i)
      if (ScriptDialogItemAt(d, i)->selected) SnapItem(d, i, true, true, true, true, true);
    Redraw(w);
    ShowGeometry(w, ScriptDialogItemAt(d, first)->area);
    MicroSleep(1);
  }
  d->editedItem = edited;
  const Rect frame = ComposerFrame(w);
  // Releasing outside the dialog's frame deletes the selected items; the title strip above the
  // frame counts as outside. The edited object is cleared first, because removal would leave its
  // index pointing at another item or past the end. MarkChanged ran before the move, so no second
  // undo step is recorded.
  if (!PtInRect(p, &frame)) {
    SetEditedObject(w, -1);
    RemoveSelectedDialogItems(d);
  }
  Redraw(w);
  return true;
}

// The height a text takes laid out in the port's style across a width (lines broken at carriage
// returns and words).
int32_t LaidTextHeight(const char* text, const Rect& across) {
  TEHandle te = TEStyleNew(&across, &across);
  if (te == nullptr) return 0;
  (*te)->noRedraw = 1;
  TESetUTF8Mode(te, true);
  TESetText(text, static_cast<int32_t>(std::strlen(text)), te);
  TECalText(te);
  const int32_t height = (*te)->nLines > 0 ? static_cast<int32_t>(TEGetHeight(0, (*te)->nLines - 1, te)) : 0;
  TEDispose(te);
  return height;
}

// The in-place field's growth: several lines grow downwards while the text is taller than the
// rect, one line to the right while it is wider.
bool GrowLinesField(const char* text, Rect* rect) {
  const int32_t height = LaidTextHeight(text, *rect);
  if (height <= rect->bottom - rect->top) return false;
  rect->bottom = static_cast<int16_t>(std::min<int32_t>(rect->top + height, INT16_MAX));
  return true;
}

// The 4 extra pixels leave room beside the text: text 96 wide in a rect 90 wide sets right to left
// + 100. Like the several-line version, it does not shrink the rect.
bool GrowLineField(const char* text, Rect* rect) {
  const int32_t width = TextWidth(text, 0, static_cast<int16_t>(std::min<size_t>(std::strlen(text), INT16_MAX))) + 4;
  if (width <= rect->right - rect->left) return false;
  rect->right = static_cast<int16_t>(std::min<int32_t>(rect->left + width, INT16_MAX));
  return true;
}

// A text typed in place over *rect in the port's style (1023 bytes at most): one line centred
// vertically on the font's height, or several lines; centred text when asked. The field grows
// with the text as it is typed, and *rect with it: to the right for one line, downwards for
// several. True when the text changed.
bool EditTextInPlace(ScriptWindowRecord* w, bool centred, bool multiLine, Rect* rect, char* text, size_t size) {
  // The typing goes into a copy, so Escape (key 27) leaves the caller's text and rect as they
  // were.
  char edited[1024];
  snprintf(edited, sizeof edited, "%s", text);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&w->dialog->window.port);
  Rect field = *rect;
  if (!multiLine) {
    FontInfo info{};
    GetFontInfo(&info);
    const int16_t height = static_cast<int16_t>(info.ascent + info.descent + info.leading);
    // For a rect from 100 to 130 and a font height of 12, the field runs from 109 to 121. One-line
    // fields keep this height and grow in width.
    field.top = static_cast<int16_t>((rect->top + rect->bottom - height) / 2);
    field.bottom = static_cast<int16_t>(field.top + height);
  }
  const int32_t filter = (multiLine ? kFiltreChampLignes : 0) | (centred ? kFiltreChampCentre : 0);
  Point click{};
  FieldGrowth growth;
  growth.grow = multiLine ? GrowLinesField : GrowLineField;
  const int16_t key =
      RunEditFieldDialog(&field, true, edited, &click, static_cast<int32_t>(sizeof edited), true, filter, nullptr, &growth);
  if (key != 27) {
    Rect last = growth.rect;
    growth.grow(edited, &last);  // the text as it was given back, when no key grew it
    // Just the side that can grow is handed back, and it can only move outwards. The field's top
    // and bottom for one line were centred above and must not replace the caller's. The rect may
    // grow even when the text is unchanged, so callers look at the result first.
    if (multiLine) rect->bottom = std::max(rect->bottom, last.bottom);
    else rect->right = std::max(rect->right, last.right);
  }
  SetPort(saved);
  if (key == 27 || std::strcmp(edited, text) == 0) return false;
  snprintf(text, size, "%s", edited);
  return true;
}

void EditItemCaption(ScriptWindowRecord* w, int32_t item) {
  ScriptDialogItem* it = ScriptDialogItemAt(w->composer, item);
  const int32_t kind = it->kind;
  Rect r = ItemWindowRect(w, item);
  // Places the field where the caption is drawn: over the frame's top edge, or 20 pixels in from
  // the left, past the box or radio mark. Other kinds use the whole item.
  if (kind == kScriptItemFrameRect) r = CdRect(r.left + 8, r.top - 10, r.right, r.top + 2);
  else if (kind == kScriptItemCheckBox || kind == kScriptItemRadio) r.left = static_cast<int16_t>(r.left + 20);
  // Relies on the numbering of the kinds: everything from the static text kind to the edit text
  // kind is treated as several lines. A kind inserted between them would be too.
  const bool multiLine = kind >= kScriptItemStatText && kind <= kScriptItemEditText;
  char caption[1024];
  snprintf(caption, sizeof caption, "%s", it->caption);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&w->dialog->window.port);
  SetKindStyle(kind);
  Rect grown = r;
  const bool changed = EditTextInPlace(w, kind == kScriptItemButton, multiLine, &grown, caption, sizeof caption);
  SetPort(saved);
  if (!changed) return;
  // Looked up again by index, so no item pointer is carried across the in-place edit. The growth
  // is then added as a difference, since the field may be offset from the item: a check box field
  // widened from 80 to 95 moves the item's right side by 15.
  it = ScriptDialogItemAt(w->composer, item);
  snprintf(it->caption, sizeof it->caption, "%s", caption);
  // The item grows with its text as the edit did.
  if (multiLine) it->area.bottom = static_cast<int16_t>(it->area.bottom + (grown.bottom - r.bottom));
  else it->area.right = static_cast<int16_t>(it->area.right + (grown.right - r.right));
}

// A double click on the edited item's name tag asks for its new name; true when the point
// lies in the tag.
bool ClickNameTag(ScriptWindowRecord* w, Point p, bool twice) {
  ScriptDialog* d = w->composer;
  const int16_t edited = d->editedItem;
  if (edited < 1 || edited >= NbControlesScript(d)) return false;
  const Rect tag = NameTagRect(w, edited);
  if (!PtInRect(p, &tag)) return false;
  // A single click in the tag is used up without effect, so it does not fall through to the items
  // or the selection behind it.
  if (!twice) return true;
  char name[64];
  snprintf(name, sizeof name, "%s", ScriptDialogItemAt(d, edited)->name);
  if (AskText("Name :", name, static_cast<int32_t>(sizeof name))) {
    MarkChanged(w);
    snprintf(ScriptDialogItemAt(d, edited)->name, sizeof name, "%s", name);
  }
  Redraw(w);
  return true;
}

void RubberBand(ScriptWindowRecord* w, Point start) {
  ScriptDialog* d = w->composer;
  const int32_t n = NbControlesScript(d);
  // The selection as it stood at the press. An item is selected if it was then or if the band
  // touches it now, so items the band leaves again return to their earlier state. ComposerClick
  // clears the selection beforehand unless shift is down, which makes a shift drag add to it.
  std::vector<uint8_t> kept(static_cast<size_t>(n));
  for (int32_t i = 1; i < n; ++i) kept[static_cast<size_t>(i)] = ScriptDialogItemAt(d, i)->selected;
  while (Button()) {
    Point p{};
    GetMouse(&p);
    // The smaller and larger coordinates are sorted, so the band works in whichever direction the
    // mouse is dragged.
    const Rect band = CdRect(std::min(start.h, p.h), std::min(start.v, p.v), std::max(start.h, p.h), std::max(start.v, p.v));
    for (int32_t i = 1; i < n; ++i) {
      Rect r = ItemWindowRect(w, i);
      Rect meet{};
      ScriptDialogItemAt(d, i)->selected = kept[static_cast<size_t>(i)] || SectRect(&r, &band, &meet) ? 1 : 0;
    }
    Redraw(w);
    // Drawn after the full redraw, which has erased the previous band, and clipped so that it
    // stays off the toolbar.
    PortSaved s = EnterWindow(w, DesignArea(w));
    Frame(band, 0x2060D0);
    LeaveWindow(s);
    MicroSleep(1);
  }
}

}  // namespace

void ShowItemUnderMouse(ScriptWindowRecord* w, Point p) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr || w->dialog == nullptr) return;
  DrawStatus(w, ItemUnderMouseText(w, p));
}

// Returns an empty string outside the dialog's frame, and where just the dialog (0) or nothing
// (-1) is hit. The numbers come from the item's stored area, not its place in the window: an area
// from 10 to 110 across gives X=10 TX=100.
std::string ItemUnderMouseText(const ScriptWindowRecord* w, Point p) {
  ScriptDialog* d = ComposerDialog(w);
  const Rect frame = ComposerFrame(w);
  const int16_t hit = d != nullptr && PtInRect(p, &frame) ? HitTestItems(w, p, 1) : -1;
  if (hit < 1) return "";
  const ScriptDialogItem* it = ScriptDialogItemAt(d, hit);
  char text[200];
  snprintf(text, sizeof text, "Item '%s' [X=%d Y=%d TX=%d TY=%d]", it->name, it->area.left, it->area.top,
           it->area.right - it->area.left, it->area.bottom - it->area.top);
  return text;
}

// Tests the targets in a fixed order, and the first that takes the click ends it: toolbar, name
// tag, dialog grow handle, title, edited item, then the other items and the selection band. Drags
// are followed inside this call until the button is released.
void ComposerClick(ScriptWindowRecord* w, Point p, int16_t modifiers) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return;
  const bool shift = (modifiers & shiftKey) != 0;
  const bool twice = GetClickCount() >= 2;
  for (int i = 0; i < kToolbarButtons; ++i) {
    const Rect b = ToolbarButton(w, i);
    if (PtInRect(p, &b)) {
      ClickToolbar(w, i);
      return;
    }
  }
  if (ClickNameTag(w, p, twice)) return;
  const Rect frame = ComposerFrame(w);
  const Rect grow = HandleRect(frame, 6);
  if (PtInRect(p, &grow)) {
    ResizeDialog(w, p);
    Redraw(w);
    return;
  }
  const Rect title = CdRect(frame.left, frame.top - 20, frame.right, frame.top);
  if (twice && PtInRect(p, &title)) {
    char text[256];
    snprintf(text, sizeof text, "%s", d->title);
    Rect field = title;
    if (EditTextInPlace(w, false, false, &field, text, sizeof text)) {
      MarkChanged(w);
      snprintf(d->title, sizeof d->title, "%s", text);
    }
    Redraw(w);
    return;
  }
  const int32_t n = NbControlesScript(d);
  // Searching from one past the edited item lets another click at the same spot reach a different
  // item where several overlap. A negative result falls back to a search from item 1.
  int16_t cycling = HitTestItems(w, p, d->editedItem + 1);
  if (cycling < 0) cycling = HitTestItems(w, p, 1);
  const int16_t plain = HitTestItems(w, p, 1);
  // The edited item stays edited when the point is inside its rect, even if another item is hit
  // first. Its handles and its drag thus get the click before an overlapping item can take over.
  const bool keep = (d->editedItem > 0 && d->editedItem < n && [&] {
                      const Rect r = ItemWindowRect(w, d->editedItem);
                      return PtInRect(p, &r);
                    }()) || (d->editedItem == 0 && plain == 0);
  if (!keep) SetEditedObject(w, plain);
  // Read again because SetEditedObject may just have changed it; the tests below apply to the
  // object now edited.
  const int16_t edited = d->editedItem;
  if (edited > 0 && edited < n) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, edited);
    const Rect r = ItemWindowRect(w, edited);
    if (twice && ComposerKind(it->kind).captionEdit) {
      MarkChanged(w);
      SelectItem(d, edited);
      EditItemCaption(w, edited);
      Redraw(w);
      return;
    }
    // Handles come before dragging since they overlap the item's body: a press on one would
    // otherwise move the item instead of resizing it. They count just for a selected item, as
    // those are the ones drawn with handles.
    if (it->selected)
      for (int h = 0; h < 8; ++h) {
        const Rect hr = HandleRect(r, h);
        if (PtInRect(p, &hr)) {
          ResizeItem(w, edited, h, p, shift);
          Redraw(w);
          return;
        }
      }
    // False here means a plain click, which goes on to the cycling below and may pass the edit to
    // an overlapping item.
    if (it->selected && DragSelectedItems(w, p, edited)) return;
  }
  if (cycling > 0) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, cycling);
    if (shift) {
      it->selected = it->selected ? 0 : 1;
    } else {
      DeselectAllItems(d);
      it->selected = 1;
    }
    SetEditedObject(w, cycling);
    // The item has just been selected, so one press can both select and drag it. When no drag
    // follows, its geometry goes to the status line.
    if (!DragSelectedItems(w, p, cycling)) ShowGeometry(w, ScriptDialogItemAt(d, cycling)->area);
    Redraw(w);
    return;
  }
  if (!shift) DeselectAllItems(d);
  if (plain == -1) RubberBand(w, p);
  Redraw(w);
}

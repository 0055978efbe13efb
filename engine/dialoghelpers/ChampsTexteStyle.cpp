/*
 * Keeps the styled edit fields of dialogs in one growing array of records, each tying a dialog and
 * an item number to a TextEdit handle. Creating a field appends its record, and later calls find
 * it again by dialog and item, or take the dialog's active field when the item is zero or
 * negative. Text goes in through PoseTexte and comes back either with its style or as raw bytes.
 * Events pass to the style palette first, then to command keys, typing and clicks. The palette is
 * reached through a table of hooks whose defaults do nothing. A dialog's records hold its pointer
 * until LibereTextesStyleDialogue removes them.
 */
#include "engine/dialoghelpers/ChampsTexteStyle.h"

#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/utils/EngineUtils.h"
#include "engine/layout/Zoom.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Null until the first field is created, which the helpers below read as no fields. Appending or
// removing a record resizes the block, so a pointer from Champs() must not be kept across either.
Handle gChamps = nullptr;  // ChampTexteStyle array ('tsty')
// The fields belong to dialogs, which a reset leaves closed.
[[maybe_unused]] const bool kChampsTexteStyleReset =
    RegisterStateReset(StateLayer::kEngine, [] { gChamps = IxelDisposeHandle(gChamps); });

// One slot for all dialogs: a style applied in a second dialog replaces the one still waiting for
// the first. A null dialogApplique means nothing is waiting.
struct EtatChampsTexteStyle {
  // Goes up with each created field and does not come down when fields are freed, so numbers are
  // not handed out again before a reset.
  int16_t numeroChampTexteStyle = 0;
  DialogPtr dialogApplique = nullptr;  // the palette's last style applied to a field
  TextStyle styleApplique{};
  int16_t masqueApplique = 0;
};
EtatChampsTexteStyle gEtatChamps;
void ResetEtatChampsTexteStyle() { gEtatChamps = EtatChampsTexteStyle{}; }
[[maybe_unused]] const bool kEtatChampsTexteStyleReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatChampsTexteStyle);

// With the defaults, opening reports false, so creation does not try to move the palette aside,
// and no event is taken as the palette's.
bool SansPaletteStylesTexte(WindowPtr, bool) { return false; }
void SansFermeturePaletteStyles() {}
void SansMontreStylePalette(const TextStyle*, int16_t) {}
// Clears whatever outputs are given; the mask of 0 tells the event code that there is no style to
// apply.
void SansLectureStylePalette(TextStyle* style, int16_t* mask, int16_t* spacing) {
  if (style != nullptr) *style = TextStyle{};
  if (mask != nullptr) *mask = 0;
  if (spacing != nullptr) *spacing = 0;
}
void SansEcartPaletteStyles(const Rect*, bool) {}
bool SansEvenementPaletteStyles(EventRecord*) { return false; }

const RappelsPaletteStylesTexte kDefautsRappelsStylesTexte = {SansPaletteStylesTexte, SansFermeturePaletteStyles, SansMontreStylePalette,
                                                   SansLectureStylePalette, SansEcartPaletteStyles,    SansEvenementPaletteStyles};
// Stays across resets: installed once by the shell.
RappelsPaletteStylesTexte gRappelsStylesTexte = kDefautsRappelsStylesTexte;

// The style the selection shares, to the palette.
void MontreStyleSelection(TEHandle te, int32_t offset) {
  if (te == nullptr) return;
  TextStyle s{};
  TEGetStyle(offset, &s, nullptr, nullptr, te);
  // 79 is 0x4F, the set of attributes asked about. TextEdit leaves in mode those the whole
  // selection shares, and that becomes the palette's mask; when they are not all shared, the style
  // sent stays the one at offset.
  int16_t mode = 79;
  TextStyle commun = s;
  if (TEContinuousStyle(&mode, &commun, te)) s = commun;
  UpdateTextStylePalette(&s, mode);
}

// The count comes from the block's size alone, so resizing the handle is what adds or removes a
// field.
int32_t Nombre() {
  return gChamps != nullptr ? IxelGetHandleSize(gChamps) / static_cast<int32_t>(sizeof(ChampTexteStyle)) : 0;
}
ChampTexteStyle* Champs() { return gChamps != nullptr ? reinterpret_cast<ChampTexteStyle*>(*gChamps) : nullptr; }

// Index of the first match in creation order, or -1. A positive item must match exactly; otherwise
// the active field also matches. With items 5 and 8 and 8 active, asking for 0 skips 5 and returns
// the index of 8.
int32_t Trouve(DialogPtr dialog, int16_t item) {
  ChampTexteStyle* c = Champs();
  for (int32_t i = 0; i < Nombre(); i++) {
    if (c[i].dialog != dialog) continue;
    if (item > 0 ? c[i].item == item : (c[i].item == item || c[i].actif)) return i;
  }
  return -1;
}

TEHandle EditionDe(DialogPtr dialog, int16_t item) {
  const int32_t i = Trouve(dialog, item);
  return i >= 0 ? Champs()[i].te : nullptr;
}

// Item rectangles are in the dialog's own coordinates, so its port is made current for the drawing
// and the caller's put back.
void FocusRing(DialogPtr dialog, int16_t item, bool on) {
  Rect r;
  GetItemRect(dialog, item, &r);
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  DrawThemeFocusRect(&r, on);
  SetPort(saved);
}

// A styled text keeps its runs; a plain one takes the style.
void PoseTexte(DialogPtr dialog, TEHandle te, int16_t item, const char* text, const StyleChampTexte& style) {
  (*te)->textStyle.font = static_cast<int16_t>(style.police);
  (*te)->textStyle.size = style.taille;
  (*te)->textStyle.face = 0;
  // The style handed over with the text, starting at its first character.
  const TextStyleRecord record{static_cast<int16_t>(style.police), 0, style.taille, 0, 0, 0, 0};
  const char* t = text ? text : "";
  // The text is set with the zoom at 72 and the caller's zoom restored after; leaving between the
  // two would keep 72 for all later code.
  const int32_t zoom = GetZoomResolution();
  SetZoomResolution(72);
  SetTextFromStyledData(te, t, static_cast<int32_t>(std::strlen(t)), &record);
  SetZoomResolution(zoom);
  InvalItem(dialog, item);
}

StyleChampTexte StyleInterface() { return StyleChampTexte{GetInterfaceFontNum(), 10}; }

// The raw text, at most max bytes.
void TexteBrut(DialogPtr dialog, int16_t item, char* out, int32_t max) {
  // Leaves out untouched when there is no field or no text, so callers clear it first. It needs
  // max + 1 bytes, as the closing zero lands at out[n].
  TEHandle te = EditionDe(dialog, item);
  if (te == nullptr || (*te)->hText == nullptr) return;
  int32_t n = (*te)->length;
  // The recorded length is held to the text block's real size, so the copy cannot read past it.
  if (n > IxelGetHandleSize((*te)->hText)) n = IxelGetHandleSize((*te)->hText);
  if (n > max) n = max;
  if (n <= 0 || *(*te)->hText == nullptr) return;
  std::memcpy(out, *(*te)->hText, static_cast<size_t>(n));
  out[n] = 0;
}

}  // namespace

// Meant to be called once per item: a second call would append another record that a lookup by
// positive item number does not reach, since the first match wins.
void CreeTexteStyleItem(DialogPtr dialog, int16_t item, const char* text, const StyleChampTexte* style,
                        uint8_t option, bool utf8, bool palette, int16_t motA, int32_t motB) {
  if (dialog == nullptr) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  InsetRect(&r, 2, 2);
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  // TextEdit ties a new record to the current port, hence the switch to the dialog's port around
  // this call.
  TEHandle te = TEStyleNew(&r, &r);
  SetPort(saved);
  if (te == nullptr) return;
  // The option words belong to the text service, which takes none yet.
  (void)motA;
  (void)motB;
  TESetUTF8Mode(te, utf8);
  DefAfficheItem(dialog, item, DessineChampTexteStyle);
  if (gChamps == nullptr) gChamps = IxelNewHandle(0, FourCC("tsty"));
  ChampTexteStyle e{};
  e.dialog = dialog;
  e.item = item;
  e.te = te;
  e.option = option;
  e.valide = 1;
  e.palette = palette;
  e.numero = gEtatChamps.numeroChampTexteStyle++;
  // Looked up before the new record is appended, so the field cannot find itself. The first field
  // of a dialog therefore starts active and the following ones start inactive.
  const int32_t actif = Trouve(dialog, 0);
  if (actif >= 0 && Champs()[actif].te != nullptr) {
    TEDeactivate(te);
  } else {
    e.actif = 1;
    TEActivate(te);
    FocusRing(dialog, item, false);
  }
  if (gChamps != nullptr) {
    // The count is read again after growing, so the record is written only when the block really
    // has room for it.
    const int32_t n = Nombre();
    IxelSetHandleSize(gChamps, static_cast<int32_t>(sizeof e) * (n + 1));
    if (Nombre() == n + 1) Champs()[n] = e;
  }
  Rect item_rect;
  GetItemRect(dialog, item, &item_rect);
  // Scrolling to follow the text is turned on by the item's full height, before the inset: 17 and
  // up gets it, 16 does not.
  if (item_rect.bottom - item_rect.top > 16) TEAutoView(true, te);
  // Without a style the text is not set either, and the field starts empty.
  if (style != nullptr) PoseTexte(dialog, te, item, text, *style);
  // Only when the palette did open is it moved clear of the dialog's whole frame, title bar
  // included.
  if (palette && OuvrePaletteStylesTexte(&dialog->window, true)) {
    Rect cadre{};
    GetWindowStructureRect(&dialog->window, &cadre);
    EcartePaletteStylesTexte(&cadre, false);
  }
  // No text input is begun: nothing feeds it from the event pump, and TEKey would then drop
  // every key; the keys reach the field as characters and TEKey converts them.
}

void CreeTexteStyleItemVide(DialogPtr dialog, int16_t item, int16_t motA, int32_t motB) {
  const StyleChampTexte s = StyleInterface();
  CreeTexteStyleItem(dialog, item, "", &s, 0, true, false, motA, motB);
}

void CreeTexteStyleItemNombre(DialogPtr dialog, int16_t item, int32_t value) {
  // Large enough for the longest value: -2147483648 takes 11 characters and the closing zero.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  const StyleChampTexte s = StyleInterface();
  CreeTexteStyleItem(dialog, item, text, &s, 0, true, false, 12, 343);
}

void CreeTexteStyleItemFloat(DialogPtr dialog, int16_t item, float value) {
  char text[64];
  FormateFloatInterface(value, text, sizeof text);
  const StyleChampTexte s = StyleInterface();
  CreeTexteStyleItem(dialog, item, text, &s, 0, true, false, 12, 87);
}

void ActiveTexteStyleItem(DialogPtr dialog, int16_t item) {
  if (TEHandle te = EditionDe(dialog, item)) ActiveChampTexteStyle(dialog, te);
}

// Goes through every record without stopping at the first, so no field of the dialog keeps its
// active flag.
void DesactiveChampsTexteStyle(DialogPtr dialog) {
  if (dialog == nullptr) return;
  for (int32_t i = 0; i < Nombre(); i++) {
    ChampTexteStyle& c = Champs()[i];
    if (c.dialog != dialog || !c.actif) continue;
    c.actif = 0;
    const int16_t item = c.item;
    if (c.te != nullptr) TEDeactivate(c.te);
    InvalItem(dialog, item);
    FocusRing(dialog, item, false);
  }
}

// Deactivating first keeps one active field per dialog. The handle must belong to a field of this
// dialog: the search comes after, so an unknown one leaves the dialog with no active field.
void ActiveChampTexteStyle(DialogPtr dialog, TEHandle te) {
  if (dialog == nullptr || te == nullptr) return;
  DesactiveChampsTexteStyle(dialog);
  for (int32_t i = 0; i < Nombre(); i++) {
    ChampTexteStyle& c = Champs()[i];
    if (c.dialog != dialog || c.te != te) continue;
    c.actif = 1;
    const int16_t item = c.item;
    TESetSelect(0, (*te)->length, te);
    TEActivate(te);
    InvalItem(dialog, item);
    FocusRing(dialog, item, true);
    // The palette shows the style of the first selected character, with the full 0x4F mask, not
    // what the selection shares.
    if (c.palette) {
      TextStyle s{};
      TEGetStyle((*te)->selStart, &s, nullptr, nullptr, te);
      UpdateTextStylePalette(&s, 79);
    }
    break;
  }
}

void SelectTexteStyleItem(DialogPtr dialog, int16_t item) {
  if (TEHandle te = EditionDe(dialog, item)) TESetSelect(0, (*te)->length, te);
}

void DefJointuresTexteStyleItem(DialogPtr dialog, int16_t item, bool on) {
  const int32_t i = Trouve(dialog, item);
  if (i >= 0) Champs()[i].jointures = on ? 1 : 0;
}

// A disabled field refuses typing and clicks and is skipped by Tab. The record's active flag is
// left as it was.
void ValideTexteStyleItem(DialogPtr dialog, int16_t item, bool enabled) {
  const int32_t i = Trouve(dialog, item);
  if (i < 0 || Champs()[i].te == nullptr) return;
  Champs()[i].valide = enabled;
  if (enabled)
    TEActivate(Champs()[i].te);
  else
    TEDeactivate(Champs()[i].te);
}

TEHandle TrouveTexteStyleItem(DialogPtr dialog, int16_t item) { return EditionDe(dialog, item); }

// No field is expected under item -1, so the lookup falls through to the active one.
TEHandle GetTexteStyleActif(DialogPtr dialog) { return EditionDe(dialog, -1); }

int32_t NbChampsTexteStyle() { return Nombre(); }

int16_t GetItemChampTexteStyle(int32_t index) { return index >= 0 && index < Nombre() ? Champs()[index].item : -1; }

void SetTexteStyleItem(DialogPtr dialog, int16_t item, const char* text) {
  const StyleChampTexte s = StyleInterface();
  SetTexteStyleItemStyle(dialog, item, text, &s);
}

void SetTexteStyleItemStyle(DialogPtr dialog, int16_t item, const char* text, const StyleChampTexte* style) {
  const int32_t i = Trouve(dialog, item);
  if (i < 0 || Champs()[i].te == nullptr || style == nullptr) return;
  // Uses the record's own item number, so a call made with 0 for the active field still redraws
  // the right item.
  PoseTexte(dialog, Champs()[i].te, Champs()[i].item, text, *style);
}

void SetValTexteStyleItem(DialogPtr dialog, int16_t item, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetTexteStyleItem(dialog, item, text);
}

void SetFloatTexteStyleItem(DialogPtr dialog, int16_t item, float value) {
  char text[64];
  FormateFloatInterface(value, text, sizeof text);
  SetTexteStyleItem(dialog, item, text);
}

void GetTexteStyleItem(DialogPtr dialog, int16_t item, char* out, int32_t size, TextStyleRecord* style) {
  if (out == nullptr || size <= 0) return;
  // Cleared first, so every failure below gives an empty string.
  std::memset(out, 0, static_cast<size_t>(size));
  TEHandle te = EditionDe(dialog, item);
  if (te == nullptr) return;
  char* text = GetStyledTextOfEdit(te, size, style);
  if (text == nullptr) return;
  // The block may be shorter or longer than the buffer. With a size of 10 and a block of 12 bytes,
  // 10 are copied and the last is overwritten by the zero, leaving 9. The block belongs to this
  // function, which disposes of it.
  int32_t n = IxelGetPtrSize(text);
  if (n > size) n = size;
  std::memcpy(out, text, static_cast<size_t>(n));
  out[size - 1] = 0;
  DisposeTextPtr(text);
}

void GetTexteStyleItemBrut(DialogPtr dialog, int16_t item, char* out, int32_t length) {
  if (out == nullptr || length <= 0) return;
  std::memset(out, 0, static_cast<size_t>(length));
  // One byte is held back for the closing zero: a length of 256 allows 255 bytes of text.
  TexteBrut(dialog, item, out, length - 1);
}

// The 255 counts the closing zero, so at most 254 bytes of text come back.
void GetTexteStyleItem255(DialogPtr dialog, int16_t item, char* out) { GetTexteStyleItemBrut(dialog, item, out, 255); }

int32_t GetValTexteStyleItem(DialogPtr dialog, int16_t item) {
  char text[256] = "";
  TexteBrut(dialog, item, text, 255);
  int value = 0;
  // Reads a leading number and ignores what follows: "12abc" gives 12. Text without one gives 0,
  // which the caller cannot tell from a typed 0.
  if (std::sscanf(text, "%d", &value) != 1) return 0;
  return value;
}

float GetFloatTexteStyleItem(DialogPtr dialog, int16_t item) {
  char text[256] = "";
  TexteBrut(dialog, item, text, 255);
  return LitFloatInterface(text);
}

// The bit is taken off when the whole selection has it, else given to the parts that lack it.
void BasculeStyleSelection(TEHandle te, uint8_t face) {
  if (te == nullptr || (*te)->hStyle == nullptr || face == 0) return;
  TextStyle s{};
  s.face = face;
  // Goes in as the attribute to test; TextEdit keeps it only when the whole selection shares it.
  int16_t mode = kTEStyleFace;
  TextStyle commun{};
  if (TEContinuousStyle(&mode, &commun, te) && (mode & kTEStyleFace) && (commun.face & face) == face) {
    TESetStyle(kTEStyleToggleFace, &s, true, te);
    return;
  }
  const int32_t debut = (*te)->selStart, fin = (*te)->selEnd;
  // With nothing selected there are no parts to compare, so the toggle is applied at the insertion
  // point.
  if (debut == fin) {
    TESetStyle(kTEStyleToggleFace, &s, true, te);
    return;
  }
  // Walks runs that agree on having the bit and toggles only those lacking it. With 0 to 6
  // selected and bold on 2 to 4, it toggles 0 to 2, skips 2 to 4 and toggles 4 to 6, so all six
  // end up bold.
  for (int32_t i = debut; i < fin;) {
    TextStyle a{};
    TEGetStyle(i, &a, nullptr, nullptr, te);
    int32_t j = i + 1;
    for (TextStyle b{}; j < fin; ++j) {
      TEGetStyle(j, &b, nullptr, nullptr, te);
      if (((b.face & face) == face) != ((a.face & face) == face)) break;
    }
    if ((a.face & face) != face) {
      TESetSelect(i, j, te);
      TESetStyle(kTEStyleToggleFace, &s, false, te);
    }
    i = j;
  }
  // The loop moved the selection and set styles without redrawing, so the selection is put back
  // and the lines recalculated once at the end.
  TESetSelect(debut, fin, te);
  TECalText(te);
}

void AjouteTailleSelection(TEHandle te, int16_t step) {
  if (te == nullptr || (*te)->hStyle == nullptr) return;
  TextStyle s{};
  // In this mode the size is an amount to add, such as 1 or -1, and not a size in points.
  s.size = step;
  TESetStyle(kTEStyleAddSize, &s, true, te);
}

bool GereEvenementTexteStyle(DialogPtr dialog, int16_t* item, EventRecord* event) {
  if (dialog == nullptr || event == nullptr) return false;
  // A null or zero item means the active field; its real number is then written back for the
  // caller.
  int32_t i = Trouve(dialog, item != nullptr ? *item : 0);
  if (i < 0 || Champs()[i].te == nullptr) return false;
  // A copy, so the steps below do not depend on the array staying in place or unchanged. Its
  // active flag is the one from before the event.
  const ChampTexteStyle champ = Champs()[i];
  if (item != nullptr) *item = champ.item;
  TEHandle te = champ.te;
  // A click on the palette (its own window) gives its style to the selection.
  if (champ.palette && GereEvenementPaletteStylesTexte(event)) {
    TextStyle s{};
    int16_t masque = 0;
    GetStylePaletteTexte(&s, &masque, nullptr);
    if (masque != 0) {
      // A mask of exactly 0x10 means the size is an amount to add. Any other keeps only the bits
      // in 0x4F: 0x1F becomes 0x0F.
      const int16_t mode = static_cast<int16_t>(masque == 0x10 ? kTEStyleAddSize : masque & 0x4F);
      TESetStyle(mode, &s, true, te);
      TECalText(te);
      InvalItem(dialog, champ.item);
      // Kept until PrendStylePaletteApplique collects it for this dialog.
      gEtatChamps.dialogApplique = dialog;
      gEtatChamps.styleApplique = s;
      gEtatChamps.masqueApplique = mode;
    }
    return true;
  }
  if (!IxelIsDialogEvent(event) || !champ.valide) return false;
  // Lets the caret blink, on each dialog event that reaches an enabled field.
  TEIdle(te);
  const bool touche = event->what == keyDown || event->what == autoKey;
  if (touche && (event->modifiers & cmdKey)) {
    int16_t c = static_cast<int16_t>(event->message & 0xFF);
    // Brings lowercase letters to capitals so one test serves both: 'b' is 98 and becomes 66, 'B'.
    // Signs such as '+' and '-' lie below 97 and stay as they are.
    if (c > 96) c = static_cast<int16_t>(c & ~0x20);
    // Home, End and the four arrows, which TextEdit handles itself with the command key down.
    if (c == 1 || c == 4 || (c >= 28 && c <= 31)) {
      TEKeyThemed(c, te, &dialog->window);
    } else if (c == 'A') {
      TESetSelect(0, (*te)->length, te);
      InvalItem(dialog, champ.item);
    } else if (c == 'C') {
      TECopy(te);
    } else if (c == 'V') {
      TEStylePaste(te, true);
    } else if (c == 'X') {
      TECut(te);
    } else if (c == 'B' || c == 'I' || c == 'U') {
      // QuickDraw's style bits: 1 bold, 2 italic, 4 underline.
      BasculeStyleSelection(te, static_cast<uint8_t>(c == 'B' ? 1 : c == 'I' ? 2 : 4));
      InvalItem(dialog, champ.item);
    } else if (c == '+' || c == '=' || c == '-') {
      AjouteTailleSelection(te, static_cast<int16_t>(c == '-' ? -1 : 1));
      InvalItem(dialog, champ.item);
    } else {
      return false;  // the dialog's own commands
    }
    return true;
  }
  if (touche) {
    int16_t c = static_cast<int16_t>(event->message & 0xFF);
    // The key code of the main keyboard's "-" key, whatever Shift makes of it.
    constexpr uint32_t kToucheMoins = 27;
    // Shift with the "-" key usually arrives as '_', which the character test misses; its key code
    // 27 still turns it into '='.
    if (champ.jointures && (event->modifiers & shiftKey)) {
      if (c == ' ') c = '^';
      else if (c == '-' || ((event->message >> 8) & 0xFF) == kToucheMoins) c = '=';
    }
    // Enter (its character or the keypad key), Escape and the help key are the dialog's.
    constexpr int16_t kToucheEntreePave = 0x4C;
    if (c == 3 || c == 16 || c == 27 || ((event->message >> 8) & 0xFF) == kToucheEntreePave) return false;
    if (c == 9) {
      const int32_t n = Nombre();
      // Goes round the array once from the next record, stopping short of the field itself: with 4
      // records and i at 2 it tries 3, 0, 1. Order is creation order across dialogs, so the
      // others' fields are passed over. Tab is consumed even when no other field can take it.
      for (int32_t k = 1; k < n; k++) {
        const ChampTexteStyle& autre = Champs()[(i + k) % n];
        if (autre.dialog != dialog || !autre.valide || autre.te == nullptr || !IsItemVisible(dialog, autre.item))
          continue;
        ActiveChampTexteStyle(dialog, autre.te);
        break;
      }
      return true;
    }
    TEKeyThemed(c, te, &dialog->window);
    TESelView(te);
    if (champ.palette) MontreStyleSelection(te, (*te)->selStart);
    return true;
  }
  if (event->what == mouseDown && champ.item > 0) {
    // Converted in a copy, so the event keeps its global position for whoever handles it when the
    // click is refused.
    Point p = event->where;
    PortRecord* saved = CurrentPort();
    SetPort(&dialog->window.port);
    GlobalToLocal(&p);
    SetPort(saved);
    const Rect& v = (*te)->viewRect;
    // The right and bottom edges count as outside, as for any QuickDraw rectangle.
    if (p.v < v.top || p.v >= v.bottom || p.h < v.left || p.h >= v.right) return false;
    // Must precede the click: activating selects all the text, which would wipe out the caret or
    // selection the click sets.
    if (!champ.actif) ActiveChampTexteStyle(dialog, te);
    // Packs h into the high 16 bits and v into the low ones: h 3 and v 10 give 196618. Without the
    // 16-bit casts a negative v would spread its sign over h.
    TEClickThemed(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(p.h)) << 16 | static_cast<uint16_t>(p.v)),
                  (event->modifiers & shiftKey) != 0, te);
    if (champ.palette) MontreStyleSelection(te, (*te)->selStart);
    return true;
  }
  return false;
}

// Erases the whole item, then draws ring, frame and text in that order. The frame follows the
// text's view, set 2 pixels inside the item, which leaves a margin for the ring. The state shown
// is TextEdit's own, not the record's flag.
void DessineChampTexteStyle(DialogPtr dialog, int16_t item) {
  TEHandle te = EditionDe(dialog, item);
  if (te == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  Rect r;
  GetItemRect(dialog, item, &r);
  EraseRect(&r);
  const bool actif = (*te)->active != 0;
  Rect v = (*te)->viewRect;
  DrawThemeFocusRect(&v, actif);
  DrawThemeEditTextFrame(&v, actif ? 1 : 0);
  TEUpdate(&v, te);
  SetPort(saved);
}

void LibereTextesStyleDialogue(DialogPtr dialog) {
  // Runs backwards because removing a record shifts the later ones down; going forwards would skip
  // the one that moves into the gap.
  for (int32_t i = Nombre() - 1; i >= 0; i--) {
    if (Champs()[i].dialog != dialog) continue;
    TEDispose(Champs()[i].te);
    if (Champs()[i].palette) FermePaletteStylesTexte();
    const int32_t n = Nombre();
    // Closes the gap: with 4 records and i at 1, the last 2 move down one place before the block
    // shrinks to 3. The handle and the palette flag are used above, while the record is still
    // there.
    std::memmove(Champs() + i, Champs() + i + 1, sizeof(ChampTexteStyle) * static_cast<size_t>(n - i - 1));
    IxelSetHandleSize(gChamps, static_cast<int32_t>(sizeof(ChampTexteStyle)) * (n - 1));
  }
}

void DeplaceChampTexteStyle(DialogPtr dialog, int16_t item, const Rect* rect) {
  // Zero and negative items are refused here, so the active field is not moved by default as it
  // would be in other calls.
  TEHandle te = item > 0 ? EditionDe(dialog, item) : nullptr;
  if (te == nullptr || rect == nullptr) return;
  Rect r = *rect;
  InsetRect(&r, 2, 2);
  (*te)->viewRect = r;
  // The text is laid out in the destination rectangle and clipped to the view, so both move
  // together. The 2 pixel inset matches creation, and no redraw is asked for.
  CopyRectToLongRect(&r, &(*te)->destRect);
}

void InstalleRappelsPaletteStylesTexte(const RappelsPaletteStylesTexte& rappels) {
  InstalleTableHooks(gRappelsStylesTexte, rappels, kDefautsRappelsStylesTexte);
}
TableHooks TableRappelsPaletteStylesTexte() {
  return {"RappelsPaletteStylesTexte", &gRappelsStylesTexte, &kDefautsRappelsStylesTexte, sizeof(RappelsPaletteStylesTexte)};
}

// The hooks are called without a null test, so every entry of the table must hold a function; the
// defaults provide that before the shell installs its own.
bool OuvrePaletteStylesTexte(WindowPtr reference, bool spacingButtons) { return gRappelsStylesTexte.ouvre(reference, spacingButtons); }
void FermePaletteStylesTexte() { gRappelsStylesTexte.ferme(); }
// A null style is dropped here, so the hook can rely on having one.
void UpdateTextStylePalette(const TextStyle* style, int16_t mask) {
  if (style != nullptr) gRappelsStylesTexte.montreStyle(style, mask);
}
void GetStylePaletteTexte(TextStyle* style, int16_t* mask, int16_t* lineSpacing) {
  gRappelsStylesTexte.litStyle(style, mask, lineSpacing);
}
void EcartePaletteStylesTexte(const Rect* rect, bool preferBelow) {
  if (rect != nullptr) gRappelsStylesTexte.ecarte(rect, preferBelow);
}
bool GereEvenementPaletteStylesTexte(EventRecord* event) { return event != nullptr && gRappelsStylesTexte.filtreEvenement(event); }

// Hands the style over once: a second call returns false until another is applied. A call from a
// different dialog leaves it waiting.
bool PrendStylePaletteApplique(DialogPtr dialog, TextStyle* style, int16_t* mask) {
  if (dialog == nullptr || gEtatChamps.dialogApplique != dialog) return false;
  if (style != nullptr) *style = gEtatChamps.styleApplique;
  if (mask != nullptr) *mask = gEtatChamps.masqueApplique;
  gEtatChamps.dialogApplique = nullptr;
  return true;
}

/*
 * Reads and changes dialog items by number: values, enabled state, texts, numbers, rectangles,
 * visibility and the drawing of user items. Most functions fetch the item's kind, handle and
 * rectangle, find its control, then choose the toolkit call from the bits of the kind. Rectangles
 * pass through a right-to-left mirroring in the toolkit, so code that stores one back first undoes
 * the mirroring. Functions that take a variable list of items need a negative number at its end.
 * Code that measures or draws text makes the dialog's port current where it needs to and puts the
 * previous port back.
 */
#include "engine/dialoghelpers/ItemsDialogue.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/VersionApplication.h"
#include "engine/prefs/UnitesLongueur.h"
#include "toolkit/carbon/IxelAccessorCores.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

constexpr const char* kSource = "OstItems";
enum : int32_t { kErrValeurPosee = 1, kErrValeurLue = 2, kErrHilite = 3 };  // 4: engine/utils/BaseItemsDialogue
// Longest text, in bytes without the final null, that SetTexteItem passes on.
constexpr size_t kTexteMax = 254;

// One byte kept on the control: 1 while ActiveItem has turned the field into static text, 0 once
// it is editable again. It is what tells a dimmed field from a real label.
constexpr OSType kTagEdition = FourCC("Aedt");    // an edit field dimmed into static text

void Signale(int32_t code) { EngineBigBadError(kSource, code); }

// The defaults are what a null dialog yields: kind 0, which EstUser accepts as a user item, with
// no handle and an empty rectangle.
struct Item {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect rect{0, 0, 0, 0};
};

Item LitItem(DialogPtr dialog, int16_t item) {
  Item it;
  if (dialog != nullptr) GetDialogItem(dialog, item, &it.kind, &it.handle, &it.rect);
  return it;
}

// The item's rectangle with right-to-left mirroring undone.
Item LitItemDemiroir(DialogPtr dialog, int16_t item) {
  Item it = LitItem(dialog, item);
  // Mirroring a mirrored rectangle gives back the stored one. Callers that hand the rectangle to
  // SetDialogItem need this form, or the item would jump to the other side in a right-to-left
  // window.
  if (dialog != nullptr) MirrorRectRTL(&it.rect, &dialog->window);
  return it;
}

ControlHandle Controle(DialogPtr dialog, int16_t item) {
  ControlHandle c = nullptr;
  if (dialog != nullptr) GetDialogItemAsControl(dialog, item, &c);
  return c;
}

// Controls have bit 4 in their kind, so a check box (5) passes, while static text (8) and edit
// text (16) do not.
bool EstValeur(int16_t kind) { return (kind & 6) != 0; }
// User items holding a control of their own (knobs, sliders) keep a value too, in full.
bool EstValeurUser(DialogPtr dialog, int16_t item, int16_t kind) {
  // The mask drops the disabled bit (128), so a disabled user item is still recognised.
  return (kind & 0x7F) == 0 && dialog != nullptr && GetDialogItemEntry(dialog, item) != nullptr;
}
bool EstControle(int16_t kind) { return (kind & 4) != 0; }
bool EstTexte(int16_t kind) { return (kind & (kStaticTextDialogItem | kEditTextDialogItem)) != 0; }
bool EstUser(int16_t kind) { return (kind & 0x7F) == 0; }

// A point for language 1 and a comma for the others; LitFloatInterface accepts both.
char SeparateurDecimal() { return LangueProgramme == 1 ? '.' : ','; }

// The control takes the item's new rectangle (clicks and redraws go by the control's bounds).
void PoseRectControle(ControlHandle c, const Rect& r) {
  if (c == nullptr) return;
  MoveControl(c, r.left, r.top);
  SizeControl(c, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
}

// Calls action on each item number up to the first negative one; without that end mark va_arg
// would read past the arguments. The caller owns va_start and va_end, and data must stay valid
// during the walk.
void ParcourtListe(va_list args, DialogPtr dialog, void (*action)(DialogPtr, int16_t, const void*), const void* data) {
  for (;;) {
    const int item = va_arg(args, int);
    if (item < 0) break;
    action(dialog, static_cast<int16_t>(item), data);
  }
}

}  // namespace

// Values and states.

int16_t SetValItem(DialogPtr dialog, int16_t item, int32_t value) {
  const Item it = LitItem(dialog, item);
  ControlHandle c = Controle(dialog, item);
  const bool user = EstValeurUser(dialog, item, it.kind);
  if ((!EstValeur(it.kind) && !user) || c == nullptr) {
    Signale(kErrValeurPosee);
    return 0;
  }
  // Ordinary controls keep the low byte, so 256 becomes 0 and -1 becomes 255; a user item's
  // control takes the full value.
  if (!user) value &= 0xFF;
  // Popups and the like take any value their control can hold.
  if (value < GetControl32BitMinimum(c)) SetControl32BitMinimum(c, value);
  // The range is widened before the value is set, because a control holds its value within its
  // limits: 9 on a control with maximum 5 raises the maximum to 9.
  if (value > GetControl32BitMaximum(c)) SetControl32BitMaximum(c, value);
  SetControlValue(c, value);
  return 1;
}

void SetValItems(DialogPtr dialog, int32_t value, ...) {
  va_list args;
  va_start(args, value);
  ParcourtListe(args, dialog, [](DialogPtr d, int16_t i, const void* v) { SetValItem(d, i, *static_cast<const int32_t*>(v)); }, &value);
  va_end(args);
}

// Returns -1 after signalling an error when the item has no value, so a knob that really holds -1
// gives the same result.
int32_t GetValItem(DialogPtr dialog, int16_t item) {
  const Item it = LitItem(dialog, item);
  ControlHandle c = Controle(dialog, item);
  if ((!EstValeur(it.kind) && !EstValeurUser(dialog, item, it.kind)) || c == nullptr) {
    Signale(kErrValeurLue);
    return -1;
  }
  return GetControlValue(c);
}

// Flips the lowest bit, 0 to 1 and 1 to 0, and returns the value read back from the control. An
// item without a value signals errors in both the read and the write, and gives 0.
int32_t InverseValItem(DialogPtr dialog, int16_t item) {
  SetValItem(dialog, item, GetValItem(dialog, item) ^ 1);
  const Item it = LitItem(dialog, item);
  ControlHandle c = Controle(dialog, item);
  return (EstValeur(it.kind) || EstValeurUser(dialog, item, it.kind)) && c != nullptr ? GetControlValue(c) : 0;
}

// Both ends belong to the group; a chosen item outside it clears all the buttons. The wider
// counter lets the loop end even when last is 32767.
void SetRadioGroupe(DialogPtr dialog, int16_t first, int16_t last, int16_t chosen) {
  for (int32_t i = first; i <= last; i++) SetValItem(dialog, static_cast<int16_t>(i), i == chosen ? 1 : 0);
}

int16_t GetRadioGroupe(DialogPtr dialog, int16_t first, int16_t last) {
  for (int16_t i = first; i <= last; ++i)
    if (GetValItem(dialog, i) != 0) return i;
  // With no button set, the first one stands as the answer, so callers get an item of the group in
  // any case.
  return first;
}

// Enables or disables an item in its kind and its control together. An edit field is disabled by
// becoming static text, marked so that it can be restored; other kinds get the disabled bit.
// Enabling with 1 restores a marked field, while another nonzero value leaves it static.
void ActiveItem(DialogPtr dialog, int16_t item, uint8_t active) {
  Item it = LitItemDemiroir(dialog, item);
  if (dialog == nullptr || GetDialogItemEntry(dialog, item) == nullptr) return;
  // Read before the kind changes, to know at the end whether a user item needs a redraw.
  const bool etaitActif = (it.kind & kDisabledDialogItem) == 0;
  ControlHandle c = Controle(dialog, item);
  int16_t kind = it.kind;
  if (active == 0) {
    if (kind & kEditTextDialogItem) {
      kind = kStaticTextDialogItem;
      uint8_t mark = 1;
      if (c != nullptr) SetControlData(c, 0, kTagEdition, 1, &mark);
    } else {
      kind = static_cast<int16_t>(kind | kDisabledDialogItem);
    }
  } else {
    uint8_t mark = 0;
    // Only a dimmed edit field becomes editable again: a plain label stays static.
    const bool etaitEdition = c != nullptr && GetControlData(c, 0, kTagEdition, 1, &mark, nullptr) == noErr && mark;
    if (active == 1 && (kind & kStaticTextDialogItem) && etaitEdition) {
      kind = kEditTextDialogItem;
      mark = 0;
      SetControlData(c, 0, kTagEdition, 1, &mark);
    } else {
      kind = static_cast<int16_t>(kind & ~kDisabledDialogItem);
    }
  }
  // The rectangle is the unmirrored one from LitItemDemiroir, so storing it leaves the item where
  // it was.
  SetDialogItem(dialog, item, kind, it.handle, &it.rect);
  const int16_t hilite = active ? 0 : 255;
  if (EstControle(kind) && c != nullptr) {
    const int16_t ancien = IxelGetControlHilite(c);
    HiliteControl(c, hilite);
    // Redrawn on a real change, so repeated calls with the same state cause no flicker.
    if (ancien != hilite) RedessineItem(dialog, item);
  } else if (c != nullptr && EstTexte(kind)) {
    HiliteControl(c, hilite);
  }
  // A user item is drawn by its own procedure, which has to run again to show the new state.
  if (EstUser(kind) && etaitActif != (active != 0)) RedessineItem(dialog, item);
}

// The last named parameter is int32_t because va_start needs a type that argument promotion leaves
// unchanged. The flag is then cut to the byte ActiveItem expects.
void ActiveItems(DialogPtr dialog, int32_t active, ...) {
  const auto a8 = static_cast<uint8_t>(active);
  va_list args;
  va_start(args, active);
  ParcourtListe(args, dialog, [](DialogPtr d, int16_t i, const void* a) { ActiveItem(d, i, *static_cast<const uint8_t*>(a)); }, &a8);
  va_end(args);
}

// The last item is excluded, unlike in SetRadioGroupe: first 4 and last 7 change items 4, 5 and 6.
void ActiveItemsSerie(DialogPtr dialog, uint8_t active, int16_t first, int16_t last) {
  for (int32_t i = first; i < last; i++) ActiveItem(dialog, static_cast<int16_t>(i), active);
}

// Changes the control's look without touching the item's disabled bit, so IsItemActif answers as
// before.
void HiliteItem(DialogPtr dialog, int16_t item, bool active) {
  const Item it = LitItem(dialog, item);
  ControlHandle c = Controle(dialog, item);
  if (!EstControle(it.kind) || c == nullptr) {
    Signale(kErrHilite);
    return;
  }
  HiliteControl(c, active ? 0 : 255);
}

bool IsItemActif(DialogPtr dialog, int16_t item) {
  DialogItemEntry* e = dialog != nullptr ? GetDialogItemEntry(dialog, item) : nullptr;
  return e != nullptr && (e->kind & kDisabledDialogItem) == 0;
}

// Texts.

int16_t SetTexteItem(DialogPtr dialog, int16_t item, const char* text) {
  // Longer texts are cut to 254 bytes and a null text clears the item.
  char cut[kTexteMax + 1];
  std::snprintf(cut, sizeof cut, "%s", text ? text : "");
  const Item it = LitItem(dialog, item);
  ControlHandle c = Controle(dialog, item);
  // The result is 1 even when the item has no control, so it cannot serve as a test for the item.
  if (c == nullptr) return 1;
  if (EstTexte(it.kind))
    SetDialogItemText(reinterpret_cast<Handle>(c), cut);
  else if (EstControle(it.kind))
    SetControlTitle(c, cut);
  return 1;
}

// Sets the text without the 254-byte limit of SetTexteItem and redraws the item at once. Text
// items take the UTF-8 bytes, controls take the CFString as their title.
int16_t SetTexteItemUTF(DialogPtr dialog, int16_t item, const char* utf8) {
  CFStringRef s = CFStringCreateWithUTF8(utf8 ? utf8 : "");
  if (s == nullptr) return 1;
  const Item it = LitItem(dialog, item);
  ControlHandle c = Controle(dialog, item);
  if (c != nullptr) {
    if (it.kind & kEditTextDialogItem) {
      SetDialogItemTextUTF8(reinterpret_cast<Handle>(c), utf8);
    } else if (it.kind & kStaticTextDialogItem) {
      SetDialogItemTextUTF8(reinterpret_cast<Handle>(c), utf8);
    } else if (EstControle(it.kind)) {
      SetControlTitleWithCFString(c, s);
    }
    RedessineItem(dialog, item);
  }
  // The string was created here, so it is released here, whether or not the item had a control.
  CFRelease(s);
  return 1;
}

void SetTexteItemCoupe(DialogPtr dialog, int16_t item, const char* text) {
  // The extra room is for the dots: with n at most 253, the 4 bytes copied at cut + n end at byte
  // 256 of 258.
  char cut[kTexteMax + 4];
  std::snprintf(cut, kTexteMax + 1, "%s", text ? text : "");
  Rect r;
  GetItemRect(dialog, item, &r);
  const int16_t largeur = static_cast<int16_t>(r.right - r.left);
  if (dialog != nullptr) {
    PortRecord* saved = CurrentPort();
    SetPort(&dialog->window.port);
    const int16_t font = GetPortTextFont();
    TextFont(3);
    TextSize(9);
    // The last character goes and "..." ends the text while it is wider than the item.
    size_t n = std::strlen(cut);
    // Each pass drops one more character of the text and writes the dots after it, so the dots are
    // part of the measured width: "Violon" becomes "Violo...", then "Viol...". At n = 0 the dots
    // alone remain, whatever their width.
    while (n > 0 && TextWidth(cut, 0, static_cast<int16_t>(std::strlen(cut))) > largeur) {
      n--;
      std::memcpy(cut + n, "...", 4);
    }
    TextFont(font);
    SetPort(saved);
  }
  SetTexteItem(dialog, item, cut);
}

// Shortens like SetTexteItemCoupe, but by whole UTF-8 characters. base holds the remaining text
// and montre the same text with its dots, so the dots are not cut away as if they were text.
void SetTexteItemUTFCoupe(DialogPtr dialog, int16_t item, const char* text) {
  if (dialog == nullptr) return;
  Rect r{};
  GetItemRect(dialog, item, &r);
  PortRecord* avant = CurrentPort();
  SetPort(&dialog->window.port);
  const int16_t police = GetPortRecordTextFont(CurrentPort());
  const float taille = GetPortRecordTextSize(CurrentPort());
  TextFont(3);
  TextSize(9);
  const std::string entier = text != nullptr ? text : "";
  std::string base = entier, montre = entier;
  auto largeur = [](const std::string& t) {
    return MeasureUTF8TextWidth(t.c_str(), 0, static_cast<int32_t>(t.size()));
  };
  while (!base.empty() && largeur(montre) > r.right - r.left) {
    // Continuation bytes have the form 10xxxxxx: for a final "é" (C3 A9), fin starts on A9, steps
    // back to C3, and both bytes go.
    size_t fin = base.size() - 1;
    while (fin > 0 && (static_cast<uint8_t>(base[fin]) & 0xC0) == 0x80) --fin;  // a whole character
    base.resize(fin);
    montre = base + "...";
  }
  TextFont(police);
  TextSize(taille);
  SetPort(avant);
  SetTexteItemUTF(dialog, item, montre.c_str());
}

// Scrolls the texts up by one item and puts the new one last: items 5 to 7 holding a, b, c become
// b, c, d. A range of one item or less just sets the first item.
void DecaleTextesItems(DialogPtr dialog, int16_t first, int16_t last, const char* text) {
  if (first >= last) {
    SetTexteItem(dialog, first, text);
    return;
  }
  // Goes upwards so that each text is read before the next pass overwrites it.
  for (int32_t i = first + 1; i <= last; i++) {
    char t[256] = "";
    GetTexteItem(dialog, static_cast<int16_t>(i), t, sizeof t);
    SetTexteItem(dialog, static_cast<int16_t>(i - 1), t);
  }
  SetTexteItem(dialog, last, text);
}

// Numbers.

void SetValTexteItem(DialogPtr dialog, int16_t item, int32_t value) {
  // The value is cut to 16 bits, so 70000 shows as 4464; SetValTexteItemLong keeps the full
  // number.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(value));
  SetTexteItem(dialog, item, text);
  SetDialogItemNumeric(dialog, item, true);  // a number: letters are refused
}

void SetValTexteItemLong(DialogPtr dialog, int16_t item, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetTexteItem(dialog, item, text);
  SetDialogItemNumeric(dialog, item, true);  // a number: letters are refused
}

// Writes up to six significant digits without trailing zeros, then replaces the point: 2.50 gives
// "2,5" when the separator is a comma.
void FormateFloatInterface(float value, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::snprintf(out, size, "%g", static_cast<double>(value));
  const char sep = SeparateurDecimal();
  for (char* p = out; *p; p++)
    if (*p == '.') *p = sep;
}

// Takes a comma or a point as the separator. Reading stops at the first character that does not
// fit a number, so "2,5 cm" gives 2.5 and plain letters give 0.
float LitFloatInterface(const char* text) {
  if (text == nullptr || text[0] == 0 || std::strcmp(text, ".") == 0) return 0;
  char copie[256];
  std::snprintf(copie, sizeof copie, "%s", text);
  for (char* p = copie; *p; p++)
    if (*p == ',') *p = '.';
  return static_cast<float>(std::strtod(copie, nullptr));
}

void SetFloatTexteItem(DialogPtr dialog, int16_t item, float value) {
  char text[64];
  FormateFloatInterface(value, text, sizeof text);
  SetTexteItem(dialog, item, text);
  SetDialogItemNumeric(dialog, item, true);  // a number: letters are refused
}

void SetNomNoteItem(DialogPtr dialog, int16_t item, int16_t pitch) {
  char text[9] = "";
  NomDeNote(pitch, 2, -1, text);
  SetTexteItem(dialog, item, text);
}

int16_t GetNomNoteItem(DialogPtr dialog, int16_t item) {
  char text[256] = "";
  GetTexteItem(dialog, item, text, sizeof text);
  return ParseNomDeNote(text);
}

float GetFloatTexteItem(DialogPtr dialog, int16_t item) {
  char text[256] = "";
  if (!GetTexteItem(dialog, item, text, sizeof text)) return 0;
  return LitFloatInterface(text);
}

// Lengths count tenths of a millimetre, 100 to the centimetre and 254 to the inch: 254 shows as
// 2.54 in centimetres and as 1 otherwise.
void SetLongueurItem(DialogPtr dialog, int16_t item, int16_t length) {
  SetFloatTexteItem(dialog, item, static_cast<float>(length) / (IsCm() ? 100.0f : 254.0f));
}

int16_t GetLongueurItem(DialogPtr dialog, int16_t item) {
  // The added half turns the truncation into rounding for lengths from 0 up, so 2.54 read as
  // slightly less than 254 still comes back as 254.
  const float v = GetFloatTexteItem(dialog, item) * (IsCm() ? 100.0f : 254.0f) + 0.5f;
  return static_cast<int16_t>(static_cast<int32_t>(v));
}

void SelectTexteItem(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  ActivateDialogEditText(dialog, item);
  // The end position 32767 stands for the end of the text, whatever its length.
  SelectDialogItemText(dialog, item, 0, 32767);
}

// Geometry.

void SetRectItem(DialogPtr dialog, int16_t item, const Rect* rect) {
  // The rectangle is in displayed coordinates, as GetItemRect users handle it; a null dialog or
  // rectangle changes nothing.
  if (dialog == nullptr || rect == nullptr) return;
  const Item it = LitItem(dialog, item);
  // Stored as given: the toolkit mirrors what it stores, so undo that first.
  Rect r = *rect;
  MirrorRectRTL(&r, &dialog->window);
  ControlHandle c = Controle(dialog, item);
  SetDialogItem(dialog, item, it.kind, it.handle, &r);
  // The control takes the displayed rectangle itself, not the unmirrored copy that was stored.
  PoseRectControle(c, *rect);
}

// Moves the item's top left corner and keeps its size. A negative h or v means that coordinate
// stays: an item at 30, 40 moved with h 100 and v -1 goes to 100, 40. Coordinates are the
// unmirrored ones.
void DeplaceItem(DialogPtr dialog, int16_t item, int16_t h, int16_t v) {
  if (dialog == nullptr || GetDialogItemEntry(dialog, item) == nullptr) return;
  const Item it = LitItemDemiroir(dialog, item);
  Rect r = it.rect;
  const int16_t left = h < 0 ? r.left : h, top = v < 0 ? r.top : v;
  OffsetRect(&r, static_cast<int16_t>(left - r.left), static_cast<int16_t>(top - r.top));
  SetDialogItem(dialog, item, it.kind, it.handle, &r);
  // SetDialogItem has moved the item's control; a knob takes its own move.
  if (EstControle(it.kind))
    if (ControlHandle c = Controle(dialog, item); c != nullptr && IsPotard(c))
      DeplacePotard(c, (*c)->bounds.left, (*c)->bounds.top);
  if ((it.kind & kEditTextDialogItem) && dialog->focusItem == item && IsDialogEditTextActive(dialog) &&
      dialog->editRecord != nullptr) {
    // The focused field's edit record keeps rectangles of its own, in displayed coordinates;
    // without this, typing would go on at the old place.
    Rect mis = r;
    MirrorRectRTL(&mis, &dialog->window);
    (*dialog->editRecord)->viewRect = mis;
    CopyRectToLongRect(&mis, &(*dialog->editRecord)->destRect);
  }
  if (it.kind == kUserDialogItem) DeplaceChampTexteStyle(dialog, item, &r);
}

// The top left corner stays, and a negative width or height leaves that dimension as it is.
void RetailleItem(DialogPtr dialog, int16_t item, int16_t width, int16_t height) {
  if (dialog == nullptr || GetDialogItemEntry(dialog, item) == nullptr) return;
  const Item it = LitItemDemiroir(dialog, item);
  Rect r = it.rect;
  if (width >= 0) r.right = static_cast<int16_t>(r.left + width);
  if (height >= 0) r.bottom = static_cast<int16_t>(r.top + height);
  SetDialogItem(dialog, item, it.kind, it.handle, &r);
  if (ControlHandle c = Controle(dialog, item))
    SizeControl(c, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
}

void DecaleItem(DialogPtr dialog, int16_t item, int16_t dh, int16_t dv) {
  const Item it = LitItemDemiroir(dialog, item);
  // A hidden item is recognised by its far-off left edge and is not shifted, so its parked
  // position is kept for when it is shown again.
  if (it.rect.left > kItemCacheLimite - 1) return;
  DeplaceItem(dialog, item, static_cast<int16_t>(it.rect.left + dh), static_cast<int16_t>(it.rect.top + dv));
}

// dv is an int32_t for va_start, then narrowed beside dh so that one pointer carries both shifts
// through the list.
void DecaleItems(DialogPtr dialog, int16_t dh, int32_t dv, ...) {
  const int16_t delta[2] = {dh, static_cast<int16_t>(dv)};
  va_list args;
  va_start(args, dv);
  ParcourtListe(args, dialog, [](DialogPtr d, int16_t i, const void* p) {
    const int16_t* dd = static_cast<const int16_t*>(p);
    DecaleItem(d, i, dd[0], dd[1]);
  }, delta);
  va_end(args);
}

void DecaleItemsPlage(DialogPtr dialog, int16_t dh, int16_t dv, int16_t first, int16_t last) {
  for (int32_t i = first; i < last; i++) DecaleItem(dialog, static_cast<int16_t>(i), dh, dv);
}

// Measures with the interface font, plain, size 9, whatever font the port has, and then restores
// the port's font number.
int16_t LargeurTexteItem(DialogPtr dialog, int16_t item) {
  char text[256] = "";
  GetTexteItem(dialog, item, text, sizeof text);
  PortRecord* saved = CurrentPort();
  if (dialog != nullptr) SetPort(&dialog->window.port);
  const int16_t font = GetPortTextFont();
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  const int16_t w = TextWidth(text, 0, static_cast<int16_t>(std::strlen(text)));
  TextFont(font);
  SetPort(saved);
  return w;
}

// Without exact the item can grow but not shrink: an 80-pixel item with a 60-pixel text stays at
// 80, while exact makes it 60. The left edge stays.
void AjusteLargeurItem(DialogPtr dialog, int16_t item, bool exact) {
  if (dialog == nullptr) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  const int16_t w = LargeurTexteItem(dialog, item);
  if (!exact && r.right - r.left >= w) return;
  r.right = static_cast<int16_t>(r.left + w);
  SetRectItem(dialog, item, &r);
}

// Finds the static text nearest on the left of the item, fits its width to its text and places it
// 6 pixels before the item, centred on its height. Nothing changes when no label qualifies.
void AligneEtiquetteItem(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  Rect cible;
  GetItemRect(dialog, item, &cible);
  int16_t label = 0;
  int32_t ecart = 9999;
  const int16_t n = CountDialogItems(dialog);
  for (int16_t i = 1; i <= n; i++) {
    const Item it = LitItem(dialog, i);
    if (i == item || !(it.kind & kStaticTextDialogItem) || it.rect.left >= cible.left) continue;
    const int32_t centre = (it.rect.top + it.rect.bottom) / 2;
    // The label's middle must lie within the item's height, which keeps labels of other rows out.
    if (centre < cible.top || centre > cible.bottom) continue;
    const int32_t gap = cible.left - it.rect.right;
    // A strict comparison, so of two labels equally near the one with the lower number is kept.
    if (gap < ecart) {
      ecart = gap;
      label = i;
    }
  }
  if (label == 0) return;
  Rect r;
  GetItemRect(dialog, label, &r);
  const int16_t w = LargeurTexteItem(dialog, label);
  r.right = static_cast<int16_t>(r.left + w);
  SetRectItem(dialog, label, &r);
  // For an item at left 200, top 100, bottom 120 and a label 50 wide and 16 high, the label goes
  // to 144, 102 and ends at 194.
  DeplaceItem(dialog, label, static_cast<int16_t>(cible.left - w - 6),
              static_cast<int16_t>((cible.top + cible.bottom) / 2 - (r.bottom - r.top) / 2));
  DrawControls(&dialog->window);
}

// Returns a new handle, owned by the caller, with the port's bounds at index 0 and item i at index
// i. The item rectangles are unmirrored. A null dialog gives one zeroed rectangle.
Handle SauveRectsItems(DialogPtr dialog) {
  const int16_t n = dialog != nullptr ? CountDialogItems(dialog) : 0;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(Rect)) * (n + 1), FourCC("T219"));
  if (h == nullptr) return nullptr;
  if (dialog == nullptr) return h;
  Rect* rects = reinterpret_cast<Rect*>(*h);
  GetPortBoundsRect(&dialog->window.port, &rects[0]);
  for (int16_t i = 1; i <= n; i++) rects[i] = LitItemDemiroir(dialog, i).rect;
  return h;
}

Handle SauveRectsItemsDecales(DialogPtr dialog, int16_t newLeft) {
  Handle h = SauveRectsItems(dialog);
  if (h == nullptr) return nullptr;
  // The count comes from the block's size, less the port's entry: 32 bytes hold 4 rectangles of 8
  // bytes, so 3 items.
  const int32_t n = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(Rect)) - 1;
  if (n <= 0) return h;
  Rect* rects = reinterpret_cast<Rect*>(*h);
  int16_t minLeft = rects[1].left;
  for (int32_t i = 2; i <= n; i++)
    if (rects[i].left < minLeft) minLeft = rects[i].left;
  // All items take the same shift, so their spacing is kept: with the leftmost at 30 and newLeft
  // 10, each moves by -20. The port's rectangle at index 0 is left alone.
  const int16_t dh = static_cast<int16_t>(newLeft - minLeft);
  for (int32_t i = 1; i <= n; i++) OffsetRect(&rects[i], dh, 0);
  return h;
}

// Lowest bottom edge among the visible items, or 0 when there are none; hidden items do not count.
int16_t BasItemsDialogue(DialogPtr dialog) {
  int16_t bas = 0;
  const int16_t n = dialog != nullptr ? CountDialogItems(dialog) : 0;
  for (int16_t i = 1; i <= n; i++) {
    const Rect r = LitItem(dialog, i).rect;
    if (IsItemVisible(dialog, i) && r.bottom > bas) bas = r.bottom;
  }
  return bas;
}

// Visibility and redraw.

void MontreItem(DialogPtr dialog, int16_t item, bool show) {
  if (dialog == nullptr) return;
  if (show)
    ShowDialogItem(dialog, item);
  else
    HideDialogItem(dialog, item);
}

void MontreItems(DialogPtr dialog, int32_t show, ...) {
  va_list args;
  va_start(args, show);
  const bool s = show != 0;
  ParcourtListe(args, dialog, [](DialogPtr d, int16_t i, const void* p) { MontreItem(d, i, *static_cast<const bool*>(p)); }, &s);
  va_end(args);
}

// The last item is excluded, as in ActiveItemsSerie.
void MontreItemsPlage(DialogPtr dialog, bool show, int16_t first, int16_t last) {
  for (int32_t i = first; i < last; i++) MontreItem(dialog, static_cast<int16_t>(i), show);
}

// Hiding parks an item far to the right, so its left edge alone gives the answer. A null dialog
// counts as visible.
bool IsItemVisible(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return true;
  return LitItem(dialog, item).rect.left < kItemCacheLimite;
}

void InvalItem(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  InvalDialogItemRect(dialog, item);
}

// User items.

void ParcourtUserItems(DialogPtr dialog) {
  const int16_t n = dialog != nullptr ? CountDialogItems(dialog) : 0;
  for (int16_t i = 1; i <= n; i++) {
    const Item it = LitItem(dialog, i);
    if (EstUser(it.kind) && it.handle != nullptr) UserItemHookStub();
  }
}

void ProcItemVide(DialogPtr, int16_t) {}

void ProcItemLigne(DialogPtr dialog, int16_t item) {
  Rect r;
  GetItemRect(dialog, item, &r);
  MoveTo(r.left, r.top);
  LineTo(r.right, r.top);
}

void ProcItemBouton(DialogPtr dialog, int16_t item) {
  if (!IsItemVisible(dialog, item)) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  DessineBouton(&r, 305, false, true);
}

void ProcItemGrowBox(DialogPtr dialog, int16_t item) {
  if (!IsItemVisible(dialog, item)) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  // Packs left into the high half and top into the low half: 300 and 200 give 0x012C00C8. The
  // unsigned casts keep a negative top from spilling into the high half.
  const int32_t corner = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(r.left)) << 16 |
                                              static_cast<uint16_t>(r.top));
  DrawThemeStandaloneGrowBox(corner, 10, false, 1);
}

// Frames.

void DessineCadreCreux(const Rect* rect) {
  if (rect == nullptr) return;
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  Rect r = *rect;
  ForeColorGray(0x8000);
  MoveTo(r.left, r.top);
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
  // Moves the frame one row down so that it does not cover the darker line just drawn along the
  // top.
  r.top++;
  ForeColorGray(0xC000);
  FrameRect(&r);
  ForeColorGray(0xE000);
  MoveTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.bottom - 1));
  InsetRect(&r, 1, 1);
  ForeColor(kWhiteColor);
  FrameRect(&r);
  ForeColor(kBlackColor);
  SetPenState(&pen);
}

void DessineCadreCreuxItem(DialogPtr dialog, int16_t item) {
  Rect r;
  GetItemRect(dialog, item, &r);
  // One pixel larger on each side, so that the frame surrounds the item's content.
  InsetRect(&r, -1, -1);
  DessineCadreCreux(&r);
}

void DessineCadreReliefItem(DialogPtr dialog, int16_t item) {
  Rect r;
  GetItemRect(dialog, item, &r);
  RGBColor saved;
  GetForeColor(&saved);
  PaletteForeColor(254);
  FrameRect(&r);
  PaletteForeColor(255);
  MoveTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1));
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.top + 1));
  LineTo(r.right, static_cast<int16_t>(r.top + 1));
  // These strokes run at right + 1 and bottom + 1, outside the item's rectangle, so erasing the
  // item alone does not remove them.
  MoveTo(static_cast<int16_t>(r.right + 1), r.top);
  LineTo(static_cast<int16_t>(r.right + 1), static_cast<int16_t>(r.bottom + 1));
  LineTo(r.left, static_cast<int16_t>(r.bottom + 1));
  RGBForeColor(&saved);
}

void DessineCadreGrisItem(DialogPtr dialog, int16_t item) {
  Rect r;
  GetItemRect(dialog, item, &r);
  PenPat(gPatGray);
  FrameRect(&r);
  PenPat(gPatBlack);
  // The grey wash comes last, over both the frame and the content.
  GriseRectFond(&r);
}

void GriseItem(DialogPtr dialog, int16_t item) {
  Rect r;
  GetItemRect(dialog, item, &r);
  GriseRectFond(&r);
}

void DessineVersionItem(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  Rect r;
  GetItemRect(dialog, item, &r);
  InsetRect(&r, -1, -1);
  char version[64] = "";
  GetVersionApplication(version, sizeof version);
  TextFont(20);
  TextFace(1);
  TextSize(10);
  ForeColor(kWhiteColor);
  SetLissageTexte(1);
  const int16_t n = static_cast<int16_t>(std::strlen(version));
  // Right-aligned by its measured width: with r.right at 201 and a text 40 wide, it starts at 155
  // and ends at 195.
  MoveTo(static_cast<int16_t>(r.right - 6 - TextWidth(version, 0, n)), static_cast<int16_t>(r.bottom - 5));
  IxelDrawText(version, 0, n);
  SetLissageTexte(-1);
  // Face, size, font and colour go to fixed dialog settings, not to the values they had on entry.
  TextFace(0);
  TextSize(9);
  TextFont(GetInterfaceFontNum());
  ForeColor(kBlackColor);
  SetPort(saved);
}

namespace {

// Draws a colour well as a themed button filled with the colour, or with message 257 in place of a
// colour when vide is set. couleur is read when vide is false, so it must then point to a colour.
void DessineNuancier(DialogRecord* dialog, int16_t item, bool vide, const RGBColor* couleur) {
  if (dialog == nullptr) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  if (vide) {
    DessineTexteItem(&r, GetChaineMessage(257), 0, true);
    return;
  }
  DessineTexteItem(&r, "", 0, true);
  bool actif = IsItemActif(dialog, item) && dialog->window.hilited;
  Rect contenu;
  GetThemeButtonContentBounds(&r, 5, nullptr, &contenu);
  RGBColor c = *couleur;
  // A disabled item or a window in the background shows palette entry 247 instead of its colour.
  if (!actif) GetPaletteColor(247, &c);
  EffaceAvec(&contenu, &c);
}

}  // namespace

// An entry of 0 or less means no colour, and the black set above is then not drawn.
void DessineCadreItem(DialogRecord* dialog, int16_t item, int16_t paletteEntry) {
  RGBColor c{0, 0, 0};
  if (paletteEntry > 0) GetPaletteColor(paletteEntry, &c);
  DessineNuancier(dialog, item, paletteEntry <= 0, &c);
}

void DessineCadreItemCouleur(DialogRecord* dialog, int16_t item, const OptionCouleur* option) {
  if (option == nullptr) return;
  DessineNuancier(dialog, item, option->enabled == 0, &option->color);
}

void DessineItemTheme(DialogPtr dialog, int16_t item, const char* text) {
  Rect r;
  GetItemRect(dialog, item, &r);
  // IsItemActif is false for a null dialog, so testing it first keeps the window from being read
  // through a null pointer.
  bool actif = IsItemActif(dialog, item) && EstApplicationActive() && dialog->window.hilited;
  DessineTexteItem(&r, text, actif ? 1 : 0, true);
}

// Unlike DessineItemTheme, does not look at the window's highlight: the item stays active in a
// background window while the application is in front.
void DessineItemPopup(DialogPtr dialog, int16_t item, const char* text) {
  Rect r;
  GetItemRect(dialog, item, &r);
  bool actif = IsItemActif(dialog, item) && EstApplicationActive();
  DessineTexteItem(&r, text, actif ? 1 : 0, true);
}

// out must hold 256 bytes. It receives the whole source first, and that copy stands when the item
// cannot be found or the text fits.
void TruncateTextToItem(DialogPtr dialog, int16_t item, const char* source, char* out) {
  if (out == nullptr) return;
  std::snprintf(out, 256, "%s", source ? source : "");
  Rect r{};
  if (dialog == nullptr || !GetDialogItemRect(dialog, item, &r)) return;
  SetTextStyle(3, 0, 9);
  const int32_t largeur = r.right - r.left;
  int32_t n = static_cast<int32_t>(std::strlen(out));
  // With n at most 252, the three dots and the null end at byte 256 at the latest.
  if (n > 252) n = 252;  // room for "..."
  char copie[256];
  std::memcpy(copie, out, static_cast<size_t>(n) + 1);
  bool coupe = false;
  while (n > 0 && TextWidth(copie, 0, static_cast<int16_t>(n)) > largeur) {
    --n;
    coupe = true;
  }
  if (!coupe) return;
  std::memcpy(out, copie, static_cast<size_t>(n));
  std::memcpy(out + n, "...", 4);
}

int16_t SetItemTextTruncated(DialogPtr dialog, int16_t item, const char* text) {
  char coupe[256];
  char local[256];
  std::snprintf(local, sizeof local, "%s", text ? text : "");
  TruncateTextToItem(dialog, item, local, coupe);
  return SetTexteItemUTF(dialog, item, coupe);
}

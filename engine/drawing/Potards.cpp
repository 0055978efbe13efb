/*
 * Creates, draws, tracks and reads slider controls whose title, bounds, flags and labels come from
 * a 'POTA' resource. NouveauPotard registers the control definition, makes the control and ties it
 * to its resource; drawing and reading then load that resource again through RessourceDe. The
 * control's reference tells a plain slider from one whose value text is written by a format
 * procedure. DefinitionPotard receives the control messages and passes them to the drawing,
 * hit-test, drag and page-step code. The dialog functions find the control behind an item and
 * forward to the same calls.
 */
#include "engine/drawing/Potards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/drawing/Fonds.h"
#include "engine/drawing/LecteurRessourceInternal.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFonts.h"

namespace {

constexpr OSType kTagAction = FourCC("Apac");  // the DialogItemProc run while the knob turns

ControlHandle Controle(DialogPtr dialog, int16_t item) {
  // The lookup's error code is dropped, so a failure shows only as c staying null.
  ControlHandle c = nullptr;
  GetDialogItemAsControl(dialog, item, &c);
  return c;
}

// x times 1000 truncated; the lowest integer when out of range.
int32_t Milliemes(float x) {
  // 2.5 gives 2500, while 3000000 would give 3000000000 and falls back to INT32_MIN. The range
  // test comes before the cast because converting an out-of-range or NaN double to an integer is
  // undefined.
  const double v = static_cast<double>(x) * 1000.0;
  return std::isfinite(v) && v > INT32_MIN && v < INT32_MAX ? static_cast<int32_t>(v) : INT32_MIN;
}

}  // namespace

// ---- Dialog items ---------------------------------------------------------------------

OSErr RemplaceControleItem(DialogPtr dialog, int16_t item, ControlHandle control) {
  DialogItemEntry* e = GetDialogItemEntry(dialog, item);
  if (e == nullptr || control == nullptr) return paramErr;
  // The item becomes a control item but keeps its disabled bit, so a greyed item stays greyed.
  SetDialogItem(dialog, item, kResourceControlDialogItem | (e->kind & kDisabledDialogItem),
                reinterpret_cast<Handle>(control), nullptr);
  return noErr;
}

// Least form: the forms the staff-lines and mark-parameter dialogs call; their items name no 'POTA'
//   (the application has none yet), so the item's own control keeps the value and `GetShortPotard`
//   gives it instead of reporting a non-slider.
void CreePotardItemBornes(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum, int32_t maximum) {
  const DialogItemEntry* e = GetDialogItemEntry(dialog, item);
  // A user item has no text to name a 'POTA': reading it would report an error.
  const bool texte = e != nullptr && (e->kind & 0x7F) != 0;
  // The item's text is read as the resource number, and 0 means that it names none. When no slider
  // can be made, the control already in the item is used instead.
  ControlHandle c = texte && GetValTexteItem(dialog, item) != 0 ? CreePotardItem(dialog, item, value) : nullptr;
  if (c == nullptr) c = Controle(dialog, item);
  if (c == nullptr) return;
  // The bounds go in before the value, so that the value meets the new range and not the old one.
  SetControl32BitMinimum(c, minimum);
  SetControl32BitMaximum(c, maximum);
  SetControlValue(c, value);
}

// Least form: the forms the staff-lines and mark-parameter dialogs call; their items name no 'POTA'
//   (the application has none yet), so the item's own control keeps the value and `GetShortPotard`
//   gives it instead of reporting a non-slider.
void SetActionItem(DialogPtr dialog, int16_t item, DialogItemProc action) {
  // The function pointer itself is stored as the control's data; TournePotard reads it back under
  // the same tag and size.
  if (ControlHandle c = Controle(dialog, item)) SetControlData(c, 0, kTagAction, sizeof action, &action);
}

// Least form: the forms the staff-lines and mark-parameter dialogs call; their items name no 'POTA'
//   (the application has none yet), so the item's own control keeps the value and `GetShortPotard`
//   gives it instead of reporting a non-slider.
int16_t GetShortPotardItem(DialogPtr dialog, int16_t item) {
  ControlHandle c = Controle(dialog, item);
  // A missing control is not caught here: it goes on to GetShortPotard, which reports it and gives
  // 0. The value of an ordinary control is cut to 16 bits.
  if (c != nullptr && !IsPotard(c)) return static_cast<int16_t>(GetControlValue(c));
  return GetShortPotard(c);
}

// Least form: the forms the staff-lines and mark-parameter dialogs call; their items name no 'POTA'
//   (the application has none yet), so the item's own control keeps the value and `GetShortPotard`
//   gives it instead of reporting a non-slider.
void TournePotard(DialogPtr dialog, int16_t item, int32_t value) {
  ControlHandle c = Controle(dialog, item);
  if (c == nullptr) return;
  // The value is set before the action runs, so the action reads the new one.
  SetControlValue(c, value);
  DialogItemProc action = nullptr;
  if (GetControlData(c, 0, kTagAction, sizeof action, &action, nullptr) == noErr && action != nullptr)
    action(dialog, item);
}

// ---- 'POTA' resources -----------------------------------------------------------------

namespace {

constexpr OSType kPota = FourCC("POTA");
// A control's procedure number is its family times 16 plus a variant, here 501 * 16 + 0 = 8016.
// This constant and the next must change together.
constexpr int16_t kProcPotard = 8016;
constexpr int32_t kFamillePotard = 501;
// Stays across resets: the control definition is registered once.
bool gDefinitionEnregistree = false;

}  // namespace

bool LitRessourcePotard(const uint8_t* bytes, int64_t size, PotardRessource* out) {
  if (bytes == nullptr || out == nullptr || size < 0) return false;
  LecteurRessource r{bytes, size};
  // Fields are read into a local copy in their order in the resource, and out is written only
  // after the last label, so a failed read leaves the caller's record untouched.
  PotardRessource p;
  int16_t count = 0;
  if (!r.Chaine(&p.title) || !r.Mot(&p.minimum) || !r.Mot(&p.maximum) || !r.Octet(&p.flags) || !r.Mot(&count))
    return false;
  // The count is taken as unsigned, so a value with the high bit set is a large count and not a
  // negative one. The loop then ends at the first label that cannot be read.
  const uint16_t n = static_cast<uint16_t>(count);
  for (uint16_t i = 0; i < n; ++i) {
    std::string label;
    if (!r.Chaine(&label)) return false;
    p.labels.push_back(label);
  }
  *out = p;
  return true;
}

namespace {

bool Ressource(int16_t id, PotardRessource* out) {
  Handle h = GetRessource(kPota, id);
  if (h == nullptr || *h == nullptr) return false;
  // The parsed record holds its own strings, so it does not depend on the resource's memory
  // afterwards.
  return LitRessourcePotard(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), out);
}

// The slider's own resource, re-read for every use.
bool RessourceDe(ControlHandle c, PotardRessource* out) {
  ResType type = 0;
  int16_t id = 0;
  // 'Ress' is the type NouveauPotard gives the control. A control with another reference has no
  // slider resource, and the functions built on this one then show no text.
  return c != nullptr && GetControlResourceRef(c, &type, &id) && type == FourCC("Ress") && Ressource(id, out);
}

int32_t Largeur(const Rect& r) { return r.right - r.left; }
int32_t Hauteur(const Rect& r) { return r.bottom - r.top; }

int32_t HauteurLigne() {
  // Measured in the current font, so UtilisePoliceTextesControle must have run before the zones
  // are laid out.
  FontInfo fi{};
  GetFontInfo(&fi);
  return static_cast<int32_t>(fi.ascent + fi.descent) + 1;
}

int32_t LargeurTexte(const std::string& s) {
  // Capped at 255 bytes, the same limit as in DessineTexteControle, so that the measured and the
  // drawn text cover the same characters.
  return TextWidth(s.c_str(), 0, static_cast<int16_t>(std::min<size_t>(s.size(), 255)));
}

// The track, the title line at the top of the control, and the line shared by the two bounds and
// the current value.
struct Zones {
  Rect piste{};
  Rect titre{};
  Rect bornes{};
};

// The rows the theme draws the track and its thumb in, across the control's width: the title
// and value lines are laid out beside them, so that the track never crosses the value.
Rect PisteDessinee(ControlHandle c) {
  ThemeTrackDrawInfo t;
  RemplitPisteThemePotard(c, &t);
  Rect course{};
  GetThemeTrackDragRect(&t, &course);
  // Without a drag rectangle the whole track stands in for it, so the text lines still have
  // something to be placed against.
  if (EmptyRect(&course)) GetThemeTrackBounds(&t, &course);
  return Rect{course.top, (*c)->bounds.left, course.bottom, (*c)->bounds.right};
}

Zones ZonesPotard(ControlHandle c) {
  Zones z;
  const Rect b = (*c)->bounds;
  z.piste = PisteDessinee(c);
  const int32_t h = HauteurLigne();
  z.titre = Rect{b.top, b.left, static_cast<int16_t>(b.top + h), b.right};
  // The bounds line goes on the roomier side of the track. For a control of rows 0 to 50 with its
  // track at 16 to 30, there are 20 rows below against 16 above, so a line of 14 goes below, at 32
  // to 46.
  if (b.bottom - z.piste.bottom < z.piste.top - b.top) {
    z.bornes = Rect{static_cast<int16_t>(z.piste.top - h), b.left, z.piste.top, b.right};
  } else {
    const int32_t top = z.piste.bottom - 2 + 4;
    z.bornes = Rect{static_cast<int16_t>(top), b.left, static_cast<int16_t>(top + h), b.right};
  }
  return z;
}

void Action(ControlHandle c) {
  const ControlActionProc proc = GetControlActionProc(c);
  // AutoTrackAction() is the default that NouveauPotard installs, not a caller's procedure, so it
  // is not called from here.
  if (proc != nullptr && proc != AutoTrackAction()) proc(c, 0);
}

void PosePotard(ControlHandle c, int64_t v) {
  const int32_t mn = (*c)->minimum, mx = (*c)->maximum;
  // std::clamp requires a high bound not below the low one, hence the max: with a reversed range
  // the minimum wins. The 64-bit argument lets callers overshoot the range without overflow.
  SetControlValue(c, static_cast<int32_t>(std::clamp<int64_t>(v, mn, std::max(mn, mx))));
}

// Follows the mouse along the track until release.
void TirePotard(ControlHandle c) {
  ThemeTrackDrawInfo t;
  const bool horizontal = RemplitPisteThemePotard(c, &t);
  Rect drag;
  GetThemeTrackDragRect(&t, &drag);
  // Stays empty when no region can be allocated; the thumb then counts as zero pixels wide and
  // high.
  Rect thumb{0, 0, 0, 0};
  if (RgnHandle rgn = NewRgn()) {
    GetThemeTrackThumbRgn(&t, rgn);
    thumb = (*rgn)->rgnBBox;
    DisposeRgn(rgn);
  }
  const int32_t tw = Largeur(thumb), th = Hauteur(thumb);
  Point p;
  while (StillDownWait(&p)) {
    // The bounds are read again on each pass because the action called below may change them.
    const int64_t mn = (*c)->minimum, mx = (*c)->maximum;
    // The + 1 gives each value an equal share of the track. From 0 to 10 over 110 pixels, an
    // offset of 55 gives 11 * 55 / 110 = 5, and the far end gives 11, which PosePotard brings back
    // to 10.
    const int64_t span = mx - mn + 1;
    int64_t v = mn;
    if (horizontal) {
      const int64_t room = drag.right - drag.left - tw;
      // Half the thumb is taken off so that its middle follows the mouse. With no room to move, v
      // stays at the minimum.
      if (room > 0) v = mn + span * (p.h - drag.left - tw / 2) / room;
    } else {
      const int64_t room = drag.bottom - drag.top - th;
      // A vertical slider counts from the bottom, so moving up raises the value.
      if (room > 0) v = mn + span * (drag.bottom - p.v - th / 2) / room;
    }
    PosePotard(c, v);
    // Runs on every pass while the button is down, even when the value has not changed.
    Action(c);
  }
}

void PasPage(ControlHandle c, int16_t part) {
  const Rect b = (*c)->bounds;
  // Also keeps the division below from meeting a zero width.
  if (EmptyRect(&b)) return;
  const int64_t range = static_cast<int64_t>((*c)->maximum) - (*c)->minimum;
  // A page is the range covered by 16 pixels of the control's width: a range of 100 over 200
  // pixels steps by 8. A range of 10 would give 0, so the step is raised to 1 to keep the click
  // effective.
  int64_t step = range * 16 / Largeur(b);
  if (step == 0) step = 1;
  if (part == kControlPageDownPart) PosePotard(c, static_cast<int64_t>((*c)->value) + step);
  else if (part == kControlPageUpPart) PosePotard(c, static_cast<int64_t>((*c)->value) - step);
}

}  // namespace

// ---- Slider controls --------------------------------------------------------------------

void UtilisePoliceTextesControle(bool bold) {
  int16_t font = 0, size = 0;
  PoliceTextesControle(&font, &size);
  // These calls change the current port and nothing restores it: the measuring and drawing that
  // follow rely on this font, size, face and colour.
  TextFont(font);
  TextSize(size);
  TextFace(bold && IxelGetLanguage() != 5 ? 1 : 0);
  ForeColor(IsDarkMode() ? 30 : 33);
}

void DessineTexteControle(const std::string& s, const Rect& r, int16_t just) {
  if (s.empty()) return;
  // The resource's MacRoman (accented titles of the French resources) drawn as UTF-8.
  std::vector<char> utf8(std::min<size_t>(s.size(), 255) * 3 + 1, 0);
  // A MacRoman character takes at most three bytes in UTF-8, so the buffer holds 255 * 3 + 1 = 766
  // bytes at most. It starts zero-filled, which ends the copied string.
  std::memcpy(utf8.data(), s.data(), std::min<size_t>(s.size(), 255));
  MacRomanToUTF8InPlace(utf8.data());
  const auto n = static_cast<int32_t>(std::strlen(utf8.data()));
  const auto w = static_cast<int32_t>(std::lround(MeasureUTF8TextWidth(utf8.data(), 0, n)));
  FontInfo fi{};
  GetFontInfo(&fi);
  // 0 aligns left, 1 centres, and other values align right. In a rectangle from 10 to 110, a text
  // 40 wide starts at 10, 40 or 70.
  const int32_t h = just == 0 ? r.left : just == 1 ? (r.left + r.right - w) / 2 : r.right - w;
  // The pen stands on the baseline, so the ascent is added to the top.
  MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(r.top + fi.ascent));
  IxelDrawUTF8Text(utf8.data(), 0, static_cast<uint32_t>(n));
}

void PoliceTextesControle(int16_t* font, int16_t* size) {
  char name[256] = {0};
  int16_t s = 12;
  uint8_t style = 0;
  IxelGetThemeFont(5, 0, name, &s, &style);
  int16_t number = 0;
  GetFNum(name, &number);
  if (font) *font = number;
  // Ten elevenths of the theme's size, truncated: 12 gives 10.
  if (size) *size = static_cast<int16_t>(s * 0.9090909090909092);
}

namespace {

OSErr ProprietesCreation(ControlHandle c, bool title) {
  if (c == nullptr) return paramErr;
  // Copies the control's creation values into its property collection, one tag each. It stops at
  // the first error, and the items already added stay.
  Collection props = (*c)->properties;
  const ControlRecord& r = **c;
  // Copied into variables of exactly the 1 and 8 bytes stored below, whatever the widths of the
  // record's fields.
  const uint8_t visible = r.visible;
  const int64_t reference = r.reference;
  const char* text = r.title ? r.title : "";
  OSErr err = noErr;
  if ((err = AddCollectionItem(props, FourCC("boun"), 0, sizeof r.bounds, &r.bounds)) != noErr) return err;
  if ((err = AddCollectionItem(props, FourCC("valu"), 0, 4, &r.value)) != noErr) return err;
  if ((err = AddCollectionItem(props, FourCC("visi"), 0, 1, &visible)) != noErr) return err;
  if ((err = AddCollectionItem(props, FourCC("max "), 0, 4, &r.maximum)) != noErr) return err;
  if ((err = AddCollectionItem(props, FourCC("min "), 0, 4, &r.minimum)) != noErr) return err;
  if ((err = AddCollectionItem(props, FourCC("refc"), 0, 8, &reference)) != noErr) return err;
  if (!title) return noErr;
  // The length leaves out the closing zero, so a reader must use the item's size.
  return AddCollectionItem(props, FourCC("titl"), 0, static_cast<int32_t>(strlen(text)), text);
}

}  // namespace

OSErr ConversionProprietesControle(ControlHandle c) { return ProprietesCreation(c, true); }
OSErr ProprietesCreationSansTitre(ControlHandle c) { return ProprietesCreation(c, false); }

// Gives null without a window, bounds or a readable resource. The control is made hidden, and it
// is for the caller to show it.
ControlHandle NouveauPotard(WindowPtr window, const Rect* bounds, int32_t value, int16_t potaId,
                            PotardFormatProc format) {
  PotardRessource res;
  if (window == nullptr || bounds == nullptr || !Ressource(potaId, &res)) return nullptr;
  if (!gDefinitionEnregistree) {
    const ControlDefSpec def{0, DefinitionPotard};
    // The flag stays false when registration fails, so the next slider tries again.
    gDefinitionEnregistree = RegisterControlDefinition(kFamillePotard, &def, nullptr) == noErr;
  }
  // The reference has two uses: kPota marks a plain slider, and any other non-zero value is the
  // address of the format procedure. IsPotard is therefore false for a slider with a format, and
  // its value is read through GetControlValue.
  const int64_t reference = format ? static_cast<int64_t>(reinterpret_cast<intptr_t>(format)) : kPota;
  ControlHandle c = NewControl(window, bounds, "", false, value, res.minimum, res.maximum, kProcPotard, reference);
  if (c == nullptr) return nullptr;
  ConversionProprietesControle(c);
  SetControlActionProc(c, AutoTrackAction());
  uint32_t features = 0;
  GetControlFeatures(c, &features);
  SetControlFeatures(c, features | kControlFeatureHighlightTracking);
  // RessourceDe finds nothing until this is set, so the title, value and bounds cannot be drawn
  // before this point.
  SetControlResourceRef(c, FourCC("Ress"), potaId);
  return c;
}

bool IsPotard(ControlHandle c) { return c != nullptr && GetControlReferenceValue(c) == kPota; }

void DeplacePotard(ControlHandle c, int16_t h, int16_t v) { MoveControl(c, h, v); }

bool PotardAfficheBulle(ControlHandle) { return false; }

bool RemplitPisteThemePotard(ControlHandle c, ThemeTrackDrawInfo* t) {
  if (c == nullptr || t == nullptr) return false;
  const ControlRecord& r = **c;
  *t = ThemeTrackDrawInfo{};
  t->kind = 6;
  t->bounds = r.bounds;
  t->min = r.minimum;
  t->max = r.maximum;
  t->value = r.value;
  // The result is the orientation, and a square control counts as vertical. Null arguments also
  // give false.
  const bool horizontal = Largeur(r.bounds) > Hauteur(r.bounds);
  t->attributes = horizontal ? 5 : 6;
  t->enableState = 0;
  t->pressState = IsRedessinSurvolControle() ? 136 : 0;
  return horizontal;
}

bool TexteValeurPotard(ControlHandle c, uint8_t mask, char* buffer) {
  if (buffer == nullptr) return false;
  // The buffer must hold 256 bytes. It is emptied first, so a false result leaves an empty string.
  // The mask picks the resource flag that must be set for a text to be given.
  buffer[0] = 0;
  PotardRessource res;
  if (!RessourceDe(c, &res) || !(res.flags & mask)) return false;
  const ControlRecord& r = **c;
  const size_t n = res.labels.size();
  // One or two labels only name the ends of the track, so the value is still written as a number.
  // From three on, the labels stand for the values themselves.
  if (n <= 2) {
    if (res.flags & kPotardMilliemes) {
      // The value is held in thousandths: 1500 is shown as 1.50.
      snprintf(buffer, 256, "%.2f", static_cast<double>(r.value) * 0.001);
    } else if (r.reference != 0 && r.reference != kPota) {
      reinterpret_cast<PotardFormatProc>(static_cast<intptr_t>(r.reference))(c, buffer);
      buffer[255] = 0;
    } else {
      snprintf(buffer, 256, "%d", static_cast<int>(r.value));
    }
  } else if (res.flags & kPotardNombres) {
    int64_t best = 9999;
    const std::string* chosen = nullptr;
    for (const std::string& label : res.labels) {
      // The label with the nearest number wins, and the first one on a tie. A value of 130 with
      // labels 100, 120 and 150 shows 120. A distance of 9999 or more matches nothing and leaves
      // the text empty.
      const int64_t d = std::llabs(std::strtoll(label.c_str(), nullptr, 10) - static_cast<int64_t>(r.value));
      if (d < best) {
        best = d;
        chosen = &label;
      }
    }
    if (chosen) snprintf(buffer, 256, "%s", chosen->c_str());
  } else {
    // An empty range has one band: no division by zero.
    int64_t band = 0;
    if (r.maximum != r.minimum) {
      // The small reduction keeps the maximum inside the last band. Four labels over 0 to 100 give
      // a width of about 25.006, so 100 falls in band 3; with a width of exactly 25 it would fall
      // in band 4, past the last label.
      const double width = static_cast<double>(r.maximum - r.minimum) / (static_cast<double>(n) - 0.001);
      band = static_cast<int64_t>(std::floor(static_cast<float>(static_cast<float>(r.value - r.minimum) / width)));
    }
    if (band >= 0 && band < static_cast<int64_t>(n)) snprintf(buffer, 256, "%s", res.labels[band].c_str());
  }
  return buffer[0] != 0;
}

bool RectValeurPotard(ControlHandle c, Rect* out) {
  // Cleared first, so a caller that ignores the result still has an empty rectangle when this
  // fails.
  if (out) *out = Rect{0, 0, 0, 0};
  PotardRessource res;
  if (c == nullptr || out == nullptr || !RessourceDe(c, &res)) return false;
  UtilisePoliceTextesControle(false);
  const Zones z = ZonesPotard(c);
  int32_t w = 0;
  if (res.labels.size() < 3) {
    char a[32], b[32];
    snprintf(a, sizeof a, "%d", static_cast<int>((*c)->maximum));
    snprintf(b, sizeof b, "%d", static_cast<int>((*c)->minimum));
    // Both bounds are measured because the minimum can be the wider one, as with -100 beside 50.
    w = std::max(LargeurTexte(a), LargeurTexte(b));
  } else {
    for (const std::string& label : res.labels) w = std::max(w, LargeurTexte(label));
  }
  // A value-text procedure may write more than the bounds, and in a proportional font a value
  // may be wider than both bounds ("4400" beside "4650"): the text keeps one line.
  char texte[256];
  if ((*c)->reference != 0 && (*c)->reference != kPota && TexteValeurPotard(c, kPotardValeur, texte))
    w = std::max(w, LargeurTexte(texte) + 4);
  // The text box draws one pixel in from each side.
  w += 2;
  const int32_t centre = (z.bornes.left + z.bornes.right) / 2;
  *out = Rect{z.bornes.top, static_cast<int16_t>(centre - w / 2), z.bornes.bottom,
              static_cast<int16_t>(centre - w / 2 + w)};
  // The rectangle is filled in either case; the result tells whether the slider shows its value at
  // all.
  return (res.flags & kPotardValeur) != 0;
}

void DessineTextesPotard(ControlHandle c) {
  if (c == nullptr) return;
  UtilisePoliceTextesControle(false);
  const Zones z = ZonesPotard(c);
  EffaceRectFondDialogueBis(&z.bornes);
  char text[256];
  if (TexteValeurPotard(c, kPotardValeur, text)) {
    Rect r;
    RectValeurPotard(c, &r);
    UtilisePoliceTextesControle(false);
    // Erased apart from the line above, since the value's rectangle can be wider than the control.
    EffaceRectFondDialogueBis(&r);
    // One line, centred: a text box as wide as the widest bound broke the value before its last digit.
    DessineTexteControle(text, r, 1);
  }
  PotardRessource res;
  if (!RessourceDe(c, &res)) return;
  std::string lo, hi;
  if (res.flags & kPotardBornes) {
    // With two labels or more, the first and the last replace the numeric bounds at the ends.
    if (res.labels.size() < 2) {
      char a[32], b[32];
      snprintf(a, sizeof a, "%d", static_cast<int>((*c)->minimum));
      snprintf(b, sizeof b, "%d", static_cast<int>((*c)->maximum));
      lo = a;
      hi = b;
    } else {
      lo = res.labels.front();
      hi = res.labels.back();
    }
  }
  if (!res.title.empty() && !EmptyRect(&z.titre)) {
    UtilisePoliceTextesControle(true);
    EffaceRectFondDialogueBis(&z.titre);
    DessineTexteControle(res.title, z.titre, 1);
  }
  // The title may have left the bold face on, so the plain one is set again for the bounds.
  UtilisePoliceTextesControle(false);
  // Without the bounds flag both strings are empty, and DessineTexteControle returns at once.
  DessineTexteControle(lo, z.bornes, 0);
  DessineTexteControle(hi, z.bornes, -1);
}

void DessinePotard(ControlHandle c) {
  if (c == nullptr || !(*c)->visible) return;
  ThemeTrackDrawInfo t;
  RemplitPisteThemePotard(c, &t);
  const Rect piste = PisteDessinee(c);
  DessineTextesPotard(c);
  // The track's rows are cleared after the texts and the track is drawn last, so a text reaching
  // into those rows cannot cover it.
  EffaceRectFondDialogueBis(&piste);
  DrawThemeTrack(&t, nullptr, nullptr);
}

int32_t DefinitionPotard(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  if (c == nullptr) return 0;
  switch (message) {
    case kDrawCntl:
      DessinePotard(c);
      return 0;
    case kTestCntl: {
      const Point p = UnpackPoint(param);
      if (!PtInRect(p, &(*c)->bounds)) return 0;
      Rect valeur;
      RectValeurPotard(c, &valeur);
      // A click on the value counts as one on the thumb, and the drag message below then tells the
      // two apart.
      if (PtInRect(p, &valeur)) return kControlIndicatorPart;
      ThemeTrackDrawInfo t;
      RemplitPisteThemePotard(c, &t);
      int16_t part = 0;
      return HitTestThemeTrack(&t, p, &part) ? part : 0;
    }
    case kCalcCRgns: case 9:
      // The whole bounds serve as the region, whatever the theme draws inside them.
      if (param != 0) RectRgn(reinterpret_cast<RgnHandle>(param), &(*c)->bounds);
      return 0;
    case kDragCntl: {
      Point mouse;
      GetControlMouse(&mouse);
      Rect valeur;
      PotardRessource res;
      if (RectValeurPotard(c, &valeur) && PtInRect(mouse, &valeur) && RessourceDe(c, &res)) {
        // The in-place value editor is not there yet: the click only reports the change.
        Action(c);
      } else {
        TirePotard(c);
      }
      // A non-zero answer says that the drag was handled here, so the default dragging is not
      // wanted.
      return kDragCntl;
    }
    case kAutoTrack:
      // The parameter is the part code; PasPage ignores parts other than the two page areas.
      PasPage(c, static_cast<int16_t>(param));
      return 0;
    case 27:
      return static_cast<int32_t>(FourCC(" ok "));
    default:
      return 0;
  }
}

int16_t GetShortPotard(ControlHandle c) {
  if (!IsPotard(c)) {
    IxelCollapse("GetShortPotard");
    return 0;
  }
  PotardRessource res;
  // With the numbers flag the answer is the number shown, not the raw position: at 130 with labels
  // 100, 120 and 150 it is 120. A text that does not start with a number gives 0.
  if (RessourceDe(c, &res) && (res.flags & kPotardNombres)) {
    char text[256];
    TexteValeurPotard(c, kPotardNombres, text);
    int v = 0;
    return sscanf(text, "%d", &v) == 1 ? static_cast<int16_t>(v) : 0;
  }
  return static_cast<int16_t>(GetControlValue(c));
}

float GetFloatPotard(ControlHandle c) {
  if (!IsPotard(c)) {
    IxelCollapse("GetFloatPotard");
    return 0;
  }
  // Float sliders keep thousandths in an integer control: 2500 reads as 2.5, and SetFloatPotard
  // does the reverse.
  return static_cast<float>(GetControlValue(c)) * 0.001f;
}

void SetFloatPotard(ControlHandle c, float x) {
  if (!IsPotard(c)) {
    IxelCollapse("SetFloatPotard: not a slider");
    return;
  }
  SetControlValue(c, Milliemes(x));
}

// ---- Sliders in dialog items --------------------------------------------------------------

namespace {

ControlHandle PotardDansItem(DialogPtr dialog, int16_t item, int32_t value, int16_t potaId,
                             PotardFormatProc format) {
  if (dialog == nullptr) return nullptr;
  Rect r;
  GetItemRect(dialog, item, &r);
  // The new control takes the item's rectangle and then its place in the dialog. A failed
  // replacement is reported, but the control is still returned.
  ControlHandle c = NouveauPotard(&dialog->window, &r, value, potaId, format);
  if (c == nullptr) return nullptr;
  if (const OSErr err = RemplaceControleItem(dialog, item, c); err != noErr) IxelCollapse("err %d", err);
  return c;
}

}  // namespace

ControlHandle CreePotard(DialogPtr dialog, int16_t item, int32_t value, int16_t potaId) {
  ControlHandle c = PotardDansItem(dialog, item, value, potaId, nullptr);
  if (c != nullptr) ShowControl(c);
  return c;
}

ControlHandle CreePotardFormat(DialogPtr dialog, int16_t item, int32_t value, int16_t potaId,
                               PotardFormatProc format) {
  // Unlike CreePotard this does not show the control, so it stays hidden until the caller does.
  return PotardDansItem(dialog, item, value, potaId, format);
}

ControlHandle CreePotardItem(DialogPtr dialog, int16_t item, int32_t value) {
  return CreePotard(dialog, item, value, GetValTexteItem(dialog, item));
}

ControlHandle CreePotardItemFormat(DialogPtr dialog, int16_t item, int32_t value, ControlActionProc action,
                                   PotardFormatProc format) {
  ControlHandle c = CreePotardFormat(dialog, item, value, GetValTexteItem(dialog, item), format);
  if (c != nullptr) SetControlAction(c, action);
  return c;
}

ControlHandle CreePotardItemFloat(DialogPtr dialog, int16_t item, float value, float minimum, float maximum) {
  // The float form relies on resource 1000 for its title and flags; its bounds are replaced just
  // below. Limits of 0.5 and 2.0 become 500 and 2000, and the value follows once they are in
  // place.
  ControlHandle c = CreePotard(dialog, item, 0, 1000);
  if (c == nullptr) return nullptr;
  SetControl32BitMinimum(c, Milliemes(minimum));
  SetControl32BitMaximum(c, Milliemes(maximum));
  SetControlValue(c, Milliemes(value));
  return c;
}

float GetFloatPotardItem(DialogPtr dialog, int16_t item) { return GetFloatPotard(Controle(dialog, item)); }
void SetFloatPotardItem(DialogPtr dialog, int16_t item, float x) { SetFloatPotard(Controle(dialog, item), x); }

void SetControlValueOfItem(DialogPtr dialog, int16_t item, int16_t v) { SetControlValue(Controle(dialog, item), v); }
int32_t GetControlMinOfItem(DialogPtr dialog, int16_t item) { return GetControl32BitMinimum(Controle(dialog, item)); }
void SetControlMinOfItem(DialogPtr dialog, int16_t item, int16_t v) {
  SetControl16BitMinimum(Controle(dialog, item), v);
}
int32_t GetControlMaxOfItem(DialogPtr dialog, int16_t item) { return GetControl32BitMaximum(Controle(dialog, item)); }
void SetControlMaxOfItem(DialogPtr dialog, int16_t item, int16_t v) {
  SetControl16BitMaximum(Controle(dialog, item), v);
}

void SetMaxControleItem(DialogPtr dialog, int16_t item, int32_t maximum) {
  // Takes a full 32-bit bound, where SetControlMaxOfItem is limited to 16 bits, and does nothing
  // for an item without a control.
  if (ControlHandle c = Controle(dialog, item)) SetControl32BitMaximum(c, maximum);
}

void SetValeurControleItem(DialogPtr dialog, int16_t item, int32_t v) {
  if (ControlHandle c = Controle(dialog, item)) SetControlValue(c, v);
}

ControlHandle CreeBarreProgressionItem(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return nullptr;
  Rect r;
  GetItemRect(dialog, item, &r);
  // The bar starts with the empty range 0 to 0; SetMaxControleItem and SetValeurControleItem can
  // then give it a range and a position.
  ControlHandle c = NewControl(&dialog->window, &r, "", true, 0, 0, 0, kProgressBarProc, 0);
  if (c == nullptr) return nullptr;
  RemplaceControleItem(dialog, item, c);
  ShowControl(c);
  return c;
}

void SupprimeControleItem(DialogPtr dialog, int16_t item) {
  if (ControlHandle c = Controle(dialog, item)) DisposeControl(c);
}

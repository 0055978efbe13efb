/*
 * Lets a dialog pick a duration with a scroll bar and draws it as a note or a rest in the music
 * font. InitDefileurSymboles fills the one shared list and creates the bar, whose value is an
 * index into that list; with an empty list the draw calls show only a framed white box. Both draw
 * calls go through DansItem, which prepares the port and the scale and passes the selected
 * duration to Note or Silence, and these use FormeDe to split it into a base value and a form. A
 * recent-documents switch and a few window and dialog item helpers sit beside this.
 */
#include "engine/dialoghelpers/DefileurSymboles.h"

#include <algorithm>
#include <cmath>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/TextesDessin.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int16_t kPoliceMusique = static_cast<int16_t>(0xF856);

// The negative value ends the list; 0 is an ordinary entry, for which no symbol is drawn.
constexpr int32_t kListeDefaut[] = {645120, 322560, 241920, 161280, 107520, 120960, 80640, 53760, 60480, 40320,
                                    26880,  30240,  20160,  13440,  15120,  10080,  6720,  7560,  5040,  3360,
                                    3780,   2520,   1680,   1890,   1260,   840,    945,   630,   420,   0,
                                    -1};

struct Defileur {
  int32_t valeurs[kNbMaxDefileur] = {};
  int16_t nombre = 0;
  ControlHandle barre = nullptr;
};
Defileur gDefileur;
uint8_t gMemoriseRecents = 1;  // the recent-documents switch

// Sizes and offsets are those of an item 130 pixels high, scaled down in a lower one.
float gEchelle = 1.0f;
// In an item 65 pixels high the scale is 0.5, so E(108) is 54 and E(-6) is -3.
int16_t E(int32_t v) { return static_cast<int16_t>(std::lround(v * gEchelle)); }

// A duration as a base value (index in the tables below) and its form: 0 plain, 1 dotted,
// 2 double dotted, 3 triplet; false when it is none of them.
struct Forme {
  int16_t base;
  int16_t sorte;
};
constexpr int32_t kBases[9] = {645120, 322560, 161280, 80640, 40320, 20160, 10080, 5040, 2520};

// 60480 matches no form of 80640, then equals 40320 + 20160 and gives base 4, form 1; 26880 is
// 40320 * 2 / 3 and gives base 4, form 3. The two longest bases match only as plain values. On
// false, out is left as it was.
bool FormeDe(int32_t v, Forme* out) {
  for (int16_t b = 0; b < 9; ++b) {
    const int32_t d = kBases[b];
    if (v == d) *out = {b, 0};
    else if (b >= 2 && v == d + d / 2) *out = {b, 1};
    else if (b >= 2 && v == d + d / 2 + d / 4) *out = {b, 2};
    else if (b >= 2 && v == d * 2 / 3) *out = {b, 3};
    else continue;
    return true;
  }
  return false;
}

void Points(int16_t n) {
  for (int16_t k = 0; k < n; ++k) {
    IxelDrawChar('.');
    Move(E(2), 0);
  }
}

// The port, clip and erased item around a drawing; the frame and the interface font after it.
template <typename F>
void DansItem(DialogPtr dialog, int16_t item, F dessin) {
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortWindowPort(&dialog->window);
  Rect r;
  GetItemRect(dialog, item, &r);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&r);
  const RGBColor blanc{65535, 65535, 65535}, noir{0, 0, 0};
  RGBBackColor(&blanc);
  RGBForeColor(&noir);
  EraseRect(&r);
  // The scale is set before the text size and the drawing, which both go through E. An item higher
  // than 130 pixels keeps scale 1, so symbols are not enlarged.
  gEchelle = std::min(1.0f, static_cast<float>(r.bottom - r.top) / 130.0f);
  if (IsItemActif(dialog, item) && gDefileur.nombre > 0) {
    SetTextStyle(kPoliceMusique, 0, E(108));
    dessin(r, GetSymboleDefileur());
  }
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(0);
  DessineCadreCreux(&r);
  // SetClip acts on the current port, so the old clip goes back before SetPort leaves the dialog.
  SetClip(clip);
  DisposeRgn(clip);
  SetPort(avant);
}

void Note(const Rect& r, int32_t v) {
  if (v == 0) return;
  static const int16_t kGlyphes[9] = {221, 87, 119, 104, 113, 101, 120, 114, 198};
  MoveTo(static_cast<int16_t>(r.left + E(16)), static_cast<int16_t>(r.bottom - E(10)));
  Forme f{};
  if (!FormeDe(v, &f)) {
    IxelDrawChar(0);
    return;
  }
  IxelDrawChar(kGlyphes[f.base]);
  if (f.base == 0) {
    // The long's head is the breve's; the score gives it a stem, and so does the picker, up
    // from the head's right side.
    Point pen{};
    GetPen(&pen);
    // The stem keeps at least one pixel of width: in an item 30 pixels high E(2) rounds to 0.
    const Rect hampe{static_cast<int16_t>(pen.v - E(32)), static_cast<int16_t>(pen.h - std::max<int16_t>(E(2), 1)), pen.v,
                     pen.h};
    PaintRect(&hampe);
  }
  if (f.sorte == 1 || f.sorte == 2) {
    // The font's note glyphs end at their ink: a headed note leaves a gap before its dot,
    // a flagged one steps back under its flag.
    Move(f.base <= 4 ? E(6) : E(-8), 0);
    Points(f.sorte);
  } else if (f.sorte == 3) {
    // The triplet mark has a fixed place measured from the item, not from the end of the glyph.
    MoveTo(static_cast<int16_t>(r.left + E(10)), static_cast<int16_t>(r.bottom - E(10)));
    IxelDrawChar(163);
  }
}

// The rest pictures; when a picture is not among the resources, the staff's own rest glyph.
bool Picture(const Rect& r, int16_t id) {
  Handle p = GetPicture(id);
  if (p == nullptr) return false;
  DrawPicture(reinterpret_cast<PicHandle>(p), &r);
  return true;
}

void Silence(const Rect& r, int32_t v) {
  if (v == 0) return;
  MoveTo(static_cast<int16_t>(r.left + E(16)), static_cast<int16_t>(r.bottom - E(20)));
  Forme f{};
  if (!FormeDe(v, &f)) {
    IxelDrawChar(0);
    return;
  }
  static const int16_t kGlyphes[9] = {221, 208, 183, 238, 206, 228, 197, 168, 244};
  // Indexed by the base value like the glyphs; 0 means there is no picture and the glyph is drawn.
  static const int16_t kPictures[9] = {0, 256, 257, 394, 0, 0, 0, 0, 0};
  // The smaller size stays current for the dots or the triplet mark that follow.
  const bool petit = f.base == 8 || (f.base == 7 && f.sorte != 0);
  if (petit) SetTextStyle(kPoliceMusique, 0, E(72));
  bool image = false;
  if (kPictures[f.base] != 0) {
    image = Picture(r, kPictures[f.base]);
    if (!image) IxelDrawChar(kGlyphes[f.base]);
  } else {
    IxelDrawChar(kGlyphes[f.base]);
  }
  if (f.sorte == 3) {
    MoveTo(static_cast<int16_t>(r.left + E(18)), static_cast<int16_t>(r.top + E(16)));
    IxelDrawChar(163);
  } else if (f.sorte != 0) {
    // A glyph leaves the pen at its end, so its dots follow from there; after a picture they are
    // placed from the item's corner instead.
    if (image) {
      MoveTo(static_cast<int16_t>(r.left + E(16)), static_cast<int16_t>(r.bottom - E(20)));
      if (f.base == 2 || f.base == 3) Move(E(24), E(-6));
    } else if (f.base >= 5) {
      Move(E(-8), 0);
    }
    Points(f.sorte);
  }
}

}  // namespace

// The count is tested before the element is read, so a list of kNbMaxDefileur values needs no end
// mark, a shorter one must end with a negative value, and anything past the limit is ignored.
// Without a dialog there is no bar and the first entry stays the selected one.
void InitDefileurSymboles(DialogPtr dialog, int16_t item, const int32_t* list) {
  const int32_t* l = list != nullptr ? list : kListeDefaut;
  gDefileur.nombre = 0;
  while (gDefileur.nombre < kNbMaxDefileur && l[gDefileur.nombre] >= 0) {
    gDefileur.valeurs[gDefileur.nombre] = l[gDefileur.nombre];
    ++gDefileur.nombre;
  }
  gDefileur.barre = dialog != nullptr ? CreateScrollBarInItem(dialog, item, 0, 0, gDefileur.nombre - 1) : nullptr;
}

// 0 stands for an empty list and a bar value out of range as well as for a real 0 entry, so a
// caller cannot tell them apart.
int32_t GetSymboleDefileur() {
  if (gDefileur.nombre <= 0) return 0;
  const int32_t k = gDefileur.barre != nullptr ? GetControlValue(gDefileur.barre) : 0;
  return k >= 0 && k < gDefileur.nombre ? gDefileur.valeurs[k] : 0;
}

// When a duration is listed twice the last one is selected; one that is not listed leaves the bar
// where it was.
void SetSymboleDefileur(int32_t duration) {
  int32_t trouve = -1;
  for (int16_t k = 0; k < gDefileur.nombre; ++k)
    if (gDefileur.valeurs[k] == duration) trouve = k;
  if (trouve >= 0 && gDefileur.barre != nullptr) SetControlValue(gDefileur.barre, trouve);
}

int16_t NbSymbolesDefileur() { return gDefileur.nombre; }

void SetMemoriseDocumentsRecents(uint8_t flag) { gMemoriseRecents = flag; }
bool GetMemoriseDocumentsRecents() { return gMemoriseRecents != 0; }

void DessineDefileurNote(DialogPtr dialog, int16_t item) {
  if (dialog != nullptr) DansItem(dialog, item, Note);
}

void DessineDefileurSilence(DialogPtr dialog, int16_t item) {
  if (dialog != nullptr) DansItem(dialog, item, Silence);
}

// Empties the list and forgets the bar, so InitDefileurSymboles has to run again before the next
// use.
void ResetDefileurSymboles() {
  gDefileur = Defileur{};
  gMemoriseRecents = 1;
}
// The constant exists for its initialiser, which registers the reset at program start.
[[maybe_unused]] const bool kDefileurSymbolesReset = RegisterStateReset(StateLayer::kEngine, ResetDefileurSymboles);

bool IsFenetreHilite(WindowPtr window) { return window != nullptr && IsWindowHilited(window); }

void HiliteFenetre(WindowPtr window, bool hilite) {
  if (window != nullptr) HiliteWindow(window, hilite);
}

// The window's port is made current only for the call, so a caller drawing in another port can go
// on afterwards.
void InvalWindowRect(WindowPtr window, const Rect* rect) {
  if (window == nullptr || rect == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortWindowPort(window);
  InvalPortRect(GetWindowPort(window), rect);
  SetPort(avant);
}

bool EstItemControle(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return false;
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r;
  GetDialogItem(dialog, item, &kind, &h, &r);
  // Kinds 4 to 7 pass, with or without the 128 bit; 0, 8 and 16 do not.
  return (kind & 6) != 0;
}

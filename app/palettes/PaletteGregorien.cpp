// The plainchant palette ("Gregorien", 6019): neume shapes that set the note value, rest and
// stem type of the other palettes, two switches of the plainchant staves, flat and natural,
// and the group and ungroup commands.
#include "app/palettes/PaletteGregorien.h"

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Menus.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/PisteAudio.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/score/SaisieCourante.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "workspace/Workspace.h"

namespace {

// Help numbers of items 2 to 12, indexed by item - 2: item 2 shows 163 and item 12 shows 171.
constexpr int16_t kAides[11] = {163, 164, 165, 166, 167, 289, 297, 168, 169, 170, 171};

// The two switches are independent of each other and of the note value. The palette is created
// without save and read callbacks, so both start off in each session.
struct EtatGregorien {
  bool traitH = false, traitV = false;
};
EtatGregorien gGreg;
void ResetEtatGregorien() { gGreg = EtatGregorien{}; }
[[maybe_unused]] const bool kEtatGregorienReset = RegisterStateReset(StateLayer::kUpper, ResetEtatGregorien);

// The low three bits carry the accidental compared here: 3 lights the flat, 0 the natural, and 2,
// set by Clic, lights neither.
uint8_t Alteration() { return static_cast<uint8_t>(GetAlterationPaletteBrute() & 7); }

// Apart from the two switches, the lit state is worked out from the other palettes and not stored,
// so it follows changes made there. Several buttons can be lit together: 40320 ticks with stem 1
// and no rest lights both the virga and the punctum with mora.
bool Allume(int16_t item) {
  const int32_t d = GetDureeBrute();
  const bool silence = IsSelectionSilenceActive();
  switch (item) {
    case kPalGregorienPunctum: return d == 20160 && GetSensTigePalette() != 1 && !silence;
    case kPalGregorienVirga: return d >= 20160 && GetSensTigePalette() == 1 && !silence;
    case kPalGregorienPunctumInclinatum: return d >= 1 && d < 20160 && !silence;
    case kPalGregorienPunctumWithAMora: return d > 20160 || GetTypePointeDuree() != 0;
    case kPalGregorienRestStroke: return silence;
    case kPalGregorienHorizontalStroke: return gGreg.traitH;
    case kPalGregorienVerticalStroke: return gGreg.traitV;
    case kPalGregorienFlat: return Alteration() == 3;
    case kPalGregorienNatural: return Alteration() == 0;
    default: return false;
  }
}

// A square head of side c centred at (x, y) from the corner, and a stroke.
void Carre(const Rect* r, float z, float x, float y, float c, int16_t dx) {
  // Positions are in units at 100 percent and scaled by z; dx is in pixels and moves the square
  // both right and down. With z 1, x 8, y 16, c 8 and dx 0 the square covers 4 to 12 across and 12
  // to 20 down.
  Rect q{static_cast<int16_t>(r->top + (y - c / 2) * z + dx), static_cast<int16_t>(r->left + (x - c / 2) * z + dx),
         static_cast<int16_t>(r->top + (y + c / 2) * z + dx), static_cast<int16_t>(r->left + (x + c / 2) * z + dx)};
  PaintRect(&q);
}
// Takes a start point and a length in unscaled units; the pen size set by DessineForme gives the
// thickness.
void Trait(const Rect* r, float z, float x, float y, float dxl, float dyl, int16_t dx) {
  MoveTo(static_cast<int16_t>(r->left + x * z + dx), static_cast<int16_t>(r->top + y * z + dx));
  LineTo(static_cast<int16_t>(r->left + (x + dxl) * z + dx), static_cast<int16_t>(r->top + (y + dyl) * z + dx));
}

// The shape's passes: the shadow (moved by z) and the main one; the large square of buttons
// 5, 7 and 8 only in the main pass.
void DessineForme(int16_t item, const Rect* r, float z, bool presse) {
  // Pen width and shadow offset in whole pixels, never below 1, so that the strokes and the shadow
  // remain at zooms under 100 percent.
  const int16_t e = static_cast<int16_t>(z >= 1 ? z : 1);
  // Divided by z because Trait multiplies by it again: a button 32 wide at z 2 gives 8, which
  // lands on pixel 16.
  const float centre = (r->right - r->left) / (2 * z);
  PenSize(e, e);
  for (int passe = 0; passe < 2; ++passe) {
    // The shadow lies e pixels off the main pass, and a pressed button moves both by e more. At
    // 200 percent and pressed, the shadow is moved by 4 and the main shape by 2.
    const int16_t d = static_cast<int16_t>((passe == 0 ? e : 0) + (presse ? e : 0));
    PaletteForeColor(passe == 0 ? (presse ? 248 : 255) : 254);
    switch (item) {
      case kPalGregorienPunctum: Carre(r, z, 8, 16, 8, d); break;
      case kPalGregorienVirga:
        Carre(r, z, 8, 16, 8, d);
        Trait(r, z, 11, 14, 0, 12, d);
        break;
      case kPalGregorienPunctumInclinatum: Carre(r, z, 8, 16, 4, d); break;
      case kPalGregorienRestStroke: Trait(r, z, centre, 8, 0, 12, d); break;
      default: break;
    }
    if (item == kPalGregorienPunctumWithAMora || item == kPalGregorienHorizontalStroke ||
        item == kPalGregorienVerticalStroke) {
      if (passe == 1) {
        PaletteForeColor(249);
        Carre(r, z, item == kPalGregorienPunctumWithAMora ? 6 : 8, 16, 8, d);
        // Back to the main colour, since the dot or stroke that follows must stand out from the
        // square.
        PaletteForeColor(254);
      }
      if (item == kPalGregorienPunctumWithAMora) Carre(r, z, 12, 16, 3, d);
      else if (item == kPalGregorienHorizontalStroke) Trait(r, z, 3, 8, 9, 0, d);
      else Trait(r, z, centre, 21, 0, 6, d);
    }
  }
  // Colour and pen belong to the port and would otherwise carry over into the next item drawn.
  ForeColor(kBlackColor);
  PenNormal();
}

void DessineFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemGregorien(item, &r, ZoomPaletteFenetre(d));
}

void Ouvre(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 12, DessineFenetre); }

void Ferme(DialogPtr) { RedessinePaletteGregorien(); }

// With siDifferente the click is left out when the length is already in force; without it
// SelectDureeParTicks is called in any case.
void Valeur(int32_t ticks, bool siDifferente) {
  if (!siDifferente || GetDureeBrute() != ticks) SelectDureeParTicks(ticks);
}

void PointeNulle() {
  if (GetTypePointeDuree() != 0) SetPointeEnVigueur(0);
}

// Each neume is a combination of settings in the other palettes: edit mode 1, a length, the dots
// and, except for the mora, a stem type. The dialog is not used, which lets the function call
// itself with null.
void Clic(DialogPtr, int16_t item) {
  ReprendModeInsertion();
  switch (item) {
    case kPalGregorienPunctum:
    case kPalGregorienVirga:
      SetModeEditionCourant(1);
      Valeur(20160, true);
      PointeNulle();
      SetSensTigePalette(item == kPalGregorienVirga ? 1 : 2);
      break;
    case kPalGregorienPunctumInclinatum:
      SetModeEditionCourant(1);
      Valeur(10080, false);
      PointeNulle();
      SetSensTigePalette(2);
      break;
    case kPalGregorienPunctumWithAMora: {
      // The value's click drops the dots: the mora keeps them.
      const int32_t pointe = GetTypePointeDuree();
      SetModeEditionCourant(1);
      Valeur(40320, true);
      // Put back after the value has been chosen, not before, or the click would drop the dots
      // again.
      if (pointe != 0) SetPointeEnVigueur(pointe);
      break;
    }
    case kPalGregorienRestStroke:
      SetModeEditionCourant(1);
      // The note value is cleared before the rest is chosen, so that the rest alone remains in
      // force.
      ResetChoixDuree();
      SelectSilenceParTicks(5040);
      PointeNulle();
      SetSensTigePalette(2);
      break;
    case kPalGregorienHorizontalStroke: gGreg.traitH = !gGreg.traitH; break;
    case kPalGregorienVerticalStroke: gGreg.traitV = !gGreg.traitV; break;
    case kPalGregorienFlat:
    case kPalGregorienNatural: {
      SetModeEditionCourant(1);
      // An accidental needs a note: with a rest chosen, button 2 is pressed first to return to a
      // note value.
      if (IsSelectionSilenceActive()) Clic(nullptr, 2);
      const uint8_t c = item == kPalGregorienFlat ? 3 : 0;
      // A second click switches the accidental off. With the flat lit, Alteration gives 3 and 2 is
      // set; otherwise 3 is set.
      SetAlterationPalette(Alteration() == c ? 2 : c);
      break;
    }
    case kPalGregorienGroup:
    case kPalGregorienUngroup:
      if (FrontNonFloatingWindow() != nullptr)
        ExecuteItemMenu(item == kPalGregorienGroup ? kCmdNotesUnlinkPlainchantNotes : kCmdNotesLinkPlainchantNotes);
      break;
    default: return;
  }
  // One click can change the lit state of several buttons, so all that have one are redrawn. Items
  // 11 and 12 are plain commands and have none.
  for (int16_t i = 2; i <= 10; ++i) RedessineItemPalette(kPalGregorien, i);
  UpdateUserPaletteItems(kPalGregorien);
}

void Aide(DialogPtr, int16_t item) {
  if (item >= 2 && item <= 12) AfficheAideItem(kAides[item - 2]);
}

// The docked state answers what each button sets.
int16_t EtatItem(int16_t item) {
  const int32_t d = GetDureeBrute();
  switch (item) {
    case kPalGregorienPunctum: return d == 20160 && GetSensTigePalette() == 2 ? 1 : 0;
    case kPalGregorienVirga: return d == 20160 && GetSensTigePalette() == 1 ? 1 : 0;
    case kPalGregorienPunctumInclinatum: return d == 10080 && GetSensTigePalette() == 2 ? 1 : 0;
    case kPalGregorienPunctumWithAMora: return GetTypePointeDuree() == 1 ? 1 : 0;
    case kPalGregorienRestStroke: return d == 5040 && GetAlterationPalette() == 99 ? 1 : 0;
    case kPalGregorienHorizontalStroke: return gGreg.traitH ? 1 : 0;
    case kPalGregorienVerticalStroke: return gGreg.traitV ? 1 : 0;
    case kPalGregorienFlat: return Alteration() == 3 ? 1 : 0;
    case kPalGregorienNatural: return Alteration() == 0 ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

void InstallePaletteGregorien() {
  CreePalette(kPalGregorien, "Gregorien", 1, 1, 0, 1, 1, Ouvre, nullptr, Ferme, nullptr, Clic, Aide, nullptr, nullptr,
              nullptr, EtatItem);
}

// Draws any button into any rectangle, for the window as well as for copies elsewhere; a null
// rectangle or an item outside 2 to 12 draws nothing.
void DessineItemGregorien(int16_t item, const Rect* r, int16_t zoom) {
  if (r == nullptr || item < 2 || item > 12) return;
  const float z = zoom / 100.0f;
  const bool presse = Allume(item);
  if (item == kPalGregorienFlat || item == kPalGregorienNatural) {
    const bool decale = item == kPalGregorienFlat && presse;
    // A pressed flat moves one unit right and down, from (2, -12) to (3, -11); the natural keeps
    // its place.
    DessineIconePalette(item == kPalGregorienFlat ? 98 : 110, presse, r, kNumeroPoliceMusicale, (decale ? 3 : 2) * z,
                        (decale ? -11 : -12) * z, 54 * z);
  } else if (item >= 11) {
    DessineFondBouton(r, false);
    FrameRect(r);
    const int16_t picture = item == kPalGregorienGroup ? 210 : 211;
    // Without the picture in the set, the framed background remains as the button.
    if (IndexPicture(picture, 1) >= 0) DessinePicture(r, picture, true);
  } else {
    DessineFondBouton(r, presse);
    DessineForme(item, r, z, presse);
  }
  if (GetModePalettes() == 0) GriseRect(r);
}

bool GetTraitHorizontalNeume() { return gGreg.traitH; }
bool GetTraitVerticalNeume() { return gGreg.traitV; }

// To be called when the length, stem, rest or accidental changes elsewhere, since the lit buttons
// are computed from them only while drawing.
void RedessinePaletteGregorien() {
  for (int16_t i = 2; i <= 10; ++i) RedessineItemPalette(kPalGregorien, i);
  UpdateUserPaletteItems(kPalGregorien);
}

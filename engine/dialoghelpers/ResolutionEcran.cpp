/*
 * Lets the user turn a knob until two drawn rulers match a real one. Each turn stores the
 * resolution at once and redraws the rulers from it, so the stored setting itself carries the
 * value between knob and drawing. Leaving without OK therefore has to put the opening value back.
 */
#include "engine/dialoghelpers/ResolutionEcran.h"

#include <cstdio>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemPotard = 3,
  kItemRegle = 4,
};

// One ruler: a line at `ligne` below the top, a tick every c pixels and its label above it.
void Graduations(const Rect* r, double c, int16_t ligne, int16_t base, const char* format) {
  const int16_t y = static_cast<int16_t>(r->top + ligne);
  MoveTo(r->left, y);
  LineTo(r->right, y);
  // A step of zero or less would never reach the right edge and the loop would not end.
  if (c <= 0) return;
  int32_t k = 1;
  // Each position is computed from k rather than by adding up rounded pixels, so errors don't
  // accumulate: at 100 dpi the centimetre ticks fall 39, 78 and 118 pixels from a left edge at 0.
  for (double x = r->left + c; x < r->right; x = r->left + c * ++k) {
    const int16_t h = static_cast<int16_t>(x);
    MoveTo(h, y);
    LineTo(h, static_cast<int16_t>(y - 6));
    // The label counts the ticks (the window coordinate divided by c would be meaningless).
    char texte[32];
    std::snprintf(texte, sizeof texte, format, static_cast<double>(k));
    MoveToDrawCString(static_cast<int16_t>(h - CStringWidth(texte) / 2), static_cast<int16_t>(r->top + base), texte);
  }
}

void DessineRegleItem(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  DessineRegle(&r, GetDpiEcran());
}

void PotardTourne(DialogPtr dialog, int16_t item) {
  SetDpiEcran(GetShortPotardItem(dialog, item));
  DessineItemDialogue(dialog, kItemRegle);
}

}  // namespace

void DessineRegle(const Rect* r, int16_t dpi) {
  if (r == nullptr) return;
  EffaceRectBlanc(r);
  FrameRect(r);
  // The font is set first because the labels are centred by their measured width.
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  // The factor is 1 / 2.54, inches per centimetre.
  Graduations(r, dpi * 0.39370078740157477, 20, 10, "%1.0f cm");
  Graduations(r, dpi, 52, 42, "%1.0f \"");
}

bool DialogueResolutionEcran() {
  DialogPtr d = OuvreDialog(1138);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  const int16_t avant = GetDpiEcran();
  CreePotardItemBornes(d, kItemPotard, avant, 10, 1200);
  SetActionItem(d, kItemPotard, PotardTourne);
  DefAfficheItem(d, kItemRegle, DessineRegleItem);
  int16_t item;
  do {
    // A result of 0 or less also ends the loop and counts as a cancel.
    item = DialogueModal(d);
  } while (item != kItemOK && item != kItemAnnuler && item > 0);
  const bool ok = item == kItemOK;
  if (ok)
    WriteSetupTheme();
  else
    SetDpiEcran(avant);
  FermeDialog(d);
  return ok;
}

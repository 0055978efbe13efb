/*
 * Draws a palette of level bars, programme numbers and channel numbers, one column a channel, with
 * a control that sets the port filter. Opening clears the levels and switches the meter on;
 * closing switches it off. In between, the refresh callback lowers the levels and redraws the
 * bars, while the item callback repaints whole items. The refresh remembers the programmes it last
 * drew, so unchanged numbers are not written again.
 */
#include "app/palettes/PaletteJoue.h"

#include <cstdio>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/TexteAide.h"
#include "engine/drawing/Potards.h"
#include "engine/playback/Playback.h"
#include "engine/playback/ActiviteMidi.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int16_t kItemPort = 5;

struct EtatPaletteVuMetre {
  // Programme the refresh last drew for each channel; -1 differs from any programme of 0 or more,
  // so after a reset the next refresh writes those numbers again.
  int16_t montres[kCanauxVuMetre];
};
EtatPaletteVuMetre gPaletteVuMetre;
void ResetPaletteVuMetre() {
  for (int16_t& m : gPaletteVuMetre.montres) m = -1;
}
[[maybe_unused]] const bool kPaletteVuMetreReset = RegisterStateReset(StateLayer::kUpper, ResetPaletteVuMetre);

Rect Cellule(const Rect* item, int16_t c) {
  // Columns are 16 pixels apart and 14 wide, which leaves a 2-pixel gap: c = 3 spans left + 48 to
  // left + 62.
  return Rect{item->top, static_cast<int16_t>(item->left + 16 * c), item->bottom, static_cast<int16_t>(item->left + 16 * c + 14)};
}

void DessineBarre(const Rect* item, int16_t c) {
  const Rect cell = Cellule(item, c);
  // Levels scale on 128: level 64 in an item 100 pixels high fills 50. The part above is painted
  // white, so a falling bar leaves no trace.
  const int16_t h = static_cast<int16_t>((item->bottom - item->top) * GetNiveauVuMetre(c) / 128);
  const Rect vide{cell.top, cell.left, static_cast<int16_t>(cell.bottom - h), cell.right};
  const Rect plein{static_cast<int16_t>(cell.bottom - h), cell.left, cell.bottom, cell.right};
  ForeColor(kWhiteColor);
  PaintRect(&vide);
  const RGBColor vert{0, 0xC000, 0};
  RGBForeColor(&vert);
  PaintRect(&plein);
  ForeColor(kBlackColor);
}

void TexteCellule(const Rect* item, int16_t c, int32_t valeur) {
  const Rect cell = Cellule(item, c);
  ForeColor(kWhiteColor);
  PaintRect(&cell);
  // A negative value leaves the cell blank, its old number just erased.
  if (valeur < 0) return;
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(valeur));
  TextFace(32);  // condensed
  // Face and size are set before the width is measured, since the centring depends on them.
  TextSize(8);
  ForeColor(kBlackColor);
  MoveToDrawCString(static_cast<int16_t>((cell.left + cell.right - CStringWidth(texte)) / 2),
                    static_cast<int16_t>(cell.bottom - 2), texte);
  TextFace(0);
}

void DessineItemVuMetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  if (item == 2) {
    Rect cadre = r;
    // The frame lies one pixel outside the item, so repainting the bars does not rub it out.
    InsetRect(&cadre, -1, -1);
    PenNormal();
    ForeColor(kBlackColor);
    FrameRect(&cadre);
    for (int16_t c = 0; c < kCanauxVuMetre; ++c) DessineBarre(&r, c);
  } else if (item == 3) {
    for (int16_t c = 0; c < kCanauxVuMetre; ++c) TexteCellule(&r, c, GetProgrammeVuMetre(c));
  } else if (item == 4) {
    for (int16_t c = 0; c < kCanauxVuMetre; ++c) TexteCellule(&r, c, c + 1);
  }
}

void OuvreVuMetre(DialogPtr d) {
  SetFiltrePortVuMetre(-1);
  for (int16_t c = 0; c < kCanauxVuMetre; ++c) EffaceCanalVuMetre(-1, c);
  SetVuMetreOuvert(true);
  CreePotardItem(d, kItemPort, -1);
  InstalleDessinItemsPalette(d, 2, 4, DessineItemVuMetre);
}

void FermeVuMetre(DialogPtr) { SetVuMetreOuvert(false); }

void ClicVuMetre(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  ControlHandle c = nullptr;
  if (item == kItemPort && GetDialogItemAsControl(d, item, &c) == noErr && c != nullptr) {
    Point ou{};
    GetMouse(&ou);
    IxelTrackControl(c, ou, nullptr);
    ChoisitPortVuMetre(GetShortPotard(c));
    return;
  }
  // A click that did not reach the port control moves the palette.
  if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) DeplacePalette(p);
}

void AideVuMetre(DialogPtr, int16_t) { AfficheAideItem(144); }

}  // namespace

void ChoisitPortVuMetre(int16_t port) {
  if (port != GetFiltrePortVuMetre()) SetFiltrePortVuMetre(port);
}

void InstallePaletteVuMetre() {
  SetFiltrePortVuMetre(-1);
  CreePalette(kPalVuMetre, "VuMetre", 0, 0, 0, 1, 0, OuvreVuMetre, RafraichitVuMetre, FermeVuMetre, nullptr, ClicVuMetre,
              AideVuMetre, nullptr, nullptr, nullptr, nullptr);
}

void RafraichitVuMetre(DialogPtr d) {
  if (d == nullptr) return;
  Rect barres{}, programmes{};
  GetDialogItemRect(d, 2, &barres);
  GetDialogItemRect(d, 3, &programmes);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  for (int16_t c = 0; c < kCanauxVuMetre; ++c) {
    const int16_t courant = GetProgrammeVuMetre(c);
    if (courant != gPaletteVuMetre.montres[c]) {
      TexteCellule(&programmes, c, courant);
      gPaletteVuMetre.montres[c] = courant;
    } else if (GetNiveauVuMetre(c) == 0) {
      // An idle channel costs nothing. The pass that lowers a level to 0 still draws the empty
      // bar, because this test comes before the lowering.
      continue;
    }
    BaisseNiveauVuMetre(c);
    DessineBarre(&barres, c);
  }
  SetPort(saved);
}

/*
 * Runs the floating time bar: it places the window, draws the bar, follows the front document and
 * turns clicks into seeks, moves or resizes. Item 1 is the title strip and item 2 the bar, whose
 * time zone is worked out afresh from the item's rectangle for drawing and for clicks alike. The
 * periodic refresh moves only the marker; a full update invalidates the bar, then redraws it. A
 * seek sets a flag that holds the refresh back until the mouse gesture ends.
 */
#include "app/palettes/PaletteJoue.h"

#include <algorithm>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/Dock.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/playback/Lecteur.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kLargeurMinTimeSlider = 170, kHauteurTimeSlider = 16;

// State kept between calls: jouaitAvant holds what the last refresh found, so that the next one
// can tell that playback has just ended.
struct EtatPaletteTimeSlider {
  bool jouaitAvant = false;
  bool geste = false;  // a seek runs: the refresh stays off
};
EtatPaletteTimeSlider gPaletteTimeSlider;
void ResetPaletteTimeSlider() { gPaletteTimeSlider = EtatPaletteTimeSlider{}; }
[[maybe_unused]] const bool kPaletteTimeSliderReset = RegisterStateReset(StateLayer::kUpper, ResetPaletteTimeSlider);

DialogPtr FenetreTimeSlider() {
  PaletteRecord* p = TrouvePalette(kPalTimeSlider);
  return p != nullptr && IsPaletteOuverte(kPalTimeSlider) ? p->Fenetre : nullptr;
}

// The grow handle: three short diagonals in the bar's bottom-right corner.
void DessinePoigneeRedimensionnement(const Rect* barre) {
  const RGBColor gris{0x9000, 0x9000, 0x9000};
  RGBForeColor(&gris);
  // k takes 3, 7 and 11, so the longest diagonal stays within the 12-pixel square that
  // ClicTimeSlider tests for the handle.
  for (int16_t k = 3; k <= 11; k = static_cast<int16_t>(k + 4)) {
    MoveTo(static_cast<int16_t>(barre->right - k), static_cast<int16_t>(barre->bottom - 1));
    LineTo(static_cast<int16_t>(barre->right - 1), static_cast<int16_t>(barre->bottom - k));
  }
  ForeColor(kBlackColor);
}

void DessineItemTimeSlider(DialogPtr d, int16_t item) {
  Rect barre{};
  GetDialogItemRect(d, item, &barre);
  const Rect zone = ZoneTempsTimeSlider(&barre);
  DessineBarreTimeSlider(&barre, &zone);
  DessinePoigneeRedimensionnement(&barre);
}

void RedessineBarreTimeSlider() {
  if (FenetreTimeSlider() != nullptr) RedessineItemPalette(kPalTimeSlider, 2);
}

// The window width x 16 at the saved place, the bar filling it right of the title strip.
void DisposeTimeSlider(DialogPtr d, Rect r) {
  // A width below the minimum is raised: a saved width of 120 gives 170. The height of r is
  // ignored, the bar being 16 high at any width.
  const int16_t largeur = std::max<int16_t>(static_cast<int16_t>(r.right - r.left), kLargeurMinTimeSlider);
  const bool titre = CountDialogItems(d) >= 1 && IsItemVisible(d, 1);
  const int16_t gauche = titre ? 10 : 0;
  for (int16_t i = 1; i <= 2 && i <= CountDialogItems(d); ++i) {
    int16_t kind = 0;
    Handle h = nullptr;
    Rect ancien{};
    // Kind and handle are read first because SetDialogItem writes them back with the new
    // rectangle; the handle carries the item's drawing procedure.
    GetDialogItem(d, i, &kind, &h, &ancien);
    const Rect place = i == 1 ? Rect{0, 0, kHauteurTimeSlider, 10} : Rect{0, gauche, kHauteurTimeSlider, largeur};
    SetDialogItem(d, i, kind, h, &place);
  }
  IxelSizeWindow(&d->window, largeur, kHauteurTimeSlider, true);
  IxelMoveWindow(&d->window, r.left, r.top, false);
  InvalideTimeSlider();
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  SetPort(saved);
}

void OuvreTimeSlider(DialogPtr d) {
  InstalleDessinItemsPalette(d, 2, 2, DessineItemTimeSlider);
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  if (p == nullptr) return;
  Rect r = p->Position;
  // An empty saved position means no place is known yet, so the window's present one is taken.
  if (r.right <= r.left) {
    GetWindowContentRect(&d->window, &r);
  }
  DisposeTimeSlider(d, r);
  // The window may differ from the saved rectangle (minimum width, fixed height), so the real one
  // is stored.
  GetWindowContentRect(&d->window, &p->Position);
  MetAJourPaletteTimeSlider();
}

void FermeTimeSlider(DialogPtr) { SetDocumentTimeSlider(nullptr); }

// The front document, unless it is being loaded.
void SuitDocumentDevant() {
  DocumentPartition* doc = GetDocumentDevant();
  // While the front document loads, the bar keeps the one it had; with no front document, null
  // goes through and empties the bar.
  if (doc != nullptr && doc->loading != 0) return;
  SetDocumentTimeSlider(doc);
}

void RafraichitTimeSlider(DialogPtr) {
  if (gPaletteTimeSlider.geste) return;
  SuitDocumentDevant();
  DocumentPartition* doc = GetDocumentTimeSlider();
  const bool joue = doc != nullptr && EstPartitionCourante(doc);
  // The marker is drawn during playback and once more on the refresh after it ends, which leaves
  // it at its final place.
  if (doc != nullptr && (joue || gPaletteTimeSlider.jouaitAvant)) {
    DialogPtr d = FenetreTimeSlider();
    if (d != nullptr) {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(&d->window.port);
      Rect barre{};
      GetDialogItemRect(d, 2, &barre);
      const Rect zone = ZoneTempsTimeSlider(&barre);
      DessineMarqueurTimeSlider(&zone);
      SetPort(saved);
    }
  }
  gPaletteTimeSlider.jouaitAvant = joue;
}

void MetAJourTimeSlider(DialogPtr) { MetAJourPaletteTimeSlider(); }

void RedimensionneTimeSlider(DialogPtr d) {
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  if (p == nullptr) return;
  Point p0{};
  GetMousePosition(&p0);
  const Rect depart = p->Position;
  // Each pass starts again from the first rectangle and the first mouse point, so roundings and
  // the minimum width do not add up during the drag. The body runs at least once, even if the
  // button is already up.
  do {
    Point p1{};
    GetMousePosition(&p1);
    p1.v = p0.v;  // the left and right edges only
    RedimensionneRect(p, false, &depart, p0, p1, 15, kLargeurMinTimeSlider, kHauteurTimeSlider);
    DisposeTimeSlider(d, p->Position);
    GetWindowContentRect(&d->window, &p->Position);
  } while (Button());
}

void ClicTimeSlider(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  Rect barre{};
  GetDialogItemRect(d, 2, &barre);
  Point souris{};
  GetMouse(&souris);
  const Rect poignee{static_cast<int16_t>(barre.bottom - 12), static_cast<int16_t>(barre.right - 12), barre.bottom,
                     barre.right};
  // The handle is tested before the time zone, so a press in the corner resizes and does not seek.
  if (item == -8 || (item == 2 && PtInRect(souris, &poignee))) {
    RedimensionneTimeSlider(d);
    return;
  }
  if (item != 2 || GetDocumentTimeSlider() == nullptr) return;
  const Rect zone = ZoneTempsTimeSlider(&barre);
  if (PtInRect(souris, &zone)) {
    // The flag must be cleared after the seek, or RafraichitTimeSlider would stay off for good.
    gPaletteTimeSlider.geste = true;
    ChercheTimeSlider(&zone, souris);
    gPaletteTimeSlider.geste = false;
  } else if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) {
    DeplacePalette(p);
  }
}

void RappelPaletteTimeSlider(int16_t what) {
  if (what == 1)
    RedessineBoutonPause();
  else
    RedessineBarreTimeSlider();
}

}  // namespace

void InstallePaletteTimeSlider() {
  CreePalette(kPalTimeSlider, "TimeSlider", 1, 0, 1, 0, 0, OuvreTimeSlider, RafraichitTimeSlider, FermeTimeSlider,
              MetAJourTimeSlider, ClicTimeSlider, nullptr, nullptr, nullptr, nullptr, nullptr);
  SetRappelTimeSlider(RappelPaletteTimeSlider);
}

void MetAJourTimeSliderDock() { SuitDocumentDevant(); }

void MetAJourPaletteTimeSlider() {
  // With the palette closed, the work still goes on when the dock is active.
  if (!IsPaletteOuverte(kPalTimeSlider) && !IsDockActive()) return;
  MetAJourTimeSliderDock();
  InvalideTimeSlider();
  RedessineBarreTimeSlider();
}

/*
 * Builds palette windows from dialog templates, carries their records through opening, pivoting,
 * zooming, hiding and closing, and routes clicks, help and updates to the procedures stored in
 * each record. Opening always starts from an unpivoted build; pivoting disposes of the window and
 * builds it again, and zooming lays the items out from rectangles kept since the first build.
 * After a drag or a mouse zoom the record's Position is read back from the window, passed to
 * AimantePalette and saved. The mode, the update switch and the help last shown are shared through
 * gFenetres. The last part orders and highlights document windows around the floating ones.
 */
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/PalettesUtilisateur.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/Fonds.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kTextStyle = 6030;
// The id item 42 of the Windows menu names; no palette has it.
constexpr int16_t kPaletteWindowsItem42 = 6033;
constexpr int16_t kBande = 10;  // the title strip's thickness
// What the code calls control is tested on the cmdKey bit and alt on the optionKey bit; kShift
// holds two bits, so either shift key satisfies a test against it.
constexpr uint16_t kControl = cmdKey;
constexpr uint16_t kAlt = optionKey;
constexpr uint16_t kShift = shiftKey | rightShiftKey;

// State shared by the functions below. A mode of 0 blocks clicks except in palettes with
// ActifHorsMode and in the help palette; a miseAJour of 0 stops MetAJourPalettes; an id of 0 means
// no palette.
struct EtatFenetres {
  uint8_t mode = 1;
  uint8_t miseAJour = 1;
  int16_t survolId = 0;
  int16_t survolItem = 0;
  int16_t aideId = 0;  // the palette and item whose help is shown
  int16_t aideItem = 0;
  bool fenetresPermises = true;
  // Owns the text whose pointer GetAideItemPalette returns, so it has to outlive that call.
  std::string aideDock;
  std::vector<int16_t> cacheesModal;  // the palettes a file dialog hides
};
EtatFenetres gFenetres;

void ResetEtatFenetres() { gFenetres = EtatFenetres{}; }
// The variable exists for its initializer, which registers the reset during static initialization;
// nothing reads its value.
[[maybe_unused]] const bool kFenetresReset = RegisterStateReset(StateLayer::kUpper, ResetEtatFenetres);

bool SansEffetOuverture(int16_t id) { return id == 6022 || id == 6025 || id == 6029; }

WindowPtr Fenetre(PaletteRecord* p) { return p != nullptr && p->Fenetre != nullptr ? &p->Fenetre->window : nullptr; }

Rect ContenuGlobal(WindowPtr w) {
  Rect r{};
  GetWindowContentRect(w, &r);
  return r;
}

// The port of the palette's window is current for the scope (when it has one).
struct PortPalette {
  // The current port is saved even when the palette has no window, so the destructor can restore
  // it in both cases and also undoes a port change made by a palette procedure.
  explicit PortPalette(PaletteRecord* p) {
    GetPort(&saved);
    if (p != nullptr && p->Fenetre != nullptr) SetPort(&p->Fenetre->window.port);
  }
  ~PortPalette() { SetPort(saved); }
  GrafPtr saved = nullptr;
};

void AppelleMetAJour(PaletteRecord* p) {
  if (p->ProcMetAJour == nullptr) return;
  PortPalette port(p);
  p->ProcMetAJour(p->Fenetre);
}

void DessineControlesPalette(PaletteRecord* p) {
  if (Fenetre(p) != nullptr) {
    PortPalette port(p);
    UpdateDialog(p->Fenetre, nullptr);
  }
}

// Every visible item's grid place is transposed; the window is sized to the items.
void TransposeItems(PaletteRecord* p) {
  DialogPtr d = p->Fenetre;
  const int16_t n = CountDialogItems(d);
  // Item 1 is the title strip and item 2 supplies the cell size, so a list with fewer than two
  // items has no grid to transpose.
  if (n < 2) return;
  Rect cell{};
  GetDialogItemRect(d, 2, &cell);
  // At least 1, because TransposeRectGrille divides by the cell size and returns the rectangle
  // unchanged for a size of 0.
  const int16_t w = static_cast<int16_t>(std::max(1, cell.right - cell.left));
  const int16_t h = static_cast<int16_t>(std::max(1, cell.bottom - cell.top));
  int16_t right = 0, bottom = 0;
  for (int16_t i = 2; i <= n; ++i) {
    if (!IsItemVisible(d, i)) continue;
    Rect r{};
    GetDialogItemRect(d, i, &r);
    Rect t = TransposeRectGrille(&r, w, h, Point{0, 0});
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect old{};
    // Kind and handle are read back only so that SetDialogItem can store them again with the new
    // rectangle.
    GetDialogItem(d, i, &kind, &handle, &old);
    SetDialogItem(d, i, kind, handle, &t);
    right = std::max(right, t.right);
    bottom = std::max(bottom, t.bottom);
  }
  // The window ends exactly at the furthest right and bottom edges met; with no visible item both
  // stay 0 and the size is left alone.
  if (right > 0 && bottom > 0) IxelSizeWindow(&d->window, right, bottom, true);
}

void SauveSiInteractif() { SauveEtatPalettesDefaut(); }

}  // namespace

void ResetFenetresPalettes() { ResetEtatFenetres(); }

// An active Dock forces the modern look even when the setting asks for the old one.
bool IsStyleModernePalettes() { return ReglagesGeneraux().PaletteAncienStyle == 0 || IsDockActive(); }

// Tells whether a palette may have a window of its own. Without an active Dock that is true of
// each id but the Dock's; with one, only the listed ids and those above 7015 qualify, which lets
// in the user palettes 7016 to 7023.
bool EstPaletteHorsDock(int16_t id) {
  if (!IsDockActive()) return id != kPalDock;
  switch (id) {
    case kPaletteAide: case kPaletteMixage: case kPaletteVuMetre: case kPaletteClavier:
    case kPaletteUserPalette: case kPaletteMixageComplete: case kPaletteVocalith: case kPaletteModePage:
    case kPaletteStyles: case kPaletteTextStyle: case kPalDock: case kPaletteWindowsItem42:
      return true;
    default:
      return id > 7015;
  }
}

// Changes the rectangle alone and keeps the item's kind and handle. An item number beyond the list
// is ignored.
void PoseRectItemPalette(DialogPtr d, int16_t item, Rect r) {
  if (d == nullptr || CountDialogItems(d) < item) return;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect old{};
  GetDialogItem(d, item, &kind, &handle, &old);
  SetDialogItem(d, item, kind, handle, &r);
}

// Swaps the grid row and column of a rectangle while keeping its size and its offset inside the
// cell. With 20 by 30 cells and origin 0, a rectangle at left 40, top 0 is in column 2, row 0; it
// moves by dh = -40 and dv = +60 to left 0, top 60, which is column 0, row 2. A null rectangle
// gives an empty one, and a cell size of 0 or less returns the input as it is.
Rect TransposeRectGrille(const Rect* r, int16_t w, int16_t h, Point origin) {
  if (r == nullptr || w <= 0 || h <= 0) return r != nullptr ? *r : Rect{};
  const int16_t row = static_cast<int16_t>((r->top - origin.v) / h);
  const int16_t col = static_cast<int16_t>((r->left - origin.h) / w);
  const int16_t dv = static_cast<int16_t>((col - row) * h), dh = static_cast<int16_t>((row - col) * w);
  return Rect{static_cast<int16_t>(r->top + dv), static_cast<int16_t>(r->left + dh), static_cast<int16_t>(r->bottom + dv),
              static_cast<int16_t>(r->right + dh)};
}

// Moving right or down enlarges, moving left or up shrinks, one percent for each pixel of the
// summed movement. From 100, dh = 30 and dv = 20 give 150; dh = -30 and dv = 10 give an amount of
// 20 with a minus sign, so 80. The result is held between 25 and 400.
int16_t ZoomDeplacementSouris(int16_t startZoom, int16_t dh, int16_t dv) {
  const int32_t amount = std::abs(dv + dh) * (dh < -dv ? -1 : 1);
  return static_cast<int16_t>(std::clamp<int32_t>(startZoom + amount, 25, 400));
}

namespace {

// The Dock palette's window: no template, no items, the record's rectangle (global).
DialogPtr ConstruitFenetreDock(PaletteRecord* p) {
  Rect r = p->Position;
  // The Dock has no template to take a size from, so an empty Position means no window can be
  // made.
  if (r.right <= r.left || r.bottom <= r.top) return nullptr;
  Handle vide = NewHandleClear(2);
  if (vide == nullptr) return nullptr;
  (*vide)[0] = static_cast<char>(0xFF);  // item count - 1: none
  (*vide)[1] = static_cast<char>(0xFF);
  DialogPtr d = NewDialog(nullptr, &r, "", false, 2, kInFront, false, p, vide);
  if (d == nullptr) return nullptr;
  IxelSetWindowClass(&d->window, kFloatingClass);
  d->window.transitionsOff = 1;
  p->Fenetre = d;
  p->Ouverte = 1;
  p->RectFenetre = ContenuGlobal(&d->window);
  p->NbItems = 0;
  return d;
}

}  // namespace

// Creates the window hidden and fills in the record; showing, placing and zooming are left to the
// caller. Null is returned when the template rectangle, the item list or the dialog cannot be
// obtained.
DialogPtr ConstruitFenetrePalette(PaletteRecord* p, bool transient, uint8_t sens, bool zoomBox, bool growBox) {
  if (p == nullptr) return nullptr;
  if (p->Id == kPalDock) return ConstruitFenetreDock(p);
  const int16_t modele = IdModelePalette(p->Id);
  Rect r{};
  if (!GetRectModelePalette(p->Id, &r)) return nullptr;
  Handle ditl = GetResource(FourCC("DITL"), modele);
  if (ditl == nullptr || *ditl == nullptr) return nullptr;
  // The dialog gets a copy of the item list, so the hiding and shifting of items below does not
  // alter the resource, which can be released at once.
  Handle copie = IxelHandToHand(ditl, FourCC("DITL"));
  ReleaseResource(ditl);
  if (copie == nullptr) return nullptr;
  // Brought to 0,0 first because exchanging right and bottom swaps width and height only there. A
  // 60 by 200 template pivoted for a Position at left 100, top 50 becomes 200 by 60, then runs
  // from 100 to 300 across and from 50 to 110 down.
  OffsetRect(&r, static_cast<int16_t>(-r.left), static_cast<int16_t>(-r.top));
  const bool moderne = IsStyleModernePalettes();
  // The two options add up: with both boxes the variant is 6, giving proc 1079 or 1063; with
  // neither it is 0.
  const int16_t variante = static_cast<int16_t>((growBox ? 2 : 0) + (zoomBox ? 4 : 0));
  int16_t proc = 0;
  bool haut = sens == 1 || p->Id == 6025 || p->Id == kTextStyle;
  if (sens == 1) std::swap(r.right, r.bottom);
  OffsetRect(&r, p->Position.left, p->Position.top);
  if (!haut) {
    proc = static_cast<int16_t>(1073 + variante);
    // The modern look hides item 1, so the content loses the strip's 10 pixels, in width here and
    // in height for a pivoted palette below.
    if (moderne) r.right = static_cast<int16_t>(r.right - kBande);
  } else {
    proc = static_cast<int16_t>(1057 + variante);
    if (moderne && sens == 1) r.bottom = static_cast<int16_t>(r.bottom - kBande);
  }
  // A transient window has neither the title variants chosen above nor a close box.
  if (p->Id == kPalDock || transient) proc = 2;
  const bool closeBox = p->Id != kPalDock && !transient;
  DialogPtr d = NewDialog(nullptr, &r, "", false, proc, kInFront, closeBox, p, copie);
  if (d == nullptr) return nullptr;
  IxelSetWindowClass(&d->window, p->Id == kTextStyle ? 103 : kFloatingClass);
  const int16_t n = CountDialogItems(d);
  if (moderne && n >= 1) {
    Rect bande{};
    GetDialogItemRect(d, 1, &bande);
    // The strip's shape tells which way the other items must move to close the gap: a strip wider
    // than tall sends them up, otherwise they go left. The range starts at 2, so the hidden strip
    // stays where it is.
    const bool horizontale = bande.right - bande.left > bande.bottom - bande.top;
    HideDialogItem(d, 1);
    if (horizontale)
      DecaleItemsPlage(d, 0, static_cast<int16_t>(-kBande), 2, static_cast<int16_t>(n + 1));
    else
      DecaleItemsPlage(d, static_cast<int16_t>(-kBande), 0, 2, static_cast<int16_t>(n + 1));
  }
  SetDialogFont(d, GetInterfaceFontNum(), 9, 0);
  d->window.transitionsOff = 1;
  p->Fenetre = d;
  p->Ouverte = 1;
  // Measured before any zoom is applied. SetZoomPalette computes sizes from this rectangle, so it
  // must stay the size at 100 percent.
  p->RectFenetre = ContenuGlobal(&d->window);
  p->NbItems = n;
  // Filled only when absent, so a rebuild by PivotePalette keeps the rectangles of the first,
  // unpivoted build, which DisposeItemsZoom transposes itself. The array has n + 1 entries so that
  // item numbers, which start at 1, index it directly.
  if (p->RectsItems == nullptr && n > 0) {
    p->RectsItems = reinterpret_cast<Rect*>(IxelNewPtrClear(static_cast<int32_t>((n + 1) * sizeof(Rect)), FourCC("rect")));
    for (int16_t i = 1; p->RectsItems != nullptr && i <= n; ++i) {
      GetDialogItemRect(d, i, &p->RectsItems[i]);
      MirrorRectRTL(&p->RectsItems[i], &d->window);
    }
  }
  // Called last, when the window, the item count and the stored rectangles are already in the
  // record and ProcOuvre can rely on them.
  if (p->ProcOuvre != nullptr) {
    PortPalette port(p);
    p->ProcOuvre(d);
  }
  return d;
}

void SetFenetresPalettesPermises(bool on) { gFenetres.fenetresPermises = on; }
bool GetFenetresPalettesPermises() { return gFenetres.fenetresPermises; }

// Does nothing for a palette that already has a window or while palette windows are not permitted.
// The window is built hidden, placed, then pivoted or zoomed, and shown only in its final form
// where possible.
void OuvrePalette(PaletteRecord* p, bool transient, bool, bool) {
  if (p == nullptr || p->Fenetre != nullptr || !gFenetres.fenetresPermises) return;
  // Taken before the build, because the new window is created in front and the document's
  // highlight has to be given back at the end.
  WindowPtr devant = FrontNonFloatingWindow();
  DialogPtr d = ConstruitFenetrePalette(p, transient, 0, p->PeutPivoter != 0, p->Redimensionnable != 0);
  if (d == nullptr) {
    SignaleModeleManquant(p->Id);
    return;
  }
  WindowPtr w = &d->window;
  const Rect pos = p->Position;
  // A record never placed (an empty rectangle) has no saved place either.
  const bool place = pos.right > pos.left && pos.bottom > pos.top;
  if (place && PointDansEcran(&pos)) {
    IxelMoveWindow(w, pos.left, pos.top, false);
    if (p->Id == kPalAide)
      DisposePaletteAide(d, static_cast<int16_t>(pos.right - pos.left), static_cast<int16_t>(pos.bottom - pos.top));
  } else if (p->Id == kPalAide) {
    PlaceAideEnBasAGauche(p);
  }
  if (p->PeutPivoter != 0 && p->Sens != 0) {
    // PivotePalette shifts Position by -10, +10 when Sens is 1, so this opposite shift cancels it
    // and a palette saved in the pivoted orientation reopens where it was instead of drifting at
    // each opening.
    OffsetRect(&p->Position, 10, -10);
    PivotePalette(p);
  } else {
    // The pivoting branch above needs none of these steps, as PivotePalette zooms, shows and draws
    // the window itself.
    if (p->Zoom != 100) SetZoomPalette(p, p->Zoom);
    IxelShowWindow(w);
    DessineControlesPalette(p);
  }
  if (!transient && p->Id != kPalDock) AimantePalette(p);
  // The open procedure may have changed the windows, so the remembered one is looked up in the
  // list before it is used.
  if (devant != nullptr && IsWindowInList(devant)) ActiveFenetreDocument(devant);
  if (!transient) RedessineBoutonMaster(p->Id);
}

void OuvrePaletteSiPermise(PaletteRecord* p, bool transient, bool resetShowEffect, bool noOpenEffect) {
  if (p != nullptr && EstPaletteHorsDock(p->Id)) OuvrePalette(p, transient, resetShowEffect, noOpenEffect);
}

// Leaves an already open palette untouched, unlike BasculePalette, which closes it.
void OuvrePaletteId(int16_t id, bool resetShowEffect) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->Ouverte != 0 || !EstPaletteHorsDock(id)) return;
  OuvrePalette(p, false, resetShowEffect, SansEffetOuverture(id));
}

// The result is the state on entry: with flag 1 an open palette is closed and true is still
// returned.
bool GetPaletteOuverte(int16_t id, int16_t flag) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->Ouverte == 0) return false;
  if (flag == 1) FermePalette(p, false);
  return true;
}

void BasculePalette(int16_t id) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr) return;
  if (p->Ouverte != 0)
    FermePalette(p, false);
  else if (EstPaletteHorsDock(id))
    OuvrePalette(p, false, false, SansEffetOuverture(id));
}

void OuvreFermeToutesPalettes(uint8_t open) {
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    if (p->Id == kPalAide || p->Id == kTextStyle) continue;
    if (open != 0 && p->Ouverte == 0 && EstPaletteHorsDock(p->Id))
      OuvrePalette(p, false, true, SansEffetOuverture(p->Id));
    else if (open == 0 && p->Ouverte != 0)
      FermePalette(p, true);
  }
  // Opening puts palettes in front, so the document window's highlight is set again once at the
  // end.
  if (WindowPtr w = FrontNonFloatingWindow()) ActiveFenetreDocument(w);
}

// Returns null whether or not something was closed. Position is not updated here; a caller that
// wants the place kept must read it first, as CachePalettes does.
PaletteRecord* FermePalette(PaletteRecord* p, bool) {
  if (p == nullptr || p->Fenetre == nullptr) return nullptr;
  if (gFenetres.survolId == p->Id) gFenetres.survolId = gFenetres.survolItem = 0;
  DialogPtr d = p->Fenetre;
  p->ListeMolette = nullptr;
  // Freed here so that the next opening measures the items afresh; pivoting goes round this
  // function and keeps them.
  if (p->RectsItems != nullptr) p->RectsItems = reinterpret_cast<Rect*>(IxelDisposePtr(reinterpret_cast<Ptr>(p->RectsItems)));
  // ProcFerme runs while the dialog still exists and its port is current, so it can still reach
  // its items.
  if (p->ProcFerme != nullptr) {
    PortPalette port(p);
    p->ProcFerme(d);
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // If the window's own port is current, it has to be dropped after the disposal, or later drawing
  // would go through a port that no longer exists.
  const bool portDeLaFenetre = saved == &d->window.port;
  DisposeDialog(d);
  if (portDeLaFenetre) SetPort(nullptr);
  p->Fenetre = nullptr;
  p->Ouverte = 0;
  RedessineBoutonMaster(p->Id);
  if (WindowPtr w = FrontNonFloatingWindow()) ActiveFenetreDocument(w);
  if (p->Id == kPalAide) ReglagesGeneraux().IsLigneAide = 0;
  MetAJourMenus();
  return nullptr;
}

// Null means the id is unknown or the palette has just been closed; a palette that was already
// closed returns its record.
PaletteRecord* FermePaletteId(int16_t id, bool hideEffect) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr) return nullptr;
  if (p->Ouverte != 0) return FermePalette(p, hideEffect);
  return p;
}

void FermePaletteFenetre(WindowPtr window) { FermePalette(GetPaletteDeFenetre(window), false); }

void FermePaletteFenetreEtSauve(WindowPtr window, bool hideEffect) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr) return;
  FermePalette(p, hideEffect);
  SauveSiInteractif();
}

void CachePalettes() {
  bool uneOuverte = false;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) uneOuverte |= p->Ouverte != 0;
  // With nothing open the marks are left alone, so hiding a second time does not erase the list of
  // palettes to bring back.
  if (!uneOuverte) return;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    p->OuverteAvantMasquage = p->Ouverte;
    if (p->Ouverte == 0 || p->Fenetre == nullptr) continue;
    // Read before closing, since the rectangle goes with the window and RetablitPalettes reopens
    // at Position.
    p->Position = ContenuGlobal(Fenetre(p));
    // The Dock window is marked like the others but stays open.
    if (!EstFenetreDock(Fenetre(p))) FermePalette(p, true);
  }
}

void RetablitPalettes() {
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    if (p->OuverteAvantMasquage == 0) continue;
    if (!EstFenetreDock(Fenetre(p)) && p->Ouverte == 0 && EstPaletteHorsDock(p->Id))
      OuvrePalette(p, false, true, SansEffetOuverture(p->Id));
    // Cleared even when the palette was not reopened, for instance because it now belongs in the
    // active Dock, so an old mark cannot act at a later restore.
    p->OuverteAvantMasquage = 0;
  }
}

bool UnePaletteOuverte() {
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->Ouverte != 0) return true;
  return false;
}

bool PalettesMasquees() {
  // A mark alone is not enough: the Dock stays open while marked, and a palette reopened by hand
  // no longer counts as hidden.
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->OuverteAvantMasquage != 0 && p->Ouverte == 0) return true;
  return false;
}

void SetPalettesMasquees(bool hidden) {
  if (hidden)
    CachePalettes();
  else
    RetablitPalettes();
}

// Rebuilds the window for the orientation already in Sens; the caller changes Sens first, as
// PivotePaletteFenetre does. The help palette is not pivoted.
void PivotePalette(PaletteRecord* p) {
  if (p == nullptr || p->Fenetre == nullptr) return;
  if (p->Id == kPalAide) return;
  WindowPtr w = Fenetre(p);
  const Rect avant = ContenuGlobal(w);
  // Taken from the old window, before it is disposed of, for ProcDisposition further down.
  const int16_t large = avant.right - avant.left >= avant.bottom - avant.top ? 1 : 0;
  // The rebuild calls ProcOuvre again, so ProcFerme is called first to keep the two paired for
  // each window.
  if (p->ProcFerme != nullptr) {
    PortPalette port(p);
    p->ProcFerme(p->Fenetre);
  }
  p->ListeMolette = nullptr;
  DisposeDialog(p->Fenetre);
  p->Fenetre = nullptr;
  // The two shifts are opposite, so pivoting there and back leads to the starting place: from left
  // 100, top 50 to 90, 60 and back to 100, 50.
  if (p->Sens == 1)
    OffsetRect(&p->Position, -10, 10);
  else
    OffsetRect(&p->Position, 10, -10);
  DialogPtr d = ConstruitFenetrePalette(p, false, p->Sens, p->PeutPivoter != 0, p->Redimensionnable != 0);
  if (d == nullptr) {
    p->Ouverte = 0;
    return;
  }
  w = &d->window;
  bool disposer = true;
  if (p->ProcDisposition != nullptr) {
    PortPalette port(p);
    // A result of 0 means the palette has laid out its own items, and the grid transposition is
    // skipped.
    disposer = p->ProcDisposition(d, large, 0, 100) != 0;
  }
  // The template holds the unpivoted layout, so only Sens 1 needs transposing.
  if (disposer && p->Sens == 1) TransposeItems(p);
  IxelShowWindow(w);
  DessineControlesPalette(p);
  p->Position = ContenuGlobal(w);
  if (p->Zoom != 100) SetZoomPalette(p, p->Zoom);
}

void PivotePaletteFenetre(WindowPtr window) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr || p->PeutPivoter == 0) return;
  p->Sens = p->Sens != 0 ? 0 : 1;
  PivotePalette(p);
  AimantePalette(p);
  SauveSiInteractif();
}

// Computes each rectangle from the stored originals, not from the current ones, so repeated
// zooming does not pile up rounding errors. A ProcDisposition that returns 0 replaces this layout.
void DisposeItemsZoom(PaletteRecord* p) {
  if (p == nullptr || p->Fenetre == nullptr || p->RectsItems == nullptr) return;
  // A user palette lays its own items out to its window.
  if (IsPaletteUtilisateur(p->Id)) return;
  if (p->ProcDisposition != nullptr) {
    PortPalette port(p);
    if (p->ProcDisposition(p->Fenetre, p->Sens, 1, 100) == 0) return;
  }
  DialogPtr d = p->Fenetre;
  // With fewer than two items the cell is empty and TransposeRectGrille returns its input
  // unchanged.
  Rect cell = p->NbItems >= 2 ? p->RectsItems[2] : Rect{};
  const int16_t cw = static_cast<int16_t>(cell.right - cell.left), ch = static_cast<int16_t>(cell.bottom - cell.top);
  for (int16_t i = 2; i <= p->NbItems && i <= CountDialogItems(d); ++i) {
    // The stored rectangles are those of the first opening, the hidden strip's width already
    // off in the shipped look.
    Rect r = p->RectsItems[i];
    // Transposed before scaling, because the cell size is the one at 100 percent.
    if (p->Sens == 1) r = TransposeRectGrille(&r, cw, ch, Point{0, 0});
    // Edges are scaled one by one and truncated: at 150 percent, 21 becomes 31. Two items sharing
    // an edge get the same result for it and still touch.
    r = Rect{static_cast<int16_t>(r.top * p->Zoom / 100), static_cast<int16_t>(r.left * p->Zoom / 100),
             static_cast<int16_t>(r.bottom * p->Zoom / 100), static_cast<int16_t>(r.right * p->Zoom / 100)};
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect old{};
    GetDialogItem(d, i, &kind, &handle, &old);
    SetDialogItem(d, i, kind, handle, &r);
  }
}

void SetZoomPalette(PaletteRecord* p, int16_t percent) {
  if (p == nullptr || p->Zoomable == 0) return;
  // Zoom is stored even without a window, and the next opening applies it.
  p->Zoom = static_cast<int16_t>(std::clamp<int16_t>(percent, 25, 400));
  if (p->Fenetre == nullptr) return;
  DisposeItemsZoom(p);
  WindowPtr w = Fenetre(p);
  int16_t largeur = static_cast<int16_t>(p->RectFenetre.right - p->RectFenetre.left);
  int16_t hauteur = static_cast<int16_t>(p->RectFenetre.bottom - p->RectFenetre.top);
  // A pivoted palette takes its longer side as width. At 150 percent, a base of 60 by 200 is thus
  // sized 300 by 90.
  if (p->Sens == 1 && largeur < hauteur) std::swap(largeur, hauteur);
  IxelSizeWindow(w, static_cast<int16_t>(largeur * p->Zoom / 100), static_cast<int16_t>(hauteur * p->Zoom / 100), true);
  // DisposeItemsZoom skips user palettes; their layout depends on the window, so it comes after
  // the resize.
  if (IsPaletteUtilisateur(p->Id)) {
    const Rect r = ContenuGlobal(w);
    DisposePaletteUtilisateur(p->Fenetre, &r);
  }
  IxelShowWindow(w);
  DessineControlesPalette(p);
  p->Position = ContenuGlobal(w);
}

void RetablitZoomPalette(WindowPtr window) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr || p->Zoomable == 0) return;
  SetZoomPalette(p, 100);
  AimantePalette(p);
  SauveSiInteractif();
}

// Follows the mouse until the button is released, then saves once instead of at each step.
void ZoomPaletteSouris(WindowPtr window) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr || p->Zoomable == 0) return;
  Point depart{}, souris{};
  GetMouse(&depart);
  LocalToGlobal(&depart);
  const int16_t zoom = p->Zoom;
  while (Button()) {
    GetMouse(&souris);
    LocalToGlobal(&souris);
    // Uses the zoom and mouse position at the start, so the percentage depends on the total
    // movement and returning to the start point restores the first zoom.
    const int16_t z = ZoomDeplacementSouris(zoom, static_cast<int16_t>(souris.h - depart.h),
                                            static_cast<int16_t>(souris.v - depart.v));
    if (z != p->Zoom) SetZoomPalette(p, z);
  }
  AimantePalette(p);
  SauveSiInteractif();
}

void DeplacePalette(PaletteRecord* p) {
  if (p == nullptr || p->Id == kPalDock || p->Fenetre == nullptr) return;
  // A copy, so that taking the docks out of the allowed area does not change the desktop rectangle
  // itself.
  Rect bornes = *IxelGetDesktopRect();
  ExclutDocksDuRect(&bornes);
  Point ou{};
  GetMouse(&ou);
  {
    PortPalette port(p);
    LocalToGlobal(&ou);
  }
  IxelDragWindow(Fenetre(p), ou, &bornes);
  p->Position = ContenuGlobal(Fenetre(p));
  AimantePalette(p);
  SauveSiInteractif();
}

void ClicCaseTaillePalette(WindowPtr window) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr || p->ProcClic == nullptr || (gFenetres.mode == 0 && p->ActifHorsMode == 0)) return;
  IxelSelectWindow(window);
  {
    PortPalette port(p);
    p->ProcClic(p->Fenetre, kPalItemSizeBox);
  }
  SauveSiInteractif();
}

// A click in the Dock window goes to the Dock. Items from 2 up reach ProcClic if the mode permits,
// while the strip and the background select and drag the window.
void ClicPalette(WindowPtr window, int16_t item, bool selectFirst, const EventRecord* event) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr) return;
  if (EstFenetreDock(window)) {
    ClicPaletteDock(event);
    return;
  }
  if (item >= 2) {
    const bool permis = gFenetres.mode != 0 || p->ActifHorsMode != 0 || p->Id == kPalAide;
    if (p->ProcClic == nullptr || !permis) return;
    if (selectFirst) IxelSelectWindow(window);
    // With control held, the item is dragged towards a user palette instead of being run, so
    // ProcClic is not called.
    if (event != nullptr && (event->modifiers & kControl) != 0 && p->GlisseVersUtilisateur != 0) {
      GlisseItemVersPaletteUtilisateur(p, item);
      return;
    }
    {
      PortPalette port(p);
      p->ProcClic(p->Fenetre, item);
    }
    // Shortcuts in user palettes may show this palette's state, so they are refreshed after the
    // click.
    UpdateUserPaletteItems(p->Id);
    return;
  }
  const bool dblClic = event != nullptr && (event->modifiers & 0x0001) != 0 && false;
  if (dblClic && p->PeutPivoter != 0) {
    PivotePaletteFenetre(window);
    return;
  }
  if (selectFirst) IxelSelectWindow(window);
  if (p->Id != kPalDock) DeplacePalette(p);
}

bool ClicCadrePalette(WindowPtr window, int16_t part, const EventRecord* event) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr) return false;
  const uint16_t m = event != nullptr ? event->modifiers : 0;
  switch (part) {
    case inDrag:
      IxelSelectWindow(window);
      // The combined keys are tested first: control alone satisfies the next test, so control with
      // shift would otherwise pivot instead of resetting the zoom.
      if ((m & kControl) && (m & kShift))
        RetablitZoomPalette(window);
      else if (m & (kControl | kAlt))
        PivotePaletteFenetre(window);
      else if (m & kShift)
        ZoomPaletteSouris(window);
      else if (p->Id != kPalDock) {
        Rect bornes = *IxelGetDesktopRect();
        ExclutDocksDuRect(&bornes);
        IxelDragWindow(window, event != nullptr ? event->where : Point{}, &bornes);
        p->Position = ContenuGlobal(window);
        AimantePalette(p);
        SauveSiInteractif();
      }
      return true;
    case inGrow:
      ClicCaseTaillePalette(window);
      return true;
    case inGoAway:
      // Without an event there is no mouse to track, and the palette closes directly.
      if (event == nullptr || TrackGoAway(window, event->where)) FermePaletteFenetreEtSauve(window, false);
      return true;
    case inZoomIn:
    case inZoomOut:
      if (event != nullptr && !TrackBox(window, event->where, part)) return true;
      if (m & kShift)
        RetablitZoomPalette(window);
      else
        PivotePaletteFenetre(window);
      return true;
    default:
      return false;
  }
}

void AideSurvolPalette(WindowPtr window, int16_t part) {
  PaletteRecord* p = GetPaletteDeFenetre(window);
  if (p == nullptr || p->Id == kPalDock) return;
  if (part <= 1) {
    AfficheAideItem(p->PeutPivoter != 0 ? 75 : 77);
    return;
  }
  if (p->ProcAide != nullptr) {
    PortPalette port(p);
    p->ProcAide(p->Fenetre, part);
  }
}

// Least form: the user palettes hold no shortcuts to mark and no context windows are made; nothing
//   is done.
void SurvolePaletteUtilisateur(WindowPtr) {}

// Works out what is under the mouse and asks for help only when the palette or item differs from
// the last call, so it can be called repeatedly.
void SurvolPalettes() {
  Point ou{};
  GetMousePosition(&ou);
  WindowPtr w = nullptr;
  const int16_t part = FindWindow(ou, &w);
  PaletteRecord* p = GetPaletteDeFenetre(w);
  int16_t item = 0, cle = 0;
  if (p != nullptr && p->Fenetre != nullptr && part == inContent) {
    Point local = ou;
    GlobalToLocalInPort(&w->port, &local);
    // FindDialogItem counts from 0 and gives -1 outside the items, so adding 1 yields the item
    // number, or 0 for none.
    item = static_cast<int16_t>(FindDialogItem(p->Fenetre, local) + 1);
    // Over a user palette's area each shortcut has its own help.
    if (item == 3 && IsPaletteUtilisateur(p->Id))
      cle = static_cast<int16_t>(1000 + TrouveRaccourci(p->Fenetre, local));
  }
  const int16_t id = p != nullptr ? p->Id : 0;
  // The key serves only for comparison: two shortcuts in item 3 differ as 1000 plus their index,
  // while AideSurvolPalette still receives item 3.
  if (cle == 0) cle = item;
  if (id == gFenetres.aideId && cle == gFenetres.aideItem) return;
  // Leaving the palettes stores 0, so coming back to the same item shows its help again.
  gFenetres.aideId = id;
  gFenetres.aideItem = cle;
  if (p != nullptr) AideSurvolPalette(w, item >= 2 ? item : 1);
}

void EffaceSurvolPalette() {
  if (gFenetres.survolId == 0) return;
  PaletteRecord* p = TrouvePalette(gFenetres.survolId);
  if (p != nullptr && p->Fenetre != nullptr) {
    PortPalette port(p);
    RedessineItem(p->Fenetre, gFenetres.survolItem);
  }
  // Cleared even if the palette has closed meanwhile and there was nothing to redraw.
  gFenetres.survolId = gFenetres.survolItem = 0;
}

void RedessinePalettes() {
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->Fenetre != nullptr && p->ProcDessine != nullptr) {
      PortPalette port(p);
      p->ProcDessine(p->Fenetre);
    }
}

// Refreshes the places where a palette can appear: the active Dock, its own window, and the
// shortcuts to it in user palettes.
void AffichePalette(int16_t id) {
  if (IsDockActive()) RafraichitDock(id, 0);
  PaletteRecord* p = TrouvePalette(id);
  if (p != nullptr && p->Fenetre != nullptr) {
    AppelleMetAJour(p);
    DessineControlesPalette(p);
  }
  UpdateUserPaletteItems(id);
}

void DessineControlesPalettes() {
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) DessineControlesPalette(p);
}

void MetAJourPalettesUtilisateur() {
  for (int16_t id = 7016; id <= 7023; ++id) AffichePalette(id);
}

void ReinitialisePalettes() {
  ReinitialiseChoixPalettes();
  MetAJourPalettesUtilisateur();
  if (IsDockActive()) RafraichitDock(-1, 0);
}

// A switch, not a counter: one call to ReprendMiseAJourPalettes ends any number of suspensions.
void SuspendMiseAJourPalettes() { gFenetres.miseAJour = 0; }
void ReprendMiseAJourPalettes() { gFenetres.miseAJour = 1; }

void MetAJourPalettes() {
  // Counted even while updates are suspended.
  CompteMetAJourPalettes();
  if (gFenetres.miseAJour == 0) return;
  // Closed palettes are included, so ProcMetAJour can be called with a null window.
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) AppelleMetAJour(p);
}

uint8_t GetModePalettes() { return gFenetres.mode; }

// Returning to a nonzero mode updates and redraws the open palettes. Mode 0 greys them, apart from
// the help palette and those with ActifHorsMode, matching the clicks ClicPalette still accepts.
void SetModePalettes(uint8_t mode) {
  if (mode == gFenetres.mode) return;
  gFenetres.mode = mode;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    if (p->Id == kPalDock) {
      if (IsDockActive()) DockSetActive(mode != 0);
      continue;
    }
    if (p->Fenetre == nullptr) continue;
    PortPalette port(p);
    const Rect r = p->Fenetre->window.port.portRect;
    if (mode != 0) {
      InvalRect(&r);
      if (IsDockActive()) RafraichitDock(p->Id, 0);
      if (p->ProcMetAJour != nullptr) p->ProcMetAJour(p->Fenetre);
      UpdateDialog(p->Fenetre, nullptr);
      UpdateUserPaletteItems(p->Id);
    } else if (p->Id != kPalAide && p->ActifHorsMode == 0) {
      GriseRect(&r);
    }
  }
  // Bars made without the dock palette (none in the program) are greyed too.
  if (DockBarList() != nullptr && TrouvePalette(kPalDock) == nullptr) DockSetActive(mode != 0);
}

// Decided by the window's magic value, not its class, so other windows of the floating class do
// not count as palettes.
bool EstFenetreFlottante(WindowPtr window) { return window != nullptr && GetMagicWindow(window) == kMagicPalette; }

bool EstFenetreNonFlottante(WindowPtr w) {
  return w != nullptr && w->visible && !EstFenetreFlottante(w) && !EstFenetreBulleAide(w) &&
         w->windowClass != kFloatingClass && w->windowClass != 0;
}

DocumentPartition* GetDocumentDevant() {
  WindowPtr w = FrontNonFloatingWindow();
  if (w == nullptr) return nullptr;
  return DocumentDevant();
}

WindowPtr FrontWindowSansBulle() {
  WindowPtr w = FrontWindow();
  if (w != nullptr && EstFenetreBulleAide(w)) w = w->nextWindow;
  return w;
}

// The first visible window that counts decides the answer. With anyKind false, palettes are passed
// over, so a document beneath them can still be the front one.
bool EstFenetreDevant(WindowPtr window, bool anyKind) {
  for (WindowPtr w = FrontWindowSansBulle(); w != nullptr; w = w->nextWindow) {
    if (!w->visible) continue;
    if (!anyKind && EstFenetreFlottante(w)) continue;
    return w == window;
  }
  return false;
}

// The list runs from front to back, so the last match is the rearmost palette.
WindowPtr DernierePaletteFlottante() {
  WindowPtr last = nullptr;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (EstFenetreFlottante(w)) last = w;
  return last;
}

int16_t SelectWindowFloating(WindowPtr window) {
  if (window != nullptr) {
    WindowPtr derniere = DernierePaletteFlottante();
    // In the old look a document goes just behind the rearmost palette, so the palettes remain
    // above it; otherwise the window is simply selected.
    if (!IsStyleModernePalettes() && !EstFenetreFlottante(window) && derniere != nullptr) {
      SendBehind(window, derniere);
      ActiveFenetreDocument(window);
    } else {
      IxelSelectWindow(window);
    }
    MetAJourMenus();
  }
  if (IsDockActive()) RafraichitDock(-1, 0);
  return 1;
}

// Gives the highlight to one document window and takes it from the other visible ones; null stands
// for the front window.
void ActiveFenetreDocument(WindowPtr window) {
  if (window == nullptr) window = FrontNonFloatingWindow();
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    // Floating windows of other kinds (the help search) keep their own highlight.
    if (EstFenetreFlottante(w) || w->windowClass == kFloatingClass || !w->visible) continue;
    const bool actif = w == window;
    // Called only on a real change, which spares needless redrawing of title bars.
    if ((w->hilited != 0) != actif) HiliteWindow(w, actif);
  }
}

void DesactiveFenetre(WindowPtr window) {
  if (window != nullptr && window->hilited != 0) HiliteWindow(window, false);
}

void DesactiveFenetreDevant() { DesactiveFenetre(FrontNonFloatingWindow()); }

// Least form: the user palettes hold no shortcuts to mark and no context windows are made; nothing
//   is done.
void RemontePalettes() {}

// Hides windows without closing them, so records and item state survive, unlike with
// CachePalettes.
void MontrePalettes(bool show) {
  if (!show) {
    for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
      WindowPtr w = Fenetre(p);
      if (w == nullptr || !w->visible || EstFenetreDock(w)) continue;
      HideWindow(w);
      // Ids are kept, not pointers: a palette closed in the meantime yields no window and is
      // skipped when showing again.
      gFenetres.cacheesModal.push_back(p->Id);
    }
    return;
  }
  for (int16_t id : gFenetres.cacheesModal)
    if (WindowPtr w = Fenetre(TrouvePalette(id))) IxelShowWindow(w);
  gFenetres.cacheesModal.clear();
}

const char* GetAideItemPalette(int16_t id, int16_t item) {
  AfficheAideTexte("", true, false);
  PaletteRecord* p = TrouvePalette(id);
  if (p != nullptr && p->ProcAide != nullptr) {
    PortPalette port(p);
    p->ProcAide(p->Fenetre, item);
  }
  gFenetres.aideDock = GetTexteAide();
  // The pointer is valid only until the next call or a state reset, since both replace the string.
  return gFenetres.aideDock.c_str();
}

// Runs an item directly, without the mode test, window selection or shortcut refresh of
// ClicPalette.
void ExecuteItemPalette(int16_t id, int16_t item) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->ProcClic == nullptr) return;
  PortPalette port(p);
  p->ProcClic(p->Fenetre, item);
}

// The palette launcher ("MasterV2", 6024): a bar of 22 buttons, one per tool palette. A press
// pops the palette up beside its button: releasing over one of its items runs that item,
// dragging it away and releasing opens the real palette there.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/ServicesDock.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Demarrage.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Button k of the bar is row k here and dialog item k + 2, so the row order is the order on
// screen. AideMaster takes its help text from the menu item named in the row; a negative menu, as
// in the last row, means a fixed help text instead.
constexpr BoutonLanceur kBoutons[kNbBoutonsLanceur] = {
    {6000, 1006, 10}, {6001, 1006, 11}, {6023, 1006, 12}, {6004, 1006, 16}, {6002, 1006, 17}, {6003, 1006, 18},
    {6013, 1006, 20}, {6014, 1006, 21}, {6015, 1006, 22}, {6012, 1006, 19}, {6018, 1006, 33}, {6005, 1006, 34},
    {6026, 1006, 35}, {6017, 1006, 28}, {6020, 1006, 29}, {6006, 1006, 30}, {6022, 143, 2},   {6028, 1006, 14},
    {6029, 1006, 25}, {6025, 1006, 41}, {6033, 1006, 42}, {6007, -1, -1},
};

// Shared by the pop-up code. TirePalette runs the event loop while a pop-up is up, so tirage makes
// a nested call return at once.
struct EtatLanceur {
  bool tirage = false;  // a pop-up runs
  int32_t tirages = 0;  // pop-ups opened (tests)
};
EtatLanceur gLanceur;
void ResetLanceur() { gLanceur = EtatLanceur{}; }
[[maybe_unused]] const bool kLanceurReset = RegisterStateReset(StateLayer::kUpper, ResetLanceur);

PaletteRecord* Lanceur() { return TrouvePalette(kPalLanceur); }

// Item 1 is the title strip. When it shows, the buttons start 10 pixels further along the bar.
bool TitreVisible(DialogPtr d) { return d != nullptr && CountDialogItems(d) >= 1 && IsItemVisible(d, 1); }

// A missing record or a zoom of zero or less counts as 100, which keeps the division by the zoom
// in DisposeMaster valid.
int16_t ZoomDe(const PaletteRecord* p) { return p != nullptr && p->Zoom > 0 ? p->Zoom : int16_t{100}; }

void DessineBoutonMaster(DialogPtr d, int16_t item) {
  const int16_t k = static_cast<int16_t>(item - 2);
  if (d == nullptr || k < 0 || k >= kNbBoutonsLanceur) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  const int16_t id = kBoutons[k].id;
  const bool ouverte = IsPaletteOuverte(id);
  DessineFondBouton(&r, ouverte);
  // The attention frame is drawn only while the palette is closed; once it is open, the button's
  // background already shows its state.
  if (!ouverte && PaletteDemandeAttention(id)) {
    ForeColor(341);
    FrameRect(&r);
    ForeColor(kBlackColor);
    PenNormal();
  }
  Rect image = r;
  InsetRect(&image, 2, 2);
  DessinePicture(&image, id, true);
}

// Paints only the part of the background item that no button covers: each button's rectangle is
// cut out of the region first, so the order in which items are drawn does not matter.
void DessineFondMaster(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  RgnHandle fond = NewRgn();
  RgnHandle bouton = NewRgn();
  RectRgn(fond, &r);
  for (int16_t k = 0; k < kNbBoutonsLanceur; ++k) {
    Rect b{};
    GetDialogItemRect(d, static_cast<int16_t>(k + 2), &b);
    RectRgn(bouton, &b);
    DiffRgn(fond, bouton, fond);
  }
  const RGBColor gris{0xa000, 0xa000, 0xa000};
  RGBForeColor(&gris);
  PaintRgn(fond);
  ForeColor(kBlackColor);
  DisposeRgn(bouton);
  DisposeRgn(fond);
}

void DessineItemMaster(DialogPtr d, int16_t item) {
  if (item == kNbBoutonsLanceur + 2) DessineFondMaster(d, item);
  else DessineBoutonMaster(d, item);
}

// Lays out the title strip, the buttons and the background, then sizes the window to fit.
// Direction and zoom come from the palette record, so the last three arguments are ignored.
int16_t DisposeMaster(DialogPtr d, int16_t, int16_t, int16_t) {
  PaletteRecord* p = d != nullptr ? GetPaletteDeFenetre(&d->window) : nullptr;
  if (p == nullptr) return 0;
  const bool vertical = p->Sens == 1;
  const bool titre = TitreVisible(d);
  const int16_t z = ZoomDe(p);
  if (titre) {
    const Rect bande = vertical ? Rect{0, 0, 10, 24} : Rect{0, 0, 24, 10};
    PoseRectItemPalette(d, 1, bande);
  }
  for (int16_t k = 0; k < kNbBoutonsLanceur; ++k)
    PoseRectItemPalette(d, static_cast<int16_t>(k + 2), RectBoutonLanceur(k, z, vertical, titre));
  const Point taille = TailleLanceur(z, vertical, titre);
  const Rect dernier = RectBoutonLanceur(kNbBoutonsLanceur - 1, z, vertical, titre);
  // The background is what remains past the last button. At 100 % with a title on a horizontal
  // bar, the last button ends at 472 and the bar at 473, which leaves a strip one pixel wide. At
  // 50 % nothing remains and the rectangle is emptied.
  Rect fond = vertical ? Rect{dernier.bottom, 0, taille.v, taille.h} : Rect{0, dernier.right, taille.v, taille.h};
  if (fond.bottom <= fond.top || fond.right <= fond.left) fond = Rect{};
  PoseRectItemPalette(d, kNbBoutonsLanceur + 2, fond);
  InstalleDessinItemsPalette(d, kNbBoutonsLanceur + 2, kNbBoutonsLanceur + 2, DessineItemMaster);
  IxelShowWindow(&d->window);
  IxelSizeWindow(&d->window, taille.h, taille.v, true);
  // The size at 100 % that the framework's zoom scales back to this one.
  p->RectFenetre = Rect{0, 0, static_cast<int16_t>((taille.v * 100 + z - 1) / z), static_cast<int16_t>((taille.h * 100 + z - 1) / z)};
  GetWindowContentRect(&d->window, &p->Position);
  return 0;
}

void OuvreMaster(DialogPtr d) {
  PaletteRecord* p = d != nullptr ? GetPaletteDeFenetre(&d->window) : nullptr;
  if (p == nullptr) return;
  // Counts the title and the 22 buttons. The background, item 24, is left out of the count and
  // gets its drawing procedure in DisposeMaster.
  p->NbItems = static_cast<int16_t>(kNbBoutonsLanceur + 1);
  DisposeMaster(d, 0, 0, ZoomDe(p));
  InstalleDessinItemsPalette(d, 2, kNbBoutonsLanceur + 1, DessineItemMaster);
}

void RienMaster(DialogPtr) {}

// The pointer in the dialog's local coordinates.
Point SourisDans(DialogPtr d) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  Point p{};
  GetMouse(&p);
  SetPort(saved);
  return p;
}

// Over a button whose palette is open, that palette's window is framed.
void SurvolMaster(DialogPtr d) {
  if (d == nullptr) return;
  const Point p = SourisDans(d);
  // Between two buttons the index is -1, and there is no palette to point out.
  const int16_t k = BoutonLanceurSousPoint(d, p);
  if (k < 0) return;
  const int16_t id = kBoutons[k].id;
  if (id != kPalLanceur && IsPaletteOuverte(id)) SignalePalette(id);
}

void RedessineBoutonDans(DialogPtr d, int16_t k) {
  if (d == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  DessineBoutonMaster(d, static_cast<int16_t>(k + 2));
  SetPort(saved);
}

// Keeps serving the same press until the mouse button is up, so sliding from one launcher button
// to the next closes one pop-up and opens the next. The launcher's own drawing procedure is
// detached for the duration, and buttons are redrawn one at a time.
void ClicMaster(DialogPtr d, int16_t) {
  PaletteRecord* lanceur = d != nullptr ? GetPaletteDeFenetre(&d->window) : nullptr;
  if (lanceur == nullptr) return;
  ProcPaletteFenetre dessine = lanceur->ProcDessine;
  lanceur->ProcDessine = nullptr;
  do {
    const Point p = SourisDans(d);
    const int16_t k = BoutonLanceurSousPoint(d, p);
    // In a do-while loop, continue jumps to the Button() test, so a pointer in a gap is polled
    // until it reaches a button or the press ends.
    if (k < 0) continue;
    PaletteRecord* palette = TrouvePalette(kBoutons[k].id);
    if (palette == nullptr) continue;
    TirePalette(k, palette);
    // An item run from the pop-up may have closed the launcher, so d is used again only if the
    // launcher is still open.
    if (IsPaletteOuverte(kPalLanceur)) RedessineBoutonDans(d, k);
    EventRecord e{};
    IxelWaitEventOrTimeout(0, &e, 1, nullptr);
  } while (Button());
  // The record is looked up again instead of reusing the pointer from before the loop, since
  // events and item actions have run in between.
  if (PaletteRecord* l = Lanceur()) l->ProcDessine = dessine;
}

void AideMaster(DialogPtr, int16_t item) {
  const int16_t k = static_cast<int16_t>(item - 2);
  if (k < 0 || k >= kNbBoutonsLanceur) {
    AfficheAideItem(187);
    return;
  }
  if (kBoutons[k].menu < 0) {
    AfficheAideItem(69);
    return;
  }
  char texte[256] = "";
  GetMenuItemText(GetMenuHandle(kBoutons[k].menu), kBoutons[k].item, texte, sizeof texte);
  AfficheAideBrute(texte);
}

Rect ContenuGlobalFenetre(WindowPtr w) {
  Rect r{};
  GetWindowContentRect(w, &r);
  return r;
}

}  // namespace

const BoutonLanceur* GetBoutonsLanceur() { return kBoutons; }

Rect RectBoutonLanceur(int16_t k, int16_t zoom, bool vertical, bool titre) {
  // The pitch is rounded before it is multiplied by k, so buttons stay evenly spaced at any zoom.
  // At 150 % the pitch is 31: button 0 spans 1 to 31 and button 1 spans 32 to 62, before the
  // title's 10 pixels, which are not zoomed.
  const int32_t z = zoom, t = titre ? 10 : 0, pas = 21 * z / 100 * k;
  const int32_t a = z / 100 + t + pas, b = 21 * z / 100 + t + pas;
  const int32_t c = 2 * z / 100, e = 22 * z / 100;
  if (vertical) return Rect{static_cast<int16_t>(a), static_cast<int16_t>(c), static_cast<int16_t>(b), static_cast<int16_t>(e)};
  return Rect{static_cast<int16_t>(c), static_cast<int16_t>(a), static_cast<int16_t>(e), static_cast<int16_t>(b)};
}

Point TailleLanceur(int16_t zoom, bool vertical, bool titre) {
  // The length of the bar is where one more button, past the last, would start. At 100 % without a
  // title that is 1 + 22 * 21 = 463.
  const Rect apres = RectBoutonLanceur(kNbBoutonsLanceur, zoom, vertical, titre);
  const int16_t epaisseur = static_cast<int16_t>(24 * zoom / 100);
  return vertical ? Point{apres.top, epaisseur} : Point{epaisseur, apres.left};
}

int16_t BoutonLanceurSousPoint(DialogPtr d, Point p) {
  if (d == nullptr) return -1;
  for (int16_t k = 0; k < kNbBoutonsLanceur && k + 2 <= CountDialogItems(d); ++k) {
    Rect r{};
    GetDialogItemRect(d, static_cast<int16_t>(k + 2), &r);
    if (PtInRect(p, &r)) return k;
  }
  return -1;
}

// Places the pop-up against the button's right edge for a vertical bar, under it for a horizontal
// one, centred on the other axis. A button from 100 to 120 and a width of 60 give 80 to 140. The
// caller then keeps the result on the screen.
Rect PlaceTirageLanceur(const Rect* bouton, int16_t largeur, int16_t hauteur, bool vertical) {
  Rect r{};
  if (vertical) {
    r.left = bouton->right;
    r.top = static_cast<int16_t>((bouton->top + bouton->bottom) / 2 - hauteur / 2);
  } else {
    r.left = static_cast<int16_t>((bouton->left + bouton->right) / 2 - largeur / 2);
    r.top = bouton->bottom;
  }
  r.right = static_cast<int16_t>(r.left + largeur);
  r.bottom = static_cast<int16_t>(r.top + hauteur);
  return r;
}

// Over the pop-up, only a release on an item acts. Over the launcher, leaving the starting button,
// even for a gap, ends the pop-up, while a release on that button runs the last item chosen, if
// there was one. Anywhere else the palette is torn off, whether or not the button is still down.
ActionTirage DecideTirage(int16_t zone, int16_t item, int16_t bouton, int16_t depart, bool relache, int16_t choisi) {
  if (zone == kZoneTiree) return relache && item > 0 ? ActionTirage{kTirageItem, item} : ActionTirage{kTirageSuit, 0};
  if (zone == kZoneLanceur) {
    if (bouton != depart) return ActionTirage{kTirageFin, 0};
    if (!relache) return ActionTirage{kTirageSuit, 0};
    return choisi > 0 ? ActionTirage{kTirageItem, choisi} : ActionTirage{kTirageFin, 0};
  }
  return ActionTirage{kTirageDepose, 0};
}

void DeposePaletteTiree(PaletteRecord* palette, const Rect* place, uint8_t sensLanceur) {
  if (palette == nullptr || place == nullptr) return;
  // The help palette does not take the drop position: it is switched on through its setting, which
  // is then saved.
  if (palette->Id == kPalAide) {
    ReglagesGeneraux().IsLigneAide = 1;
    OuvrePaletteId(kPalAide);
    WriteSetupTheme();
    return;
  }
  palette->Position = *place;
  // A palette that is already open is moved to the drop point and keeps its direction.
  if (palette->Fenetre != nullptr && palette->Ouverte != 0) {
    IxelMoveWindow(&palette->Fenetre->window, place->left, place->top, false);
    AimantePalette(palette);
    return;
  }
  // A newly opened palette takes the direction opposite to the launcher's: a launcher with Sens 1
  // gives 0, and 0 gives 1.
  palette->Sens = sensLanceur != 0 ? 0 : 1;
  OuvrePaletteId(palette->Id);
}

// Follows one pop-up from opening to its end. Past the first test, both ways out must restore the
// port and the magnetic setting and clear tirage, or later pop-ups would be refused.
void TirePalette(int16_t k, PaletteRecord* palette) {
  PaletteRecord* lanceur = Lanceur();
  if (gLanceur.tirage || palette == nullptr || lanceur == nullptr || lanceur->Fenetre == nullptr) return;
  gLanceur.tirage = true;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  const uint8_t aimant = ReglagesGeneraux().PaletteMagnetique;
  ReglagesGeneraux().PaletteMagnetique = 0;
  DialogPtr ld = lanceur->Fenetre;
  Rect bouton{};
  // The button's rectangle is local to the launcher, but the pop-up is placed in global
  // coordinates, so both corners are converted.
  GetDialogItemRect(ld, static_cast<int16_t>(k + 2), &bouton);
  {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&ld->window.port);
    Point a{bouton.top, bouton.left}, b{bouton.bottom, bouton.right};
    LocalToGlobal(&a);
    LocalToGlobal(&b);
    bouton = Rect{a.v, a.h, b.v, b.h};
    SetPort(saved);
  }
  // The pop-up runs on a copy, so the real palette's record keeps its own window, open state and
  // position. The pointers are cleared so that the copy does not share the real palette's window,
  // item rectangles, list link or wheel list.
  PaletteRecord copie = *palette;
  copie.Fenetre = nullptr;
  copie.RectsItems = nullptr;
  copie.Ouverte = 0;
  copie.Suivante = nullptr;
  copie.ListeMolette = nullptr;
  Rect modele{};
  // Without a template the pop-up is taken as 100 wide and 40 high; the sides are swapped when the
  // palette's direction is 1.
  if (!GetRectModelePalette(IdModelePalette(palette->Id), &modele)) modele = Rect{0, 0, 40, 100};
  int16_t largeur = static_cast<int16_t>(modele.right - modele.left), hauteur = static_cast<int16_t>(modele.bottom - modele.top);
  if (copie.Sens == 1) std::swap(largeur, hauteur);
  copie.Position = PlaceTirageLanceur(&bouton, largeur, hauteur, lanceur->Sens == 1);
  const int16_t id = palette->Id;
  OuvrePalette(&copie, true, false, id == 6022 || id == 6025 || id == 6029);
  DialogPtr tiree = copie.Fenetre;
  if (tiree == nullptr) {
    SetPort(avant);
    ReglagesGeneraux().PaletteMagnetique = aimant;
    gLanceur.tirage = false;
    return;
  }
  ++gLanceur.tirages;
  {
    Rect r = ContenuGlobalFenetre(&tiree->window);
    Rect ecran{};
    EcranDuPoint(&bouton, &ecran);
    const Rect garde = GardePaletteDansZone(&r, &ecran);
    IxelMoveWindow(&tiree->window, garde.left, garde.top, false);
  }
  // item is what the hover procedure last returned; choisi keeps the last positive one, so it
  // survives when the pointer goes back to the launcher's button.
  int16_t item = 0, choisi = 0;
  // The mouse is followed in the launcher's coordinates, then taken globally.
  SetPort(&ld->window.port);
  Point p{};
  GetMouse(&p);
  for (;;) {
    // The port is set again on each pass because p is in the launcher's coordinates and the port
    // is put back to the caller's before events run.
    SetPort(&ld->window.port);
    TrackUntilRelease(&p);
    Point g = p;
    LocalToGlobal(&g);
    SetPort(avant);
    int16_t tour = 0;
    RunEventLoopOnce(&tour);
    const bool relache = !Button();
    const Rect rt = ContenuGlobalFenetre(&tiree->window), rl = ContenuGlobalFenetre(&ld->window);
    int16_t zone = kZoneAilleurs, b = -1;
    if (PtInRect(g, &rt)) {
      zone = kZoneTiree;
      Point local{static_cast<int16_t>(g.v - rt.top), static_cast<int16_t>(g.h - rt.left)};
      if (copie.ProcSurvol != nullptr) item = copie.ProcSurvol(tiree, item, local);
      if (item > 0) choisi = item;
    } else if (PtInRect(g, &rl)) {
      zone = kZoneLanceur;
      b = BoutonLanceurSousPoint(ld, p);
    }
    const ActionTirage a = DecideTirage(zone, item, b, k, relache, choisi);
    if (a.action == kTirageSuit) {
      // DecideTirage answers "continue" for a release over the pop-up with no item under the
      // pointer; without this test the loop would go on after the button is up.
      if (relache && zone == kZoneTiree) break;
      continue;
    }
    if (a.action == kTirageItem && copie.ProcClic != nullptr) {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(&tiree->window.port);
      // The click procedure gets the pop-up's window and runs with its port set, before the pop-up
      // is closed.
      copie.ProcClic(tiree, a.item);
      SetPort(saved);
    }
    if (a.action == kTirageDepose) {
      // The drag goes on with the copy's window. Its final place is read before the window closes,
      // then applied to the real palette. Clearing tiree prevents a second close below.
      DeplacePalette(&copie);
      const Rect place = ContenuGlobalFenetre(&tiree->window);
      FermePalette(&copie, false);
      tiree = nullptr;
      DeposePaletteTiree(palette, &place, lanceur->Sens);
    }
    break;
  }
  if (tiree != nullptr) FermePalette(&copie, false);
  SetPort(avant);
  ReglagesGeneraux().PaletteMagnetique = aimant;
  gLanceur.tirage = false;
}

int32_t GetNbTiragesLanceur() { return gLanceur.tirages; }

void InstallePaletteLanceur() {
  PaletteRecord* p = CreePalette(kPalLanceur, "MasterV2", 1, 1, 0, 1, 0, OuvreMaster, SurvolMaster, RienMaster, RienMaster,
                                 ClicMaster, AideMaster, nullptr, nullptr, nullptr, nullptr);
  if (p != nullptr) p->ProcDisposition = DisposeMaster;
}

// A negative id redraws every button. Nothing is drawn while the launcher is closed.
void RedessineBoutonMaster(int16_t id) {
  PaletteRecord* l = Lanceur();
  if (l == nullptr || l->Ouverte == 0 || l->Fenetre == nullptr) return;
  for (int16_t k = 0; k < kNbBoutonsLanceur; ++k)
    if (id < 0 || kBoutons[k].id == id) RedessineBoutonDans(l->Fenetre, k);
}

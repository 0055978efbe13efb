/*
 * Sizes and places score windows on the screen and lays out the areas inside them: the score view,
 * scroll bars, tool area, split handles and corner. Most placing functions compute a content
 * rectangle, apply it with DonneRectFenetre, then call PlaceFenetre, which lays out an auxiliary
 * window directly and a main one pane by pane. PlaceElementsFenetreDocument does the layout of one
 * pane and records its view in rectVue, which the drawing procedures at the end rely on. Items are
 * numbered from each pane's itemBase, so several panes can share one window. Rectangles are
 * written in the order top, left, bottom, right.
 */
#include "app/shell/DispositionFenetres.h"

#include <algorithm>

#include "app/palettes/PlacementPalettes.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Molette.h"
#include "app/shell/Panneaux.h"
#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/drawing/Drawing.h"
#include "engine/editing/Editing.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/chords/ReglagesGravure.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The document whose window last took the place stored in its file.
const DocumentPartition* gPlaceDuFichier = nullptr;
// Dropping the pointer on a reset keeps a later document that reuses the same address from being
// taken for the old one.
void OubliePlaceDuFichier() { gPlaceDuFichier = nullptr; }
[[maybe_unused]] const bool kPlaceDuFichierReset = RegisterStateReset(StateLayer::kUpper, OubliePlaceDuFichier);

constexpr int16_t kLargeurMinimale = 360;
constexpr int16_t kHauteurSeparateurHorizontal = 144;
constexpr int16_t kHauteurBoutonsAuxiliaires = 64;
constexpr int16_t kMessagePasDePages = 452;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// coordinate.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

bool EstAuxiliaire(const DocumentPartition* doc) { return doc->kind != 0; }

// Turns a pane's own item number, 1 to 7, into the window's: with an itemBase of 7, item 3 is 10.
int16_t Item(const DocumentPartition* doc, int16_t n) { return S16(doc->itemBase + n); }

// The pane of the window that owns the item.
DocumentPartition* PaneDeItem(DialogPtr window, int16_t item) {
  DocumentPartition* head = GetDocumentOfWindow(window != nullptr ? &window->window : nullptr);
  // Each pane owns the seven items after its base: a base of 7 covers 8 to 14. An item outside
  // every pane falls back to the window's first document, which can be null, so callers test the
  // result.
  for (DocumentPartition* d = head; d != nullptr; d = d->nextInGroup)
    if (item > d->itemBase && item <= d->itemBase + 7) return d;
  return head;
}

// The item's rectangle and its control's size with it (SetRectItem keeps a control's size).
void PoseItemEtControle(DialogPtr w, int16_t item, const Rect& r) {
  SetRectItem(w, item, &r);
  RetailleItem(w, item, S16(r.right - r.left), S16(r.bottom - r.top));
}

bool EstVueMode1(const DocumentPartition* doc) { return IsVueMode1(doc->currentScore); }

// The window's content rectangle on the screen.
Rect RectContenu(DialogPtr window) {
  Rect r{};
  GetWindowContentRect(&window->window, &r);
  return r;
}

void DonneRectFenetre(DialogPtr window, const Rect& r) {
  // Neither call brings the window forward or lays out its content; callers follow with
  // PlaceFenetre when the areas inside must match the new size.
  MoveWindow(&window->window, r.left, r.top, false);
  SizeWindow(&window->window, S16(r.right - r.left), S16(r.bottom - r.top), false);
}

// Lays out an auxiliary window directly, a main one pane by pane.
void PlaceFenetre(DocumentPartition* doc) {
  if (EstAuxiliaire(doc)) {
    Rect port{};
    GetWindowPortBounds(&doc->window->window, &port);
    PlaceElementsFenetreDocument(doc, &port, true);
    DrawControls(&doc->window->window);
  } else {
    PlacePanesFenetre(doc);
  }
}

// The content rectangle inside a, the window's frame around it.
Rect ContenuDans(WindowPtr w, Rect a) {
  Rect cadre{};
  GetWindowStructureWidths(w, &cadre);
  // Each side moves in by the frame's width there: an area starting at 25 with a frame 22 high on
  // top gives a content top of 47.
  a.left = S16(a.left + cadre.left);
  a.top = S16(a.top + cadre.top);
  a.right = S16(a.right - cadre.right);
  a.bottom = S16(a.bottom - cadre.bottom);
  return a;
}

// The content rectangle that fills the usable screen, the window's frame around it.
Rect RectBureau(DialogPtr window) {
  Rect a{};
  GetUsableScreenRect(&window->window, &a);
  return ContenuDans(&window->window, a);
}

// The desk less the palettes to avoid, the window's frame inside it.
Rect ZoneLibreBureau(DialogPtr window) {
  Rect a{};
  CalculeZoneSansPalettes(&window->window, &a);
  return ContenuDans(&window->window, a);
}

void AnnuleZoom(DialogPtr window) {
  // ZoomWindow is called only when the flag says the window is zoomed; a window at its normal size
  // is left alone.
  if (window->window.frameFlags & kFrameZoomed) ZoomWindow(&window->window);
}

void DessineSeparateur(DialogPtr window, int16_t item, bool vertical) {
  DocumentPartition* doc = PaneDeItem(window, item);
  Rect r{};
  GetItemRect(window, item, &r);
  const Rect& zone = doc != nullptr ? doc->rectVue : r;
  // A vertical handle needs a view at least 360 wide, a horizontal one a view at least 144 high.
  // Below that, or in a window that is not highlighted, the handle is painted as a flat strip.
  const bool assez = vertical ? zone.right - zone.left >= kLargeurMinimale
                              : zone.bottom - zone.top >= kHauteurSeparateurHorizontal;
  const RGBColor gris{0x6000, 0x6000, 0x6000};
  if (window->window.hilited && assez) {
    // The button's rounded corners show the background, not what the strip showed before.
    EraseRect(&r);
    DessineFondBouton(&r, false);
    PenNormal();
    RGBForeColor(&gris);
    if (vertical) {
      MoveTo(S16(r.left + 3), S16(r.top + 2));
      Line(0, 9);
    } else {
      MoveTo(S16(r.left + 2), S16(r.top + 3));
      Line(9, 0);
    }
  } else {
    const RGBColor fond{0xE000, 0xE000, 0xE000};
    RGBForeColor(&fond);
    PaintRect(&r);
    RGBForeColor(&gris);
  }
  // Both branches leave a gray foreground, which would otherwise colour whatever is drawn next in
  // this port.
  ForeColor(33);
}

}  // namespace

// Exactly 360 is wide enough; a null rectangle never is.
bool IsZoneAssezLarge(const Rect* r) { return r != nullptr && r->right - r->left >= kLargeurMinimale; }

void InstalleItemsPane(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  DialogPtr w = doc->window;
  CreeBarresDefilement(doc);
  InstalleMoletteDocument(w);
  DefAfficheItem(w, Item(doc, 1), DessineZonePartitionItem);
  DefAfficheItem(w, Item(doc, 4), DessineCoinPane);
  // Auxiliary windows have no navigation bar and no split handles, so only the view and the corner
  // get a drawing procedure there.
  if (EstAuxiliaire(doc)) return;
  DefAfficheItem(w, Item(doc, 5), DessineBarreNavigationItem);
  DefAfficheItemClic(w, Item(doc, 6), DessineSeparateurVertical);
  DefAfficheItemClic(w, Item(doc, 7), DessineSeparateurHorizontal);
}

// Lays out one pane inside rIn, given in window coordinates. The rectangle is cut to the port, the
// view and its bars are placed for the kind of window, then staves and scrolling are brought up to
// date and the area is invalidated. resized allows the zoom to follow the width. Null arguments do
// nothing, and the caller's port is restored at the end.
void PlaceElementsFenetreDocument(DocumentPartition* doc, const Rect* rIn, bool resized) {
  if (doc == nullptr || doc->window == nullptr || rIn == nullptr) return;
  DialogPtr w = doc->window;
  PortRecord* saved = CurrentPort();
  SetPortDocument(doc);
  LibereCopieFenetre(doc);
  Rect port{};
  GetWindowPortBounds(&w->window, &port);
  Rect r = *rIn;
  SectRect(&r, &port, &r);
  // Read before rectVue is overwritten: the automatic zoom further down needs the old width.
  const Rect ancienne = doc->rectVue;
  const bool rtl = IsLayoutRightToLeft();
  // In a right-to-left layout the bar's width comes off the left. Only zone is mirrored later; s
  // stays as computed, and the bars and handles are derived from it.
  Rect s = r;
  if (rtl) s.left = S16(s.left + kLargeurBarreDefilement);
  else s.right = S16(s.right - kLargeurBarreDefilement);
  s.bottom = S16(s.bottom - kLargeurBarreDefilement);
  // d is the thickness of the split handles. At 0, for an auxiliary window or a narrow view, both
  // handle rectangles collapse to nothing.
  const int16_t d = !EstAuxiliaire(doc) && IsZoneAssezLarge(&s) ? kLargeurSeparateur : 0;
  const int16_t g = EstAuxiliaire(doc) ? 0 : LargeurZoneOutils(doc, &r);
  // Along the bottom, from the left: g for the tools, d for the handle, then the scroll bar. With
  // g at 100 and s.left at 0, the tools end at 100 and the bar starts at 100 + d.
  const int16_t h = S16(g + d);
  PartitionHandle score = doc->currentScore;
  if (score != nullptr) SetZoomFromView(score);
  const Rect sansMiroir = s;
  // Outside mode 1 an auxiliary window gives its view the full width and keeps 64 pixels below for
  // its buttons: in an area 400 high the view ends at 336 and the buttons start at 368.
  if (!EstVueMode1(doc) && EstAuxiliaire(doc)) s = Rect{0, 0, S16(r.bottom - kHauteurBoutonsAuxiliaires), r.right};
  if (EstVueMode1(doc)) doc->backgroundRefresh = 1;
  Rect zone = s;
  if (rtl) MirrorRectRTL(&zone, &w->window);
  doc->rectVue = zone;
  PoseItemEtControle(w, Item(doc, 1), zone);
  // The horizontal scroll bar runs under the area, right of the tool area and the handle.
  const Rect barreH{s.bottom, S16(s.left + h), S16(s.bottom + kLargeurBarreDefilement), s.right};
  // Moved and sized with its control (SetRectItem keeps a control's size).
  if (doc->barreDefilementH != nullptr) HideControl(doc->barreDefilementH);
  // The control is hidden while its item is moved and resized, and shown again once both are done.
  DeplaceItem(w, Item(doc, 2), barreH.left, barreH.top);
  RetailleItem(w, Item(doc, 2), S16(barreH.right - barreH.left), S16(barreH.bottom - barreH.top));
  if (doc->barreDefilementH != nullptr) ShowControl(doc->barreDefilementH);
  const Rect coin{S16(r.bottom - kLargeurBarreDefilement), S16(r.right - kLargeurBarreDefilement), r.bottom, r.right};
  const Rect outils{S16(r.bottom - kLargeurBarreDefilement), r.left, r.bottom, S16(r.left + g)};
  const Rect poignee{s.bottom, S16(s.left + g), S16(s.bottom + kLargeurBarreDefilement), S16(s.left + h)};
  if (EstVueMode1(doc)) {
    PlaceBarreDefilementVerticale(doc);
    SetRectItem(w, Item(doc, 4), &coin);
    InvalItem(w, Item(doc, 4));
    PoseItemEtControle(w, Item(doc, 5), outils);
    SetRectItem(w, Item(doc, 6), &poignee);
    const Rect poigneeH{s.top, s.right, S16(s.top + d), S16(s.right + kLargeurBarreDefilement)};
    SetRectItem(w, Item(doc, 7), &poigneeH);
    // Shift inverts the automatic zoom setting for this one resize. Both rectangles must be
    // non-empty, since the old width is the divisor below.
    if (resized && IsZoomAutoLargeur() != IsShiftDownOrForced() && !EmptyRect(&ancienne) && !EmptyRect(&sansMiroir) &&
        score != nullptr) {
      // The zoom grows in proportion to the width: at 1.0, going from 600 to 900 pixels gives 1.5.
      const float zoom = (*score)->resolutionH;
      SetViewZoom(score, zoom * static_cast<float>(sansMiroir.right - sansMiroir.left) /
                             static_cast<float>(ancienne.right - ancienne.left));
    }
  } else if (!EstAuxiliaire(doc)) {
    SetRectItem(w, Item(doc, 6), &poignee);
    // The handle starts under the banners, not at the top of the view as in mode 1.
    const int16_t haut = S16(s.top + HauteurBandeaux(doc));
    const Rect poigneeH{haut, s.right, S16(haut + d), S16(s.right + kLargeurBarreDefilement)};
    SetRectItem(w, Item(doc, 7), &poigneeH);
    PlaceBarreDefilementVerticale(doc);
    if (g > 0) PoseItemEtControle(w, Item(doc, 5), outils);
    SetRectItem(w, Item(doc, 4), &coin);
  } else {
    // 5 and 6 are plain item numbers here, not offset by itemBase. With r.right at 500 the buttons
    // start at 378 and 256.
    MontreItem(w, 5, true);
    MontreItem(w, 6, true);
    DeplaceItem(w, 5, S16(r.right - 122), S16(r.bottom - 32));
    DeplaceItem(w, 6, S16(r.right - 244), S16(r.bottom - 32));
    PlaceBarreDefilementVerticale(doc);
    // The strip left of the two buttons belongs to no item placed here, so its background is
    // erased by hand.
    const Rect bas{s.bottom, r.left, r.bottom, S16(r.right - 244)};
    EffaceRectFondDialogue(&bas);
    SetRectItem(w, Item(doc, 4), &coin);
  }
  // The staves are recomputed before the scrolling is adjusted to them, both with the new view
  // rectangle in place.
  if (score != nullptr) RecalculePortees(score);
  AjusteDefilementPartition(doc);
  InvalPortRect(&w->window.port, &r);
  SetPort(saved);
}

// Computes the content rectangle that would suit the document. True means the caller may apply it.
// For a main view it takes the free desk's width and the height of the displayed staves; without a
// score, or in mode 1 with pages, it is the whole free desk.
bool RectIdealFenetreDocument(DocumentPartition* doc, Rect* out) {
  if (doc == nullptr || doc->window == nullptr || out == nullptr) return false;
  // The desk less the palettes new windows avoid.
  const Rect a = ZoneLibreBureau(doc->window);
  *out = a;
  // A window split into panes has no single ideal size; out already holds the free desk at this
  // point even though the answer is false.
  if (NombrePanneaux(doc) > 1) return false;
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return true;
  if (EstVueMode1(doc)) {
    if (NbEntreesMiseEnPage(score) > 0) return true;
    // Not just a query in this case: the score is also switched to view kind 0, and the height is
    // then worked out from its staves.
    AvertissementStr(kMessagePasDePages);
    (*score)->viewKind = 0;
  }
  // Starts from what surrounds the staves: the scroll bar, the banners and a margin of 32.
  int32_t hauteur = kLargeurBarreDefilement + HauteurBandeaux(doc) + 32;
  PorteeHandle precedente = nullptr;
  for (int32_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    // A staff joined to the one before adds no height: three staves of 80 with the first joined to
    // the second count 160.
    const bool liee = precedente != nullptr && (*precedente)->joinToNext;
    // A staff not yet placed in the scrolled view counts its own height.
    if (p != nullptr && IsPorteeAffichee(score, static_cast<int16_t>(i)) && !liee)
      hauteur += (*p)->hauteurPortee > 0 ? (*p)->hauteurPortee : (*p)->staffHeight;
    // Updated for hidden staves too, so a staff that follows a hidden one with joinToNext is also
    // left out of the sum.
    precedente = p;
  }
  // Never taller than the free desk: staves needing 900 on a desk of 700 give 700, and the rest is
  // reached by scrolling.
  out->bottom = S16(out->top + std::min<int32_t>(hauteur, a.bottom - a.top));
  return true;
}

void AjusteFenetreDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  AnnuleZoom(doc->window);
  Rect port{};
  GetWindowPortBounds(&doc->window->window, &port);
  // Passing false for resized keeps the score's zoom as it is, although the window may just have
  // left its zoomed size.
  PlaceElementsFenetreDocument(doc, &port, false);
  EnregistreFractionsPanes(doc);
}

namespace {

// The ideal rectangle's size with the content's top-left corner at (haut, gauche), cut to
// the free desk a; the corner moves up and left only when less than a small window would be left.
Rect TailleAuCoin(const Rect& ideal, const Rect& a, int32_t haut, int32_t gauche) {
  const int32_t largeur = ideal.right - ideal.left, hauteur = ideal.bottom - ideal.top;
  // On a desk ending at 1400, a window 600 wide with its corner at 1000 stays there and is cut to
  // 400. With the corner at 1300 it moves back to 1160, which leaves 240. The same holds
  // vertically with 120.
  gauche = std::clamp<int32_t>(gauche, a.left, std::max<int32_t>(a.left, a.right - std::min<int32_t>(largeur, 240)));
  haut = std::clamp<int32_t>(haut, a.top, std::max<int32_t>(a.top, a.bottom - std::min<int32_t>(hauteur, 120)));
  const int32_t droite = std::min<int32_t>(gauche + largeur, a.right), bas = std::min<int32_t>(haut + hauteur, a.bottom);
  return Rect{S16(haut), S16(gauche), S16(bas), S16(droite)};
}

void AjusteAuContenu(DocumentPartition* doc, bool gardeCoin) {
  if (doc == nullptr || doc->window == nullptr || NombrePanneaux(doc) > 1) return;
  // With the setting off, the layout passes below rescale the score only while Shift is held. The
  // old value is put back on the last line, so no return may be added in between.
  const bool zoomAuto = IsZoomAutoLargeur();
  SetZoomAutoLargeur(false);
  AjusteFenetreDocument(doc);
  if (doc->currentScore != nullptr) RecalculePortees(doc->currentScore);
  // Taken after AjusteFenetreDocument, which may undo a zoom: the corner to keep is that of the
  // unzoomed window.
  const Rect avant = RectContenu(doc->window);
  Rect ideal{};
  if (RectIdealFenetreDocument(doc, &ideal)) {
    if (gardeCoin) ideal = TailleAuCoin(ideal, ZoneLibreBureau(doc->window), avant.top, avant.left);
    DonneRectFenetre(doc->window, ideal);
    PlaceFenetre(doc);
    doc->backgroundRefresh = 1;
  }
  SetZoomAutoLargeur(zoomAuto);
}

}  // namespace

// Takes the ideal rectangle as it is, so the window also moves to the top left corner of the free
// desk.
void AjusteFenetreAuContenu(DocumentPartition* doc) { AjusteAuContenu(doc, false); }

void AjusteTailleFenetreAuContenu(DocumentPartition* doc) { AjusteAuContenu(doc, true); }

void PlacePanesFenetre(DocumentPartition* doc) {
  DialogPtr w = FenetreDocument(doc);
  if (w == nullptr) return;
  Rect port{};
  GetWindowPortBounds(&w->window, &port);
  // The fractions are recorded on the window's first document, which may be another pane than doc,
  // before the panes are placed again.
  EnregistreFractionsPanes(GetDocumentOfWindow(&w->window));
  PlaceTousPanneaux(doc);
}

void RedimensionneFenetreDocument(DialogPtr window, int16_t width, int16_t height) {
  DocumentPartition* doc = GetDocumentOfWindow(window != nullptr ? &window->window : nullptr);
  if (doc == nullptr) return;
  SizeWindow(&window->window, width, height, false);
  PlaceFenetre(doc);
}

// The zoom box goes between the user's size and the one that fills the desk.
void ZoomFenetreDocument(DocumentPartition* doc, int16_t) {
  if (doc == nullptr || doc->window == nullptr) return;
  const Rect ideal = ZoneLibreBureau(doc->window);
  const Rect k = RectContenu(doc->window);
  // Only sizes are compared: a window as large as the free desk but moved elsewhere counts as
  // filled, and the click brings it back to the stored rectangle.
  if (ideal.right - ideal.left != k.right - k.left || ideal.bottom - ideal.top != k.bottom - k.top) {
    doc->zoomRect = k;
    DonneRectFenetre(doc->window, ideal);
  } else {
    // Nothing stored yet: the window is halved around its top left corner, with a floor of 64. A
    // content of 1200 by 800 becomes 600 by 400.
    if (EmptyRect(&doc->zoomRect)) {
      const int16_t largeur = std::max<int16_t>(64, S16((k.right - k.left) / 2));
      const int16_t hauteur = std::max<int16_t>(64, S16((k.bottom - k.top) / 2));
      doc->zoomRect = Rect{k.top, k.left, S16(k.top + hauteur), S16(k.left + largeur)};
    }
    DonneRectFenetre(doc->window, doc->zoomRect);
    // Emptied once used; the next click that fills the desk stores the user's rectangle again.
    doc->zoomRect = Rect{};
  }
  PlaceFenetre(doc);
}

void AgranditFenetreDocument(DialogPtr window, Point where) {
  if (window == nullptr) return;
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  // GrowWindow reads these as limits, not as a place: at least 32 high and 64 wide, at most the
  // size of the main screen's usable area.
  const Rect limites{32, 64, S16(ecran.bottom - ecran.top), S16(ecran.right - ecran.left)};
  const int32_t taille = GrowWindow(&window->window, where, &limites);
  if (taille == 0) return;
  // The width is in the low word and the height in the high one: 0x01900258 is 600 wide and 400
  // high. Zero means the size did not change.
  int16_t largeur = static_cast<int16_t>(taille & 0xFFFF), hauteur = static_cast<int16_t>((taille >> 16) & 0xFFFF);
  Rect structure{}, utile{};
  GetWindowStructureRect(&window->window, &structure);
  GetUsableScreenRect(&window->window, &utile);
  // A window dragged above the usable screen is pushed down and loses the same height, so its
  // bottom edge stays where the drag left it. With the structure at 10 and the usable top at 25,
  // it moves down 15 and shrinks by 15.
  if (structure.top < utile.top) {
    const int16_t depasse = S16(utile.top - structure.top);
    const Rect contenu = RectContenu(window);
    MoveWindow(&window->window, contenu.left, S16(contenu.top + depasse), false);
    hauteur = S16(hauteur - depasse);
  }
  RedimensionneFenetreDocument(window, largeur, hauteur);
}

void AjusteRectFenetreEcran(const Rect* stored, const Rect* frame, const Rect* usable, Rect* out) {
  if (stored == nullptr || frame == nullptr || usable == nullptr || out == nullptr) return;
  // The content may use the usable screen less the frame on each side.
  const int32_t haut = usable->top + frame->top, gauche = usable->left + frame->left;
  const int32_t droite = usable->right - frame->right, bas = usable->bottom - frame->bottom;
  // The size is cut first, then the position is clamped with the cut size: on a screen 1440 wide
  // without a frame, a window 400 wide stored at 1300 moves to 1040. The inner max calls keep each
  // upper bound at or above its lower one, as std::clamp requires.
  int32_t largeur = std::min<int32_t>(stored->right - stored->left, std::max<int32_t>(droite - gauche, 64));
  int32_t hauteur = std::min<int32_t>(stored->bottom - stored->top, std::max<int32_t>(bas - haut, 32));
  int32_t x = std::clamp<int32_t>(stored->left, gauche, std::max<int32_t>(gauche, droite - largeur));
  int32_t y = std::clamp<int32_t>(stored->top, haut, std::max<int32_t>(haut, bas - hauteur));
  *out = Rect{S16(y), S16(x), S16(y + hauteur), S16(x + largeur)};
}

// Returns 1 when the window was placed, 0 when it has no document or no placement was given. The
// rectangle is fitted to the screen area that came with the placement, not to the one the window
// is on now.
int16_t AjusteFenetreEcran(void* window, const WindowDevicePlacement* placement) {
  DocumentPartition* doc = window != nullptr ? GetDocumentOfWindow(static_cast<WindowPtr>(window)) : nullptr;
  if (doc == nullptr || doc->window == nullptr || placement == nullptr) return 0;
  Rect stored = placement->windowRect;
  // Raised to 200 before the fit, which may still cut it on a smaller screen.
  if (stored.right - stored.left < 200) stored.right = S16(stored.left + 200);
  if (stored.bottom - stored.top < 200) stored.bottom = S16(stored.top + 200);
  Rect cadre{}, r{};
  GetWindowStructureWidths(&doc->window->window, &cadre);
  AjusteRectFenetreEcran(&stored, &cadre, &placement->deviceRect, &r);
  DonneRectFenetre(doc->window, r);
  PlaceFenetre(doc);
  return 1;
}

void PlaceFenetreDocument(DocumentPartition* doc, const Rect* stored) {
  if (doc == nullptr || doc->window == nullptr) return;
  // Set on every call, so a document placed without a stored rectangle also clears the mark of an
  // earlier one.
  gPlaceDuFichier = stored != nullptr ? doc : nullptr;
  if (stored == nullptr) {
    AjusteFenetreAuContenu(doc);
    return;
  }
  WindowPtr w = &doc->window->window;
  Rect cadre{}, utile{}, r{};
  GetWindowStructureWidths(w, &cadre);
  GetUsableScreenRect(w, &utile);
  AjusteRectFenetreEcran(stored, &cadre, &utile, &r);
  DonneRectFenetre(doc->window, r);
  PlaceFenetre(doc);
}

namespace {

// Whether another visible score window has its content's corner within a few pixels of (haut, gauche).
bool CoinOccupe(const DocumentPartition* doc, int32_t haut, int32_t gauche) {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    const DocumentPartition* autre = GetDocumentOfWindow(w);
    if (autre == nullptr || autre == doc || !w->visible || autre->window == nullptr) continue;
    const Rect r = RectContenu(autre->window);
    // Both coordinates must be less than 4 pixels apart: an offset of 3 is occupied, one of 4 is
    // free.
    if (std::abs(r.left - gauche) < 4 && std::abs(r.top - haut) < 4) return true;
  }
  return false;
}

}  // namespace

// Answers once: the mark is cleared whichever document asks, so a second call returns false. The
// stored pointer is only compared, never followed.
bool PrendPlaceDuFichier(DocumentPartition* doc) {
  const bool stockee = doc != nullptr && doc == gPlaceDuFichier;
  gPlaceDuFichier = nullptr;
  return stockee;
}

void DecaleNouvelleFenetre(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  const Rect bureau = RectBureau(doc->window), k = RectContenu(doc->window);
  int32_t largeur = k.right - k.left, hauteur = k.bottom - k.top;
  // When no other window holds this corner, the window keeps both its place and its size.
  if (!CoinOccupe(doc, k.top, k.left)) return;
  // A window too large to step from its place leaves room for a few steps: every new window of
  // that size takes the same smaller size, not a smaller one each time.
  const int32_t marge = kMarchesNouvelleFenetre * kDecalageNouvelleFenetre;
  // If marge were 100, a window at 100 on a desk ending at 1400 would be at most 1200 wide; 160
  // and 120 are the floors.
  largeur = std::max<int32_t>(std::min<int32_t>(largeur, bureau.right - k.left - marge), 160);
  hauteur = std::max<int32_t>(std::min<int32_t>(hauteur, bureau.bottom - k.top - marge), 120);
  // Down and right of each window met; past the desk's edge, from the first place again.
  int32_t gauche = k.left, haut = k.top;
  bool recommence = false;
  for (int n = 0; n < 64 && CoinOccupe(doc, haut, gauche); n++) {
    gauche += kDecalageNouvelleFenetre;
    haut += kDecalageNouvelleFenetre;
    // The first time a step passes the edge, the search restarts at the top, half a step to the
    // right, to fall between the places already tried. The second time it gives up, and the clamp
    // below settles the place.
    if (gauche + largeur > bureau.right || haut + hauteur > bureau.bottom) {
      if (recommence) break;
      gauche = k.left + kDecalageNouvelleFenetre / 2;
      haut = k.top;
      recommence = true;
    }
  }
  // The left and top bounds are applied last, so they win when the window is larger than the desk.
  gauche = std::max<int32_t>(std::min<int32_t>(gauche, bureau.right - largeur), bureau.left);
  haut = std::max<int32_t>(std::min<int32_t>(haut, bureau.bottom - hauteur), bureau.top);
  DonneRectFenetre(doc->window, Rect{S16(haut), S16(gauche), S16(haut + hauteur), S16(gauche + largeur)});
}

void DessineZonePartitionItem(DialogPtr window, int16_t item) {
  DocumentPartition* doc = PaneDeItem(window, item);
  if (doc == nullptr) return;
  Rect clip{};
  GetWindowClipBounds(&window->window, &clip);
  DessineCoinBarreVerticale(doc, &clip);
  // During an update the visible region is what the update covers: the rest is drawn already.
  // (A window of several panes draws each whole: their updates do not map onto the item.)
  if (RgnHandle visible = NombrePanneaux(doc) <= 1 ? GetPortVisibleRegionCopy(&window->window.port) : nullptr) {
    // The region is a copy owned by this function, so it is disposed of before the early return
    // below can be taken.
    Rect bornes{};
    GetRegionBounds(visible, &bornes);
    DisposeRgn(visible);
    if (!SectRect(&clip, &bornes, &clip)) return;
  }
  Rect zone{};
  if (!SectRect(&clip, &doc->rectVue, &zone)) return;
  // The score's own settings must be active before it is redrawn, as several documents can be open
  // with different ones.
  ActiveReglagesPartition(doc->currentScore);
  // What the window showed there is gone: the page view paints its desk again.
  if (EstVueMode1(doc)) doc->peindreFondBureau = 1;
  RedrawScoreArea(doc, &zone);
  // The play cursor the update painted over comes back (it is drawn by inversion).
  RedessineCurseurDansRect(doc, &zone);
  CadrePanneau(doc);
}

void DessineCoinPane(DialogPtr window, int16_t item) {
  DocumentPartition* doc = PaneDeItem(window, item);
  // A single pane shows the window's grow icon in its corner; a split window shows a button there,
  // chosen by the direction of the split.
  if (doc == nullptr || NombrePanneaux(doc) <= 1) {
    DrawGrowIcon(&window->window);
    return;
  }
  Rect r{};
  GetItemRect(window, item, &r);
  DessineBouton(&r, doc->separationLaterale ? 380 : 381, false, true);
}

void DessineSeparateurVertical(DialogPtr window, int16_t item) { DessineSeparateur(window, item, true); }
void DessineSeparateurHorizontal(DialogPtr window, int16_t item) { DessineSeparateur(window, item, false); }

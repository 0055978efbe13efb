/*
 * Shows a page with its margins, header and footer in a dialog and lets the mouse, keys, wheel and
 * scroll bars change them. One shared state, gEtat, holds the geometry in unzoomed preview units,
 * and PageVersApercu applies zoom and scroll at the moment of drawing or hit testing.
 * InitApercuPage has to run first, because it sets the scale and page rectangle from which
 * CalculeLignesApercu derives the lines. A drag writes one field of the page format, then limits
 * the margins, recomputes the lines and invalidates the item. A change of zoom goes through
 * MetAJourDefilementApercu, which brings the scroll ranges back in step.
 */
#include "dialogs/printing/ApercuImpression.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dialogs/printing/Impression.h"
#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/EntetesPages.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/tools/page/PoigneesPage.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr double kPoucesParCm = 0.39370078740157477;
constexpr uint8_t kMotifGrisApercu[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr int16_t kCurseurEntete = 21;
// Both tables are indexed by handle number, in the order used by ChampPoignee and
// PlaceMarqueursApercu: 0 to 3 page margins, 4 to 6 bottom line, 7 to 9 top line, 10 indentation.
// A new handle needs an entry in each place, and in kEchange.
constexpr int16_t kCurseursPoignees[kNbPoigneesApercu] = {23, 23, 3, 3, 23, 23, 3, 23, 23, 3, 23};
constexpr int16_t kCouleursPoignees[kNbPoigneesApercu] = {35, 35, 35, 35, 237, 237, 237, 226, 226, 226, 96};

// The image is the one member released here, by the reset and by LibereImageApercu; the dialog,
// document, format and controls are merely forgotten.
EtatApercuImpression gEtat{};
void ResetEtatApercu() {
  if (gEtat.image != nullptr) KillPicture(gEtat.image);
  gEtat = EtatApercuImpression{};
  gEtat.zoom = 1.0f;
}
[[maybe_unused]] const bool kEtatApercuReset = RegisterStateReset(StateLayer::kUpper, ResetEtatApercu);

// Truncates toward zero and saturates instead of overflowing: 40000 gives 32767, -0.9 gives 0. The
// first test is written as a negation so that NaN enters it too and becomes 0.
int16_t Tronque16(double v) {
  if (!(v > -32768.0)) return v != v ? 0 : INT16_MIN;
  if (v > 32767.0) return INT16_MAX;
  return static_cast<int16_t>(v);
}

// Truncation to a whole pixel; the float noise of the inch factor (254 x 0.3937... falls just
// below 100) is not taken for a pixel less.
int16_t Pixel(double v) { return Tronque16(v + (v >= 0 ? 1e-6 : -1e-6)); }

// The rectangle is read again from the dialog at each call, so a moved or resized item is
// followed. Without a dialog the last stored rectangle is returned.
Rect RectItem() {
  if (gEtat.dialog != nullptr) GetItemRect(gEtat.dialog, gEtat.item > 0 ? gEtat.item : int16_t{kItemApercu}, &gEtat.rectItem);
  return gEtat.rectItem;
}

// Length-to-pixel factors of the page format: tenths of a millimetre to preview pixels.
double FacteurH() { return gEtat.resolutionH * kPoucesParCm / (gEtat.echelleH * 100.0); }
// With 72 pixels per inch and a scale of 2, 254 units (25.4 mm) give 254 x 72 x 0.3937 / 200 = 36
// preview pixels, before zoom.
double FacteurV() { return gEtat.resolutionV * kPoucesParCm / (gEtat.echelleV * 100.0); }

bool PageMiroir(const PageSetup* f, int16_t page) { return f != nullptr && f->SwapLeftRightMargin && page % 2 == 0; }

// The range goes in before the value, so that a value valid only in the new range is not set
// against the old one.
void PoseBarre(ControlHandle c, int32_t minimum, int32_t maximum, int32_t value, bool visible) {
  if (c == nullptr) return;
  SetControl32BitMinimum(c, minimum);
  SetControl32BitMaximum(c, maximum);
  SetControlValue(c, value);
  if (visible) ShowControl(c);
  else HideControl(c);
}

// The field a handle drives; mirrored pages exchange the left and right ones.
int16_t* ChampPoignee(PageSetup* f, int16_t handle, bool miroir) {
  // Handles are numbered by their place on screen, while the format names fields for an unswapped
  // page. On a mirrored page the left marker, 0, therefore edits RightMargin, matching what
  // CalculeLignesApercu draws there; vertical handles and the indentation map to themselves.
  if (miroir) {
    static constexpr int16_t kEchange[kNbPoigneesApercu] = {1, 0, 2, 3, 5, 4, 6, 8, 7, 9, 10};
    handle = kEchange[handle];
  }
  switch (handle) {
    case 0: return &f->LeftMargin;
    case 1: return &f->RightMargin;
    case 2: return &f->TopMargin;
    case 3: return &f->BottomMargin;
    case 4: return &f->BottomPageHeader.LeftMargin;
    case 5: return &f->BottomPageHeader.RightMargin;
    case 6: return &f->BottomPageHeader.VerticalMargin;
    case 7: return &f->TopPageHeader.LeftMargin;
    case 8: return &f->TopPageHeader.RightMargin;
    case 9: return &f->TopPageHeader.VerticalMargin;
    default: return &f->FirstGroupOffset;
  }
}

// Handles 2, 3, 6 and 9 set a height; the others set a horizontal distance. This picks the scale
// and resolution in ValeurPoignee.
bool Horizontale(int16_t handle) { return handle != 2 && handle != 3 && handle != 6 && handle != 9; }

// The handle's value (tenths of a millimetre at zoom 1) for the mouse at `m` (window pixels).
double ValeurPoignee(int16_t handle, Point m) {
  // Both rectangles are brought to window pixels first, with zoom and scroll applied, because the
  // mouse position is in that space.
  Rect page = gEtat.pageRect, marges = gEtat.marges;
  RectPageVersApercu(&page);
  RectPageVersApercu(&marges);
  int32_t distance = 0;
  // Each distance is taken from the edge its field is measured from: the indentation from the left
  // margin, the others from a page edge. The default covers the bottom margin and the footer
  // height.
  switch (handle) {
    case 0: case 4: case 7: distance = m.h - page.left; break;
    case 10: distance = m.h - marges.left; break;
    case 1: case 5: case 8: distance = page.right - m.h; break;
    case 2: case 9: distance = m.v - page.top; break;
    default: distance = page.bottom - m.v; break;
  }
  // This inverts FacteurH or FacteurV but leaves the zoom in the result, so callers divide by
  // gEtat.zoom. At 72 pixels per inch, scale 2 and zoom 2, a distance of 72 pixels gives 508, and
  // 508 / 2 = 254 units.
  const bool h = Horizontale(handle);
  const double echelle = h ? gEtat.echelleH : gEtat.echelleV;
  const double resolution = h ? gEtat.resolutionH : gEtat.resolutionV;
  return echelle * 100.0 * distance / (resolution * kPoucesParCm);
}

// Margins are limited before the lines are computed; in the other order the preview would show the
// values from before the limit.
void RafraichitApercu() {
  if (gEtat.format != nullptr) {
    LimiteMarges(gEtat.format);
    CalculeLignesApercu(gEtat.format, gEtat.page);
  }
  if (gEtat.dialog != nullptr) InvalItem(gEtat.dialog, kItemApercu);
}

// Used by the keys and the wheel. The knob counts in percent, so a zoom of 1.25 sets it to 125;
// ActionZoomApercu goes the opposite way.
void AppliqueZoom(float zoom) {
  gEtat.zoom = zoom;
  MetAJourDefilementApercu();
  if (gEtat.dialog != nullptr) InvalItem(gEtat.dialog, kItemApercu);
  if (gEtat.potard != nullptr) SetControlValue(gEtat.potard, static_cast<int32_t>(std::lround(zoom * 100.0f)));
}

// The picture lightened toward white by the rough-print level, through a 32-bit image.
void DessineBrouillon(PicHandle image, const Rect* r) {
  // The offscreen image has the size of the destination, so the copy does not scale.
  // ImagePageApercu puts the current port back before returning, which makes the port read below
  // the one to draw into. If no image can be made, nothing is drawn.
  const int32_t w = r->right - r->left, h = r->bottom - r->top;
  PortRecord* off = ImagePageApercu(reinterpret_cast<Handle>(image), w, h, true);
  if (off == nullptr) return;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  const Rect local{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  CopyBits(GetPortBitMapForCopyBits(off), GetPortBitMapForCopyBits(garde), &local, r, 0, nullptr);
  DisposePort(off);
}

void Ligne(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  MoveTo(h1, v1);
  LineTo(h2, v2);
}

}  // namespace

// The caller owns the returned port and disposes of it. Null comes back for a missing picture, an
// empty size, a size the toolkit refuses or a failed allocation. The size is checked before it is
// narrowed to 16 bits.
PortRecord* ImagePageApercu(Handle picture, int32_t width, int32_t height, bool lighter) {
  if (picture == nullptr || width <= 0 || height <= 0 || !OutsideOffscreenSizeAllowed(width, height)) return nullptr;
  PortRecord* off = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
  if (off == nullptr) return nullptr;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(off);
  const Rect local{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  EraseRect(&local);
  DrawPicture(reinterpret_cast<PicHandle>(picture), &local);
  SetPort(garde);
  if (!lighter) return off;
  const float niveau = std::clamp(ReglagesGeneraux().NiveauBrouillon, 0.0f, 1.0f);
  // Each of the first three bytes of a pixel moves toward 255 by the level: at 0.5 a value of 100
  // becomes 100 + 155 x 0.5 = 177. Level 0 leaves the picture as it is and 1 makes it white; the
  // fourth byte is not touched.
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = reinterpret_cast<uint8_t*>(off->drawBase) + static_cast<int64_t>(y) * off->rowBytes;
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) p[4 * x + c] = static_cast<uint8_t>((255 - p[4 * x + c]) * niveau + p[4 * x + c]);
  }
  return off;
}

EtatApercuImpression& EtatApercu() { return gEtat; }
void ResetApercuImpression() { ResetEtatApercu(); }

// ---- Margin preview -------------------------------------------------------------------------

void InitApercuPage(DialogPtr dialog, int16_t item, int16_t value, DocumentPartition* doc, PageSetup* format,
                    const Rect* paper, const Rect* page, int16_t resolutionH, int16_t resolutionV, int16_t pageNumber) {
  if (paper == nullptr || page == nullptr) return;
  // Copies, because OrienteRect changes its argument and the caller's rectangles are const.
  // Without a format, orientation 0 is used.
  Rect papier = *paper, feuille = *page;
  const int32_t orientation = format != nullptr ? format->PaperOrientation : 0;
  OrienteRect(orientation, &papier);
  OrienteRect(orientation, &feuille);
  gEtat.dialog = dialog;
  gEtat.item = item;
  gEtat.valeur = value;
  gEtat.doc = doc;
  gEtat.format = format;
  gEtat.page = pageNumber;
  // Resolutions end up as divisors in ValeurPoignee, so a zero or negative one is replaced by 72.
  gEtat.resolutionH = resolutionH > 0 ? resolutionH : 72;
  gEtat.resolutionV = resolutionV > 0 ? resolutionV : 72;
  if (!(gEtat.zoom > 0.0f)) gEtat.zoom = 1.0f;
  const Rect it = RectItem();
  const double lp = papier.right - papier.left, hp = papier.bottom - papier.top;
  const double li = it.right - it.left, hi = it.bottom - it.top;
  // The scale is paper units per preview pixel. The larger ratio is taken so that both sides fit:
  // paper of 595 x 842 in an item of 300 x 400 gives 1.98 and 2.105, hence 2.105 and a drawn paper
  // of about 282 x 400. An empty item or paper falls back to 10, which keeps later divisions
  // valid.
  double echelle = li > 0 && hi > 0 ? std::max(lp / li, hp / hi) : 0.0;
  if (!(echelle > 0.0)) echelle = 10.0;
  gEtat.echelleH = gEtat.echelleV = static_cast<float>(echelle);
  gEtat.papier = Rect{it.top, it.left, Tronque16(it.top + hp / echelle), Tronque16(it.left + lp / echelle)};
  // The page origin is taken as 0,0 and the paper may start before it: with papier.left at -18 and
  // a scale of 2, the page begins 9 pixels right of the paper's edge.
  gEtat.pageRect = Rect{Tronque16(it.top - papier.top / echelle), Tronque16(it.left - papier.left / echelle),
                        Tronque16(it.top + (feuille.bottom - papier.top) / echelle),
                        Tronque16(it.left + (feuille.right - papier.left) / echelle)};
  // These two calls read the scale, paper and page rectangles set above, so they come after them.
  CalculeLignesApercu(format, pageNumber);
  MetAJourDefilementApercu();
  if (dialog != nullptr) InvalItem(dialog, kItemApercu);
}

void CalculeLignesApercu(const PageSetup* f, int16_t page) {
  if (f == nullptr) return;
  // The factors and pageRect come from gEtat, so the result is in unzoomed preview pixels and
  // stays valid when only zoom or scroll changes.
  const double u = FacteurH(), v = FacteurV();
  const bool miroir = PageMiroir(f, page);
  const Rect& p = gEtat.pageRect;
  const int16_t gauche = miroir ? f->RightMargin : f->LeftMargin, droite = miroir ? f->LeftMargin : f->RightMargin;
  gEtat.marges = Rect{Pixel(p.top + f->TopMargin * v), Pixel(p.left + gauche * u),
                      Pixel(p.bottom - f->BottomMargin * v), Pixel(p.right - droite * u)};
  // A header or footer line is kept as a rectangle of no height: top and bottom are its position,
  // left and right the limits of the text. Hit tests and frames have to raise the top to get an
  // area.
  auto ligne = [&](const PageHeader& e, int16_t hauteur) {
    const int16_t g = miroir ? e.RightMargin : e.LeftMargin, d = miroir ? e.LeftMargin : e.RightMargin;
    return Rect{hauteur, Pixel(p.left + g * u), hauteur, Pixel(p.right - d * u)};
  };
  gEtat.pied = ligne(f->BottomPageHeader, Pixel(p.bottom - f->BottomPageHeader.VerticalMargin * v));
  gEtat.entete = ligne(f->TopPageHeader, Pixel(p.top + f->TopPageHeader.VerticalMargin * v));
  // The indentation counts from the left margin, not from the page edge. Its rectangle has no
  // width and spans the header and footer lines, with min and max keeping top above bottom even if
  // those lines cross.
  const int16_t x = Pixel(gEtat.marges.left + f->FirstGroupOffset * u);
  gEtat.indentation = Rect{std::min(gEtat.entete.top, gEtat.pied.top), x, std::max(gEtat.entete.top, gEtat.pied.top), x};
  // The first system, which the indentation moves, starts the first page.
  gEtat.indentationMontree = page <= 1;
}

void PlaceMarqueursApercu(Rect out[kNbPoigneesApercu]) {
  // Markers lie along the paper's edges: body margins and footer sides below, header sides above,
  // top and bottom margins at the left, header and footer heights at the right. They are in
  // unzoomed units, so callers convert them, and a 6-unit marker is 12 pixels wide at zoom 2.
  const Rect& pa = gEtat.papier;
  auto bas = [&](int16_t x) { return Rect{static_cast<int16_t>(pa.bottom - 6), static_cast<int16_t>(x - 3), pa.bottom, static_cast<int16_t>(x + 3)}; };
  auto haut = [&](int16_t x) { return Rect{pa.top, static_cast<int16_t>(x - 3), static_cast<int16_t>(pa.top + 6), static_cast<int16_t>(x + 3)}; };
  auto gauche = [&](int16_t y) { return Rect{static_cast<int16_t>(y - 3), pa.left, static_cast<int16_t>(y + 3), static_cast<int16_t>(pa.left + 6)}; };
  auto droite = [&](int16_t y) { return Rect{static_cast<int16_t>(y - 3), static_cast<int16_t>(pa.right - 6), static_cast<int16_t>(y + 3), pa.right}; };
  out[0] = bas(gEtat.marges.left);
  out[1] = bas(gEtat.marges.right);
  out[2] = gauche(gEtat.marges.top);
  out[3] = gauche(gEtat.marges.bottom);
  out[4] = bas(gEtat.pied.left);
  out[5] = bas(gEtat.pied.right);
  out[6] = droite(gEtat.pied.top);
  out[7] = haut(gEtat.entete.left);
  out[8] = haut(gEtat.entete.right);
  out[9] = droite(gEtat.entete.top);
  const Rect& in = gEtat.indentation;
  // A hidden indentation gets an empty rectangle, which no mouse point can fall in, so the hit
  // test needs no special case.
  out[10] = gEtat.indentationMontree
                ? Rect{in.top, static_cast<int16_t>(in.left - 3), static_cast<int16_t>(in.top + 6), static_cast<int16_t>(in.left + 3)}
                : Rect{};
}

bool DeplaceMargeApercuPoint(PageSetup* format, bool testOnly, int16_t page, Point mouse) {
  if (format == nullptr) return false;
  Rect poignees[kNbPoigneesApercu];
  PlaceMarqueursApercu(poignees);
  int16_t trouvee = -1;
  // The search stops at the first match, so where markers overlap the lowest number wins, for
  // example a body margin over a footer side. The found marker is already converted to window
  // pixels.
  for (int16_t i = 0; i < kNbPoigneesApercu && trouvee < 0; ++i) {
    RectPageVersApercu(&poignees[i]);
    if (PtInRect(mouse, &poignees[i])) trouvee = i;
  }
  if (trouvee < 0) return false;
  PenMode(10);
  SetCurseurNum(kCurseursPoignees[trouvee]);
  // Hovering only sets the cursor. The pen mode set above is undone on this exit as on the normal
  // one.
  if (testOnly) {
    PenNormal();
    return true;
  }
  double valeur = ValeurPoignee(trouvee, mouse);
  Point m = mouse;
  Rect etiquette{};
  // The format is not written while the button is down; the loop only shows the length beside the
  // pointer, with the zoom divided out.
  while (StillDownWait(&m)) {
    valeur = ValeurPoignee(trouvee, m);
    AfficheValeurLongueur(static_cast<int16_t>(m.h + 8), static_cast<int16_t>(m.v + 8), &etiquette,
                          static_cast<int32_t>(valeur / gEtat.zoom));
    TrackUntilRelease(&m);
  }
  // The released position counts, not only the positions met while the button was down.
  valeur = ValeurPoignee(trouvee, m);
  PenNormal();
  *ChampPoignee(format, trouvee, PageMiroir(format, page)) = Pixel(valeur / gEtat.zoom);
  // The stored value may still be reduced here, since RafraichitApercu limits the margins of
  // gEtat.format.
  RafraichitApercu();
  return true;
}

bool DeplaceMargeApercu(DialogPtr dialog, PageSetup* format, bool testOnly, int16_t page) {
  if (dialog == nullptr) return false;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  // GetMouse answers in the coordinates of the current port, so the dialog's port is made current
  // for the call and the caller's port is put back afterwards.
  SetPort(&dialog->window.port);
  Point m{};
  GetMouse(&m);
  const bool ok = DeplaceMargeApercuPoint(format, testOnly, page, m);
  SetPort(garde);
  return ok;
}

bool ClicEnteteApercuPoint(PageSetup* format, bool testOnly, Point m) {
  if (format == nullptr) return false;
  // The line rectangle has no height, so the clickable band reaches 16 units above it, before
  // zoom. The rectangle is passed by value, which leaves gEtat unchanged.
  auto zone = [&](Rect r) {
    r.top = static_cast<int16_t>(r.top - 16);
    RectPageVersApercu(&r);
    return PtInRect(m, &r);
  };
  PageHeader* cible = nullptr;
  bool pied = false;
  // The footer is tried first and wins if the two bands overlap.
  if (zone(gEtat.pied)) {
    cible = &format->BottomPageHeader;
    pied = true;
  } else if (zone(gEtat.entete)) {
    cible = &format->TopPageHeader;
  }
  if (cible == nullptr) return false;
  if (testOnly) {
    SetCurseurNum(kCurseurEntete);
    return true;
  }
  // The kind is set just before the dialog opens: 1 for the footer, 0 for the header. The click
  // counts as handled whatever the dialog returns, unlike in ClicApercuImpressionPoint.
  cible->kind = pied ? 1 : 0;
  DialogueEnteteBasPage(gEtat.doc, cible, pied);
  return true;
}

bool ClicEnteteApercu(PageSetup* format, bool testOnly) {
  Point m{};
  // The position is in the current port's coordinates, so the dialog's port has to be current
  // already; DeplaceMargeApercu sets it by itself.
  GetMouse(&m);
  return ClicEnteteApercuPoint(format, testOnly, m);
}

void RedessineApercuSiActif() {
  if (gEtat.dialog != nullptr) InvalItem(gEtat.dialog, kItemApercu);
}

// ---- Print preview window --------------------------------------------------------------------

void PageVersApercu(Point* p) {
  if (p == nullptr) return;
  // Zoom first, then scroll, as scroll is counted in zoomed pixels: 100 at zoom 1.5 with a scroll
  // of 20 gives 130.
  p->h = Tronque16(p->h * gEtat.zoom - gEtat.defilementH);
  p->v = Tronque16(p->v * gEtat.zoom - gEtat.defilementV);
}

void ApercuVersPage(Point* p) {
  if (p == nullptr || !(gEtat.zoom > 0.0f)) return;
  // The inverse of PageVersApercu, except that truncation can lose a unit: 101 at zoom 1.5 and
  // scroll 20 becomes 131, which comes back as 100.
  p->h = Tronque16((p->h + gEtat.defilementH) / gEtat.zoom);
  p->v = Tronque16((p->v + gEtat.defilementV) / gEtat.zoom);
}

void RectPageVersApercu(Rect* r) {
  if (r == nullptr) return;
  Point a{r->top, r->left}, b{r->bottom, r->right};
  PageVersApercu(&a);
  PageVersApercu(&b);
  *r = Rect{a.v, a.h, b.v, b.h};
}

void MetAJourDefilementApercu() {
  if (!(gEtat.zoom > 0.0f)) gEtat.zoom = 1.0f;
  const Rect it = RectItem();
  Rect p = gEtat.papier;
  RectPageVersApercu(&p);
  // Only the size of the converted paper is used, so the old scroll inside its coordinates does
  // not matter.
  const int32_t ext[2] = {p.right - p.left, p.bottom - p.top};
  const int32_t item[2] = {it.right - it.left, it.bottom - it.top};
  int32_t* mins[2] = {&gEtat.minH, &gEtat.minV};
  int32_t* maxs[2] = {&gEtat.maxH, &gEtat.maxV};
  int32_t* valeurs[2] = {&gEtat.defilementH, &gEtat.defilementV};
  bool* visibles[2] = {&gEtat.visibleH, &gEtat.visibleV};
  for (int i = 0; i < 2; ++i) {
    const int32_t centre = (ext[i] - item[i]) / 2;
    // At zoom 1 or less, or when the paper and 32 pixels fit, the scroll is fixed at the centre
    // and the bar hidden: 200 in 300 gives -50, moving the paper inward. Otherwise a paper of 900
    // in an item of 400 scrolls from -16 to 532. In that branch the upper bound is at least 0, so
    // the clamp has valid bounds.
    if (gEtat.zoom <= 1.0f || ext[i] + 32 < item[i]) {
      *mins[i] = *maxs[i] = *valeurs[i] = centre;
      *visibles[i] = false;
    } else {
      *mins[i] = -16;
      *maxs[i] = ext[i] + 32 - item[i];
      *valeurs[i] = std::clamp(*valeurs[i], *mins[i], *maxs[i]);
      *visibles[i] = true;
    }
  }
  PoseBarre(gEtat.barreH, gEtat.minH, gEtat.maxH, gEtat.defilementH, gEtat.visibleH);
  PoseBarre(gEtat.barreV, gEtat.minV, gEtat.maxV, gEtat.defilementV, gEtat.visibleV);
}

void DessineApercuImpression() {
  const Rect it = RectItem();
  EraseRect(&it);
  const RGBColor gris{0xD000, 0xD000, 0xD000};
  RGBForeColor(&gris);
  PaintRect(&it);
  ForeColor(33);
  FrameRect(&it);
  // The clip keeps an enlarged paper from being painted over the rest of the dialog. Everything
  // below relies on it until it is widened at the end.
  ClipRect(&it);
  Rect papier = gEtat.papier;
  RectPageVersApercu(&papier);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&blanc);
  PaintRect(&papier);
  if (gEtat.image != nullptr) {
    // The picture is zoomed, then adjusted for paper modes 1 and 2, and only then moved by the
    // scroll, so the lines drawn from gEtat do not take part in that adjustment.
    Rect r = gEtat.pageRect;
    r = Rect{Tronque16(r.top * gEtat.zoom), Tronque16(r.left * gEtat.zoom), Tronque16(r.bottom * gEtat.zoom),
             Tronque16(r.right * gEtat.zoom)};
    if (gEtat.doc != nullptr && (gEtat.doc->fichier.PaperMode == 1 || gEtat.doc->fichier.PaperMode == 2))
      AjusteRectPapier(gEtat.doc, &r);
    OffsetRect(&r, Tronque16(-gEtat.defilementH), Tronque16(-gEtat.defilementV));
    if (gEtat.brouillon) DessineBrouillon(gEtat.image, &r);
    else DrawPicture(gEtat.image, &r);
  }
  const RGBColor ombre{10000, 10000, 10000};
  RGBForeColor(&ombre);
  PenSize(4, 4);
  Ligne(papier.right, static_cast<int16_t>(papier.top + 4), papier.right, papier.bottom);
  Ligne(static_cast<int16_t>(papier.left + 4), papier.bottom, papier.right, papier.bottom);
  PenNormal();
  // Conversion works on copies; gEtat has to stay unzoomed, or each redraw would apply the zoom
  // again.
  Rect pied = gEtat.pied, entete = gEtat.entete, marges = gEtat.marges, indentation = gEtat.indentation;
  RectPageVersApercu(&pied);
  RectPageVersApercu(&entete);
  RectPageVersApercu(&marges);
  RectPageVersApercu(&indentation);
  PaletteForeColor(192);
  Ligne(pied.left, pied.top, pied.left, papier.bottom);
  Ligne(pied.right, pied.top, pied.right, papier.bottom);
  Ligne(papier.left, pied.top, papier.right, pied.top);
  PaletteForeColor(229);
  Ligne(entete.left, papier.top, entete.left, entete.top);
  Ligne(entete.right, papier.top, entete.right, entete.top);
  Ligne(papier.left, entete.top, papier.right, entete.top);
  Rect poignees[kNbPoigneesApercu];
  PlaceMarqueursApercu(poignees);
  for (int16_t i = 0; i < kNbPoigneesApercu; ++i) {
    if (i == 10 && !gEtat.indentationMontree) continue;
    RectPageVersApercu(&poignees[i]);
    PaletteForeColor(kCouleursPoignees[i]);
    PaintRect(&poignees[i]);
  }
  PaletteForeColor(16);
  Ligne(papier.left, marges.top, papier.right, marges.top);
  Ligne(papier.left, marges.bottom, papier.right, marges.bottom);
  Ligne(marges.left, papier.top, marges.left, papier.bottom);
  Ligne(marges.right, papier.top, marges.right, papier.bottom);
  if (gEtat.indentationMontree) {
    PenPat(kMotifGrisApercu);
    PaletteForeColor(96);
    Ligne(indentation.left, indentation.top, indentation.left, indentation.bottom);
    PenNormal();
  }
  const RGBColor cadre{20000, 20000, 20000};
  RGBForeColor(&cadre);
  Rect page = gEtat.pageRect;
  RectPageVersApercu(&page);
  FrameRect(&page);
  PenPat(kMotifGrisApercu);
  // These dotted frames outline the same 16-unit bands that the click functions accept; change the
  // height in all of them together.
  for (Rect bande : {gEtat.pied, gEtat.entete}) {
    bande.top = static_cast<int16_t>(bande.top - 16);
    RectPageVersApercu(&bande);
    FrameRect(&bande);
  }
  PenNormal();
  ForeColor(33);
  // The clip is opened to nearly the whole coordinate range rather than set back to what it was
  // before the call.
  Rect tout{-32767, -32767, 32767, 32767};
  ClipRect(&tout);
}

void DessineItemApercu(DialogPtr dialog, int16_t) {
  if (gEtat.dialog != nullptr && dialog == gEtat.dialog) DessineApercuImpression();
  // Both callbacks are needed, as one supplies the page that the other draws. The item clip and
  // the resolution are set before the drawing callback runs.
  if (gEtat.rappels.dessinPilote == nullptr || gEtat.rappels.pageImpression == nullptr) return;
  const Rect it = RectItem();
  ClipRect(&it);
  SetZoomResolution(gEtat.resolutionH);
  const InfoPapier* page = gEtat.rappels.pageImpression(gEtat.page);
  gEtat.rappels.dessinPilote(gEtat.doc, page, gEtat.page, &it, gEtat.format, gEtat.echelleH, gEtat.echelleV,
                             gEtat.option);
  Rect tout{-32767, -32767, 32767, 32767};
  ClipRect(&tout);
}

int16_t ClicApercuImpressionPoint(PageSetup* format, bool hovering, Point m) {
  if (format == nullptr) return 0;
  auto dans = [&](Rect r) {
    r.top = static_cast<int16_t>(r.top - 16);
    RectPageVersApercu(&r);
    return PtInRect(m, &r);
  };
  PageHeader* cible = nullptr;
  bool pied = false;
  if (dans(gEtat.pied)) {
    cible = &format->BottomPageHeader;
    pied = true;
  } else if (dans(gEtat.entete)) {
    cible = &format->TopPageHeader;
  }
  if (cible == nullptr) return 0;
  if (hovering) {
    SetCurseurNum(kCurseurEntete);
    return 1;
  }
  // Reports 1 only if the dialog returns a nonzero result; hovering returns 1 without opening it.
  return DialogueEnteteBasPage(gEtat.doc, cible, pied) ? 1 : 0;
}

int16_t ClicApercuImpression(PageSetup* format, bool hovering) {
  Point m{};
  GetMouse(&m);
  return ClicApercuImpressionPoint(format, hovering, m);
}

void PlaceFenetreApercu(DialogPtr dialog) {
  if (dialog == nullptr) return;
  WindowPtr w = &dialog->window;
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  Rect avant{};
  GetWindowPortBounds(w, &avant);
  // The whole window, its title bar and frame included, lies inside the usable screen: the
  // title stays below the menu bar.
  Rect cadre{0, 0, 0, 0};
  GetWindowStructureWidths(w, &cadre);
  // The 8 stands for 4 pixels on each side: a usable width of 1440 with no side frame leaves 1432
  // for the content.
  const int16_t largeur = static_cast<int16_t>(ecran.right - ecran.left - 8 - cadre.left - cadre.right);
  const int16_t hauteur = static_cast<int16_t>(ecran.bottom - ecran.top - 8 - cadre.top - cadre.bottom);
  IxelMoveWindow(w, static_cast<int16_t>(ecran.left + 4 + cadre.left), static_cast<int16_t>(ecran.top + 4 + cadre.top),
                 false);
  IxelSizeWindow(w, largeur, hauteur, true);
  // Items below the preview move down by the growth in height and so keep their distance from the
  // bottom edge.
  const int16_t croissance = static_cast<int16_t>(hauteur - (avant.bottom - avant.top));
  for (int16_t i = 1; i <= kItemExporteTout; ++i) {
    if (i == kItemApercu || i == kItemDefilementH || i == kItemDefilementV) continue;
    int16_t kind = 0;
    Handle h = nullptr;
    Rect r{};
    GetDialogItem(dialog, i, &kind, &h, &r);
    // Numbers in the range with no kind, handle or extent are passed over as empty.
    if (kind == 0 && h == nullptr && r.bottom == 0 && r.right == 0) continue;
    OffsetRect(&r, 0, croissance);
    SetDialogItem(dialog, i, kind, h, &r);
    // Changing the item's rectangle is not relied on to move its control, so the control is moved
    // as well.
    ControlHandle c = nullptr;
    if (GetDialogItemAsControl(dialog, i, &c) == 0 && c != nullptr) MoveControl(c, r.left, r.top);
  }
  // The preview takes what is left after 104 pixels below for the other items and 32 at the right,
  // half of which holds the vertical bar.
  const Rect it{8, 8, static_cast<int16_t>(hauteur - 104), static_cast<int16_t>(largeur - 32)};
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(dialog, kItemApercu, &kind, &h, &r);
  SetDialogItem(dialog, kItemApercu, kind, h, &it);
  const Rect rv{it.top, it.right, it.bottom, static_cast<int16_t>(it.right + 16)};
  const Rect rh{it.bottom, it.left, static_cast<int16_t>(it.bottom + 16), it.right};
  SetDialogItem(dialog, kItemDefilementV, kUserDialogItem, nullptr, &rv);
  SetDialogItem(dialog, kItemDefilementH, kUserDialogItem, nullptr, &rh);
  if (gEtat.barreV != nullptr) {
    MoveControl(gEtat.barreV, rv.left, rv.top);
    SizeControl(gEtat.barreV, 16, static_cast<int16_t>(rv.bottom - rv.top));
  }
  if (gEtat.barreH != nullptr) {
    MoveControl(gEtat.barreH, rh.left, rh.top);
    SizeControl(gEtat.barreH, static_cast<int16_t>(rh.right - rh.left), 16);
  }
  SetValItem(dialog, kItemOptionApercu, gEtat.option ? 1 : 0);
  SetValItem(dialog, kItemBrouillon, gEtat.brouillon ? 1 : 0);
  if (gEtat.potard != nullptr) {
    GetDialogItem(dialog, kItemZoomApercu, &kind, &h, &r);
    MoveControl(gEtat.potard, r.left, r.top);
  }
  // The item has a new size, so the ranges are recomputed before the window appears. The scale and
  // paper rectangle are not: fitting the paper to the new item takes another InitApercuPage.
  MetAJourDefilementApercu();
  IxelShowWindow(w);
}

void CreeControlesApercu(DialogPtr dialog, int16_t knobItem, int16_t horizontalItem, int16_t verticalItem) {
  if (dialog == nullptr) return;
  WindowPtr w = &dialog->window;
  Rect r{};
  GetItemRect(dialog, horizontalItem, &r);
  // The bars start hidden with a provisional range; MetAJourDefilementApercu gives them their real
  // range and visibility. The knob below runs from 10 to 400 percent.
  gEtat.barreH = NewControl(w, &r, "", false, 0, 0, 65520, kScrollBarProc, 0);
  GetItemRect(dialog, verticalItem, &r);
  gEtat.barreV = NewControl(w, &r, "", false, 0, 0, 65520, kScrollBarProc, 0);
  CreePotardItemBornes(dialog, knobItem, static_cast<int32_t>(std::lround(gEtat.zoom * 100.0f)), 10, 400);
  GetDialogItemAsControl(dialog, knobItem, &gEtat.potard);
  SetActionItem(dialog, knobItem, [](DialogPtr, int16_t) { ActionZoomApercu(); });
}

namespace {

int32_t gDecalageSuivi = 0;
// The tracking callback receives a control and a part but no axis, so ClicDefilement leaves the
// axis here for DefileDe.
bool gSuiviHorizontal = true;
[[maybe_unused]] const bool kApercuImpressionSuiviHorizontalReset = RegisterStateReset(StateLayer::kUpper, [] {
  gDecalageSuivi = 0;
  gSuiviHorizontal = true;
});

void DefileDe(ControlHandle c, int32_t pas) {
  const int32_t avant = GetControlValue(c);
  // The step is cut at the ends of the range: from 520 with a maximum of 532, a step of 32 moves
  // by 12. At the end itself nothing is redrawn.
  const int32_t apres = std::clamp(avant + pas, GetControl32BitMinimum(c), GetControl32BitMaximum(c));
  if (apres == avant) return;
  SetControlValue(c, apres);
  const int32_t fait = apres - avant;
  // The state takes the new scroll before the redraw, which reads it through PageVersApercu.
  if (gSuiviHorizontal) gEtat.defilementH = apres;
  else gEtat.defilementV = apres;
  const Rect it = RectItem();
  RgnHandle reste = NewRgn();
  // The visible pixels are shifted at once by the real step; the uncovered region is discarded
  // since the whole preview is drawn again below.
  ScrollRect(&it, static_cast<int16_t>(gSuiviHorizontal ? -fait : 0), static_cast<int16_t>(gSuiviHorizontal ? 0 : -fait), reste);
  DisposeRgn(reste);
  gDecalageSuivi += fait;
  DessineApercuImpression();
}

void ActionDefilement(ControlHandle c, int16_t part) {
  switch (part) {
    case kControlUpButtonPart: DefileDe(c, -32); break;
    case kControlDownButtonPart: DefileDe(c, 32); break;
    case kControlPageUpPart: DefileDe(c, -128); break;
    case kControlPageDownPart: DefileDe(c, 128); break;
    default: break;
  }
}

void ClicDefilement(Point p, bool horizontal) {
  if (gEtat.dialog == nullptr) return;
  ControlHandle c = nullptr;
  const int16_t part = IxelFindControl(p, &gEtat.dialog->window, &c);
  // Clicks on another control, or on none, are ignored.
  if (c == nullptr || c != (horizontal ? gEtat.barreH : gEtat.barreV)) return;
  gSuiviHorizontal = horizontal;
  gDecalageSuivi = 0;
  // The thumb is tracked without a callback: the scroll is read once after release, and the
  // preview invalidated only if it moved. Arrows and page areas scroll through ActionDefilement
  // instead.
  if (part == kControlIndicatorPart) {
    const int32_t avant = GetControlValue(c);
    IxelTrackControl(c, p, nullptr);
    if (horizontal) gEtat.defilementH = GetControlValue(c);
    else gEtat.defilementV = GetControlValue(c);
    if (GetControlValue(c) != avant) InvalItem(gEtat.dialog, kItemApercu);
    return;
  }
  IxelTrackControl(c, p, ActionDefilement);
}

}  // namespace

void ClicDefilementApercuH(Point p) { ClicDefilement(p, true); }
void ClicDefilementApercuV(Point p) { ClicDefilement(p, false); }

void ActionZoomApercu() {
  if (gEtat.potard == nullptr) return;
  // A knob value of 150 gives zoom 1.5; a value of 0 falls back to 1. The knob is the source here,
  // so it is not written back as AppliqueZoom does.
  gEtat.zoom = static_cast<float>(GetControlValue(gEtat.potard)) * 0.01f;
  if (!(gEtat.zoom > 0.0f)) gEtat.zoom = 1.0f;
  MetAJourDefilementApercu();
  if (gEtat.dialog != nullptr) InvalItem(gEtat.dialog, kItemApercu);
}

bool FiltreClavierApercu(DialogPtr dialog, EventRecord* event) {
  if (event == nullptr || (event->what != keyDown && event->what != autoKey)) return false;
  // The page callback sees the key before the zoom shortcuts. A result of 0 or more is the new
  // page and ends the handling; a negative one lets the key go on.
  if (gEtat.rappels.touche != nullptr) {
    const int16_t page = gEtat.rappels.touche(dialog, event);
    if (page >= 0) {
      if (gEtat.doc != nullptr && gEtat.doc->window != nullptr) SelectWindow(&gEtat.doc->window->window);
      gEtat.page = page;
      gEtat.nouvellePage = true;
      return true;
    }
  }
  if ((event->modifiers & cmdKey) == 0 && !IsCommandDown()) return false;
  const char c = static_cast<char>(event->message & 0xFF);
  float zoom = gEtat.zoom;
  // Minus and plus move by 0.05; minus has no effect once the zoom is 0.1 or less.
  if (c == '-') {
    if (zoom > 0.1f) zoom -= 0.05f;
  } else if (c == '0') {
    zoom = 1.0f;
  } else if (c == '+' || c == '=') {
    zoom += 0.05f;
  }
  // The coordinates are 16-bit: the keys stop where the wheel does.
  zoom = std::min(zoom, 4.0f);
  // An unchanged zoom costs no redraw, yet a key pressed with the command key is reported as
  // handled in every case.
  if (zoom != gEtat.zoom) AppliqueZoom(zoom);
  return true;
}

void MoletteApercuPoint(int32_t delta, Point local) {
  if (delta == 0) return;
  auto sous = [&](ControlHandle c) {
    if (c == nullptr || !IxelIsControlVisible(c)) return false;
    Rect r{};
    GetControlBounds(c, &r);
    return PtInRect(local, &r) != 0;
  };
  // Over a visible bar the wheel scrolls, and the value is read back from the control so that the
  // state holds what the control accepted. Elsewhere it zooms by 0.02 a unit, so a delta of 5 adds
  // 0.1, within 0.5 to 4.
  if (sous(gEtat.barreH)) {
    SetControlValue(gEtat.barreH, GetControlValue(gEtat.barreH) - delta);
    gEtat.defilementH = GetControlValue(gEtat.barreH);
  } else if (sous(gEtat.barreV)) {
    SetControlValue(gEtat.barreV, GetControlValue(gEtat.barreV) - delta);
    gEtat.defilementV = GetControlValue(gEtat.barreV);
  } else {
    AppliqueZoom(std::clamp(gEtat.zoom + static_cast<float>(delta) * 0.02f, 0.5f, 4.0f));
  }
  if (gEtat.dialog != nullptr) InvalItem(gEtat.dialog, kItemApercu);
}

OSStatus MoletteApercu(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr dialog = static_cast<DialogPtr>(user);
  Point local{};
  const int32_t delta = LitMoletteDialogue(dialog, parameters, &local);
  if (delta != 0 && dialog != nullptr) MoletteApercuPoint(delta, local);
  // Returned even after scrolling or zooming, so the event stays available to other handlers.
  return eventNotHandledErr;
}

void AjusteRectEchellePageVue(DocumentPartition* doc, Rect* r) {
  float x = 0.0f, y = 0.0f;
  // The positive tests also reject NaN; without a usable scale the rectangle is left alone.
  if (doc == nullptr || r == nullptr || !GetEchellePageVue(doc, &x, &y) || !(x > 0.0f) || !(y > 0.0f)) return;
  // Mode 1 uses the larger factor for both directions, which keeps the proportions. The top left
  // corner stays: a width of 300 with a factor of 1.5 becomes 200.
  if (doc->fichier.PaperMode == 1) x = y = std::max(x, y);
  r->right = Tronque16(r->left + (r->right - r->left) / x);
  r->bottom = Tronque16(r->top + (r->bottom - r->top) / y);
}

void AjusteRectPapier(DocumentPartition* doc, Rect* r) { AjusteRectEchellePageVue(doc, r); }

void LimiteMarges(PageSetup* f) {
  if (f == nullptr || !(gEtat.echelleH > 0.0f) || !(gEtat.echelleV > 0.0f)) return;
  const double u = gEtat.resolutionH / 2.54 / (gEtat.echelleH * 100.0);
  const double v = gEtat.resolutionV / 2.54 / (gEtat.echelleV * 100.0);
  const Rect& p = gEtat.pageRect;
  // Keeps about 64 unzoomed pixels between opposite margins by changing the right or bottom one;
  // the left and top ones stay. On a page 300 wide at 0.25 pixel a unit, margins of 800 and 200
  // take 200 and 50 pixels, so the right one becomes (300 - 200 - 64) / 0.25 = 144 units, or 36
  // pixels.
  if (p.left + f->LeftMargin * u >= p.right - f->RightMargin * u - 63)
    f->RightMargin = Tronque16((p.right - p.left - f->LeftMargin * u - 64) / u);
  if (p.top + f->TopMargin * v >= p.bottom - f->BottomMargin * v - 63)
    f->BottomMargin = Tronque16((p.bottom - p.top - f->TopMargin * v - 64) / v);
}

void DessineIconeApercu(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  // If the icon cannot be loaded, the item stays empty.
  if (CIconHandle icone = GetCIcon(121)) {
    const Rect place{r.top, r.left, static_cast<int16_t>(r.top + 32), static_cast<int16_t>(r.left + 32)};
    PlotCIcon(&place, icone);
    DisposeCIcon(icone);
  }
}

void LibereImageApercu() {
  if (gEtat.image != nullptr) KillPicture(gEtat.image);
  // Cleared so that a later ResetEtatApercu does not release the same picture twice.
  gEtat.image = nullptr;
}

// The page map palette ("ModePage", 6027): the front document's pages drawn small in an
// offscreen, the frame of the part its window shows, scrolling by dragging and resizing.
#include "app/palettes/PaletteModePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/pianoroll/DessinPianoRoll.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Shows a reduced picture of the front document's pages in a floating window and scrolls the
// document when the user drags in that picture. One shared state record holds the document, the
// offscreen picture, its scale and the document position at its near edge. Drawing takes two
// steps: the pages are rendered into the offscreen, then the offscreen is copied to the window and
// the visible frame is drawn on top, so a frame that moves within the map needs just a new copy.
// Placing or resizing the window replaces the offscreen, and closing releases it. The idle handler
// picks up a change of front document, while clicks turn map points back into scroll bar values.
constexpr int16_t kCarte = 2;
constexpr int16_t kPoignee = 12;
constexpr int16_t kMinimum = 64;
constexpr int32_t kMaxDefilement = 32767;

struct EtatModePage {
  // Borrowed, not owned: nothing here frees it. Null means that no document is shown, and clearing
  // it makes the next idle pass treat the front document as new.
  DocumentPartition* doc = nullptr;
  // Owned here: created by PlaceFenetre, which disposes of the previous one first, and released
  // when the palette closes. While it is null, drawing and copying do nothing.
  PortRecord* carte = nullptr;
  // Map pixels per canvas unit, so 0.25 draws a 400-unit page 100 pixels wide.
  float echelle = 0.1f;
  // Canvas position along the scroll axis that falls on the map's left or top edge. -1 means that
  // no page map is drawn; the calculations then use 0.
  int32_t decalage = -1;
  // Raw scroll bar value at the last page drawing, not multiplied by the horizontal zoom as the
  // offset is. -1 means that the last drawing had no pages.
  int32_t dernierDefilement = -1;
  int32_t dessins = 0;
  // The shown score has a piano-roll staff: the map is the overview of its notes.
  bool pianoRoll = false;
};
EtatModePage gPM;
// The offscreen belongs to the window's life: a reset forgets it with the windows.
void ResetEtatModePage() { gPM = EtatModePage{}; }
[[maybe_unused]] const bool kEtatModePageReset = RegisterStateReset(StateLayer::kUpper, ResetEtatModePage);

PaletteRecord* Palette() { return TrouvePalette(kPalModePage); }
// Declared ahead because the opening handler needs the unbounded form, while the definition comes
// after the public functions.
void PlaceFenetre(DialogPtr d, const Rect* rect, bool borne);

DialogPtr FenetreOuverte() {
  PaletteRecord* p = Palette();
  return p != nullptr && p->Ouverte != 0 ? p->Fenetre : nullptr;
}

bool Vertical() { return ReglagesGeneraux().PageModeVertical != 0; }

int32_t DefH(DocumentPartition* doc) {
  return doc != nullptr && doc->barreDefilementH != nullptr ? GetControlValue(doc->barreDefilementH) : 0;
}
int32_t DefV(DocumentPartition* doc) {
  return doc != nullptr && doc->barreDefilementV != nullptr ? GetControlValue(doc->barreDefilementV) : 0;
}
// The horizontal bar counts in steps of this factor, so its value is multiplied by it to get
// canvas units: 300 at factor 2 is position 600. The vertical bar is used as it is. The document
// must not be null.
float ZoomH(DocumentPartition* doc) { return std::max(doc->metriquesPages.echelleDefilement, 1.0f); }
int32_t DefilementAxe(DocumentPartition* doc) { return Vertical() ? DefV(doc) : DefH(doc); }

// Clamps before narrowing, since a far page can exceed 16 bits: 40000 becomes 32767 instead of
// wrapping to a negative number. Any fraction is cut off, so callers that want rounding do it
// first.
int16_t C16(double v) { return static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0)); }

Rect RectCarte(DialogPtr d) {
  Rect r{};
  GetDialogItemRect(d, kCarte, &r);
  return r;
}

bool EnVuePage(DocumentPartition* doc) { return doc != nullptr && doc->currentScore != nullptr && IsDocVueMode1(doc); }
// Relies on the flag cached for the palette's current document, so the answer is meaningful for
// gPM.doc and not for another document.
bool EnPianoRoll(DocumentPartition* doc) { return doc != nullptr && doc->currentScore != nullptr && gPM.pianoRoll && !IsDocVueMode1(doc); }

// The visible part of the document in map pixels from the map's top left `origine`.
bool CadreVisible(DocumentPartition* doc, const Rect& carte, Rect* out) {
  *out = Rect{0, 0, 0, 0};
  // The piano-roll overview computes its own frame. The result is then checked for a positive
  // width and for its horizontal limits, not its vertical ones.
  if (EnPianoRoll(doc)) {
    RectVueApercuPianoRoll(doc, &carte, out);
    return out->right > out->left && out->left >= carte.left && out->right <= carte.right;
  }
  if (!EnVuePage(doc)) return false;
  const float g = EchelleCanevasPages(doc);
  if (g <= 0) return false;
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  // The frame is built in canvas units: scroll position for the near corner, window size divided
  // by the canvas scale for the extent. A 600-pixel window at scale 1.5 covers 400 units.
  double left = DefH(doc) * static_cast<double>(ZoomH(doc)), top = DefV(doc);
  double right = left + (zone.right - zone.left) / g, bottom = top + (zone.bottom - zone.top) / g;
  // The offset applies to the scroll axis alone. With position 600, offset 400 and map scale 0.25,
  // the frame starts (600 - 400) * 0.25 = 50 pixels from the map's left edge.
  const double d = gPM.decalage < 0 ? 0 : gPM.decalage;
  if (Vertical()) {
    top -= d;
    bottom -= d;
  } else {
    left -= d;
    right -= d;
  }
  const double e = gPM.echelle;
  *out = Rect{C16(std::lround(C16(top) * e) + carte.top), C16(std::lround(C16(left) * e) + carte.left),
              C16(std::lround(C16(bottom) * e) + carte.top), C16(std::lround(C16(right) * e) + carte.left)};
  // False here still leaves the computed rectangle in out. DessineCarte measures the overflow from
  // it and Defile takes its size, so it must not be cleared. The test covers the scroll axis
  // alone.
  return Vertical() ? out->top >= carte.top && out->bottom <= carte.bottom
                    : out->left >= carte.left && out->right <= carte.right;
}

void Couleur(int16_t n) {
  RGBColor c{};
  GetPaletteColor(n, &c);
  RGBForeColor(&c);
}

// The square must keep the same size and corner as the one tested in ClicPaletteModePageAuPoint,
// or the visible grip and the clickable one drift apart.
void DessinePoignee(const Rect& bornes) {
  const Rect r{static_cast<int16_t>(bornes.bottom - kPoignee), static_cast<int16_t>(bornes.right - kPoignee), bornes.bottom,
               bornes.right};
  const RGBColor fond{0xD000, 0xD000, 0xD000}, clair{0xFFFF, 0xFFFF, 0xFFFF}, sombre{0x5000, 0x5000, 0x5000};
  RGBForeColor(&fond);
  PaintRect(&r);
  RGBForeColor(&clair);
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, r.top);
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
  // The pen is still at the top right corner after the light edges, and the dark edges continue
  // from there. Changing the order of the lines would break the outline.
  RGBForeColor(&sombre);
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
  ForeColor(kBlackColor);
}

// One page at its map rectangle Q: background, frame, blocks and number.
void DessinePage(DocumentPartition* doc, int32_t page, const Rect& q) {
  PartitionHandle score = doc->currentScore;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, page);
  if (e == nullptr) return;
  // The page's colour (the paper pictures of the page view are not drawn this small).
  RGBColor papier{};
  GetCouleurPage(&papier);
  RGBForeColor(&papier);
  PaintRect(&q);
  ForeColor(kBlackColor);
  FrameRect(&q);
  const float canevas = EchelleCanevasPages(doc), contenu = EchelleContenuPages(doc);
  // Item frames are in content units, while the map scale is per canvas unit, hence the ratio.
  // With map scale 0.25, content scale 2 and canvas scale 1, one content unit takes 0.5 map pixel.
  // A canvas scale of zero or less shrinks the blocks to points.
  const double blocs = canevas > 0 ? gPM.echelle * static_cast<double>(contenu) / canevas : 0;
  // Items are placed relative to the printable area, so the page margin, in canvas units, is added
  // at the map scale.
  const double ox = q.left + (e->canvasPrintable[0] - e->canvasPage[0]) * static_cast<double>(gPM.echelle);
  const double oy = q.top + (e->canvasPrintable[2] - e->canvasPage[2]) * static_cast<double>(gPM.echelle);
  const int32_t n = NbItemsPage(score, page);
  for (int32_t i = 0; i < n; ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, page, i);
    if (it == nullptr || it->kind > 10) continue;
    const Rect r{C16(oy + it->frame.top * blocs), C16(ox + it->frame.left * blocs), C16(oy + it->frame.bottom * blocs),
                 C16(ox + it->frame.right * blocs)};
    switch (it->kind) {
      case ItemSysteme: {
        FrameRect(&r);
        const int32_t lignes = NbLignesItem(it);
        // Whole-pixel spacing: a system 20 pixels high with 4 lines gives a step of 5 and
        // separators at 5, 10 and 15. When there are more lines than pixels the step is 0, and the
        // test below is needed because the loop would then never end.
        const int32_t pas = lignes > 0 ? (r.bottom - r.top) / lignes : 0;
        if (pas > 0) {
          Couleur(273);
          for (int32_t y = r.top + pas; y < r.bottom - pas + 1 && y < r.bottom; y += pas) {
            MoveTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(y));
            LineTo(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(y));
          }
          ForeColor(kBlackColor);
        }
        break;
      }
      case ItemTitre:
      case ItemCompositeur:
      case ItemRemarques: {
        const RGBColor gris{0xA000, 0xA000, 0xA000};
        RGBForeColor(&gris);
        PaintRect(&r);
        ForeColor(kBlackColor);
        FrameRect(&r);
        break;
      }
      case ItemBandeHaut:
      case ItemBandeBas:
      case ItemObjetGraphique: break;
      default: FrameRect(&r); break;
    }
  }
  char numero[16];
  // Page indexes start at 0 and the printed numbers at 1.
  std::snprintf(numero, sizeof numero, "%d", page + 1);
  Couleur(409);
  // The style is set before the width is measured, because the number is right-aligned from that
  // width, 4 pixels inside the page's edge.
  SetTextStyle(13, 0, 16);
  MoveToDrawCString(static_cast<int16_t>(q.right - 4 - CStringWidth(numero)), static_cast<int16_t>(q.bottom - 4), numero);
  ForeColor(kBlackColor);
}

// The map drawn into the offscreen (no offscreen: nothing).
void DessineCarte(DialogPtr d) {
  if (gPM.carte == nullptr) return;
  ++gPM.dessins;
  PortRecord* saved = CurrentPort();
  SetPort(gPM.carte);
  Rect bornes{};
  GetPortBoundsRect(gPM.carte, &bornes);
  const RGBColor bureau = ReglagesGeneraux().CouleurBureauRGB;
  RGBForeColor(&bureau);
  PaintRect(&bornes);
  ForeColor(kBlackColor);
  // Cleared first, so that any path that draws no pages leaves the scroll marked as unknown.
  gPM.dernierDefilement = -1;
  DocumentPartition* doc = gPM.doc;
  if (EnVuePage(doc)) {
    PartitionHandle score = doc->currentScore;
    const int32_t nb = NbEntreesMiseEnPage(score);
    const int32_t c = GetEntreeMiseEnPageVisible(doc);
    const EntreeMiseEnPage* premiere = c >= 0 && c < nb ? GetEntreeMiseEnPage(score, c) : nullptr;
    if (premiere == nullptr) {
      gPM.decalage = -1;
    } else {
      const bool vertical = Vertical();
      const int16_t mapW = static_cast<int16_t>(bornes.right - bornes.left), mapH = static_cast<int16_t>(bornes.bottom - bornes.top);
      // The first visible page sets the scale for the whole map: its width must fit across a
      // vertical map, its height across a horizontal one. Pages of another size are drawn at that
      // same scale. Scale and offset must both be set before CadreVisible is called, since it
      // reads them.
      gPM.echelle = vertical ? EchelleCarteModePage(premiere->canvasPage[1] - premiere->canvasPage[0], mapW)
                             : EchelleCarteModePage(premiere->canvasPage[3] - premiere->canvasPage[2], mapH);
      gPM.decalage = vertical ? DefV(doc) : static_cast<int32_t>(DefH(doc) * ZoomH(doc));
      int32_t depart = c;
      Rect f{};
      // The map starts at the current scroll position, so the frame overflows when the window
      // shows more than the map can hold. The offset then moves forward to bring the frame's far
      // end to the map's far edge: 30 pixels too many at scale 0.25 add 120 units.
      if (d != nullptr && !CadreVisible(doc, bornes, &f)) {
        const int32_t fin = vertical ? f.bottom - bornes.bottom : f.right - bornes.right;
        if (fin > 0) {
          gPM.decalage += static_cast<int32_t>(fin / std::max(gPM.echelle, 0.1f));
          depart = 0;
        }
      }
      for (int32_t p = depart; p < nb; ++p) {
        const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
        if (e == nullptr) break;
        double l = e->canvasPage[0], r = e->canvasPage[1], t = e->canvasPage[2], b = e->canvasPage[3];
        if (vertical) {
          t -= gPM.decalage;
          b -= gPM.decalage;
        } else {
          l -= gPM.decalage;
          r -= gPM.decalage;
        }
        const double k = gPM.echelle;
        // Positions are clamped, scaled and rounded as in CadreVisible. Keep the two alike, or the
        // frame and the page edges may fall a pixel apart.
        const Rect q{C16(std::lround(C16(t) * k)), C16(std::lround(C16(l) * k)), C16(std::lround(C16(b) * k)),
                     C16(std::lround(C16(r) * k))};
        // Stopping at the first page beyond the far edge relies on pages following one another
        // along the scroll axis. Pages wholly before the near edge are skipped instead, since
        // later ones may still show.
        if (vertical ? q.top >= bornes.bottom : q.left >= bornes.right) break;
        if (vertical ? q.bottom < bornes.top : q.right < bornes.left) continue;
        DessinePage(doc, p, q);
      }
      // Recorded even if the frame did not fit, so UpdateModePagePalette does not redraw the whole
      // map on each call while the scroll stays put.
      gPM.dernierDefilement = DefilementAxe(doc);
    }
  } else {
    if (EnPianoRoll(doc)) DessineApercuPianoRoll(doc, &bornes);
    gPM.decalage = -1;
  }
  // Drawn last in the offscreen so that no page covers it.
  DessinePoignee(bornes);
  SetPort(saved);
}

// The offscreen copied into the map item, and the visible frame over it.
void AfficheCarte(DialogPtr d) {
  if (d == nullptr || gPM.carte == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&d->window.port);
  const Rect carte = RectCarte(d);
  Rect source{};
  GetPortBoundsRect(gPM.carte, &source);
  // Source and destination are cut to the same size, so the copy is never stretched when the
  // offscreen and the item differ.
  source.right = static_cast<int16_t>(std::min<int32_t>(source.right, source.left + carte.right - carte.left));
  source.bottom = static_cast<int16_t>(std::min<int32_t>(source.bottom, source.top + carte.bottom - carte.top));
  const Rect dest{carte.top, carte.left, static_cast<int16_t>(carte.top + source.bottom - source.top),
                  static_cast<int16_t>(carte.left + source.right - source.left)};
  // CopyBits tints the image with the port's foreground and background colours, so black and white
  // are set to keep the colours intact.
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  CopyBits(GetPortBitMapForCopyBits(gPM.carte), GetPortBitMapForCopyBits(&d->window.port), &source, &dest, kCopyMode,
           nullptr);
  Rect f{};
  if (gPM.doc != nullptr && RectVueDansCarte(d, &f)) {
    PenSize(2, 2);
    Couleur(341);
    FrameRect(&f);
    PenNormal();
    ForeColor(kBlackColor);
    SurligneRect(&f);
  }
  SetPort(saved);
}

void DessineItemModePage(DialogPtr d, int16_t) { AfficheCarte(d); }

void OuvrePaletteModePage(DialogPtr d) {
  InstalleDessinItemsPalette(d, kCarte, kCarte, DessineItemModePage);
  PaletteRecord* p = Palette();
  if (p == nullptr) return;
  Rect r = p->Position;
  // An empty stored rectangle means that no position is known yet. The initial strip is placed
  // without the minimum size, and PlaceFenetre stores it as the position.
  if (r.right <= r.left || r.bottom <= r.top) {
    Rect ecran{};
    RectEcranPrincipalUtile(&ecran);
    r = RectInitialModePage(ecran);
    PlaceFenetre(d, &r, false);
    return;
  }
  PlaceFenetreModePage(d, &r);
}

// Does its work when the front document changes. With no document it merely forgets the old one
// and leaves the picture alone; MetAJourPaletteModePage draws the empty map.
void IdlePaletteModePage(DialogPtr d) {
  DocumentPartition* devant = GetDocumentDevant();
  if (devant == nullptr) {
    gPM.doc = nullptr;
    return;
  }
  if (devant == gPM.doc) return;
  gPM.doc = devant;
  // Looked up once per change of document. A staff type changed later is noticed after
  // ResetModePageDoc, which makes this branch run again.
  gPM.pianoRoll = GetPorteePianoRoll(devant) != nullptr;
  DessineCarte(d);
  AfficheCarte(d);
}

void MetAJourPaletteModePage(DialogPtr d) {
  if (d == nullptr || FenetreOuverte() == nullptr || GetDocumentDevant() != nullptr) return;
  gPM.doc = nullptr;
  DessineCarte(d);
  AfficheCarte(d);
}

// Clearing the pointer after disposal keeps a later PlaceFenetre from releasing the same port
// twice. Clearing the document makes the next opening redraw through the idle handler.
void FermePaletteModePage(DialogPtr) {
  gPM.doc = nullptr;
  if (gPM.carte != nullptr) DisposeOffscreenPort(gPM.carte);
  gPM.carte = nullptr;
}

void AidePaletteModePage(DialogPtr, int16_t) {}

// The window follows the mouse from its stored rectangle while the button is held.
void Redimensionne(DialogPtr d) {
  // The lambda captures nothing, so the dialog travels through the user pointer and is cast back.
  SuitTaillePalette(Palette(), [](Rect r, void* user) { PlaceFenetreModePage(static_cast<DialogPtr>(user), &r); }, d);
}

// One step of a drag in the map: the document scrolled so that the frame centres on the mouse.
void Defile(DialogPtr d, Point souris) {
  DocumentPartition* doc = gPM.doc;
  const Rect carte = RectCarte(d);
  Rect f{};
  // The result is ignored because only the frame's size is needed, and that is filled in even when
  // the frame sticks out of the map.
  RectVueDansCarte(d, &f);
  const DefilementCarte n =
      DefilementDuPointCarte(souris, carte, static_cast<int16_t>(f.right - f.left), static_cast<int16_t>(f.bottom - f.top),
                             gPM.echelle, std::max(gPM.decalage, 0), ZoomH(doc), Vertical());
  // Both bars are set before anything is redrawn, since the score, the map frame and the
  // navigation bar follow the new position.
  if (doc->barreDefilementH != nullptr) SetControlValue(doc->barreDefilementH, n.h);
  if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, n.v);
  PortRecord* saved = CurrentPort();
  SetPortDocument(doc);
  RedessinePartition(doc, 15);
  // The palette's port must be back before the drag loop calls GetMouse, which answers in the
  // current port's coordinates.
  SetPort(saved);
  UpdateModePagePalette();
  RedessineBarreNavigation(doc);
}

}  // namespace

// A strip 400 wide and 60 high in the bottom left corner of the given rectangle.
Rect RectInitialModePage(const Rect& e) {
  return Rect{static_cast<int16_t>(e.bottom - 60), e.left, e.bottom, static_cast<int16_t>(e.left + 400)};
}

// Keeps the top left corner and extends right and down: 400 x 60 becomes 400 x 64.
Rect BorneRectModePage(const Rect& r) {
  Rect b = r;
  if (b.right - b.left < kMinimum) b.right = static_cast<int16_t>(b.left + kMinimum);
  if (b.bottom - b.top < kMinimum) b.bottom = static_cast<int16_t>(b.top + kMinimum);
  return b;
}

// The 48 extra units leave some room around the page and keep the divisor above zero. A 592-unit
// page in an 80-pixel map gives 80 / 640 = 0.125; an empty or negative map falls back to 0.1.
float EchelleCarteModePage(int32_t etenduePage, int16_t etendueCarte) {
  const float e = static_cast<float>(etendueCarte) / static_cast<float>(std::max<int32_t>(etenduePage, 0) + 48);
  return e > 0 && std::isfinite(e) ? e : 0.1f;
}

// Inverse of CadreVisible: half the frame is subtracted so that it centres on the mouse, then
// pixels become scroll values. Horizontally, mouse 150, map left 10 and frame width 40 give x =
// 120; at scale 0.25 with offset 500 and zoom 2 the bar gets (480 + 500) / 2 = 490.
DefilementCarte DefilementDuPointCarte(Point souris, const Rect& carte, int16_t w, int16_t h, float echelle,
                                       int32_t decalage, float zoomH, bool vertical) {
  const double e = echelle > 0 ? echelle : 0.1;
  const double z = zoomH > 0 ? zoomH : 1.0;
  const double x = souris.h - carte.left - w / 2.0, y = souris.v - carte.top - h / 2.0;
  double dh = 0, dv = 0;
  if (vertical) {
    dv = y / e + decalage;
    dh = x / (e * z);
  } else {
    dh = (x / e + decalage) / z;
    dv = y / e;
  }
  // Points before the start of the document give 0, and large ones stop at 32767.
  auto borne = [](double v) { return static_cast<int32_t>(std::clamp(v, 0.0, static_cast<double>(kMaxDefilement))); };
  return DefilementCarte{borne(dh), borne(dv)};
}

float GetEchelleCarteModePage() { return gPM.echelle; }
int32_t GetDecalageCarteModePage() { return gPM.decalage; }
int32_t GetNbDessinsCarteModePage() { return gPM.dessins; }
DocumentPartition* GetDocumentModePage() { return gPM.doc; }

// A null out is accepted for callers that need just the yes or no. True means that the frame lies
// wholly within the map along the tested axis.
bool RectVueDansCarte(DialogPtr d, Rect* out) {
  Rect vide{};
  if (out == nullptr) out = &vide;
  *out = Rect{0, 0, 0, 0};
  if (d == nullptr) return false;
  return CadreVisible(gPM.doc, RectCarte(d), out);
}

void PlaceFenetreModePage(DialogPtr d, const Rect* rect) { PlaceFenetre(d, rect, true); }

namespace {

// The first opening keeps its 60-pixel strip; every later place is held to 64 x 64.
void PlaceFenetre(DialogPtr d, const Rect* rect, bool borne) {
  if (d == nullptr || rect == nullptr) return;
  const Rect r = borne ? BorneRectModePage(*rect) : *rect;
  const int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  SizeWindow(&d->window, w, h, true);
  int16_t x = 0;
  // When item 1 exists and is visible it takes a 10-pixel column at the left, and the map gets the
  // rest. Rect fields run top, left, bottom, right.
  if (CountDialogItems(d) >= 1 && IsItemVisible(d, 1)) {
    PoseRectItemPalette(d, 1, Rect{0, 0, h, 10});
    x = 10;
  }
  PoseRectItemPalette(d, kCarte, Rect{0, x, h, w});
  // A rectangle that fails the screen test still sets the size and the stored position, but the
  // window stays where it is.
  if (PointDansEcran(&r)) MoveWindow(&d->window, r.left, r.top, false);
  if (PaletteRecord* p = Palette()) p->Position = r;
  if (gPM.carte != nullptr) DisposeOffscreenPort(gPM.carte);
  // Matches the map item's size and the window's display scale. The width is held to at least 1
  // because the left column may use up a narrow window.
  gPM.carte = NewOffscreenPort(static_cast<int16_t>(std::max<int32_t>(1, w - x)), h, 32, GetWindowScale(&d->window.port));
  DessineCarte(d);
  PortRecord* saved = CurrentPort();
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  UpdateDialog(d, nullptr);
  SetPort(saved);
}

}  // namespace

void UpdateModePagePalette() {
  DialogPtr d = FenetreOuverte();
  if (d == nullptr) return;
  DocumentPartition* doc = gPM.doc;
  if (doc == nullptr) {
    DessineCarte(d);
  } else if (!EnVuePage(doc)) {
    // Outside the page view the map is redrawn on each call, since the scroll test below applies
    // to pages.
    DessineCarte(d);
  } else if (gPM.decalage < 0 || (DefilementAxe(doc) != gPM.dernierDefilement && !RectVueDansCarte(d, nullptr))) {
    // No page drawn yet (the map was drawn before the page view): drawn now.
    DessineCarte(d);
  }
  AfficheCarte(d);
}

void ResetModePageDoc() { gPM.doc = nullptr; }

bool OuvrePaletteModePageDans(const Rect* rect) {
  PaletteRecord* p = Palette();
  if (p == nullptr || p->Ouverte != 0 || rect == nullptr) return false;
  // Stored before opening, because the opening handler reads its rectangle from here. An empty one
  // gives the initial strip.
  p->Position = *rect;
  OuvrePalette(p, false, false, true);
  return p->Ouverte != 0;
}

void ClicPaletteModePageAuPoint(DialogPtr d, int16_t item, Point souris) {
  if (d == nullptr) return;
  const Rect carte = RectCarte(d);
  const Rect poignee{static_cast<int16_t>(carte.bottom - kPoignee), static_cast<int16_t>(carte.right - kPoignee), carte.bottom,
                     carte.right};
  const bool dansPoignee = PtInRect(souris, &poignee);
  // The grip is tested before the document, so the window can be resized with no document open.
  if (item == -8 || (item == kCarte && dansPoignee)) {
    Redimensionne(d);
    return;
  }
  if (item != kCarte || gPM.doc == nullptr) return;
  DocumentPartition* doc = gPM.doc;
  if (EnPianoRoll(doc)) {
    ClicApercuPianoRoll(doc, &carte);
    UpdateModePagePalette();
    return;
  }
  SetEtatDefilement(doc, 0);
  SetCurseurNum(7);
  // Done once before the loop, so a short click scrolls even if the button is already up.
  Defile(d, souris);
  while (Button()) {
    Point ici{};
    GetMouse(&ici);
    Defile(d, ici);
    // Held still inside the frame: wait; at either end of the map the scroll goes on.
    for (;;) {
      Point p{};
      GetMouse(&p);
      Rect f{};
      const bool dedans = RectVueDansCarte(d, &f);
      // Near the start of the map the frame cannot centre on the mouse, so waiting is skipped
      // there. With the map at 10 and a frame 40 wide, this holds for any pointer left of 30.
      const bool avant = Vertical() ? p.v < carte.top + (f.bottom - f.top) / 2 : p.h < carte.left + (f.right - f.left) / 2;
      if (!Button() || p.h != ici.h || p.v != ici.v || !PtInRect(p, &f) || !dedans || avant) break;
      // Playback is kept running while the mouse is held still, and the short sleep stops the loop
      // from taking the whole processor.
      IdleLecture();
      MicroSleep(5);
    }
  }
  SetCurseurNum(2);
}

namespace {

void ClicPaletteModePage(DialogPtr d, int16_t item) {
  Point ou{};
  GetMouse(&ou);
  ClicPaletteModePageAuPoint(d, item, ou);
}

}  // namespace

void InstallePaletteModePage() {
  PaletteRecord* p = CreePalette(kPalModePage, "ModePage", 1, 0, 1, 0, 0, OuvrePaletteModePage, IdlePaletteModePage,
                                 FermePaletteModePage, MetAJourPaletteModePage, ClicPaletteModePage, AidePaletteModePage,
                                 nullptr, nullptr, nullptr, nullptr);
  if (p != nullptr) p->ActifHorsMode = 1;
}

/*
 * Keeps the scroll bars of a window's panes in step with their scores and turns scroll requests
 * into redrawing. Ranges come from the score's extent less the visible area; arrows, pages and
 * programmed scrolls pass through ScrollControlBy, which reports the distance really moved. A
 * sideways scroll first tries to move the existing pixels and falls back to a whole redraw. Panes
 * with defilementLie set take over the horizontal value of the pane that moved, before they are
 * drawn. The IsVueMode1 view is handled apart, with page steps and its own range adjusters.
 */
#include "engine/editing/Defilement.h"

#include <algorithm>
#include <cstdlib>

#include "engine/editing/BarreNavigation.h"
#include "engine/editing/Fenetres.h"
#include "engine/editing/Panes.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

// Every window of the score's document that shows this score.
template <typename F>
void PourFenetresPartition(PartitionHandle score, F f) {
  // An empty handle or a score without a document is passed over, so the range adjusters can be
  // called with a null score.
  if (score == nullptr || *score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr) return;
  for (DocumentPartition* d = GetDocumentOfWindow(doc); d != nullptr; d = d->nextInGroup)
    if (d->currentScore == score) f(d);
}

// Starts from a fixed 32 and adds the staves that are shown and not hidden: heights 100 and 60
// with a hidden 80 between them give 192.
int32_t HauteurContenu(PartitionHandle score) {
  int32_t h = 32;
  if ((*score)->staves == nullptr) return h;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && (*staff)->shown && !(*staff)->hidden) h += (*staff)->hauteurPortee;
  }
  return h;
}

// Coordinates outside 16 bits stop at the limit instead of wrapping to the opposite side.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// Never below 1, so dividing a step by it can neither fail nor enlarge the step.
float FacteurZoom(DocumentPartition* doc) { return std::max(doc->metriquesPages.echelleDefilement, 1.0f); }

// Pixels of the area as page units of the page view.
int32_t EnUnitesPage(DocumentPartition* doc, int32_t pixels) {
  const float echelle = doc->currentScore != nullptr ? GetEchelleVue(doc->currentScore) : 0.0f;
  // At a scale of 144, 300 pixels become 300 * 72 / 144 = 150 units; without a usable scale the
  // pixel count is returned as it is.
  return echelle > 0.0f ? static_cast<int32_t>(static_cast<float>(pixels) * 72.0f / echelle) : pixels;
}

int32_t HauteurZone(DocumentPartition* doc) {
  Rect zone{};
  ZonePartition(doc, 1, &zone);
  return std::max(0, zone.bottom - zone.top);
}

int32_t LargeurZone(DocumentPartition* doc) {
  Rect zone{};
  ZonePartition(doc, 1, &zone);
  return std::max(0, zone.right - zone.left);
}

// The area redrawn now in the pane's own port.
void Redessine(DocumentPartition* doc, uint16_t flags) {
  // The caller's port is put back afterwards, as the drawing may be asked for while another port
  // is current.
  PortRecord* saved = CurrentPort();
  SetPortDocument(doc);
  RedessinePartition(doc, flags);
  SetPort(saved);
}

void ApresDefilementVertical(DocumentPartition* doc) {
  // The navigation bar follows only the axis chosen by PageModeVertical, so the vertical and
  // horizontal versions test it in opposite senses.
  if (ReglagesGeneraux().PageModeVertical) RedessineBarreNavigation(doc);
  RafraichitPalettesModePage(doc);
}

void ApresDefilementHorizontal(DocumentPartition* doc) {
  if (!ReglagesGeneraux().PageModeVertical) RedessineBarreNavigation(doc);
  RafraichitPalettesModePage(doc);
}

// The score view scrolled sideways by moving what it shows: the pixels right of the header
// column move by the scroll's width, and only the strip they uncover and the header column (the
// clef and key at the new start) are drawn. False when the view must be drawn whole: a pane of
// linked panes or with a port of its own, the page view, or a step as wide as the area.
bool DeplaceVueDefilee(DocumentPartition* doc, int32_t xAvant) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr || doc->defilementLie || doc->portDessin != nullptr || IsVueMode1(score) ||
      IsPartitionVueModePage(score))
    return false;
  DocumentPartition* tete = doc->groupHead != nullptr ? doc->groupHead : doc;
  // Only a window with a single pane qualifies.
  if (tete->window == nullptr || tete != doc || doc->nextInGroup != nullptr) return false;
  IxelWindowRecord& fenetre = tete->window->window;
  Rect notes{};
  ZonePartition(doc, 0, &notes);
  Rect defile = doc->rectVue;
  defile.left = notes.left;
  // The content moves against the scroll: going from x 300 to 340 gives dx = -40, a shift of 40
  // pixels to the left. The bar must already hold its new value, while xAvant was read before the
  // change.
  const int32_t dx = xAvant - GetXDefilement(doc);
  if (defile.right <= defile.left || defile.bottom <= defile.top || dx == 0 ||
      std::abs(dx) >= defile.right - defile.left)
    return false;
  PortRecord* avant = CurrentPort();
  SetPortDocument(doc);
  // Erased before the pixels move; otherwise its image would be carried along and stay behind as a
  // stray line.
  EffaceCurseurLecture(doc);
  RgnHandle clip = NewRgn(), decouvert = NewRgn();
  if (clip == nullptr || decouvert == nullptr) {
    DisposeRgn(clip);
    DisposeRgn(decouvert);
    SetPort(avant);
    return false;
  }
  GetClip(clip);
  // The scroll is confined to the part right of the header column; the former clip comes back
  // right after it, and its region then serves as scratch space.
  ClipRect(&defile);
  RecalculePortees(score);
  ScrollRect(&defile, static_cast<int16_t>(dx), 0, decouvert);
  SetClip(clip);
  // What was waiting to be drawn over the area moves with its pixels.
  if (RgnHandle attente = fenetre.updateRegion; attente != nullptr) {
    Rect bitmap = defile;
    // The update region is kept relative to the bitmap, so the port's origin is taken off the
    // rectangle before the two are combined.
    OffsetRect(&bitmap, static_cast<int16_t>(-fenetre.port.bounds.left), static_cast<int16_t>(-fenetre.port.bounds.top));
    RectRgn(clip, &bitmap);
    RgnHandle dedans = NewRgn();
    if (dedans != nullptr) {
      // The pending part inside the area is cut out, shifted by dx, trimmed to the area and added
      // back. Left in place, it would redraw the wrong strip and miss the stale pixels that have
      // moved.
      SectRgn(attente, clip, dedans);
      DiffRgn(attente, dedans, attente);
      OffsetRgn(dedans, static_cast<int16_t>(dx), 0);
      SectRgn(dedans, clip, dedans);
      UnionRgn(attente, dedans, attente);
      DisposeRgn(dedans);
    }
  }
  DisposeRgn(clip);
  // The bounding box is copied out before its region is disposed of.
  Rect bande = (*decouvert)->rgnBBox;
  DisposeRgn(decouvert);
  IxelDrawLogAppend("DeplaceVueDefilee %d %d %d", dx, bande.left, bande.right);
  Rect entetes{};
  ZonePartition(doc, 13, &entetes);
  // The header zone is cut off where the scrolled part begins, so the pixels just moved are not
  // drawn again.
  entetes.right = defile.left;
  doc->peindreFondBureau = 1;
  RedessineZonePartition(doc, &entetes);
  RedessineZonePartition(doc, &bande);
  SetPort(avant);
  return true;
}

bool SuitControle(DocumentPartition* doc, Point point, bool lie) {
  if (doc == nullptr || doc->window == nullptr) return false;
  ControlHandle c = nullptr;
  IxelFindControl(point, &doc->window->window, &c);
  if (c == nullptr) return false;
  // The thumb is dragged by the bar itself, which calls the action on every change.
  IxelTrackControl(c, point, AutoTrackAction());
  // The control hit may belong to another pane of the window than doc, so the pane is looked up
  // from the bar and doc serves only as fallback.
  if (lie) {
    DocumentPartition* pane = DocumentDeBarre(c);
    SynchroniseDefilementLie(pane != nullptr ? pane : doc);
  }
  return true;
}

}  // namespace

// Returns the distance really moved, which callers use to skip needless drawing: value 90, maximum
// 100 and delta 25 give 100 and a result of 10. The sum is made in 64 bits so a large delta cannot
// overflow, and a maximum below the minimum is raised to it, as clamp needs ordered bounds.
int32_t ScrollControlBy(ControlHandle bar, int32_t delta) {
  if (bar == nullptr) return 0;
  const int32_t avant = GetControlValue(bar);
  const int64_t voulu = static_cast<int64_t>(avant) + delta;
  SetControlValue(bar, static_cast<int32_t>(std::clamp<int64_t>(voulu, GetControl32BitMinimum(bar),
                                                                 std::max(GetControl32BitMinimum(bar),
                                                                          GetControl32BitMaximum(bar)))));
  return GetControlValue(bar) - avant;
}

void AjusteDefilementHorizontal(PartitionHandle score) {
  PourFenetresPartition(score, [score](DocumentPartition* d) {
    if (d->barreDefilementH == nullptr || IsVueModePage(d)) return;
    if (IsDocVueMode1(d)) {
      AjusteDefilementHPages(d);
      return;
    }
    Rect zone{};
    ZonePartition(d, 1, &zone);
    const int32_t largeur = std::max(0, zone.right - zone.left);
    // The start of the measure after the last one is the right end of the score.
    const int32_t fin = GetXDebutNotesMesure(score, (*score)->measureCount + 1);
    // The furthest scroll brings that end to the right edge: with an end at 5000 and a width of
    // 800 it is the time at x 4200, plus the margin. A score narrower than the area keeps just the
    // margin.
    const int32_t maximum = std::max(0, GetTempsOfX(score, fin - largeur)) + kMargeDefilementH;
    if (GetControl32BitMaximum(d->barreDefilementH) != maximum) SetControl32BitMaximum(d->barreDefilementH, maximum);
    IxelSetControlViewSize(d->barreDefilementH, GetTempsOfX(score, largeur));
  });
}

void AjusteDefilementVertical(PartitionHandle score) {
  PourFenetresPartition(score, [score](DocumentPartition* d) {
    // While pages are rendered the window keeps the bars of its own view.
    if (d->barreDefilementV == nullptr || IsVueModePage(d)) return;
    if (IsDocVueMode1(d)) {
      AjusteDefilementVPages(d);
      return;
    }
    Rect zone{};
    ZonePartition(d, 1, &zone);
    // Content of 500 in an area 300 high leaves 200 to scroll; content that fits leaves 0.
    const int32_t maximum = std::max(0, HauteurContenu(score) + zone.top - zone.bottom);
    int32_t haut = zone.top;
    // Content that shrank below the scroll value: the picture follows the lower value.
    if (maximum < GetControlValue(d->barreDefilementV)) {
      haut += HauteurBandeaux(d);
      InvalideZonePartition(d, 15);
    }
    SetControl32BitMaximum(d->barreDefilementV, maximum);
    IxelSetControlViewSize(d->barreDefilementV, std::max(0, zone.bottom - haut));
  });
}

void AjusteDefilements(PartitionHandle score) {
  AjusteDefilementHorizontal(score);
  AjusteDefilementVertical(score);
}

void SetPositionDefilementH(DocumentPartition* doc, int32_t ticks) {
  // Only the bar's value is set; drawing is left to the caller.
  if (doc == nullptr || doc->barreDefilementH == nullptr || IsDocVueMode1(doc)) return;
  SetControlValue(doc->barreDefilementH, ticks);
}

int32_t DefileHorizontalement(DocumentPartition* doc, int32_t amount) {
  if (doc == nullptr) return 0;
  const int32_t xAvant = GetXDefilement(doc);
  // A positive amount scrolls back towards the start, hence the two sign changes. The amount
  // becomes what the bar allowed, so at the end of its range it is 0 and nothing is drawn.
  if (doc->barreDefilementH != nullptr) amount = -ScrollControlBy(doc->barreDefilementH, -amount);
  if (amount != 0 && !DeplaceVueDefilee(doc, xAvant)) RedessinePartitionLiee(doc, 13);
  return amount;
}

void DefileVerticalement(DocumentPartition* doc, int32_t amount) {
  if (doc == nullptr || doc->barreDefilementV == nullptr) return;
  // The cursor is erased while the old scroll value still matches its place on the screen.
  EffaceCurseurLecture(doc);
  ScrollControlBy(doc->barreDefilementV, -amount);
  Redessine(doc, 15);
}

void CreeBarresDefilement(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  // Item numbers count from the pane's itemBase, which keeps the bars of several panes in one
  // window apart.
  doc->barreDefilementH = CreateNumericField(doc->window, static_cast<int16_t>(doc->itemBase + 2), 0, 0, 0, -2,
                                             ActionDefilementHorizontal);
  doc->barreDefilementV = CreateNumericField(doc->window, static_cast<int16_t>(doc->itemBase + 3), 0, 0, 0, -2,
                                             ActionDefilementVertical);
  for (ControlHandle c : {doc->barreDefilementH, doc->barreDefilementV})
    if (c != nullptr) SetControlTitle(c, "12345678");
  if (doc->barreDefilementV != nullptr) {
    uint32_t features = 0;
    GetControlFeatures(doc->barreDefilementV, &features);
    // The wheel feature is added to those the control already has.
    SetControlFeatures(doc->barreDefilementV, features | kControlFeatureWheel);
  }
}

void PlaceBarreDefilementVerticale(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  Rect s = doc->rectVue;
  if (IsLayoutRightToLeft()) MirrorRectRTL(&s, &doc->window->window);
  int32_t top = s.top;
  if (!IsDocVueMode1(doc)) top += HauteurBandeaux(doc);
  top += 8;
  Rect r{S16(top), s.right, s.bottom, S16(s.right + 16)};
  // An area shorter than the bands and the gap above the bar gives a bar of height 0, not a
  // negative one.
  if (r.bottom < r.top) r.bottom = r.top;
  const int16_t item = static_cast<int16_t>(doc->itemBase + 3);
  // Hidden while it is moved and resized, then shown at its final place.
  if (doc->barreDefilementV != nullptr) HideControl(doc->barreDefilementV);
  DeplaceItem(doc->window, item, r.left, r.top);
  RetailleItem(doc->window, item, 16, S16(r.bottom - r.top));
  if (doc->barreDefilementV != nullptr) ShowControl(doc->barreDefilementV);
  // This item fills the 8 pixels left free above the bar.
  DeplaceItem(doc->window, static_cast<int16_t>(doc->itemBase + 7), r.left, S16(r.top - 8));
  InvalideZonePartition(doc, 15);
}

void AjusteDefilementPartition(DocumentPartition* doc) {
  if (doc != nullptr) AjusteDefilements(doc->currentScore);
}

// The search starts from the window that owns the control and follows its panes. Null means that
// no pane has this bar, and the scroll actions then move nothing.
DocumentPartition* DocumentDeBarre(ControlHandle bar) {
  if (bar == nullptr) return nullptr;
  for (DocumentPartition* d = GetDocumentOfWindow(static_cast<void*>(IxelGetControlOwner(bar))); d != nullptr;
       d = d->nextInGroup)
    if (d->barreDefilementH == bar || d->barreDefilementV == bar) return d;
  return nullptr;
}

int32_t PasFlecheHorizontale(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  if (IsDocVueMode1(doc)) return std::max<int32_t>(1, static_cast<int32_t>(32.0f / FacteurZoom(doc)));
  int32_t premier = 0, dernier = 0;
  GetVisibleTimeRange(doc, &premier, &dernier);
  // One arrow step is a twentieth of the visible time, so ticks 1920 to 5760 give 192; at least 1,
  // so the arrows still move when very little time is visible.
  return std::max<int32_t>(1, (dernier - premier) / 20);
}

int32_t PasPageHorizontale(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  if (IsDocVueMode1(doc))
    return std::max<int32_t>(1, static_cast<int32_t>(static_cast<float>(EnUnitesPage(doc, LargeurZone(doc))) /
                                                     FacteurZoom(doc)));
  int32_t premier = 0, dernier = 0;
  GetVisibleTimeRange(doc, &premier, &dernier);
  return std::max<int32_t>(1, dernier - premier);
}

int32_t PasPageVerticale(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  // Converted to page units only in the IsDocVueMode1 view; elsewhere the bar counts pixels.
  return IsDocVueMode1(doc) ? EnUnitesPage(doc, HauteurZone(doc)) : HauteurZone(doc);
}

void ActionDefilementVertical(ControlHandle bar, int16_t part) {
  if (part == 0) return;
  DocumentPartition* doc = DocumentDeBarre(bar);
  if (doc != nullptr) {
    int32_t pas = 0;
    switch (part) {
      case kControlUpButtonPart: pas = -4; break;
      case kControlDownButtonPart: pas = 4; break;
      case kControlPageUpPart: pas = -PasPageVerticale(doc); break;
      case kControlPageDownPart: pas = PasPageVerticale(doc); break;
      // For the thumb the bar already holds its new value, so the step stays 0 and only the redraw
      // follows.
      default: break;
    }
    EffaceCurseurLecture(doc);
    if (pas != 0) ScrollControlBy(bar, pas);
    Redessine(doc, 15);
    ApresDefilementVertical(doc);
  }
  // Called even when no pane was found, so playback keeps being served while the mouse button
  // holds the program in the tracking loop.
  IdleLecture();
}

void ActionDefilementHorizontal(ControlHandle bar, int16_t part) {
  if (part == 0) return;
  DocumentPartition* doc = DocumentDeBarre(bar);
  if (doc != nullptr) {
    int32_t pas = 0;
    switch (part) {
      case kControlUpButtonPart: pas = -PasFlecheHorizontale(doc); break;
      case kControlDownButtonPart: pas = PasFlecheHorizontale(doc); break;
      case kControlPageUpPart: pas = -PasPageHorizontale(doc); break;
      case kControlPageDownPart: pas = PasPageHorizontale(doc); break;
      default: break;
    }
    // The thumb has moved the bar beforehand and therefore redraws without a test; buttons and
    // page parts redraw only if the value changed.
    if (part == kControlIndicatorPart || ScrollControlBy(bar, pas) != 0) RedessinePartitionLiee(doc, 13);
    ApresDefilementHorizontal(doc);
  }
  IdleLecture();
}

void DefilePageVerticale(DocumentPartition* doc, bool forward) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (IsDocVueMode1(doc)) {
    const int32_t pages = NbEntreesMiseEnPage(doc->currentScore);
    if (pages <= 0) return;
    // Held to the existing pages: going back from page 0 asks for page 0 again.
    const int32_t page = std::clamp<int32_t>(GetEntreeMiseEnPageVisible(doc) + (forward ? 1 : -1), 0, pages - 1);
    AllerPage(doc, page);
    return;
  }
  if (doc->barreDefilementV == nullptr) return;
  const int32_t pas = HauteurZone(doc);
  ScrollControlBy(doc->barreDefilementV, forward ? pas : -pas);
  Redessine(doc, 15);
  RafraichitPalettesModePage(doc);
}

void DefilePageHorizontale(DocumentPartition* doc, bool forward) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const int32_t pas = PasPageHorizontale(doc);
  // Without a bar there is no distance to test, so the view is simply redrawn.
  if (doc->barreDefilementH == nullptr || ScrollControlBy(doc->barreDefilementH, forward ? pas : -pas) != 0)
    RedessinePartitionLiee(doc, 13);
  DessineChampPage(doc, true);
  DessineChampMesure(doc, true);
  RafraichitPalettesModePage(doc);
}

bool SuitControleDocument(DocumentPartition* doc, Point point) { return SuitControle(doc, point, true); }
bool SuitControleDocumentSeul(DocumentPartition* doc, Point point) { return SuitControle(doc, point, false); }

void DessineCoinBarreVerticale(DocumentPartition* doc, const Rect* update) {
  if (doc == nullptr || doc->window == nullptr || IsDocVueMode1(doc)) return;
  const int16_t bandes = HauteurBandeaux(doc);
  if (bandes <= 0) return;
  Rect s = doc->rectVue;
  if (IsLayoutRightToLeft()) MirrorRectRTL(&s, &doc->window->window);
  const bool rtl = IsLayoutRightToLeft();
  const int16_t gauche = rtl ? S16(s.left - 16) : s.right;
  const Rect coin{s.top, gauche, S16(s.top + bandes), S16(gauche + 16)};
  Rect commun{};
  // A null update rectangle means draw in any case; otherwise a corner outside it is skipped.
  if (update != nullptr && !SectRect(update, &coin, &commun)) return;
  const ThemeButtonRecord etat{1, 0, 0};
  DrawThemeButton(&coin, 8, &etat, nullptr, nullptr, nullptr, nullptr);
  MoveTo(coin.left, coin.top);
  LineTo(coin.left, S16(coin.bottom - 1));
}

void SynchroniseDefilementLie(DocumentPartition* pane) {
  if (pane == nullptr || !pane->defilementLie || pane->barreDefilementH == nullptr) return;
  const int32_t valeur = GetControlValue(pane->barreDefilementH);
  for (DocumentPartition* d = GetDocumentOfWindow(pane); d != nullptr; d = d->nextInGroup) {
    if (d == pane || d->barreDefilementH == nullptr || IsVueMode1(d->currentScore)) continue;
    // Panes already at this value are neither set nor invalidated, so repeated calls cost no
    // drawing.
    if (GetControlValue(d->barreDefilementH) == valeur) continue;
    SetControlValue(d->barreDefilementH, valeur);
    InvalideZonePartition(d, 15);
  }
}

void RedessinePartitionLiee(DocumentPartition* pane, uint16_t flags) {
  if (pane == nullptr) return;
  if (!pane->defilementLie || IsVueMode1(pane->currentScore)) {
    Redessine(pane, flags);
    return;
  }
  // The values are brought into line first, so that each linked pane is drawn at the new position.
  SynchroniseDefilementLie(pane);
  for (DocumentPartition* d = GetDocumentOfWindow(pane); d != nullptr; d = d->nextInGroup)
    if (!IsVueMode1(d->currentScore)) Redessine(d, flags);
}

/*
 * Splits a score window into panes, moves and closes their borders and copies one pane's content
 * to the others. The panes form a list from a head document through nextInGroup, and each has its
 * own copies of the scores and views and its own block of dialog items. A pane's place is kept in
 * rectPanneau as shares of the window, from 0 to kEchelle, and pixels are derived from it, so
 * panes that meet must hold the same value for their common edge. ClicPanneaux turns a click into
 * a split, a border drag or an activation. Closing a pane frees it and may change the head.
 */
#include "app/shell/Panneaux.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/palettes/PaletteDurees.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "app/editing/ToucheSensitive.h"
#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/Vues.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {

constexpr int32_t kEchelle = 100000;
constexpr int16_t kMessageTropDePanneaux = 186;
constexpr int16_t kBande = 16;                  // scroll-bar band and the least border distance
constexpr int16_t kLargeurMinPanneau = 180;     // narrower panes close after a drag
constexpr int16_t kHauteurMinPanneau = 72;
// Twice the least pane size (360 is 2 x 180, 144 is 2 x 72), which leaves DecoupeParGlissement a
// valid range for the split position. A change to one pair must keep this relation.
constexpr int16_t kLargeurDecoupe = 360;        // a split needs more than this
constexpr int16_t kHauteurDecoupe = 144;

struct EtatPanneaux {
  bool synchronisation = false;  // a synchronisation is running
  uint32_t dernierClicBord = 0;  // tick of the last click on a pane border
};
EtatPanneaux gEtat;

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t S16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Walks over a group must start here, because nextInGroup only leads forward.
DocumentPartition* Tete(DocumentPartition* pane) { return GetDocumentOfWindow(pane); }

Rect BornesFenetre(DocumentPartition* pane) {
  Rect r{};
  GetRectPortDocument(pane, &r);
  return r;
}

// One edge value to pixels: the same value always gives the same pixel, so panes that share
// an edge never leave a gap nor overlap.
int16_t VersPixel(int32_t valeur, int16_t debut, int32_t taille) {
  // The product needs 64 bits: 100000 times a width of 30000 exceeds a 32-bit integer. The
  // division drops the fraction, so 33333 over 1000 pixels from 0 gives 333.
  return S16(debut + static_cast<int64_t>(valeur) * taille / kEchelle);
}

// The least value whose pixel is `pixel` (the inverse of VersPixel).
int32_t DepuisPixel(int32_t pixel, int16_t debut, int32_t taille) {
  if (taille <= 0) return 0;
  const int64_t d = static_cast<int64_t>(pixel - debut) * kEchelle;
  // Rounds up so that the way back lands on the same pixel. For pixel 3 of 7, (300000 + 6) / 7 is
  // 42858, which VersPixel turns into 3 again; 42857 would give 2.
  return static_cast<int32_t>(std::clamp<int64_t>((d + taille - 1) / taille, 0, kEchelle));
}

bool RectVide(const RectPanneau& r) { return r.right <= r.left || r.bottom <= r.top; }

// The fields that make up a score's zoom. ZoomDe and DonneZoom must cover the same set, or a
// synchronised pane would keep only part of its own zoom.
struct ValeursZoom {
  int16_t resolutionH, resolutionV, scrollZoom;
  float resolution, viewScale, scrollScale;
};

ValeursZoom ZoomDe(PartitionHandle score) {
  const PartitionRecord* p = *score;
  return ValeursZoom{p->resolutionH, p->resolutionV, p->scrollZoom, p->resolution, p->viewScale, p->scrollScale};
}

void DonneZoom(PartitionHandle score, const ValeursZoom& z) {
  PartitionRecord* p = *score;
  p->resolutionH = z.resolutionH;
  p->resolutionV = z.resolutionV;
  p->scrollZoom = z.scrollZoom;
  p->resolution = z.resolution;
  p->viewScale = z.viewScale;
  p->scrollScale = z.scrollScale;
}

// A copy of every score of `source` for `pane`, each keeping its source's zoom; null, with
// nothing left allocated, when one cannot be made.
PartitionHandle* DupliqueScores(DocumentPartition* source, DocumentPartition* pane) {
  const int16_t n = source->scoreCount;
  // One slot more than the scores, all cleared: the list ends with a null handle, and a document
  // without scores still asks for a list of one slot, so null means failure.
  auto* liste = reinterpret_cast<PartitionHandle*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(PartitionHandle) * (n + 1)), FourCC("T065")));
  if (liste == nullptr) return nullptr;
  for (int16_t i = 0; i < n; ++i) {
    PartitionHandle copie = DupliquePartition(source->scores[i], ContenuTout);
    if (copie == nullptr) {
      // Only the copies before i exist, so only those are released, then the list itself.
      for (int16_t j = 0; j < i; ++j) LiberePartition(liste[j]);
      IxelDisposePtr(reinterpret_cast<Ptr>(liste));
      return nullptr;
    }
    (*copie)->document = pane;
    liste[i] = copie;
  }
  return liste;
}

// n must be the count the list was made with; a null list is accepted, which lets DupliqueContenu
// call this after a failed copy.
void LibereScores(PartitionHandle* liste, int16_t n) {
  if (liste == nullptr) return;
  for (int16_t i = 0; i < n; ++i) LiberePartition(liste[i]);
  IxelDisposePtr(reinterpret_cast<Ptr>(liste));
}

// Copies of `source`'s scores and views for `pane`; false, with nothing left allocated, when
// one cannot be made.
bool DupliqueContenu(DocumentPartition* source, DocumentPartition* pane, PartitionHandle** scores, Handle* vues) {
  *scores = DupliqueScores(source, pane);
  *vues = source->views != nullptr ? DupliqueListeVues(source) : nullptr;
  // A source without views is no failure: vues is then null on purpose, and only a missing copy of
  // existing views counts.
  if (*scores != nullptr && (source->views == nullptr || *vues != nullptr)) return true;
  LibereScores(*scores, source->scoreCount);
  if (*vues != nullptr) LibereListeVues(*vues);
  return false;
}

// The copy in `scores` of the score `source` shows.
PartitionHandle ScoreCourant(const DocumentPartition* source, PartitionHandle* scores) {
  // An index outside the list gives null, so callers must test the current score.
  return source->currentIndex >= 0 && source->currentIndex < source->scoreCount ? scores[source->currentIndex]
                                                                                 : nullptr;
}

// The current view of the pane applied again, its score laid out and its area invalidated.
void Reapplique(DocumentPartition* pane) {
  // A pane without views, or with a negative view index, skips this step but still has its score
  // laid out below.
  if (CountViews(pane) > 0 && pane->currentView >= 0) OnViewChange(pane, pane->currentView, 1);
  PartitionHandle score = pane->currentScore;
  if (score == nullptr) return;
  RecalculePortees(score);
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 2);
  InvalideZonePartition(pane, 15);
}

// Playback stops while the pane's scores are replaced; the position to resume at, 0 none.
int32_t ArreteLecture(DocumentPartition* pane) {
  if (!EstPartitionCourante(pane)) return 0;
  // At least 1, because 0 is the answer for "was not playing" and a playback stopped at 0 would
  // otherwise not resume.
  const int32_t position = std::max<int32_t>(1, GetPositionLecture());
  StoppeLecture(1, 0);
  return position;
}

void ReprendLecture(DocumentPartition* pane, int32_t position) {
  if (position == 0 || pane->currentScore == nullptr) return;
  int16_t a = 0, b = 0;
  GetOptionsPaletteJeu(&a, &b);
  // The position is set only once playback has started. ReprendLecture takes the result of
  // ArreteLecture and must run after the new scores are in place.
  if (LanceLecture(pane, 0, a, b, 0, 0) != 0) SetPositionSiLecture(position);
}

// The pane's item base: the first of 0, 7, 14 ... no pane of the group uses; -1 when none.
int16_t BaseLibre(DocumentPartition* pane) {
  const int16_t n = CountDialogItems(FenetreDocument(pane));
  // A block is offered only when the dialog holds all of its items: with 7 items a pane and 20 in
  // the dialog, bases 0 and 7 are possible and 14 is not.
  for (int16_t base = 0; base + kItemsParPanneau <= n; base = static_cast<int16_t>(base + kItemsParPanneau)) {
    bool prise = false;
    for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup) prise = prise || d->itemBase == base;
    if (!prise) return base;
  }
  return -1;
}

// Neighbours of `direction` take over the pane's area; r is what is left of it.
bool Absorbe(DocumentPartition* pane, uint8_t direction, bool exact, RectPanneau& r, RectPanneau* apres,
             DocumentPartition** panes, int16_t n) {
  bool pris = false;
  // Passes repeat because taking a strip moves the near edge of r, and a neighbour skipped earlier
  // in the list may fit the new edge.
  for (bool encore = true; encore && !RectVide(r);) {
    encore = false;
    for (int16_t i = 0; i < n && !RectVide(r); ++i) {
      if (panes[i] == pane) continue;
      RectPanneau& v = apres[i];
      if (direction == 1) {
        // Left and right neighbours over the pane's top rows.
        if (v.top != r.top || (exact ? v.bottom != r.bottom : v.bottom > r.bottom)) continue;
        // Example: the pane spans 50000 to 100000 across and the full height, with A (top 0 to
        // 40000) and B (40000 to 100000) on its left. A grows to 100000 and r.top becomes 40000;
        // now B fits, grows too, and r is empty.
        if (v.right == r.left) v.right = r.right;
        else if (v.left == r.right) v.left = r.left;
        else continue;
        r.top = v.bottom;
      } else {
        // The same for neighbours above and below, taken from the left edge to the right. In both
        // directions a neighbour that reaches past r is refused, since growing it would cover
        // other panes.
        if (v.left != r.left || (exact ? v.right != r.right : v.right > r.right)) continue;
        if (v.bottom == r.top) v.bottom = r.bottom;
        else if (v.top == r.bottom) v.top = r.top;
        else continue;
        r.left = v.right;
      }
      pris = encore = true;
    }
  }
  return pris;
}

// The far edge of the pane and whether it runs across (a side-by-side pane's right edge).
int32_t BordLointain(const DocumentPartition* d) {
  return d->separationLaterale ? d->rectPanneau.right : d->rectPanneau.bottom;
}

}  // namespace

void ResetPanneaux() { gEtat = EtatPanneaux{}; }

Rect PixelsPanneau(DocumentPartition* pane) {
  if (pane == nullptr) return Rect{};
  const Rect b = BornesFenetre(pane);
  const int32_t w = b.right - b.left, h = b.bottom - b.top;
  const RectPanneau& r = pane->rectPanneau;
  // Rect is filled in the order top, left, bottom, right, while RectPanneau is filled as left,
  // right, top, bottom.
  return Rect{VersPixel(r.top, b.top, h), VersPixel(r.left, b.left, w), VersPixel(r.bottom, b.top, h),
              VersPixel(r.right, b.left, w)};
}

void PlacePanneau(DocumentPartition* pane, const RectPanneau& rect) {
  if (pane == nullptr) return;
  // The shares are stored first because PixelsPanneau reads them back from the pane.
  pane->rectPanneau = rect;
  const Rect px = PixelsPanneau(pane);
  PlaceElementsFenetreDocument(pane, &px, true);
}

RectPanneau CalculeRectPanneau(DocumentPartition* pane) {
  if (pane == nullptr) return RectPanneau{0, kEchelle, 0, kEchelle};
  const Rect b = BornesFenetre(pane);
  const int32_t w = b.right - b.left, h = b.bottom - b.top;
  // A window without a size cannot give shares, so the pane is taken to fill it.
  if (w <= 0 || h <= 0) return RectPanneau{0, kEchelle, 0, kEchelle};
  const bool rtl = IsLayoutRightToLeft();
  const Rect& s = pane->rectVue;
  // rectVue leaves out the scroll bars, so their band is added back: at the bottom, and at the
  // right or, in right-to-left layouts, at the left.
  const int32_t gauche = rtl ? s.left - kBande : s.left, droite = rtl ? s.right : s.right + kBande;
  return RectPanneau{DepuisPixel(gauche, b.left, w), DepuisPixel(droite, b.left, w), DepuisPixel(s.top, b.top, h),
                     DepuisPixel(s.bottom + kBande, b.top, h)};
}

void PlaceTousPanneaux(DocumentPartition* pane) {
  DialogPtr w = FenetreDocument(pane);
  if (w == nullptr) return;
  // Pixels are worked out afresh from the stored shares, so repeated placements add no rounding
  // drift.
  for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup) PlacePanneau(d, d->rectPanneau);
  DrawControls(&w->window);
}

void CadrePanneau(DocumentPartition* pane) {
  if (pane == nullptr || NombrePanneaux(pane) <= 1 || FenetreDocument(pane) == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(PortDocument(pane));
  for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup) {
    // Resets the pen in each turn, or the thick pen of the active pane would carry over to the
    // next frame. The colour is set apart, in both branches.
    PenNormal();
    if (d->panneauActif) {
      RGBColor c{};
      LMGetHiliteRGB(&c);
      RGBForeColor(&c);
      PenSize(2, 2);
    } else {
      ForeColor(33);
    }
    FrameRect(&d->rectVue);
  }
  PenNormal();
  ForeColor(33);
  SetPort(saved);
}

void ActivePanneau(DocumentPartition* pane) {
  if (pane == nullptr) return;
  DocumentPartition* avant = nullptr;
  // The whole group is visited without an early exit, so at most one pane is left active whatever
  // the flags were before.
  for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup) {
    if (d->panneauActif) avant = d;
    d->panneauActif = d == pane;
  }
  InvalideZonePartition(pane, 15);
  // When the pane was active already, a redraw of its area is enough; palettes and title are left
  // alone.
  if (avant == pane) return;
  if (avant != nullptr) InvalideZonePartition(avant, 15);
  MetAJourPalettes();
  MajTitreFenetre(pane);
}

void PanneauSuivant(DocumentPartition* pane) {
  DocumentPartition* actif = GetDocumentRacine(pane);
  if (actif == nullptr) return;
  // The playback cursor is erased while its pane is still the active one. After the last pane the
  // turn goes back to the head.
  EffaceCurseurLecture(actif);
  ActivePanneau(actif->nextInGroup != nullptr ? actif->nextInGroup : Tete(actif));
}

DocumentPartition* DecoupeFenetre(DocumentPartition* pane, bool sideBySide, float fraction) {
  DialogPtr w = FenetreDocument(pane);
  if (w == nullptr) return nullptr;
  // The dialog's items limit the panes: 28 items at 7 a pane allow 4. At the limit the user is
  // warned and nothing changes.
  const int16_t maximum = static_cast<int16_t>(CountDialogItems(w) / kItemsParPanneau);
  if (NombrePanneaux(pane) >= maximum) {
    char texte[kTailleTamponChaine];
    // A resource text is a format only with the one number passed.
    std::snprintf(texte, sizeof texte, FormatMessage(kMessageTropDePanneaux, "d", "%d"), maximum);
    Avertissement(&w->window, 1, texte);
    return nullptr;
  }
  const int16_t base = BaseLibre(pane);
  if (base < 0) return nullptr;
  // Runs before the views are duplicated, so that the new pane's copy includes what is stored
  // here.
  if (CountViews(pane) > 0 && pane->currentView >= -1) SauveVue(pane, pane->currentView);
  DocumentPartition* nouveau = NouvelEnregistrementDocument();
  if (nouveau == nullptr) return nullptr;
  // The fresh record's own file fields are released first, as the byte copy below overwrites them
  // and their contents could no longer be reached.
  LibereChampsFichierDocument(&nouveau->fichier);
  std::memcpy(static_cast<void*>(nouveau), pane, sizeof(DocumentPartition));
  // What the byte copy shares with the pane is the pane's own.
  nouveau->scores = nullptr;
  nouveau->scoreCount = 0;
  nouveau->currentScore = nullptr;
  nouveau->views = nullptr;
  nouveau->annotations = nullptr;
  // Undo history is not shared: the new pane starts with no slots.
  nouveau->undoSlots = nullptr;
  nouveau->undoSlotCount = 0;
  nouveau->undoSlot = 0;
  nouveau->portDessin = nullptr;
  nouveau->portCopieFenetre = nullptr;
  nouveau->objetFond = nullptr;
  nouveau->portFondDocument = nullptr;
  nouveau->copieFenetreValide = 0;
  nouveau->barreDefilementH = nouveau->barreDefilementV = nullptr;
  nouveau->positionLectureTenue = 0;
  nouveau->panneauActif = 0;
  // Cleared without releasing, since after the byte copy these fields refer to what the pane still
  // owns.
  std::memset(&nouveau->fichier, 0, sizeof nouveau->fichier);
  nouveau->itemBase = base;
  nouveau->separationLaterale = sideBySide ? 1 : 0;
  CopieReglagesDocument(nouveau, pane);
  PartitionHandle* scores = nullptr;
  Handle vues = nullptr;
  // The copies are made before the pane is linked into the group or given items, so a failure only
  // has to free the new record.
  if (!DupliqueContenu(pane, nouveau, &scores, &vues)) {
    LiberePane(nouveau);
    return nullptr;
  }
  const int32_t reprise = ArreteLecture(pane);
  nouveau->scores = scores;
  nouveau->scoreCount = pane->scoreCount;
  nouveau->currentScore = ScoreCourant(pane, scores);
  nouveau->views = vues;
  // The byte copy left the general view's contents common to both panes; this gives the new pane
  // its own.
  DupliqueContenuVue(&nouveau->generalView);
  Reapplique(nouveau);
  // Playback that ran in the split pane goes on in the new one.
  ReprendLecture(nouveau, reprise);
  nouveau->groupHead = Tete(pane);
  // Linked right after the pane it came from; the head never changes in a split.
  nouveau->nextInGroup = pane->nextInGroup;
  pane->nextInGroup = nouveau;
  InstalleItemsPane(nouveau);
  MontreItemsPlage(w, true, static_cast<int16_t>(base + 1), static_cast<int16_t>(base + kItemsParPanneau + 1));
  RectPanneau p = pane->rectPanneau, n = p;
  if (sideBySide) {
    // The new pane takes the left or top part and the old one keeps the rest. With 0 to 100000 and
    // a fraction of 0.3, the new pane gets 0 to 30000 and the old one 30000 to 100000; both store
    // the same value for the border.
    n.right = p.left + static_cast<int32_t>(std::lround(static_cast<double>(p.right - p.left) * fraction));
    p.left = n.right;
  } else {
    n.bottom = p.top + static_cast<int32_t>(std::lround(static_cast<double>(p.bottom - p.top) * fraction));
    p.top = n.bottom;
  }
  PlacePanneau(nouveau, n);
  PlacePanneau(pane, p);
  DrawControls(&w->window);
  return nouveau;
}

void DecoupePanneau(DocumentPartition* pane) {
  if (pane == nullptr) return;
  const Rect& s = pane->rectVue;
  const int32_t w = s.right - s.left, h = s.bottom - s.top;
  // The longer side is cut, and only that side is tested: a view of 350 by 300 is wider than high
  // but too narrow, so it is not split at all.
  const bool cote = w > h;
  // The same room as a split by dragging: more than 360 pixels wide or 144 high.
  if (cote ? w <= kLargeurDecoupe : h <= kHauteurDecoupe) return;
  DocumentPartition* nouveau = DecoupeFenetre(pane, cote, 0.5f);
  if (nouveau != nullptr) ActivePanneau(nouveau);
}

void LiberePanneau(DocumentPartition* pane) {
  DialogPtr w = FenetreDocument(pane);
  if (pane == nullptr) return;
  RazClavierSensitif(pane);
  if (w != nullptr)
    MontreItemsPlage(w, false, static_cast<int16_t>(pane->itemBase + 1),
                     static_cast<int16_t>(pane->itemBase + kItemsParPanneau + 1));
  // Found before any link changes. A pane other than the head is simply unlinked from its
  // predecessor.
  DocumentPartition* tete = Tete(pane);
  if (pane != tete) {
    DocumentPartition* d = tete;
    while (d != nullptr && d->nextInGroup != pane) d = d->nextInGroup;
    if (d != nullptr) d->nextInGroup = pane->nextInGroup;
  } else if (pane->nextInGroup != nullptr) {
    // The second pane becomes the window's document.
    DocumentPartition* second = pane->nextInGroup;
    second->groupHead = nullptr;
    // The remaining panes must point to the new head before the old one is freed.
    for (DocumentPartition* d = second->nextInGroup; d != nullptr; d = d->nextInGroup) d->groupHead = second;
    if (w != nullptr) IxelSetWRefCon(&w->window, second);
    TransfereHistoriqueAnnulation(pane, second);
    // Swapped, not copied, so that the file fields and annotations still have one owner each when
    // the old head is freed.
    std::swap(second->fichier, pane->fichier);
    std::swap(second->annotations, pane->annotations);
    second->ownsWindow = pane->ownsWindow;
    // If the closing pane was the one playing, playback is handed to the new head's score before
    // the old scores go.
    if (EstPartitionCourante(pane)) SetPartitionJouee(second->currentScore, second);
  }
  pane->nextInGroup = nullptr;
  pane->groupHead = nullptr;
  LibereVuesDocument(pane);
  // The scroll bars are disposed of and their pointers cleared before the record itself is freed.
  // After the last call the caller must not touch the pane.
  if (pane->barreDefilementH != nullptr) DisposeControl(pane->barreDefilementH);
  if (pane->barreDefilementV != nullptr) DisposeControl(pane->barreDefilementV);
  pane->barreDefilementH = pane->barreDefilementV = nullptr;
  LiberePane(pane);
}

bool FermePanneau(DocumentPartition* pane, uint8_t direction) {
  if (pane == nullptr || NombrePanneaux(pane) <= 1) return false;
  DocumentPartition* tete = Tete(pane);
  if (!RectVide(pane->rectPanneau)) {
    DocumentPartition* panes[64];
    RectPanneau apres[64];
    int16_t n = 0;
    for (DocumentPartition* d = tete; d != nullptr && n < 64; d = d->nextInGroup, ++n) {
      panes[n] = d;
      // Absorption works on copies, so a refused close leaves the panes' real areas as they were.
      apres[n] = d->rectPanneau;
    }
    RectPanneau reste = pane->rectPanneau;
    // A single neighbour with the same extent is preferred; only then may several smaller ones
    // share the area.
    Absorbe(pane, direction, true, reste, apres, panes, n);
    Absorbe(pane, direction, false, reste, apres, panes, n);
    // Departs from keeping a partly absorbed pane: panes only change when the whole area is
    // taken, so no two panes ever overlap and no area is left uncovered.
    if (!RectVide(reste)) {
      MetAJourPalettes();
      return false;
    }
    for (int16_t i = 0; i < n; ++i) {
      // Only panes that grew are written. They take over the closed pane's split direction, which
      // decides the edge that DeplaceSeparateur moves.
      if (panes[i] == pane || std::memcmp(&apres[i], &panes[i]->rectPanneau, sizeof(RectPanneau)) == 0) continue;
      panes[i]->rectPanneau = apres[i];
      panes[i]->separationLaterale = pane->separationLaterale;
    }
  }
  // Read before the pane is freed, as is its successor. For the last pane the successor is the
  // head, which then is another pane.
  const bool actif = pane->panneauActif != 0;
  DocumentPartition* suivant = pane->nextInGroup != nullptr ? pane->nextInGroup : tete;
  LiberePanneau(pane);
  DocumentPartition* reste = suivant != pane ? suivant : nullptr;
  if (reste != nullptr) {
    if (actif) ActivePanneau(reste);
    PlaceTousPanneaux(reste);
  }
  MetAJourPalettes();
  return true;
}

// Closes the pane toward its own split direction, else the other one.
bool FermeVersVoisin(DocumentPartition* pane) {
  const uint8_t sens = pane->separationLaterale;
  // The direction is read beforehand, and the second attempt runs only if the first failed, in
  // which case the pane still exists.
  return FermePanneau(pane, sens) || FermePanneau(pane, sens ? 0 : 1);
}

void FermePanneauCourant(DocumentPartition* pane) {
  if (pane == nullptr) return;
  DocumentPartition* suivant = pane->nextInGroup != nullptr ? pane->nextInGroup : Tete(pane);
  // The next pane is activated first, so FermePanneau finds this one inactive and moves no
  // activation itself. If the close is refused, the next pane stays active.
  ActivePanneau(suivant);
  if (NombrePanneaux(pane) <= 1) return;
  FermeVersVoisin(pane);
}

void DeplaceSeparateur(DocumentPartition* pane, int32_t position) {
  if (pane == nullptr) return;
  const Rect b = BornesFenetre(pane);
  const bool cote = pane->separationLaterale != 0;
  const int16_t debut = cote ? b.left : b.top;
  const int32_t taille = cote ? b.right - b.left : b.bottom - b.top;
  const Rect px = PixelsPanneau(pane);
  // The border is known by its stored value, not its pixel: edges holding this same value are one
  // border.
  const int32_t ancien = BordLointain(pane);
  // The upper limit is 16 pixels before the window's end or before the nearest farther border of
  // the same direction. In a window 1000 pixels wide from 0, with another such border at 800, the
  // limit is 784.
  int32_t haut = debut + taille - kBande;
  for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup)
    if (d != pane && d->separationLaterale == pane->separationLaterale && BordLointain(d) > ancien)
      haut = std::min<int32_t>(haut, VersPixel(BordLointain(d), debut, taille) - kBande);
  const int32_t bas = (cote ? px.left : px.top) + kBande;
  // The lower limit is applied last and wins when the two cross, so the pane keeps at least the
  // band's width.
  position = std::max(bas, std::min(position, haut));
  const int32_t valeur = DepuisPixel(position, debut, taille);
  if (valeur == ancien) return;
  for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup) {
    RectPanneau r = d->rectPanneau;
    bool touche = false;
    // References into the local copy r; the pane itself changes only through PlacePanneau. Near
    // and far edges equal to the old value move together, which keeps both sides of the border
    // joined.
    int32_t& proche = cote ? r.left : r.top;
    int32_t& loin = cote ? r.right : r.bottom;
    if (proche == ancien) proche = valeur, touche = true;
    if (loin == ancien) loin = valeur, touche = true;
    if (touche) PlacePanneau(d, r);
  }
}

void FermePetitsPanneaux(DocumentPartition* pane) {
  // The search starts again after each close, because the list has changed and neighbours have
  // grown. It ends when one pane is left or no small pane can be closed.
  for (bool encore = true; encore && NombrePanneaux(pane) > 1;) {
    encore = false;
    for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup) {
      const Rect r = PixelsPanneau(d);
      if (r.right - r.left >= kLargeurMinPanneau && r.bottom - r.top >= kHauteurMinPanneau) continue;
      // A pane that outlives d, chosen before d is freed, so the next search can still reach the
      // group.
      DocumentPartition* autre = d == Tete(pane) ? d->nextInGroup : Tete(pane);
      if (FermeVersVoisin(d)) {
        pane = autre;
        encore = true;
        break;
      }
    }
  }
}

void GlisseSeparateur(DocumentPartition* pane, Point, bool doubleClick) {
  if (pane == nullptr) return;
  if (doubleClick) {
    // The pane may be freed by this call, hence the return straight after it.
    FermeVersVoisin(pane);
    return;
  }
  DocumentPartition* autre = Tete(pane) != pane ? Tete(pane) : pane;
  Point souris{};
  while (StillDownWait(&souris)) {
    DeplaceSeparateur(pane, pane->separationLaterale ? souris.h : souris.v);
    DrawControls(&FenetreDocument(pane)->window);
  }
  // Small panes are closed only once the button is up, so a pane may be squeezed and widened again
  // within one drag.
  FermePetitsPanneaux(autre);
}

void DecoupeParGlissement(DocumentPartition* pane, Point point, bool sideBySide) {
  if (pane == nullptr || FenetreDocument(pane) == nullptr) return;
  const Rect s = pane->rectVue;
  const int32_t taille = sideBySide ? s.right - s.left : s.bottom - s.top;
  if (taille <= (sideBySide ? kLargeurDecoupe : kHauteurDecoupe)) return;
  const int32_t marge = sideBySide ? kLargeurMinPanneau : kHauteurMinPanneau;
  const int32_t debut = sideBySide ? s.left : s.top;
  // Keeps both halves at their least size: in a view from 0 to 500, a side-by-side split stays
  // between 180 and 320. The size test above guarantees that the lower bound does not pass the
  // upper one.
  auto borne = [&](int32_t v) { return std::clamp<int32_t>(v, debut + marge, debut + taille - marge); };
  PortRecord* saved = CurrentPort();
  SetPort(PortDocument(pane));
  auto trace = [&](int32_t v) {
    PenNormal();
    // In XOR mode a second drawing at the same place erases the first. Each trace must therefore
    // be matched by another at the same position, as the loop and the call after it do.
    PenMode(kModePatXor);
    for (int32_t l : {v, v + kBande}) {
      if (sideBySide) {
        MoveTo(S16(l), s.top);
        LineTo(S16(l), s.bottom);
      } else {
        MoveTo(s.left, S16(l));
        LineTo(s.right, S16(l));
      }
    }
    PenNormal();
  };
  int32_t position = borne(sideBySide ? point.h : point.v);
  trace(position);
  Point souris{};
  while (StillDownWait(&souris)) {
    const int32_t v = borne(sideBySide ? souris.h : souris.v);
    if (v == position) continue;
    trace(position);
    position = v;
    trace(position);
  }
  trace(position);
  SetPort(saved);
  // The automatic width zoom is off during the split; its earlier state returns afterwards even
  // when no pane was made.
  const bool zoomAuto = IsZoomAutoLargeur();
  SetZoomAutoLargeur(false);
  const Rect px = PixelsPanneau(pane);
  const int32_t total = sideBySide ? px.right - px.left : px.bottom - px.top;
  DocumentPartition* nouveau =
      total > 0 ? DecoupeFenetre(pane, sideBySide,
                                 static_cast<float>(position - (sideBySide ? px.left : px.top)) / static_cast<float>(total))
                : nullptr;
  SetZoomAutoLargeur(zoomAuto);
  if (nouveau != nullptr) {
    // The new pane takes the scroll position across the split: the vertical bar for side-by-side
    // panes, the horizontal one for stacked panes.
    ControlHandle source = sideBySide ? pane->barreDefilementV : pane->barreDefilementH;
    ControlHandle cible = sideBySide ? nouveau->barreDefilementV : nouveau->barreDefilementH;
    if (source != nullptr && cible != nullptr) SetControlValue(cible, GetControlValue(source));
  }
  // A drag leaves the original pane active, whereas DecoupePanneau activates the new one.
  ActivePanneau(pane);
}

bool ClicPanneaux(WindowPtr window, const EventRecord* event) {
  DocumentPartition* tete = GetDocumentOfWindow(window);
  if (tete == nullptr || event == nullptr || tete->kind != 0) return false;
  Point p = event->where;
  GlobalToLocalInPort(&window->port, &p);
  Rect port{};
  GetRectPortDocument(tete, &port);
  for (DocumentPartition* d = tete; d != nullptr; d = d->nextInGroup) {
    // Items 6 and 7 of a pane's block start a split by dragging, side by side for 6 and stacked
    // for 7. They are tested before the borders and work with a single pane too.
    for (int16_t n : {int16_t{6}, int16_t{7}}) {
      Rect r{};
      GetItemRect(tete->window, static_cast<int16_t>(d->itemBase + n), &r);
      if (EmptyRect(&r) || !PtInRect(p, &r)) continue;
      DecoupeParGlissement(d, p, n == 6);
      return true;
    }
  }
  if (tete->nextInGroup == nullptr) return false;
  for (DocumentPartition* d = tete; d != nullptr; d = d->nextInGroup) {
    const Rect r = PixelsPanneau(d);
    const bool cote = d->separationLaterale != 0;
    const int16_t bord = cote ? r.right : r.bottom;
    const bool dedans = cote ? p.v >= r.top && p.v < r.bottom : p.h >= r.left && p.h < r.right;
    const int16_t v = cote ? p.h : p.v;
    // A border answers within 2 pixels on either side. Edges at the window's own right or bottom
    // are skipped, as no pane lies beyond them.
    if (!dedans || bord >= (cote ? port.right : port.bottom) || v < bord - 2 || v > bord + 2) continue;
    // The time is shared by all borders; it is compared with the previous click before being
    // replaced.
    const bool double_ = event->when - gEtat.dernierClicBord <= GetDblTime();
    gEtat.dernierClicBord = event->when;
    GlisseSeparateur(d, p, double_);
    return true;
  }
  // Activating a pane does not use up the click: the answer stays false, so the caller can still
  // handle it in the pane.
  for (DocumentPartition* d = tete; d != nullptr; d = d->nextInGroup)
    if (!d->panneauActif && PtInRect(p, &d->rectVue)) ActivePanneau(d);
  return false;
}

void SynchronisePanneaux(DocumentPartition* pane) {
  // The flag stops a nested call, should a step below lead back here, from copying panes that are
  // half replaced.
  if (pane == nullptr || gEtat.synchronisation) return;
  gEtat.synchronisation = true;
  ActivePanneau(pane);
  if (NombrePanneaux(pane) > 1 && CountViews(pane) > 0 && pane->currentView >= -1)
    SauveVue(pane, pane->currentView);
  for (DocumentPartition* e = Tete(pane); e != nullptr; e = e->nextInGroup) {
    if (e == pane) continue;
    LibereContenuVue(&e->generalView);
    // The assignment copies the structure only; the next line gives e contents of its own, so no
    // two panes release the same ones.
    e->generalView = pane->generalView;
    DupliqueContenuVue(&e->generalView);
    // Departs from freeing the pane's scores first: the copies are made before anything is
    // freed, so a copy that fails leaves the pane as it was.
    PartitionHandle* scores = nullptr;
    Handle vues = nullptr;
    if (!DupliqueContenu(pane, e, &scores, &vues)) continue;
    // Stopped before its scores are freed, and only after the copies have succeeded.
    const int32_t reprise = e->positionLectureTenue == 0 ? ArreteLecture(e) : 0;
    const bool zoomConnu = e->currentScore != nullptr;
    // The copied scores carry the source pane's zoom; the pane's own is noted here, before its
    // scores go, and put back on the new current score.
    const ValeursZoom zoom = zoomConnu ? ZoomDe(e->currentScore) : ValeursZoom{};
    // Must come before scoreCount is replaced, since the old list is released by its old count.
    LibereScores(e->scores, e->scoreCount);
    CopieReglagesDocument(e, pane);
    e->scores = scores;
    e->scoreCount = pane->scoreCount;
    e->currentIndex = pane->currentIndex;
    e->currentScore = ScoreCourant(pane, scores);
    if (zoomConnu && e->currentScore != nullptr) DonneZoom(e->currentScore, zoom);
    if (e->views != nullptr) LibereListeVues(e->views);
    e->views = vues;
    Reapplique(e);
    ReprendLecture(e, reprise);
  }
  gEtat.synchronisation = false;
}

void SetDefilementLie(DocumentPartition* pane, bool on) {
  if (pane == nullptr) return;
  for (DocumentPartition* d = Tete(pane); d != nullptr; d = d->nextInGroup) d->defilementLie = on ? 1 : 0;
  // Turning the link on aligns the other panes at once; turning it off only clears the flags and
  // leaves the positions.
  if (on) SynchroniseDefilementLie(pane);
}

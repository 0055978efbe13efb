#include "engine/editing/EffetsPortees.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "engine/chords/GlisseObjet.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr uint32_t kMasqueEffets = 512;
constexpr int16_t kEtapeAjout = 75;
constexpr int16_t kEtapeSuppression = 76;
constexpr int16_t kEtapeEdition = 77;
constexpr int32_t kLargeurPoints = 100;
constexpr int32_t kHauteurPoints = 32;
constexpr int32_t kSeiziemeFX = 10080;
constexpr int32_t kHauteurMinFX = 8;

PorteeHandle Portee(PartitionHandle score, int16_t k) {
  if (score == nullptr || (*score)->staves == nullptr || k < 0 || k >= (*score)->staffCount) return nullptr;
  return (*score)->staves[k];
}

// Another object moved with the dragged one, as it was before the drag.
struct MembreGlisse {
  PorteeHandle staff;
  int16_t index;
  ObjetFX origine;
};

// What a drag keeps: the object as it was, the edges taken (0: the whole box moves) and the
// other objects of the selection that move with it.
struct Glisse {
  DocumentPartition* doc;
  ObjetFX origine;
  int16_t index;
  int16_t bords;
  std::vector<MembreGlisse> groupe;
  bool page;  // the page view: the mouse's moves are in the page's scale
};

void RectFXGlisse(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out) { GetRectFX(doc, staff, n, out); }

// The dragged object carried to another staff at the same box; the undo step holds it as it
// was before the drag.
int16_t FXVersPortee(void* data, PorteeHandle staff, PorteeHandle target, int16_t n) {
  auto* g = static_cast<Glisse*>(data);
  ObjetFX* e = GetFX(staff, n);
  if (e == nullptr || target == nullptr) return -1;
  LongRect r{};
  GetRectFX(g->doc, staff, n, &r);
  const ObjetFX apres = *e;
  *e = g->origine;
  EngineRememberUndoStep(g->doc, kMasqueEffets, kEtapeEdition, 0);
  const int16_t k = AjouteFX(target);
  if (k < 0) {
    if (ObjetFX* f = GetFX(staff, n)) *f = apres;
    return -1;
  }
  *GetFX(target, k) = apres;
  SetRectFX(target, k, &r);
  DeleteFX(staff, n);
  return k;
}

void GlisseFX(void* data, PorteeHandle staff, Point start, Point now) {
  auto* g = static_cast<Glisse*>(data);
  ObjetFX* e = GetFX(staff, g->index);
  PartitionHandle score = (*staff)->score;
  if (e == nullptr || score == nullptr) return;
  const ObjetFX& o = g->origine;
  auto unites = [&](int32_t pixels) { return g->page ? PixelsPageEnUnites(g->doc, staff, pixels) : pixels; };
  const int32_t dx = unites(now.h - start.h);
  const int32_t dy = ViewUnitsToPoints(score, unites(now.v - start.v));
  if (g->bords != 0) {
    // Each edge taken follows the mouse; the box stays a sixteenth long and 8 points high.
    e->AreaLeft = o.AreaLeft, e->AreaRight = o.AreaRight, e->AreaTop = o.AreaTop, e->AreaBottom = o.AreaBottom;
    if (g->bords & 1)
      e->AreaRight = std::max(PixelToTime(score, TimeToPixel(score, o.AreaRight) + dx), o.AreaLeft + kSeiziemeFX);
    if (g->bords & 4)
      e->AreaLeft = std::clamp(PixelToTime(score, TimeToPixel(score, o.AreaLeft) + dx), 0,
                               std::max(o.AreaRight - kSeiziemeFX, 0));
    if (g->bords & 2) e->AreaBottom = std::max(o.AreaBottom + dy, o.AreaTop + kHauteurMinFX);
    if (g->bords & 8) e->AreaTop = std::min(o.AreaTop + dy, o.AreaBottom - kHauteurMinFX);
    if (g->bords & 1) e->decalageDroite = 0;
    if (g->bords & 4) e->decalageGauche = 0;
    return;
  }
  const int32_t x = TimeToPixel(score, o.AreaLeft);
  int32_t dt = PixelToTime(score, x + dx) - PixelToTime(score, x);
  // The whole group keeps its spacing: no object is pushed before the score's start.
  int32_t premier = o.AreaLeft;
  for (const MembreGlisse& m : g->groupe) premier = std::min(premier, m.origine.AreaLeft);
  dt = std::max(dt, -premier);
  auto decale = [&](ObjetFX* f, const ObjetFX& avant) {
    f->AreaLeft = avant.AreaLeft + dt;
    f->AreaRight = avant.AreaRight + dt;
    f->AreaTop = avant.AreaTop + dy;
    f->AreaBottom = avant.AreaBottom + dy;
  };
  decale(e, o);
  for (const MembreGlisse& m : g->groupe)
    if (ObjetFX* f = GetFX(m.staff, m.index)) decale(f, m.origine);
}

// The objects that move with a dragged one: the others taking part in the selection (by
// their flag, or inside the time selection on a selected staff), on the shown staves.
std::vector<MembreGlisse> GroupeGlisse(PartitionHandle score, PorteeHandle staff, int16_t n) {
  std::vector<MembreGlisse> groupe;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle p = (*score)->staves[k];
    if (p == nullptr || !(*p)->shown || (*p)->fichier.IsHideFXProcessor) continue;
    for (int16_t i = 0; i < NbFX(p); ++i)
      if ((p != staff || i != n) && InfoDeplacementFX(score, k, GetFX(p, i))) groupe.push_back({p, i, *GetFX(p, i)});
  }
  return groupe;
}

// The object selected alone and moved, or sized by the edges under the click; the undo step
// comes when it moved.
void DeplaceFX(DocumentPartition* doc, PorteeHandle staff, int16_t n, int16_t part, int32_t windowPoint) {
  PartitionHandle score = doc->currentScore;
  auto g = std::make_unique<Glisse>();
  g->doc = doc;
  g->origine = *GetFX(staff, n);
  g->index = n;
  g->bords = part;
  g->page = IsVueMode1(score);
  // A plain click has reset the score's selection first; with Shift it is kept, and a box of
  // the selection moved by its body takes the selection's other boxes along, while a box
  // outside it joins it. Without Shift the box is selected alone.
  const bool garde = IsShiftDown();
  if (garde && part == 0 && InfoDeplacementFX(score, (*staff)->index, GetFX(staff, n)))
    g->groupe = GroupeGlisse(score, staff, n);
  if (!garde)
    for (int16_t i = 0; i < NbFX(staff); ++i) SetEtatSelectFX(staff, i, i == n ? 1 : 0);
  else
    SetEtatSelectFX(staff, n, 1);
  // A group stays on its staves; a box alone may go to the staff under the mouse.
  // In the page view the score's rectangles are not the window's: no frame from them, and the
  // box stays on its staff.
  OpsGlisseObjet ops{RectFXGlisse, g->groupe.empty() ? FXVersPortee : nullptr, staff, n};
  if (g->page) ops = OpsGlisseObjet{nullptr, nullptr, staff, n};
  if (!GlisseObjet(doc, UnpackPoint(windowPoint), staff, n, 0, 0, GlisseFX, g.get(), &ops)) return;
  if (ops.staffFinal != staff) return;  // carried to another staff with its undo step
  // The undo step takes every box as it was, then the drag's result is put back.
  std::vector<ObjetFX> apres;
  apres.push_back(*GetFX(staff, n));
  *GetFX(staff, n) = g->origine;
  for (const MembreGlisse& m : g->groupe) {
    ObjetFX* f = GetFX(m.staff, m.index);
    apres.push_back(f != nullptr ? *f : m.origine);
    if (f != nullptr) *f = m.origine;
  }
  EngineRememberUndoStep(doc, kMasqueEffets, kEtapeEdition, 0);
  if (ObjetFX* e = GetFX(staff, n)) *e = apres[0];
  for (size_t j = 0; j < g->groupe.size(); ++j)
    if (ObjetFX* f = GetFX(g->groupe[j].staff, g->groupe[j].index)) *f = apres[j + 1];
}

void Fin(DocumentPartition* doc) {
  DebutBlocageMaj(doc->currentScore);
  FinBlocageMaj(doc->currentScore);
  EngineMetAJourPalettes();
}

}  // namespace

bool InitFX(ObjetFX* object) {
  if (object == nullptr) return false;
  std::memset(static_cast<void*>(object), 0, sizeof *object);
  object->style.font = 3;
  object->style.face = 1;
  object->style.size = 9;
  object->shown = 1;
  InitParamFx(&object->paramFx);
  return InitIconeObjet(627, object);
}

int16_t ClicOutilEffet(DocumentPartition* doc, int16_t staffIndex, int32_t windowPoint, PointPartition point) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  PorteeHandle staff = Portee(score, staffIndex);
  int16_t part = 0;
  int16_t n = -1;
  if (staff != nullptr)
    n = IsVueMode1(score) ? FXSousSourisPage(doc, staff, UnpackPoint(windowPoint), &part)
                          : FXSousSouris(doc, staff, point.x, point.y, &part);
  if (n < 0) {
    if (staff == nullptr) return 0;
    EngineRememberUndoStep(doc, kMasqueEffets, kEtapeAjout, 0);
    char detail[65];
    std::snprintf(detail, sizeof detail, " '%.61s'", StyledTextPlainPart(GetNomPortee(staff)));
    if (detail[2] != '\'') EngineSetDetailEtape(doc, detail);
    const int16_t k = AjouteFX(staff);
    if (k < 0) return 0;
    ObjetFX* e = GetFX(staff, k);
    InitFX(e);
    e->AreaLeft = std::max(PixelToTime(score, point.x), 0);
    e->AreaRight = std::max(PixelToTime(score, point.x + PointsToViewUnits(score, kLargeurPoints)), e->AreaLeft + 1);
    const LongRect& bande = (*staff)->metriquesVue.bande;
    const int32_t hauteur = ViewUnitsToPoints(score, bande.bottom - bande.top);
    int32_t haut = ViewUnitsToPoints(score, point.y - bande.top);
    haut = std::max(std::min(haut, hauteur - kHauteurPoints), 0);
    e->AreaTop = haut;
    e->AreaBottom = haut + kHauteurPoints;
    e->IsSelected = 1;
    if (!DialogueEffets(score, staff, k)) DeleteFX(staff, k);
  } else if (GetExtraClicks() == 0) {
    DeplaceFX(doc, staff, n, part, windowPoint);
    RedessinePartition(doc, 15);  // the frames of the boxes now selected
    Fin(doc);
    return 1;
  } else {
    EngineRememberUndoStep(doc, kMasqueEffets, kEtapeEdition, 0);
    SetEtatSelectFX(staff, n, 1);
    DialogueEffets(score, staff, n);
  }
  TrieEffetsPortees(score);
  EngineActiveDocument(doc, staff);
  RedessinePartition(doc, 15);
  Fin(doc);
  return 1;
}

void SupprimeFXClic(DocumentPartition* doc, PorteeHandle staff, int16_t n) {
  if (doc == nullptr || doc->currentScore == nullptr || GetFX(staff, n) == nullptr) return;
  EngineRememberUndoStep(doc, kMasqueEffets, kEtapeSuppression, 0);
  DeleteFX(staff, n);
  TrieEffetsPortees(doc->currentScore);
  EngineActiveDocument(doc, staff);
  RedessinePartition(doc, 15);
}

int32_t CompareFXDebut(const ObjetFX* a, const ObjetFX* b) {
  if (a->AreaLeft != b->AreaLeft) return a->AreaLeft < b->AreaLeft ? -1 : 1;
  return 0;
}

void TrieEffetsPortees(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    const int16_t n = NbFX(staff);
    if (n < 2) continue;
    const int8_t etat = VerrouilleHandle((*staff)->effects);
    ObjetFX* e = GetFX(staff, 0);
    std::vector<int16_t> ordre(static_cast<size_t>(n));
    for (int16_t i = 0; i < n; ++i) ordre[static_cast<size_t>(i)] = i;
    std::stable_sort(ordre.begin(), ordre.end(), [&](int16_t a, int16_t b) { return CompareFXDebut(e + a, e + b) < 0; });
    std::vector<ObjetFX> tries;
    tries.reserve(static_cast<size_t>(n));
    for (int16_t i : ordre) tries.push_back(e[i]);
    std::copy(tries.begin(), tries.end(), e);
    DeverrouilleHandle((*staff)->effects, etat);
  }
  // The played score's channels follow the new settings.
  if (EstPartitionJouee(score)) ReconstruitCanauxPartition(score);
}

void DecaleFXInsertion(PorteeHandle staff, int32_t bar, int32_t count, int32_t ticks) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t d = GetTempsDebutMesure(score, bar);
  if (ticks < 0) ticks = GetTempsDebutMesure(score, bar + count) - d;
  for (int16_t i = 0; i < NbFX(staff); ++i) {
    ObjetFX* e = GetFX(staff, i);
    if (e->AreaLeft < d) continue;
    e->AreaLeft = static_cast<int32_t>(std::min<int64_t>(int64_t{e->AreaLeft} + ticks, INT32_MAX));
    e->AreaRight = static_cast<int32_t>(std::min<int64_t>(int64_t{e->AreaRight} + ticks, INT32_MAX));
  }
}

void PreserveAncragesFX(PartitionHandle score, int16_t mode) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = 0; i < NbFX(staff); ++i) {
      int32_t offset = 0;
      const int32_t anchor = PositionVersAncrage(score, staff, false, GetFX(staff, i)->AreaLeft, mode != 0, &offset);
      ObjetFX* e = GetFX(staff, i);
      e->ancrage = anchor;
      e->decalageAncrage = offset;
    }
  }
}

void RestaureAncragesFX(PartitionHandle score, int16_t mode) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = 0; i < NbFX(staff); ++i) {
      ObjetFX* e = GetFX(staff, i);
      const int64_t longueur = static_cast<int64_t>(e->AreaRight) - e->AreaLeft;
      int32_t debut = e->AreaLeft;
      const int32_t ancrage = e->ancrage, decalage = e->decalageAncrage;
      AncrageVersPosition(score, staff, false, mode != 0, ancrage, decalage, &debut);
      e = GetFX(staff, i);
      e->AreaLeft = debut;
      e->AreaRight = static_cast<int32_t>(std::clamp<int64_t>(debut + longueur, INT32_MIN, INT32_MAX));
    }
  }
}

void InitialiseBlocEffets(ParamFx* block) { InitParamFx(block); }

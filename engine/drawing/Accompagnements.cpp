/*
 * Places the accompaniments matrix band in a score pane and works out the text of its cells. The
 * band has a height and answers hit tests only while the document shows the matrix and its current
 * score has a range list. Its rectangle is stacked under the bands above it in the pane, and the
 * header column's rectangle is derived from it. A label is found by going from a range to its key,
 * then to the accompaniment entry, then to that entry's pattern.
 */
#include "engine/drawing/Accompagnements.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/LibellesPlages.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleLigne = static_cast<int32_t>(sizeof(AccompagnementRecord));

int16_t Marge() { return IsIconeZoomAffichee() ? 24 : 12; }

bool MatriceAffichee(DocumentPartition* doc) {
  return doc != nullptr && doc->fichier.IsAccompaniementsMatrixDisplayed && doc->currentScore != nullptr &&
         (*doc->currentScore)->rangeList0 != nullptr;
}

// The pattern of a line: its length and its bar length in ticks (0 without a pattern).
void MotifLigne(const AccompagnementRecord* a, int32_t* length, int32_t* barLength) {
  *length = a->pattern != nullptr ? a->pattern->length : 0;
  *barLength = a->pattern != nullptr ? a->pattern->measureDuration : 0;
}

}  // namespace

int16_t NbLignesAccompagnement(Handle lines) {
  return lines == nullptr ? 0 : static_cast<int16_t>(IxelGetHandleSize(lines) / kTailleLigne);
}

AccompagnementRecord* LigneAccompagnement(Handle lines, int32_t i) {
  if (i < 0 || i >= NbLignesAccompagnement(lines)) return nullptr;
  // Points into the handle's own block, so it must not be kept across a resize of the list.
  return HandleData<AccompagnementRecord>(lines) + i;
}

// The index must pass both the score's count and the real size of the block, so a count larger
// than the block yields null.
AccompagnementRecord* AccompagnementPartition(PartitionHandle score, int32_t i) {
  if (score == nullptr || i < 0 || i >= (*score)->accompanimentCount) return nullptr;
  return LigneAccompagnement((*score)->accompaniments, i);
}

// ---- Geometry ----

int16_t HauteurMatriceAccompagnements(DocumentPartition* doc) {
  if (!MatriceAffichee(doc)) return 0;
  return GetHauteurPlages((*doc->currentScore)->rangeList0);
}

void RectMatriceAccompagnements(DocumentPartition* doc, Rect* out) {
  Rect zone{};
  ZonePartition(doc, 15, &zone);  // the pane's rectangle: header column and bands not yet taken off
  const int16_t header = doc && doc->currentScore ? (*doc->currentScore)->widestHeader : 0;
  out->left = static_cast<int16_t>(zone.left + header + Marge());
  out->top = static_cast<int16_t>(zone.top + HauteurGrilleAccords(doc) + HauteurRegle(doc) + HauteurMatriceRythmes(doc));
  out->right = zone.right;
  // Height 40 at top 100 gives bottom 139, cut at the pane's bottom. A hidden band has height 0,
  // which puts bottom above top; the hit tests check visibility first.
  out->bottom = static_cast<int16_t>(std::min<int32_t>(out->top + HauteurMatriceAccompagnements(doc) - 1, zone.bottom));
}

void RectColonneAccompagnements(DocumentPartition* doc, Rect* out) {
  // From the pane's left edge, header column included, to the band.
  Rect band{}, zone{};
  // The column ends at the band's left edge, so the margin belongs to the column.
  RectMatriceAccompagnements(doc, &band);
  ZonePartition(doc, 15, &zone);
  *out = Rect{band.top, zone.left, band.bottom, band.left};
}

bool PointDansMatriceAccompagnements(DocumentPartition* doc, Point where) {
  if (!MatriceAffichee(doc)) return false;
  Rect r{};
  RectMatriceAccompagnements(doc, &r);
  return PtInRect(where, &r);
}

bool PointDansColonneAccompagnements(DocumentPartition* doc, Point where) {
  if (!MatriceAffichee(doc)) return false;
  Rect r{};
  RectColonneAccompagnements(doc, &r);
  return PtInRect(where, &r);
}

void AideMatriceAccompagnements(DocumentPartition* doc, Point where) {
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  EngineAideItem(where.h < zone.left + Marge() ? 5 : 7);
}

void AideColonneAccompagnements() { EngineAideItem(4); }

// Reads the height stored in the list even while the matrix is hidden, when
// HauteurMatriceAccompagnements gives 0.
int16_t ReglageMatriceAccompagnements(PartitionHandle score) {
  if (score == nullptr || (*score)->rangeList0 == nullptr) return 0;
  return reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->bandHeight;
}

// ---- Labels ----

void NumeroMesureMotif(int64_t d, int32_t length, int32_t barLength, char* out) {
  out[0] = 0;
  // A pattern or bar of no length has no bar numbers.
  if (length <= 0 || barLength <= 0) return;
  // The sign is tested apart because a negative multiple of the bar length also leaves remainder
  // 0.
  if (d < 0 || d % barLength != 0) {
    std::snprintf(out, 16, "-");
    return;
  }
  // With a pattern of 4000 ticks and bars of 1000, d = 5000 wraps to 1000 and gives "2".
  std::snprintf(out, 16, "%d", static_cast<int>((d % length) / barLength + 1));
}

void LibelleCaseAccompagnement(PartitionHandle score, Handle list, int32_t range, int32_t measure,
                                char* name, char* position) {
  // Cleared first, so each early return leaves empty texts.
  if (name) name[0] = 0;
  if (position) position[0] = 0;
  if (score == nullptr || list == nullptr || range < 0 || range >= NbPlages(list)) return;
  const Plage p = PlagesDe(list)[range];
  const AccompagnementRecord* a = AccompagnementPartition(score, p.key);
  if (a == nullptr) return;
  // The caller's buffer must be as large as the record's name field.
  if (name) std::snprintf(name, sizeof a->name, "%.*s", static_cast<int>(sizeof a->name - 1), a->name);
  if (position == nullptr) return;
  int32_t length = 0, bar = 0;
  MotifLigne(a, &length, &bar);
  // Counted from the range's own start, so numbering restarts at 1 in each range; widened before
  // subtracting to avoid overflow.
  const int64_t d = static_cast<int64_t>(GetTempsDebutMesure(score, measure)) - GetTempsDebutMesure(score, p.first);
  NumeroMesureMotif(d, length, bar, position);
}

/*
 * Keeps a score's array of chord grid cells and works out where the band showing them lies, how
 * high it is and when it is repainted. The cells sit in one resizable handle with a separate
 * 16-bit count, and Redimensionne changes both together. Inserting and deleting cells end by
 * checking the score's changed flag, which is cleared and leads to a repaint if the grid is
 * displayed. The band's rectangle serves clicks and repaints alike, and its height depends on the
 * row height stored by CalculeHauteurGrilleAccords.
 */
#include "engine/drawing/GrilleAccords.h"

#include <algorithm>
#include <cstring>

#include "engine/drawing/DessinPartition.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/drawing/ListesRectangles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Evenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleCase = static_cast<int32_t>(sizeof(CaseGrille));
constexpr int16_t kHauteurDiagrammes = 48;

// Without an array the answer is 0, whatever the stored count says.
int32_t Nb(PartitionHandle score) {
  return score == nullptr || (*score)->chordGrid == nullptr ? 0 : (*score)->chordGridCount;
}

// The chords are initialised after the memset, which would otherwise wipe out their starting
// values. An empty cell still has a count of 1.
void CaseVide(CaseGrille* c) {
  std::memset(c, 0, sizeof *c);
  c->count = 1;
  for (PartieAccord& a : c->chords) InitAccordGrille(&a);
}

// Resizes the array to n cells, new ones empty; false when memory runs out.
bool Redimensionne(PartitionHandle score, int32_t n) {
  // The count is stored in 16 bits, hence the upper limit. The score itself must not be null here.
  if (n < 0 || n > INT16_MAX) return false;
  const int32_t old = Nb(score);
  if ((*score)->chordGrid == nullptr) {
    (*score)->chordGrid = IxelNewHandle(0, FourCC("T193"));
    if ((*score)->chordGrid == nullptr) return false;
  }
  IxelSetHandleSize((*score)->chordGrid, n * kTailleCase);
  // The size is read back to learn whether the resize worked. The count changes only after that,
  // and before the loop, because InitCaseGrille refuses an index beyond the count.
  if (IxelGetHandleSize((*score)->chordGrid) != n * kTailleCase) return false;
  (*score)->chordGridCount = static_cast<int16_t>(n);
  for (int32_t i = old; i < n; ++i) InitCaseGrille(score, i);
  return true;
}

DocumentPartition* Document(PartitionHandle score) { return score ? (*score)->document : nullptr; }

bool GrilleAffichee(DocumentPartition* doc) { return doc != nullptr && doc->fichier.IsChordGridDisplayed; }

bool VuePage(DocumentPartition* doc) {
  return doc != nullptr && doc->currentScore != nullptr && IsPartitionVueModePage(doc->currentScore);
}

// Clears the flag even when the grid is hidden, so one change leads to one repaint at most. The
// score must not be null.
void TraiteGrilleChangee(PartitionHandle score) {
  if (!(*score)->chordGridChanged) return;
  (*score)->chordGridChanged = 0;
  if (GrilleAffichee(Document(score))) InvalideBandeGrilleDocument(Document(score));
}

}  // namespace

void InitCaseGrille(PartitionHandle score, int32_t i) {
  if (i < 0 || i >= Nb(score)) return;
  // The array stays locked while CaseVide works through a raw pointer into it.
  HLock((*score)->chordGrid);
  CaseVide(GetCaseGrille(score, i));
  HUnlock((*score)->chordGrid);
}

void SetNbCasesGrille(PartitionHandle score, int32_t n) {
  if (score == nullptr || n < 0) return;
  // An equal count is skipped only when the array exists, so asking for 0 cells can still create
  // an empty one.
  if ((*score)->chordGrid != nullptr && n == (*score)->chordGridCount) return;
  Redimensionne(score, n);
}

void InsereCasesGrille(PartitionHandle score, int32_t start, int32_t n) {
  if (score == nullptr || start < 0 || n <= 0) return;
  const int32_t old = Nb(score);
  // A start past the end leaves empty cells between: with 4 cells, inserting 2 at 6 gives 8, with
  // 4 and 5 empty too.
  if (!Redimensionne(score, std::max(old, start) + n)) return;
  // The pointer is taken after the resize, which may move the block.
  CaseGrille* c = GetCaseGrille(score, 0);
  // Copies from the last cell down, since source and target overlap: with 4 cells, inserting 2 at
  // 1 moves 3, 2, 1 to 5, 4, 3.
  for (int32_t i = old - 1; i >= start; --i) c[i + n] = c[i];
  for (int32_t i = start; i < start + n; ++i) InitCaseGrille(score, i);
  TraiteGrilleChangee(score);
}

void SupprimeCasesGrille(PartitionHandle score, int32_t start, int32_t n) {
  const int32_t old = Nb(score);
  if (old == 0 || start < 0 || n <= 0 || start >= old) return;
  int32_t count;
  // The sum is taken in 64 bits so that a huge n cannot overflow; a range reaching the end simply
  // cuts the array at start.
  if (static_cast<int64_t>(start) + n >= old) {
    count = start;
  } else {
    CaseGrille* c = GetCaseGrille(score, 0);
    // The tail moves down before the array shrinks: removing 4 of 10 cells at 3 moves 7 to 9 onto
    // 3 to 5 and leaves 6.
    std::memmove(c + start, c + start + n, static_cast<size_t>(old - start - n) * kTailleCase);
    count = old - n;
  }
  Redimensionne(score, count);
  TraiteGrilleChangee(score);
}

// Cell a stays and the b - 1 cells after it go: a 4 and b 3 remove cells 5 and 6. With b at 1 or
// less nothing is removed.
void SupprimeCasesGrilleApres(PartitionHandle score, int32_t a, int32_t b) {
  SupprimeCasesGrille(score, a + 1, b - 1);
}

Handle CopieCasesGrille(PartitionHandle score) {
  if (score == nullptr || (*score)->chordGrid == nullptr) return nullptr;
  return IxelHandToHand((*score)->chordGrid, FourCC("dga1"));
}

// Drops the handle without disposing it, for when the block lives on elsewhere; LibereCasesGrille
// is the one that disposes it.
void OublieCasesGrille(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->chordGrid = nullptr;
  (*score)->chordGridCount = 0;
}

void LibereCasesGrille(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->chordGrid = IxelDisposeHandle((*score)->chordGrid);
  (*score)->chordGridCount = 0;
}

// ---- Band ----

int16_t HauteurGrilleAccords(DocumentPartition* doc) {
  if (!GrilleAffichee(doc) || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // A row height of 20 gives 20, or 68 with diagrams; a hidden grid takes no height at all.
  int16_t h = std::max<int16_t>(16, (*score)->chordGridRowHeight);
  if ((*score)->fichier.IsChordGridDisplayDiagrams) h = static_cast<int16_t>(h + kHauteurDiagrammes);
  return h;
}

float CalculeHauteurGrilleAccords(PartitionHandle score) {
  if (score == nullptr) return 0;
  // Measured in the shared scratch port; its text state is put back afterwards.
  GrafPtr saved = GetOffscreenPartage();  // the scratch port is current until SetPort(saved)
  const TextStyleRecord style = (*score)->fichier.chordGridStyle;
  // Font, face and size are read once the scratch port is current, and must be put back before
  // SetPort leaves it.
  const int16_t font = GetPortTextFont(), face = GetPortTextFace();
  const float size = GetPortTextSizeF();
  SetTextStyle(style.font, 0, style.size == 0 ? 12 : style.size);
  FontInfo fi{};
  GetFontInfo(&fi);
  // The result is the bare sum while the stored row height is at least 16: a sum of 12 returns 12
  // but stores 16.
  const float sum = static_cast<float>(fi.ascent + fi.descent + fi.leading);
  (*score)->chordGridRowHeight = static_cast<int16_t>(std::max(16, fi.ascent + fi.descent + fi.leading));
  TextFont(font);
  TextFace(face);
  TextSize(size);
  SetPort(saved);
  return sum;
}

void RectGrilleAccords(DocumentPartition* doc, Rect* out) {
  // From the pane's own rectangle: the area of flags 1 already lies right of the header
  // column and below the bands, which counted them twice.
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  const int16_t header = doc && doc->currentScore ? (*doc->currentScore)->widestHeader : 0;
  const int16_t z = IsIconeZoomAffichee() ? 24 : 12;
  out->left = static_cast<int16_t>(zone.left + header + z);
  out->top = static_cast<int16_t>(zone.top + HauteurRegle(doc));
  out->right = zone.right;
  // With a height of 0 the bottom falls one above the top, leaving an empty rectangle.
  out->bottom = static_cast<int16_t>(out->top + HauteurGrilleAccords(doc) - 1);
}

// The header spans from the left of the zone to the band's left edge, at the band's own height.
void RectEnteteBande(DocumentPartition* doc, const Rect* band, Rect* out) {
  Rect zone{};
  ZonePartition(doc, 1, &zone);
  *out = {band->top, zone.left, band->bottom, band->left};
}

void RectEnteteGrille(DocumentPartition* doc, Rect* out) {
  Rect band{};
  RectGrilleAccords(doc, &band);
  RectEnteteBande(doc, &band, out);
}

bool ClicGrilleAccords(DocumentPartition* doc, Point where) {
  if (!GrilleAffichee(doc) || VuePage(doc)) return false;
  Rect r{};
  RectGrilleAccords(doc, &r);
  return PtInRect(where, &r);
}

bool ClicEnteteGrille(DocumentPartition* doc, Point where) {
  if (!GrilleAffichee(doc) || VuePage(doc)) return false;
  Rect r{};
  RectEnteteGrille(doc, &r);
  return PtInRect(where, &r);
}

void AideGrilleAccords() {
  EngineAideItem(34);
}

void InvalideGrilleAccords(PartitionHandle score) {
  if (score == nullptr || !(*score)->chordGridChanged) return;
  (*score)->chordGridChanged = 0;
  if (GrilleAffichee(Document(score))) InvalideBandeGrilleDocument(Document(score));
}

void InvalideBandeGrilleDocument(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // In page view the whole zone is invalidated; otherwise the band alone is enough.
  if (VuePage(doc)) {
    InvalideZonePartition(doc, 15);
    return;
  }
  Rect band{};
  RectGrilleAccords(doc, &band);
  ListeRects liste = NouvelleListeRectsAvec(&band);
  InvalideListeRects(doc, liste);
  LibereListeRects(liste);
  ResetDocFlag(doc);
}

void InvalideEnteteGrille(DocumentPartition* doc) {
  if (!GrilleAffichee(doc) || VuePage(doc)) return;
  Rect band{}, zone{};
  RectGrilleAccords(doc, &band);
  ZonePartition(doc, 15, &zone);
  // Only the narrow strip at the zone's left edge, as wide as the 24 or 12 that RectGrilleAccords
  // adds after the header.
  const Rect entete{band.top, zone.left, band.bottom, static_cast<int16_t>(zone.left + (IsIconeZoomAffichee() ? 24 : 12))};
  ListeRects liste = NouvelleListeRectsAvec(&entete);
  InvalideListeRects(doc, liste);
  LibereListeRects(liste);
}

void InvalideZoneGrille(DocumentPartition* doc) {
  if (GrilleAffichee(doc)) InvalideZonePartition(doc, 15);
}

void FinEditionPartition(PartitionHandle score) {
  if (score == nullptr) return;
  InvalideGrilleAccords(score);
  // The array and count are read again through the handle on each turn, so nothing is held across
  // the call to FinEditionPortee.
  for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i)
    FinEditionPortee((*score)->staves[i]);
}

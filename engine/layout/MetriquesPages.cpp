#include "engine/layout/MetriquesPages.h"

#include <algorithm>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"

namespace {

struct EtatMetriquesPages {
  int16_t dpiEcran = 72;
  bool pagesEnColonne = false;
};
EtatMetriquesPages gEtat;

constexpr int32_t kEcartPages = 24;

int32_t ModeVue(PartitionHandle score) { return score != nullptr && *score != nullptr ? (*score)->viewKind : -1; }
float Zoom(PartitionHandle score) { return static_cast<float>((*score)->resolutionH); }
float ResolutionPage(PartitionHandle score) { return static_cast<float>((*score)->resolutionV); }

bool Portrait(const Rect& r) { return r.right - r.left < r.bottom - r.top; }

}  // namespace

int16_t GetDpiEcran() { return gEtat.dpiEcran; }
void SetDpiEcran(int16_t dpi) { gEtat.dpiEcran = dpi < 10 ? 72 : dpi; }
bool IsPagesEnColonne() { return gEtat.pagesEnColonne; }
void SetPagesEnColonne(bool colonne) { gEtat.pagesEnColonne = colonne; }
void ResetMetriquesPages() { gEtat = EtatMetriquesPages{}; }

float GetResolutionVue(PartitionHandle score) {
  switch (ModeVue(score)) {
    case 0: return 72.0f;
    case 1: return static_cast<float>(GetDpiEcran());
    case 2:
    case 3: return ResolutionPage(score);
    default: return 0.0f;
  }
}

float GetEchelleVue(PartitionHandle score) {
  if (ModeVue(score) < 0) return 0.0f;
  return Zoom(score) * GetResolutionVue(score) / 72.0f;
}

float GetEchelleDocumentSansZoom(DocumentPartition* doc) {
  if (doc == nullptr) return 0.0f;
  PartitionHandle score = doc->currentScore;
  switch (ModeVue(score)) {
    case 0:
    case 1: return doc->metriquesPages.echellePage * GetResolutionVue(score) / 72.0f;
    case 2:
    case 3: return ResolutionPage(score) / 72.0f;
    default: return 0.0f;
  }
}

void OrienteRect(int32_t orientation, Rect* r) {
  if (r == nullptr || orientation == 0) return;
  if (Portrait(*r) == (orientation == 1)) return;
  *r = Rect{r->left, r->top, r->right, r->bottom};
}

namespace {

// Without a print record the document's own paper serves.
void RectDocument(DocumentPartition* doc, int which, Rect* out) {
  *out = doc->fichier.paper[which];
  OrienteRect(doc->metriquesPages.orientation, out);
}

}  // namespace

void GetRectPage(DocumentPartition* doc, Rect* out) {
  if (doc == nullptr || out == nullptr) return;
  RectDocument(doc, 1, out);
}

void GetRectPapier(DocumentPartition* doc, Rect* out) {
  if (doc == nullptr || out == nullptr) return;
  RectDocument(doc, 0, out);
}

float PlaceCadres(const PlacementPages* p, int32_t n, LongRect* pages, LongRect* zones) {
  int32_t largeur = p->papier.right - p->papier.left, hauteur = p->papier.bottom - p->papier.top;
  int32_t dx = p->imprimable.left - p->papier.left, dy = p->imprimable.top - p->papier.top;
  int32_t li = p->imprimable.right - p->imprimable.left, hi = p->imprimable.bottom - p->imprimable.top;
  int32_t x = p->marge, y = p->marge;
  for (int32_t i = 0; i < n; i++) {
    pages[i] = LongRect{x, x + largeur, y, y + hauteur};
    zones[i] = LongRect{x + dx, x + dx + li, y + dy, y + dy + hi};
    if (!p->vuePage) continue;
    if (p->colonne) {
      x = p->marge;
      y += hauteur + kEcartPages;
    } else {
      bool touche = p->deuxParDeux && ((i % 2 == 0) != p->premiereSeule);
      x = pages[i].right + (touche ? 0 : kEcartPages);
    }
  }
  return std::max(1.0f, static_cast<float>(x) / 32767.0f);
}

void RectToutesPages(bool colonne, int32_t n, const LongRect* pages, LongRect* out) {
  if (n <= 0) {
    *out = LongRect{0, 0, 0, 0};
    return;
  }
  if (colonne)
    *out = LongRect{0, pages[0].right + kEcartPages, 0, pages[n - 1].bottom + kEcartPages};
  else
    *out = LongRect{0, pages[n - 1].right + kEcartPages, 0, pages[0].bottom + kEcartPages};
}

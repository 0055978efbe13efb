/*
 * Computes view scales, paper rectangles and the places of pages on the canvas, then derives the
 * scroll ranges from them. The paper is taken from the print record or the document and oriented;
 * PlaceCadres lays the pages out, and PlacePagesMiseEnPage stores the frames in the layout table
 * and the scroll scale in the document. The scroll functions read both back, so placement has to
 * run before them whenever the pages, paper or arrangement change. The screen resolution and the
 * column choice are shared by all documents.
 */
#include "engine/layout/MetriquesPages.h"

#include <algorithm>
#include <vector>

#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"

namespace {

struct EtatMetriquesPages {
  int16_t dpiEcran = 72;
  bool pagesEnColonne = false;
};
EtatMetriquesPages gEtat;

// Canvas points between two pages, and again beyond the last page on the right and below.
constexpr int32_t kEcartPages = 24;

// No score gives -1, which falls to the default case of the scale switches and makes the scale 0.
int32_t ModeVue(PartitionHandle score) { return score != nullptr && *score != nullptr ? (*score)->viewKind : -1; }
// Expressed as dots per inch, not as a factor: 72 is natural size and 144 is twice as large.
float Zoom(PartitionHandle score) { return static_cast<float>((*score)->resolutionH); }
float ResolutionPage(PartitionHandle score) { return static_cast<float>((*score)->resolutionV); }

// A square is not portrait, because the comparison is strict.
bool Portrait(const Rect& r) { return r.right - r.left < r.bottom - r.top; }

// The main page setup's scale and orientation (its defaults when the document has none).
PageSetup Principal(DocumentPartition* doc) {
  PageSetup ps{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &ps)) InitReglagesPage(&ps, 0);
  return ps;
}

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
  // For example, a zoom of 144 in a 72 dpi view gives 144, and in a 96 dpi view 192.
  return Zoom(score) * GetResolutionVue(score) / 72.0f;
}

// A plain ratio, where 1 means 72 dpi, unlike GetEchelleVue, which returns dots per inch.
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
  // Nothing to do when the shape already suits the orientation. Otherwise the sides are exchanged:
  // since Rect lists top, left, bottom, right, a portrait page 595 wide and 842 high becomes 842
  // wide and 595 high with orientation 2.
  if (Portrait(*r) == (orientation == 1)) return;
  *r = Rect{r->left, r->top, r->right, r->bottom};
}

namespace {

// The document's own paper when it uses it or no print record exists, else the print
// record's (a score never saved has no paper of its own yet).
Rect RectDocumentBrut(DocumentPartition* doc, int which) {
  Rect imprimante[2]{};
  if (doc->fichier.PaperMode == 0 && PapierImpression(&imprimante[0], &imprimante[1]))
    return imprimante[which];
  return doc->fichier.paper[which];
}

void RectDocument(DocumentPartition* doc, int which, Rect* out) {
  *out = RectDocumentBrut(doc, which);
  OrienteRect(Principal(doc).PaperOrientation, out);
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
  // The printable area keeps its offset within the paper, whatever place the page gets.
  int32_t dx = p->imprimable.left - p->papier.left, dy = p->imprimable.top - p->papier.top;
  int32_t li = p->imprimable.right - p->imprimable.left, hi = p->imprimable.bottom - p->imprimable.top;
  int32_t x = p->marge, y = p->marge;
  for (int32_t i = 0; i < n; i++) {
    pages[i] = LongRect{x, x + largeur, y, y + hauteur};
    zones[i] = LongRect{x + dx, x + dx + li, y + dy, y + dy + hi};
    // Outside the page view x and y never advance, so the pages all lie on top of one another.
    if (!p->vuePage) continue;
    if (p->colonne) {
      x = p->marge;
      y += hauteur + kEcartPages;
    } else {
      // Facing pages touch: with the first page not set apart, 0 and 1 touch, then 2 and 3; with
      // it set apart, page 0 is followed by a gap, then 1 and 2 touch.
      bool touche = p->deuxParDeux && ((i % 2 == 0) != p->premiereSeule);
      x = pages[i].right + (touche ? 0 : kEcartPages);
    }
  }
  // x is now past the last page. Up to 32767 the scale stays 1; a row reaching 65534 gives 2. In a
  // column x returns to the margin, so a long column does not raise the scale.
  return std::max(1.0f, static_cast<float>(x) / 32767.0f);
}

// Two pages of 600 by 800 side by side, with a margin of 24 and a gap of 24, end at 1248 and 824,
// which gives a canvas of 1272 by 848. The extent comes from the first and last page alone, so
// pages must come in placing order.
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

namespace {

int16_t Borne16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

// Reads the table as it stands, without triggering a recomputation; the frames are those of the
// last placement.
void CadresEntrees(PartitionHandle score, std::vector<LongRect>* pages) {
  int32_t n = NbEntreesTablePages(score);
  for (int32_t i = 0; i < n; i++) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, i);
    if (e == nullptr) break;
    pages->push_back(LongRect{e->canvasPage[0], e->canvasPage[1], e->canvasPage[2], e->canvasPage[3]});
  }
}

}  // namespace

void GetRectPageImprimable(DocumentPartition* doc, InfoPapier* out) {
  if (doc == nullptr || out == nullptr) return;
  // The page at 576 dpi.
  out->resolutionV = 576;
  out->resolutionH = 576;
  // The unoriented rectangle is used because orientation is applied below, after scaling. The
  // factor 8 is 576 / 72, so 842 points become 6736; sides beyond 4095 points are cut at 32767.
  const Rect r = RectDocumentBrut(doc, 1);
  out->paper = Rect{Borne16(r.top * 8), Borne16(r.left * 8), Borne16(r.bottom * 8), Borne16(r.right * 8)};
  OrienteRect(Principal(doc).PaperOrientation, &out->paper);
}

float PlacePagesMiseEnPage(DocumentPartition* doc) {
  if (doc == nullptr) return 1.0f;
  PartitionHandle score = doc->currentScore;
  // Without a score there is nothing to place, and the last known scroll scale stays in force.
  if (score == nullptr) return doc->metriquesPages.echelleDefilement;
  PlacementPages p{};
  GetRectPapier(doc, &p.papier);
  GetRectPage(doc, &p.imprimable);
  p.vuePage = (*score)->viewKind == 1;
  // 24 points of the canvas, as the gaps between pages: a conversion through the view scale
  // gave another margin depending on the scale that the last drawing had left.
  p.marge = p.vuePage ? 24 : 0;
  p.colonne = IsPagesEnColonne();
  p.deuxParDeux = doc->fichier.IsRelatePageTwoByTwo != 0;
  p.premiereSeule = doc->fichier.IsKeepFirstPageAside != 0;
  const int32_t n = NbEntreesTablePages(score);
  std::vector<LongRect> pages(static_cast<size_t>(std::max(n, 0))), zones(pages.size());
  const float echelle = PlaceCadres(&p, n, pages.data(), zones.data());
  for (int32_t i = 0; i < n; i++) {
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, i);
    if (e == nullptr) break;
    const LongRect& a = pages[static_cast<size_t>(i)];
    const LongRect& z = zones[static_cast<size_t>(i)];
    // The table keeps left, right, top, bottom, the order that CadresEntrees reads back.
    e->canvasPage[0] = a.left, e->canvasPage[1] = a.right, e->canvasPage[2] = a.top, e->canvasPage[3] = a.bottom;
    e->canvasPrintable[0] = z.left, e->canvasPrintable[1] = z.right;
    e->canvasPrintable[2] = z.top, e->canvasPrintable[3] = z.bottom;
  }
  // AjusteDefilementHPages divides by this scale, so it has to match the frames just written.
  doc->metriquesPages.echelleDefilement = echelle;
  return echelle;
}

void CalculeCadresPages(DocumentPartition* doc) { PlacePagesMiseEnPage(doc); }

void GetRectToutesPages(DocumentPartition* doc, LongRect* out) {
  if (out == nullptr) return;
  std::vector<LongRect> pages;
  if (doc != nullptr && doc->currentScore != nullptr) CadresEntrees(doc->currentScore, &pages);
  RectToutesPages(IsPagesEnColonne(), static_cast<int32_t>(pages.size()), pages.data(), out);
}

namespace {

// The effective resolution of the document's view, 0 when it has none.
int32_t Resolution(DocumentPartition* doc) {
  // The cast drops the fraction, so a resolution below 1 also counts as none and the scroll bars
  // are left alone.
  return doc != nullptr && doc->currentScore != nullptr ? static_cast<int32_t>(GetEchelleVue(doc->currentScore)) : 0;
}

void PoseMaximum(ControlHandle barre, int32_t maximum) {
  // An unchanged maximum returns before the control is hidden, which avoids a needless redraw.
  if (GetControl32BitMaximum(barre) == maximum) return;
  HideControl(barre);
  SetControl32BitMaximum(barre, maximum);
  ShowControl(barre);
}

}  // namespace

void AjusteDefilementHPages(DocumentPartition* doc) {
  const int32_t r = Resolution(doc);
  if (r <= 0 || doc->barreDefilementH == nullptr) return;
  LongRect tout{};
  GetRectToutesPages(doc, &tout);
  // A scale not yet computed may be 0; the floor of 1 keeps the divisions below valid.
  const float echelle = std::max(doc->metriquesPages.echelleDefilement, 1.0f);
  // Converts window pixels to canvas points: 600 pixels at a resolution of 144 show 300 points.
  const int32_t vue = (doc->rectVue.right - doc->rectVue.left) * 72 / r;
  // With a canvas 1272 wide, 300 visible and a scale of 1, the maximum is 972. A canvas narrower
  // than the view gives 0.
  const int32_t maximum = std::max(0, static_cast<int32_t>(static_cast<float>(tout.right - vue) / echelle));
  if (GetControl32BitMaximum(doc->barreDefilementH) != maximum) {
    PoseMaximum(doc->barreDefilementH, maximum);
    if (doc->window != nullptr) {
      InvalDialogItemRect(doc->window, static_cast<int16_t>(doc->itemBase + 2));
      InvalDialogItemRect(doc->window, static_cast<int16_t>(doc->itemBase + 5));
    }
  }
  // The visible size is divided by the same scale as the maximum, so the two stay in proportion.
  IxelSetControlViewSize(doc->barreDefilementH, static_cast<int32_t>(static_cast<float>(vue) / echelle));
}

void AjusteDefilementVPages(DocumentPartition* doc) {
  const int32_t r = Resolution(doc);
  if (r <= 0 || doc->barreDefilementV == nullptr) return;
  LongRect tout{};
  GetRectToutesPages(doc, &tout);
  const int32_t vue = (doc->rectVue.bottom - doc->rectVue.top) * 72 / r;
  // Vertical values are not divided by the scroll scale, which PlaceCadres derives from the
  // horizontal position. A canvas 848 high with 300 visible gives 572.
  const int32_t maximum = std::max(0, tout.bottom - vue + kEcartPages);
  if (GetControl32BitMaximum(doc->barreDefilementV) != maximum) SetControl32BitMaximum(doc->barreDefilementV, maximum);
  IxelSetControlViewSize(doc->barreDefilementV, vue);
}

void ReechelleMesuresPageVue(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const Handle source = (*score)->measureTables[3];
  // Works on a copy because scaling changes the table in place, and table 3 must stay unscaled for
  // the next call.
  Handle copie = source != nullptr ? IxelHandToHand(source, FourCC("ecMP")) : nullptr;
  // A failed copy keeps the table there was.
  if (source != nullptr && copie == nullptr) return;
  // The old table is released once its replacement exists. Without a source, table 1 becomes null.
  IxelDisposeHandle((*score)->measureTables[1]);
  (*score)->measureTables[1] = copie;
  if (copie != nullptr) EchelonneMiseEnPage(score, copie, GetEchelleDocument(doc));
}

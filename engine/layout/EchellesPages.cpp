/*
 * Chooses the page setup of a laid-out page from the kinds of its items, and multiplies an
 * existing layout's measurements by a factor in place. Setups are looked up within the current
 * view or by a page number running across the views; the second way relies on the counts
 * ComptePagesVues stored beforehand and may leave another view current. Measures and 32-bit page
 * rectangles are rescaled through saturating helpers, so extreme results stop at the integer
 * limits.
 */
#include "engine/layout/EchellesPages.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/DessinPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EtatEchelles {
  // Makes the export lookup default to setup kind 0 instead of 1; pages whose items ask for their
  // own kind are unaffected.
  bool exportPrincipal = false;
};
EtatEchelles gEtat;

// The observer supplies the document's setup; when it reports failure, the defaults for that kind
// are used.
PageSetup ReglagesDocument(DocumentPartition* doc, uint32_t kind) {
  PageSetup ps{};
  if (!Observateurs().reglagesPageDocument(doc, static_cast<int32_t>(kind), &ps)) InitReglagesPage(&ps, kind);
  return ps;
}

// The kind of setup the page's items ask for, or `defaut`.
uint32_t GenreReglagesPage(DocumentPartition* doc, int32_t page, uint32_t defaut) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || page < 1 || page > NbEntreesMiseEnPage(score)) return defaut;
  // The first item with a kind listed here decides, so item order matters on a mixed page.
  for (int32_t i = 0; i < NbItemsPage(score, page - 1); ++i) {
    const uint32_t k = GetItemPage(score, page - 1, i)->kind;
    if (k == ItemPageParoles || k == ItemPageDiagrammes || k == ItemGrillePortee) return 5;
    if (k == ItemGrilleAccords) return 3;
  }
  return defaut;
}

// NaN becomes 0 and large values are clamped before the cast, which would otherwise be undefined.
int32_t Sature(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// Truncated toward zero, as the stored widths are.
int32_t Fois(int32_t v, double f) { return Sature(std::trunc(static_cast<double>(v) * f)); }

void Echelle4(int32_t* r, double f) {
  for (int i = 0; i < 4; ++i) r[i] = Fois(r[i], f);
}

}  // namespace

PageSetup GetPageSetupPage(DocumentPartition* doc, int32_t page) {
  return ReglagesDocument(doc, GenreReglagesPage(doc, page, 0));
}

PageSetup GetPageSetupPageExport(DocumentPartition* doc, int32_t page) {
  return ReglagesDocument(doc, GenreReglagesPage(doc, page, gEtat.exportPrincipal ? 0 : 1));
}

void ComptePagesVues(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const int16_t avant = doc->currentView;
  const int16_t vues = CountViews(doc);
  const uint16_t tout = RecalculHorizontal | RecalculPages | RecalculTemps;
  for (int16_t v = -1; v < vues; ++v) {
    // Cleared first, so a view that turns out to have no score keeps a count of 0.
    SetNbPagesVue(v, 0);
    if (v >= 0 ? doc->currentView != v : doc->currentView >= 0) OnViewChange(doc, v, 0);
    PartitionHandle score = doc->currentScore;
    if (score == nullptr) continue;
    // The same mask is invalidated and then recomputed, so the count does not come from a stale
    // layout.
    InvalideCalculsPartition(score, tout);
    RecalculePartition(score, tout);
    SetNbPagesVue(v, static_cast<int16_t>(std::clamp<int32_t>(NbEntreesMiseEnPage(score), 0, 32767)));
  }
  if (doc->currentView != avant) OnViewChange(doc, avant, 0);
}

// With stored counts 3, 4 and 2, page 6 passes the general view's 3 pages and becomes page 3 of
// view 0. That view stays current afterwards; a caller needing the earlier one must restore it.
PageSetup GetPageSetupPageVues(DocumentPartition* doc, int32_t page) {
  if (doc == nullptr || doc->currentScore == nullptr) return ReglagesDocument(doc, 0);
  const int16_t vues = CountViews(doc);
  for (int16_t v = -1; v < vues && page >= 1; ++v) {
    const int32_t pages = GetNbPagesVue(v);
    if (page <= pages) {
      // The general view is current as -1 or, in a document without views, as -2.
      if (v >= 0 ? doc->currentView != v : doc->currentView >= 0) OnViewChange(doc, v, 0);
      return GetPageSetupPage(doc, page);
    }
    page -= pages;
  }
  return ReglagesDocument(doc, 0);
}

bool SetExportReglagesPrincipaux(bool on) {
  const bool avant = gEtat.exportPrincipal;
  gEtat.exportPrincipal = on;
  return avant;
}

bool IsPagePremierSysteme(DocumentPartition* doc, int32_t page) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || page < 1 || page > NbEntreesMiseEnPage(score)) return false;
  for (int32_t i = 0; i < NbItemsPage(score, page - 1); ++i)
    if (GetItemPage(score, page - 1, i)->firstSystem) return true;
  return false;
}

// Both edges of a measure are scaled from the start of its run and the width is their difference,
// so rounding neither accumulates nor opens gaps. Two measures of 101 scaled by 1.5 end at 151 and
// 303, giving widths 151 and 152.
float EchelleMesures(PartitionHandle score, Handle table, float factor) {
  if (score == nullptr || table == nullptr || *table == nullptr) return factor;
  const int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  const double f = factor;
  // A: the scaled start of the current run, B: its unscaled start.
  double a = 0;
  int32_t b = 0;
  for (int32_t i = 0; i < n; ++i) {
    MesureRecord* m = reinterpret_cast<MesureRecord*>(*table) + i;
    const double c = static_cast<double>(m->xDebut) - b;
    // The right edge needs the unscaled width, so it is computed before largeurTotale is
    // overwritten.
    const int32_t d = Sature(std::floor((static_cast<double>(m->largeurTotale) + c) * f + a));
    m->xDebut = Sature(std::trunc(c * f + a));
    if (m->IsEndOfLine) {
      a = d;
      // The next measure's start is read while still unscaled; its offset then becomes 0 and it
      // begins exactly at this run's scaled end.
      if (i + 1 < n) b = (m + 1)->xDebut;
    }
    m->largeurTotale = Sature(static_cast<double>(d) - m->xDebut);
    m->largeurActions = Fois(m->largeurActions, f);
    m->largeurZoneDebut = Fois(m->largeurZoneDebut, f);
    m->reserve = Fois(m->reserve, f);
    m->decalageNotes = Fois(m->decalageNotes, f);
    m->espaceFin = Fois(m->espaceFin, f);
    // The note area takes what remains of the scaled width instead of being scaled itself, so the
    // parts still add up; it stops at 0 when the margins exceed the width.
    const int64_t notes = static_cast<int64_t>(m->largeurTotale) - m->decalageNotes - m->espaceFin;
    m->largeurNotes = static_cast<int32_t>(std::clamp<int64_t>(notes, 0, 2147483647));
  }
  return factor;
}

void EchelleMiseEnPage(DocumentPartition* doc, float from, float to) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  // Written as negated comparisons so that NaN is refused too.
  if (score == nullptr || !(from > 0) || !(to > 0)) return;
  const float f = to / from;
  // Records are changed in place, so a second call with the same resolutions scales them again.
  // From 72 to 144 the factor is 2, and repeating the call would give 4.
  EchelleMesures(score, (*score)->measureTables[3], f);
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    Echelle4(e->canvasPage, f);
    Echelle4(e->canvasPrintable, f);
    Echelle4(e->printable, f);
    for (Rect* r : {&e->drawnPage, &e->drawnCanvas, &e->drawnPrintable}) ScaleRect16(r, f);
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      ItemMiseEnPage* it = GetItemPage(score, p, i);
      ScaleRect16(&it->frame, f);
      ScaleRect16(&it->displayFrame, f);
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
        ScaleRect16(&ligne->area, f);
        ScaleRect16(&ligne->displayArea, f);
      }
    }
  }
}

void ResetEchellesPages() { gEtat = EtatEchelles{}; }

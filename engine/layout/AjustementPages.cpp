#include "engine/layout/AjustementPages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const RappelsAjustementPages kDefauts = {
    .detacheObjetsPages = [](PartitionHandle) -> Handle { return nullptr; },
    .rattacheObjetsPages = [](PartitionHandle, Handle) {},
    .ajusteHauteurPortee = [](PorteeHandle, int16_t, bool, bool) {},
};
RappelsAjustementPages gRappels = kDefauts;

constexpr int32_t kAucunePage = 9999;

int32_t NbMesuresTable(Handle table) {
  return table != nullptr ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord)) : 0;
}

MesureRecord* Mesures(Handle table) { return reinterpret_cast<MesureRecord*>(*table); }

// The layout range of the setup, bounded by the table.
void Plage(const PageSetup* setup, int32_t entrees, int32_t* first, int32_t* end) {
  *first = setup->firstMeasure > 0 ? setup->firstMeasure : 0;
  *end = setup->endMeasure > *first ? setup->endMeasure : entrees;
  if (*end > entrees) *end = entrees;
  if (*first > *end) *first = *end;
}

void Recalcule(PartitionHandle score) {
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  RecalculePartition(score, RecalculHorizontal | RecalculPages);
}

// The printable width of the first page of the layout - 1, in layout units; 0 without one.
int32_t LargeurImprimable(PartitionHandle score) {
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
  return e != nullptr ? e->printable[1] - e->printable[0] - 1 : 0;
}

}  // namespace

void InstalleRappelsAjustementPages(const RappelsAjustementPages& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
TableHooks TableRappelsAjustementPages() {
  return {"RappelsAjustementPages", &gRappels, &kDefauts, sizeof(RappelsAjustementPages)};
}

int32_t CompteePagesReglages(DocumentPartition* doc, PageSetup* setup) {
  if (doc == nullptr || doc->currentScore == nullptr || setup == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  LibereMiseEnPage(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  InfoPapier papier;
  GetPapierPagination(doc, setup, &papier);
  CalculeMiseEnPage(doc, setup, &papier);
  return NbEntreesTablePages(score);
}

int32_t ChercheEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target, bool secondPass) {
  if (doc == nullptr || doc->currentScore == nullptr || setup == nullptr) return kAucunePage;
  PartitionHandle score = doc->currentScore;
  if (secondPass) {
    Handle table = (*score)->measureTables[0];
    int32_t first = 0, end = 0;
    Plage(setup, NbMesuresTable(table), &first, &end);
    for (int32_t m = first; m < end; m++) Mesures(table)[m].IsEndOfPage = 0;
  }
  if (fit) {
    for (int16_t i = 0; i < (*score)->staffCount; i++) {
      PorteeHandle staff = (*score)->staves[i];
      if (staff != nullptr && (*staff)->shown) gRappels.ajusteHauteurPortee(staff, 0, false, false);
    }
    Recalcule(score);
  }
  float bas = 0.3f, haut = 1.0f, meilleureEchelle = 0.0f, echelleCible = 0.0f;
  int32_t meilleur = kAucunePage;
  while (haut - bas > 0.0002f) {
    const float milieu = (bas + haut) / 2;
    setup->Scale = milieu;
    const int32_t pages = CompteePagesReglages(doc, setup);
    if (std::abs(pages - target) < std::abs(meilleur - target)) {
      meilleur = pages;
      meilleureEchelle = milieu;
    }
    if (pages < target) {
      bas = milieu;
    } else if (pages == target) {
      bas = milieu;
      if (milieu > echelleCible) echelleCible = milieu;
      else haut -= 0.0001f;
    } else {
      haut = milieu;
    }
    if (UserAbortRequested()) break;
  }
  setup->Scale = echelleCible > 0 ? echelleCible : meilleureEchelle > 0 ? meilleureEchelle : (bas + haut) / 2;
  return meilleur;
}

int32_t AjusteEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target) {
  if (doc == nullptr || doc->currentScore == nullptr || setup == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // Page-anchored objects would add pages while the scale is searched.
  Handle objets = gRappels.detacheObjetsPages(score);
  int32_t pages = ChercheEchellePages(doc, fit, setup, target, false);
  if (pages != target && pages != kAucunePage) {
    pages = ChercheEchellePages(doc, fit, setup, target, true);
    // The largest scale for the count reached.
    if (pages != target && pages != kAucunePage) pages = ChercheEchellePages(doc, fit, setup, pages, true);
  }
  gRappels.rattacheObjetsPages(score, objets);
  return pages;
}

void FixeMesuresParSysteme(PartitionHandle score, int16_t n, bool confirm) {
  if (score == nullptr || *score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  Handle table = (*score)->measureTables[0];
  const int32_t entrees = NbMesuresTable(table);
  PageSetup setup;
  if (doc == nullptr || !Observateurs().reglagesPageDocument(doc, 0, &setup)) InitReglagesPage(&setup, 0);
  int32_t first = setup.FirstBar > 1 ? setup.FirstBar - 1 : 0, end = std::min<int32_t>(entrees, (*score)->measureCount);
  if (setup.LastBar > 0 && setup.LastBar < end) end = setup.LastBar;
  if (first > end) first = end;
  if (n <= 0) {
    for (int32_t m = first; m < end; m++) Mesures(table)[m].IsEndOfLine = 0;
    Recalcule(score);
    return;
  }
  // An incomplete first measure (a pickup) is not counted.
  int32_t debut = first;
  if (debut < end) {
    const SignatureMesure& s = Mesures(table)[debut].signature;
    const int64_t reel = int64_t{s.ActualTimeSignatureNumerator} * s.DisplayedTimeSignatureDenominator;
    const int64_t affiche = int64_t{s.DisplayedTimeSignatureNumerator} * s.ActualTimeSignatureDenominator;
    if (reel != affiche && Mesures(table)[debut].IsIgnoredForNumbering) debut++;
  }
  Handle mise = (*score)->measureTables[3];
  const bool avecMise = NbMesuresTable(mise) >= end;
  for (int32_t m = first, compte = 0; m < end; m++) {
    MesureRecord& e = Mesures(table)[m];
    if (m < debut) {
      e.IsEndOfLine = 0;
      continue;
    }
    compte++;
    const bool cachee = avecMise && Mesures(mise)[m].invisible != 0;
    e.IsEndOfLine = !cachee && !e.DontBreakLine && compte % n == 0 ? 1 : 0;
  }
  Recalcule(score);
  mise = (*score)->measureTables[3];
  if (NbMesuresTable(mise) < end) return;
  bool accorde = true;
  for (int32_t m = debut; m + 1 < end && accorde; m++)
    accorde = (Mesures(table)[m].IsEndOfLine != 0) == (Mesures(mise)[m + 1].IsFirstOfLine != 0);
  if (accorde) return;
  if (confirm && !ConfirmeMessage(481)) return;
  // Systems wider than the page: every measure of a group of n shrinks by one factor.
  const int32_t largeur = LargeurImprimable(score);
  int32_t compte = 0, groupe = debut;
  for (int32_t m = debut; m < end; m++) {
    if (++compte < n && m + 1 < end) continue;
    // The first group also leaves the first-system offset.
    const int32_t disponible = groupe == debut ? largeur - RetraitPremierSysteme(&setup, true) : largeur;
    int64_t S = 0, N = 0;
    for (int32_t k = groupe; k <= m; k++) {
      const MesureRecord& e = Mesures(mise)[k];
      S += int64_t{e.largeurTotale} + 1;
      N += int64_t{e.largeurNotes} - 1;
    }
    if (S > disponible && N > 0) {
      const double facteur = static_cast<double>(disponible + N - S) / static_cast<double>(N);
      if (facteur > 0) {
        for (int32_t k = groupe; k <= m; k++) {
          MesureRecord& l = Mesures(mise)[k];
          MesureRecord& t = Mesures(table)[k];
          l.Scale = static_cast<int16_t>(std::floor(l.Scale * facteur));
          t.Scale = static_cast<int16_t>(std::floor(t.Scale * facteur));
        }
      }
    }
    compte = 0;
    groupe = m + 1;
  }
  Recalcule(score);
}

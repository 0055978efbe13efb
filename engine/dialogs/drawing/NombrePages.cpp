/*
 * Asks for a page count and either fits the score to it through the hook table or, for a count of
 * zero or less, clears the end-of-line marks of the measures. The undo step is recorded before
 * either change, and the view is reapplied after it. The scale and page count are then compared
 * with the earlier or wanted values to decide which messages to show.
 */
#include "engine/dialogs/drawing/NombrePages.h"

#include <cmath>
#include <cstdio>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"

uint8_t OptionAjustePages = 1;

namespace {
void ResetOptionAjustePages() { OptionAjustePages = 1; }
[[maybe_unused]] const bool kOptionAjustePagesReset =
    RegisterStateReset(StateLayer::kEngine, ResetOptionAjustePages);
}  // namespace

namespace {

constexpr int16_t kDialogue = 1166;
constexpr uint32_t kPorteeAnnulation = static_cast<uint32_t>(-0x40001);

// Without installed hooks the fit does nothing and the scale stays at 1, so only the clearing of
// marks has an effect.
const RappelsNombrePages kDefauts = {
    .nbPages = [](DocumentPartition* doc) -> int32_t { return NbEntreesMiseEnPage(doc->currentScore); },
    .echelle = [](DocumentPartition*) { return 1.0f; },
    .ajusteEchellePages = [](DocumentPartition*, uint8_t, int32_t) {},
    .nbMesuresReglages = [](DocumentPartition* doc) -> int32_t { return (*doc->currentScore)->measureCount; },
    .appliqueVue = [](DocumentPartition*) {},
    .information = [](DocumentPartition*, const char*) {},
};
// Stays across resets: installed once by the shell.
RappelsNombrePages gRappels = kDefauts;

int32_t NbPages(DocumentPartition* doc) {
  return gRappels.nbPages(doc);
}

float Echelle(DocumentPartition* doc) { return gRappels.echelle(doc); }

// The view is applied before the redraw, so that the redraw shows the new layout.
void Reaffiche(DocumentPartition* doc) {
  gRappels.appliqueVue(doc);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

// Returns quietly without a score or a measure table.
void EffaceMarques(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr || *score == nullptr) return;
  Handle table = (*score)->measureTables[0];
  if (table == nullptr) return;
  int32_t n = gRappels.nbMesuresReglages(doc);
  // The count the page settings record may be stale: the table bounds the clearing.
  const int32_t entrees = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  if (n > entrees) n = entrees;
  // The table pointer is fetched again on each pass rather than kept, as the data sits behind a
  // handle.
  for (int32_t i = 0; i < n; i++) HandleData<MesureRecord>(table)[i].IsEndOfLine = 0;
}

}  // namespace

void InstalleRappelsNombrePages(const RappelsNombrePages& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsNombrePages() { return {"RappelsNombrePages", &gRappels, &kDefauts, sizeof(RappelsNombrePages)}; }

bool DialogueNombrePages(DocumentPartition* doc) {
  if (doc == nullptr) return false;
  const int32_t pages = NbPages(doc);
  DialogPtr d = IxelNewDialog(kDialogue);
  if (d == nullptr) return false;
  d->cancelItem = 2;
  SetValTexteItem(d, 3, pages);
  SetValItem(d, 4, OptionAjustePages);
  int16_t item = 0;
  do {
    item = IxelModalDialogStep(d);
    if (item == 4) InverseValItem(d, 4);
  } while (item != 1 && item != 2);
  // Kept before the answer is tested, so the box is remembered even after Cancel.
  OptionAjustePages = GetValItem(d, 4) != 0 ? 1 : 0;
  // Must be read before the dialog is disposed of on the next line.
  const int16_t voulu = GetValTexteItem(d, 3);
  IxelDisposeDialog(d);
  if (item != 1) return false;
  const float avant = Echelle(doc);
  EngineRememberUndoStep(doc, kPorteeAnnulation, 157, 0);
  if (voulu > 0) {
    gRappels.ajusteEchellePages(doc, OptionAjustePages, voulu);
    Reaffiche(doc);
    // Counted again after the new layout: if 4 pages were asked and 5 came out, the user is told
    // both numbers.
    const int32_t obtenu = NbPages(doc);
    if (obtenu != voulu) {
      char texte[512];
      std::snprintf(texte, sizeof texte, FormatMessage(576, "dd", "%d pages asked, %d obtained."), voulu, obtenu);
      gRappels.information(doc, texte);
    }
  } else {
    EffaceMarques(doc);
    Reaffiche(doc);
  }
  // Small differences stay silent: going from 1.0 to 1.005 shows nothing, going to 0.9 does.
  if (std::fabs(Echelle(doc) - avant) > 0.01f) EngineMessageStr(748);
  return true;
}

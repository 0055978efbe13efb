/*
 * Wraps the pattern editor of an accompaniment line in a saved and restored menu state. A flag is
 * up for the length of the edit; it refuses a second edit and lets other code see that menus are
 * restricted. The installed hook sends the accompaniment band's command down the same path.
 */
#include "app/shell/EditionAccordeon.h"

#include "app/shell/EtatMenus.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "engine/accompanimentband/BandeAccompagnements.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kModeMotif = 3;

bool gEditionAccordeon = false;
void ResetEditionAccordeon() { gEditionAccordeon = false; }
[[maybe_unused]] const bool kEditionAccordeonReset = RegisterStateReset(StateLayer::kUpper, ResetEditionAccordeon);

// Compares addresses without reading doc, so it can be asked about a document that is already
// gone. At most 256 open documents are looked at.
bool EstOuvert(DocumentPartition* doc) {
  DocumentPartition* docs[256];
  const int32_t n = DocumentsOuverts(docs, 256);
  for (int32_t i = 0; i < n && i < 256; ++i)
    if (docs[i] == doc) return true;
  return false;
}

bool LigneAMotif(PartitionHandle score, int16_t index) {
  if (score == nullptr || *score == nullptr || (*score)->accompaniments == nullptr) return false;
  if (index < 0 || index >= (*score)->accompanimentCount) return false;
  return reinterpret_cast<const AccompagnementRecord*>(*(*score)->accompaniments)[index].mode == kModeMotif;
}

}  // namespace

int16_t EditeAccordeonPartition(PartitionHandle score, int16_t index, bool* kept) {
  if (kept != nullptr) *kept = false;
  // kept is already false here, so a refused call reports that nothing was kept.
  if (!LigneAMotif(score, index) || gEditionAccordeon || EditionMotifEnCours()) return 0;
  EtatMenus avant{};
  SauveEtatMenus(&avant);
  gEditionAccordeon = true;
  DesactiveMenusModal(true, false, true);
  // Read before the edit, because score itself may no longer exist afterwards.
  DocumentPartition* doc = (*score)->document;
  const bool garde = EditeMotifAccompagnement(score, index);
  if (kept != nullptr) *kept = garde;
  // Lowered before MetAJourMenus below, which would otherwise keep the restriction.
  gEditionAccordeon = false;
  // The score may have gone with its document while the window was open.
  if (doc != nullptr && EstOuvert(doc)) ActiveDocument(doc, nullptr);
  RestaureEtatMenus(avant);
  MetAJourMenus();
  return 0;
}

bool EditionAccordeonEnCours() { return gEditionAccordeon; }

void InstalleEditionAccordeon() {
  // Starts from the installed callbacks so that replacing editeMotif does not lose the others.
  RappelsBandeAccompagnements bande = MembresInstalles<RappelsBandeAccompagnements>(TableRappelsBandeAccompagnements());
  bande.editeMotif = [](PartitionHandle score, int16_t n) {
    bool garde = false;
    EditeAccordeonPartition(score, n, &garde);
    return garde;
  };
  InstalleRappelsBandeAccompagnements(bande);
}

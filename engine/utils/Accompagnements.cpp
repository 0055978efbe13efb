#include "engine/utils/Accompagnements.h"

#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Partition.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const RappelsAccompagnement kDefautsAccompagnement = {
    [](PartitionHandle, int16_t, int16_t) {},
    // Unwired, the line's staff keeps the events it has.
    [](PartitionHandle score, int16_t entry) {
      const auto* e = reinterpret_cast<const AccompagnementRecord*>(*(*score)->accompaniments);
      return e != nullptr && e[entry].generatedStaff >= 0 && e[entry].generatedStaff < (*score)->staffCount;
    },
    [](PartitionHandle) {},
    [] { return true; },
};
// Stays across resets: wiring installed at engine start.
RappelsAccompagnement gRappelsAccompagnement = kDefautsAccompagnement;

}  // namespace

void InstalleRappelsAccompagnement(const RappelsAccompagnement& r) {
  InstalleTableHooks(gRappelsAccompagnement, r, kDefautsAccompagnement);
}
bool AccompagnementGenerable() { return gRappelsAccompagnement.disponible(); }

TableHooks TableRappelsAccompagnement() {
  return {"RappelsAccompagnement", &gRappelsAccompagnement, &kDefautsAccompagnement, sizeof(RappelsAccompagnement)};
}

namespace {
// Stays across resets: installed once by the shell.
bool (*gSourisSurBoutonLecture)() = nullptr;
}  // namespace

void SetTestBoutonLectureGeneration(bool (*test)()) { gSourisSurBoutonLecture = test; }

bool GenerationInterrompue() {
  if (UserAbortRequested()) return true;
  if (GetMouseButtons() != 0 && gSourisSurBoutonLecture != nullptr && gSourisSurBoutonLecture()) {
    // The press stops the generation and goes no further.
    FlushEvents(1 << mouseDown, 0);
    return true;
  }
  return false;
}

void GenereAccompagnement(PartitionHandle score, int16_t shown, int16_t fill) {
  if (score != nullptr) gRappelsAccompagnement.genere(score, shown, fill);
}

bool RemplitPorteeAccordeon(PartitionHandle score, int16_t entry) {
  if (score == nullptr || (*score)->accompaniments == nullptr || entry < 0 || entry >= (*score)->accompanimentCount)
    return false;
  return gRappelsAccompagnement.regenere(score, entry);
}

void ActualiseSortiesPortees(PartitionHandle score) {
  if (score != nullptr) gRappelsAccompagnement.actualiseSorties(score);
}

void SupprimePorteesAccompagnement(PartitionHandle score) {
  if (score == nullptr) return;
  if ((*score)->accompaniments && (*score)->staves) {
    auto* entries = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
    for (int16_t e = 0; e < (*score)->accompanimentCount; ++e) {
      int16_t s = entries[e].generatedStaff;
      if (s >= 0 && s < (*score)->staffCount && (*(*score)->staves[s])->origin != 0)
        entries[e].generatedStaff = -1;
    }
  }
  SupprimePorteesParOrigine(score, 2);
}

// Least form: no instrument waits for a sound (no sound assignment yet).
bool InstrumentsASonAttribuer(PartitionHandle) { return false; }

// Least form: no instrument waits for a sound (no sound assignment yet).
void AttribueSonsInstruments(DocumentPartition*) {}

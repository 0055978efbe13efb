/*
 * Holds the table through which lower engine folders reach the play engine, and the answers given
 * while nothing plays. Callers take the table by reference from GetServicesLecture and call its
 * members directly, so every member has a default and none is left null by an installation.
 */
#include "engine/hooks/ServicesLecture.h"

#include "engine/score/ChampsEvenement.h"
#include "engine/score/Partition.h"

namespace {

// Every event's played pitch is its written one.
void HauteursJoueesEcrites(PartitionHandle score) {
  // A score without staves, and below a staff without events, is passed over, so this can run on a
  // score still being filled.
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->events == nullptr) continue;
    auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    for (int32_t k = 0; k < (*staff)->eventCount; ++k) SetHauteurJouee(ev[k], static_cast<uint8_t>(ev[k].pitch));
  }
}

const ServicesLecture kDefautsLecture = {
    .partitionJouee = []() -> PartitionHandle { return nullptr; },
    .setErreurSortie = [](bool) {},
    .setSortieDigitOuverte = [](bool) {},
    .installeSortieSynthe = [](PorteeRecord*) { return false; },
    .installeSortieMidi = [](PorteeRecord*) { return false; },
    .installeSortieSilence = [](PorteeRecord*) { return false; },
    .idleLecture = [] {},
    .stoppeLecture = [](int16_t, int16_t) {},
    .tempoAtTemps = [](PartitionHandle score, int32_t) {
      // The tick is ignored: the score's own tempo holds for its whole length, and 120 stands in
      // when there is no score or its tempo is not positive.
      return score != nullptr && (*score)->tempo > 0 ? static_cast<float>((*score)->tempo) : 120.0f;
    },
    .tempoLecture = [] { return 120.0; },
    .resetControleursFinLecture = [] { return true; },
    .setResetControleursFinLecture = [](bool) {},
    .niveauxNuances = [](PorteeHandle, NiveauNuanceJoue*, int32_t) { return 0; },
    .rebatitNuances = HauteursJoueesEcrites,
    .dialogueReglagesDigit = [] { return false; },
    .volumeNormalise = [](DocumentPartition*) { return int32_t{-1}; },
};
// Stays across resets: installed once by the shell.
ServicesLecture gServicesLecture = kDefautsLecture;

}  // namespace

void InstalleServicesLecture(const ServicesLecture& table) { InstalleTableHooks(gServicesLecture, table, gServicesLecture); }
void ResetServicesLecture() { gServicesLecture = kDefautsLecture; }
// The reference is to the live table, so a later installation or reset shows through it.
const ServicesLecture& GetServicesLecture() { return gServicesLecture; }
TableHooks TableServicesLecture() { return {"ServicesLecture", &gServicesLecture, &kDefautsLecture, sizeof(ServicesLecture)}; }

#include "engine/hooks/ServicesLecture.h"

#include "engine/score/Partition.h"

namespace {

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
      return score != nullptr && (*score)->tempo > 0 ? static_cast<float>((*score)->tempo) : 120.0f;
    },
    .tempoLecture = [] { return 120.0; },
    .resetControleursFinLecture = [] { return true; },
    .setResetControleursFinLecture = [](bool) {},
    .niveauxNuances = [](PorteeHandle, NiveauNuanceJoue*, int32_t) { return 0; },
    .dialogueReglagesDigit = [] { return false; },
    .volumeNormalise = [](DocumentPartition*) { return int32_t{-1}; },
};
// Stays across resets: installed once by the shell.
ServicesLecture gServicesLecture = kDefautsLecture;

}  // namespace

void InstalleServicesLecture(const ServicesLecture& table) { InstalleTableHooks(gServicesLecture, table, gServicesLecture); }
void ResetServicesLecture() { gServicesLecture = kDefautsLecture; }
const ServicesLecture& GetServicesLecture() { return gServicesLecture; }
TableHooks TableServicesLecture() { return {"ServicesLecture", &gServicesLecture, &kDefautsLecture, sizeof(ServicesLecture)}; }

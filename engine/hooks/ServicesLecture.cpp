#include "engine/hooks/ServicesLecture.h"

#include "engine/score/Score.h"

namespace {

bool bFaux() { return false; }

const ServicesLecture kDefauts = {
    .enLecture = bFaux,
    .partitionJouee = []() -> PartitionHandle { return nullptr; },
    .avanceHorloge = [] { return 0.0; },
    .avanceHorlogeDe = [](double) { return 0.0; },
    .pasSequenceur = [] {},
    .enregistrePositionJeu = [](uint32_t) {},
    .setErreurSortie = [](bool) {},
    .sortieDigitInitialisee = bFaux,
    .setSortieDigitOuverte = [](bool) {},
    .getPasSynthe = [] { return int32_t{0}; },
    .setPasSynthe = [](int32_t) {},
    .installeSortieSynthe = [](PorteeRecord*) { return false; },
    .installeSortieMidi = [](PorteeRecord*) { return false; },
    .installeSortieSilence = [](PorteeRecord*) { return false; },
    .setEnvoiMidiSortie = [](EnvoiMidiProc, void*) {},
    .setEnvoisMidiAnnexes = [](EnvoiMidiProc, EnvoiMidiProc) {},
    .idleLecture = [] {},
    .stoppeLecture = [](int16_t, int16_t) {},
    .tempoAtTemps = [](PartitionHandle score, int32_t) {
      return score != nullptr && (*score)->tempo > 0 ? static_cast<float>((*score)->tempo) : 120.0f;
    },
    .resetControleursFinLecture = [] { return true; },
    .setResetControleursFinLecture = [](bool) {},
};
ServicesLecture gServices = kDefauts;

}  // namespace

void InstalleServicesLecture(const ServicesLecture& table) { InstalleTableHooks(gServices, table, gServices); }
void ResetServicesLecture() { gServices = kDefauts; }
const ServicesLecture& GetServicesLecture() { return gServices; }
TableHooks TableServicesLecture() { return {"ServicesLecture", &gServices, &kDefauts, sizeof(ServicesLecture)}; }

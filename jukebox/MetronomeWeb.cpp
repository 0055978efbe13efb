#include "jukebox/MetronomeWeb.h"

#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/DoubleProgression.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/utils/MetronomeDecompte.h"
#include "jukebox/ExportVorWeb.h"
#include "toolkit/core/StateResets.h"

uint8_t ArretPasseMetronome = 0;

namespace {

FILE* gFichierExport = nullptr;

// The metronome pass stops and forgets the caller's export file.
void ResetPasseMetronome() {
  ArretPasseMetronome = 0;
  gFichierExport = nullptr;
}
[[maybe_unused]] const bool kPasseMetronomeReset =
    RegisterStateReset(StateLayer::kUpper, ResetPasseMetronome);

using OperationSon = void (*)(void);

constexpr int32_t kOrigineMetronomeWeb = 3;  // the origin tag of the metronome's staves

// What the pass changes on a staff, to put back.
struct EtatPortee {
  PorteeHandle staff;
  uint8_t sounds;
  OperationSon joue;
};

}  // namespace

bool PasseMetronomeWeb(DocumentPartition* doc, const ReglagesVorWeb* settings) {
  if (doc == nullptr || doc->currentScore == nullptr || settings == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  ArretPasseMetronome = 1;
  const uint8_t metronomeActif = (*score)->metronomeActif;
  const int16_t tickNoire = (*score)->metronomeMode;
  (*score)->metronomeActif = settings->metronome != 0 ? 1 : 0;
  (*score)->metronomeMode = 1;
  if (PrepareMetronome(score)) {
    if (DemarreLectureRendu(score, 2)) {
      std::vector<EtatPortee> etats;
      for (int16_t i = 0; i < (*score)->staffCount; i++) {
        PorteeHandle staff = (*score)->staves[i];
        if (staff == nullptr) continue;
        OperationSon& joue = (*staff)->sortieSon.ops[kSlotJoueEvenement];
        etats.push_back({staff, (*staff)->sounds, joue});
        if ((*staff)->origin == kOrigineMetronomeWeb) {
          JoueBattementProc recorder = WriteMetronomeEvent;
          joue = reinterpret_cast<OperationSon>(recorder);
          (*staff)->sounds = 1;
        } else {
          (*staff)->sounds = 0;
        }
      }
      ArretPasseMetronome = 0;
      while (GetPartitionJouee() != nullptr && EtapeRenduLecture() && ArretPasseMetronome == 0) {
        if (settings->limiteTemps > 0 && GetPositionLecture() >= settings->limiteTemps) StoppeLecture(1, 0);
      }
      if (GetPartitionJouee() != nullptr) StoppeLecture(1, 0);
      // The play-event operation comes back with the byte: left as the recorder, the staff
      // would go on writing records into whatever stream is current at its next play.
      for (const EtatPortee& e : etats) {
        (*e.staff)->sounds = e.sounds;
        (*e.staff)->sortieSon.ops[kSlotJoueEvenement] = e.joue;
      }
    }
    RemoveUnusedInstruments(score);
    // The staves the pass made go, as the end of a play takes them off.
    SetMetronomeActive(score, false);
    ResetMetronome();
    SupprimePorteesMetronome(score);
  }
  (*score)->metronomeActif = metronomeActif;
  (*score)->metronomeMode = tickNoire;
  return ArretPasseMetronome == 0;
}

void WriteMetronomeEvent(PorteeHandle staff, int32_t time, uint8_t bell) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  static const char kTag[8] = {'E', 'v', 'e', 'n', 't', 0, 0, 0};
  bool ok = WriteBlock(kTag, 8);
  ok = WriteCar(0) && ok;
  WriteLong(5);
  WriteLong(TicksEnMillisecondes(score, time, 1));
  ok = WriteCar(bell ? 2 : 1) && ok;
  if (!ok || GetErreurFlux()) ArretPasseMetronome = 1;
}

void SetFichierExportWeb(FILE* file) { gFichierExport = file; }

bool ProgressionExportWeb() {
  if (gFichierExport == nullptr || GetFichierCourant() != gFichierExport) return false;
  return AvanceDoubleProgression(GetPos());
}

// The metronome's two instruments (bell and click) and the two hidden staves that play them
// while the metronome is prepared for playback.
#include "engine/instruments/Instruments.h"

#include "engine/hooks/ServicesLecture.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/Peripheriques.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/MetronomeDecompte.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

namespace {

// Any nonzero origin together with kind -1 marks a metronome staff: SupprimePorteesMetronome tests
// for that pair, not for the value 3.
constexpr int32_t kOrigineMetronome = 3;

// False for a negative number, for one past the count and for a score without instruments, so
// callers can pass instrumentCloche or instrumentClic unchecked.
bool EstSlotUtilise(PartitionHandle score, int16_t n) {
  return (*score)->instruments != nullptr && n >= 0 && n < (*score)->instrumentCount &&
         (*score)->instruments[n].enService;
}

// Allocates one metronome instrument; its slot, negative on failure.
int16_t AjouteInstrumentMetronome(PartitionHandle score, const char* name, int32_t sound, int16_t key,
                                  int16_t pan, bool* valide) {
  const int16_t n = AllocInstrumentSlot(score);
  if (n < 0) return n;
  InstrumentRecord& r = (*score)->instruments[n];
  SetNomInstrument(score, n, name);
  r.numero = sound;
  r.noteBatterie = key;
  r.canal = 9;
  r.source = FourCC("obsn");
  r.port = 0;
  *valide = ValideSortieSon(&r.source, &r.port);
  r.batterie = 1;
  r.IsCustomInstrument = 0;
  r.transposition = 0;
  r.VelocityDepth = 127;
  r.Volume = 127;
  r.IsPanning = 1;
  r.Panning = pan;
  return n;
}

// The staff is not shown, and its kind and origin let SupprimePorteesMetronome find it again
// later. Null when the staff could not be added.
PorteeHandle PorteeMetronome(PartitionHandle score, int16_t instrument) {
  PorteeHandle staff = AjoutePorteeAvecClef(score, 0, 1);
  if (staff == nullptr) return nullptr;
  (*staff)->shown = 0;
  (*staff)->origin = kOrigineMetronome;
  (*staff)->kind = -1;
  (*staff)->instrumentIndex = instrument;
  SetNomPortee(staff, GetNomInstrumentBrut(score, instrument));
  return staff;
}

}  // namespace

// Each slot is stored in the score as soon as it is allocated, so a failure on the click still
// leaves the bell's slot recorded. A negative result means an allocation failed.
int16_t AddMetronomeInstrument(PartitionHandle score) {
  if (score == nullptr) return -1;
  (*score)->metronomeMode = 1;
  bool valide = false;
  // Pans 32 and 96 lie equally far from 64, which sets bell and click apart to either side.
  const int16_t cloche = AjouteInstrumentMetronome(score, "Metronome Bell", 20034, 34, 32, &valide);
  if (cloche < 0) return cloche;
  (*score)->instrumentCloche = cloche;
  const int16_t clic = AjouteInstrumentMetronome(score, "Metronome Click", 20033, 33, 96, &valide);
  if (clic < 0) return clic;
  (*score)->instrumentClic = clic;
  return valide ? 1 : 0;
}

bool SupprimePorteesMetronome(PartitionHandle score) {
  if (score == nullptr) return false;
  const ServicesLecture& lecture = GetServicesLecture();
  const bool joue = lecture.partitionJouee != nullptr && lecture.partitionJouee() == score;
  bool supprime = false;
  // Going down keeps the indexes still to visit valid: with metronome staves at 4 and 5, removing
  // 5 leaves the other at 4.
  for (int16_t i = static_cast<int16_t>((*score)->staffCount - 1); i >= 0 && (*score)->staves != nullptr; --i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->kind != -1 || (*staff)->origin == 0) continue;
    // The output is released while the staff still exists, hence before SupprimePortee.
    if (joue) LibereSortiePortee(score, staff);
    SupprimePortee(score, i, 0);
    supprime = true;
  }
  return supprime;
}

// Rebuilds the hidden staves from scratch. The metronome is switched off and its old staves
// removed first, so repeated calls do not pile up staves.
bool PrepareMetronome(PartitionHandle score) {
  if (score == nullptr) return false;
  CompteMetronome();
  // The staves go: the metronome lets them go first.
  SetMetronomeActive(score, false);
  ResetMetronome();
  SupprimePorteesMetronome(score);
  if (!EstSlotUtilise(score, (*score)->instrumentCloche) || !EstSlotUtilise(score, (*score)->instrumentClic))
    AddMetronomeInstrument(score);
  // The result of AddMetronomeInstrument is not used; testing both slots again decides whether the
  // staves can be made.
  if (!EstSlotUtilise(score, (*score)->instrumentCloche) || !EstSlotUtilise(score, (*score)->instrumentClic))
    return false;
  PorteeHandle cloche = PorteeMetronome(score, (*score)->instrumentCloche);
  PorteeHandle clic = cloche != nullptr ? PorteeMetronome(score, (*score)->instrumentClic) : nullptr;
  if (clic == nullptr) return false;
  // Reached only when both staves exist, so the metronome is not given half a pair.
  SetMetronomeStaves(score, clic, cloche);
  SetMetronomeActive(score, (*score)->metronomeActif != 0);
  UpdateMetronomeStaves(score);
  return true;
}

// The test on a negative slot keeps an unassigned bell or click from matching it.
bool EstInstrumentMetronome(PartitionHandle score, int16_t slot) {
  return score != nullptr && slot >= 0 && ((*score)->instrumentCloche == slot || (*score)->instrumentClic == slot);
}

// Copies slot numbers, not instruments: they have a meaning only if the destination holds the same
// instruments in the same slots.
void CopieReglagesMetronome(PartitionHandle source, PartitionHandle destination) {
  if (source == nullptr || destination == nullptr) return;
  (*destination)->instrumentClic = (*source)->instrumentClic;
  (*destination)->noteClic = (*source)->noteClic;
  (*destination)->instrumentCloche = (*source)->instrumentCloche;
  (*destination)->noteCloche = (*source)->noteCloche;
}

// Slot 0 is left alone. With bell 3 and click 4, replacing slot 3 changes the bell only; if both
// use the slot, both get the same replacement.
void RemplaceInstrumentMetronome(PartitionHandle score, int16_t slot) {
  if (score == nullptr || slot <= 0) return;
  const int16_t remplace = PremierAutreInstrument(score, slot);
  if ((*score)->instrumentCloche == slot) (*score)->instrumentCloche = remplace;
  if ((*score)->instrumentClic == slot) (*score)->instrumentClic = remplace;
}

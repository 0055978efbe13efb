/*
 * Moves the score's sampled instruments from one sound bank to another and tells whether the score
 * has such instruments. An instrument takes part when it is in use and its sound number reaches
 * the first bank number. The move rewrites the number, derives the MIDI program from it, looks for
 * a near sound when the bank lacks that one, then reloads the instrument's sound. The whole loop
 * runs between DebutBlocageMaj and FinBlocageMaj, which must stay paired.
 */
#include "engine/dialogs/tools/ChoixBaseSons.h"

#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/CartesMidi.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/samples/BaseSons.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"

namespace {

constexpr int32_t kSonsParBanque = 125;  // the programs of one bank

bool Echantillonne(const InstrumentRecord& ins) { return ins.enService != 0 && ins.numero >= kPremierSonBanque; }

}  // namespace

void AppliqueBaseSons(PartitionHandle score, int16_t bank) {
  if (score == nullptr || (*score)->instruments == nullptr || bank < 0) return;
  DebutBlocageMaj(score);
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    InstrumentRecord& ins = (*score)->instruments[i];
    if (!Echantillonne(ins)) continue;
    // The remainder gives the program directly because 20000 is a multiple of 125. Sound 20130
    // moved to bank 2: 20130 % 125 = 5, then 5 + 250 + 20000 = 20255.
    const int32_t son = ins.numero % kSonsParBanque + bank * kSonsParBanque + kPremierSonBanque;
    ins.numero = son;
    CalculeProgrammeMidi(&ins);
    // ChoisitSonBase is given a 16-bit number, so a result above 32767 skips the search and stays
    // as computed. A search that finds nothing (0 or less) also leaves the number alone.
    if (son <= INT16_MAX && FindSoundBaseEntry(son) < 0) {
      const int16_t proche = ChoisitSonBase(static_cast<int16_t>(son), false);
      if (proche > 0) (*score)->instruments[i].numero = proche;
    }
    RechargeSonInstrument(score, i);
  }
  FinBlocageMaj(score);
}

bool UtiliseSonsDigitaux(PartitionHandle score) {
  if (score == nullptr || (*score)->instruments == nullptr) return false;
  // The metronome's click and bell are passed over by index, so a score whose sole sampled sounds
  // are those two answers false.
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i)
    if (Echantillonne((*score)->instruments[i]) && i != (*score)->instrumentClic && i != (*score)->instrumentCloche)
      return true;
  return false;
}

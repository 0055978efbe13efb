// Fuzz entry point of the audio-track streams: arbitrary bytes taken as a track's samples with
// arbitrary settings. Byte 0: the sample width (bits 0-2: 8, 16, 24, 32 or 12), the range lock
// (bit 3) and the play kind (bits 4-5); bytes 1-2 the rate (big-endian), byte 3 the lead in
// blocks, byte 4 the tempo, bytes 5-6 and 7-8 the range bounds in sixteenths, byte 9 the start
// in sixteenths, byte 10 the play order's length (0: none) and then its measures, one byte
// each; the rest are the samples. The stream is prepared, its ring filled, and 300 blocks
// mixed: every output within full scale, and a fill never passes the play index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzScore.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/Playback.h"
#include "engine/score/OrdreJeu.h"
#include "engine/audio/Flux.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kEntete = 11;
  if (size < kEntete || size > (1 << 20)) return 0;
  static const int16_t kBits[] = {8, 16, 24, 32, 12, 8, 16, 24};
  const int16_t bits = kBits[data[0] & 7];
  const uint8_t verrou = (data[0] >> 3) & 1;
  const uint8_t type = static_cast<uint8_t>(((data[0] >> 4) & 3) % 3);
  const int32_t taux = data[1] << 8 | data[2];
  constexpr int32_t kSeizieme = 10080;
  const int32_t a = static_cast<int8_t>(data[5]) * 16 + data[6], b = static_cast<int8_t>(data[7]) * 16 + data[8];
  const int32_t nOrdre = std::min<int32_t>(data[10], 32);
  if (size < kEntete + static_cast<size_t>(nOrdre)) return 0;
  const uint8_t* echantillons = data + kEntete + nOrdre;
  const size_t octets = size - kEntete - static_cast<size_t>(nOrdre);

  fuzzsupport::FuzzScore partition(8);
  PartitionHandle score = partition.score;
  (*score)->tempo = static_cast<int16_t>(20 + data[4]);
  (*score)->playbackOptions[OptionModePlageLecture] = type;
  (*score)->selectionStart = a * kSeizieme;
  (*score)->selectionEnd = b * kSeizieme;
  SetScoreTimeScale(score, data[3] % 64);
  if (nOrdre > 0) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(EntreeOrdreJeu)) * nOrdre, FourCC("T099"));
    for (int32_t i = 0; h != nullptr && i < nOrdre; ++i) {
      EntreeOrdreJeu& e = HandleData<EntreeOrdreJeu>(h)[i];
      e.mesure = data[kEntete + i] % 8;
      e.debutJeu = i * 161280;
      e.debutMesure = e.mesure * 161280;
      e.mot = 1;
    }
    (*score)->playOrder = h;
    (*score)->playOrderCount = static_cast<int16_t>(h != nullptr ? nOrdre : 0);
  }
  PorteeHandle piste = partition.AddStaff(TypePorteeAudio, {});
  (*piste)->sampleRate = taux;
  (*piste)->sampleBits = bits;
  (*piste)->fichier.IsPlayed = 1;
  (*piste)->playbackSwitch2 = 1;
  (*piste)->volume = 127;
  (*piste)->streamNumber = CreeFlux("fuzz", 0, 1, taux, bits);
  const int32_t parEchantillon = bits == 12 ? 2 : bits / 8;
  if ((*piste)->streamNumber != 0 && octets >= static_cast<size_t>(parEchantillon))
    WriteFluxNatifPos((*piste)->streamNumber, 0, echantillons, static_cast<int32_t>(octets / parEchantillon));

  const bool rendu = SetDrapeauRendu(true);
  if (InitDigitalOutput(score, GetReglagesDigit())) {
    SetPartitionJouee(score, nullptr);
    if (FluxAudio* e = GetFluxAudio(1)) {
      e->verrouPlage = verrou;
      PrepareFluxAudio(1, data[9] * kSeizieme);
      FUZZ_CHECK(e->nbListe >= 0 && e->nbListe <= e->capaciteListe);
    }
    std::vector<int32_t> out(2 * 220);
    for (int i = 0; i < 300; ++i) {
      if (i % 40 == 0) PrechargeFluxAudio();
      MixeBlocFluxAudio(1, 100, 18, out.data(), 220);
      for (int32_t y : out) FUZZ_CHECK(y >= -131072 && y <= 131072);
      if (const FluxAudio* e = GetFluxAudio(1)) {
        FUZZ_CHECK(e->indexRemplissage >= 0 && e->indexRemplissage < e->tailleAnneau);
        FUZZ_CHECK(e->indexLecture < e->tailleAnneau);
      }
    }
    SetPartitionJouee(nullptr, nullptr);
  }
  ArreteSortieSonDirect(true);
  SetDrapeauRendu(rendu);
  LibereFlux((*piste)->streamNumber);
  (*piste)->streamNumber = 0;
  // The tempo maps the conversions made.
  for (Handle* h : {&(*score)->tempoMap, &(*score)->tempoMapPlayed}) {
    if (*h != nullptr) IxelDisposeHandle(*h);
    *h = nullptr;
  }
  return 0;
}

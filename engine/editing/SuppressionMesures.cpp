#include "engine/editing/SuppressionMesures.h"

#include <algorithm>

#include "engine/editing/MesuresPisteAudio.h"
#include "engine/playback/Playback.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "engine/editing/SuppressionEvenements.h"

using acces_evenements::Nb;

namespace {
constexpr uint16_t kContenuNuances = 0x0040;   // dynamics objects
constexpr uint16_t kContenuReglages = 0x0800;  // staff settings entries
}  // namespace

// Least form: removes the symbols and the table entries of the measures on the given staves, the
//   staff settings entries, dynamics, curve points and effect objects with them, and moves the
//   selection's end back; the other per-measure objects and time signatures are not taken along.
void SupprimeMesures(PartitionHandle score, int16_t first, int16_t n, int16_t firstStaff,
                     int16_t lastStaff, uint16_t contenu, bool) {
  if (score == nullptr || (*score)->staves == nullptr || first < 0 || n <= 0) return;
  int32_t debut = GetTempsDebutMesure(score, first);
  int32_t fin = GetTempsDebutMesure(score, first + n);
  if (fin <= debut) return;
  firstStaff = std::max<int16_t>(firstStaff, 0);
  lastStaff = std::min<int16_t>(lastStaff, static_cast<int16_t>((*score)->staffCount - 1));
  // The sound of audio tracks and the audio selection go with the bars' times.
  if (firstStaff <= lastStaff) ShiftAudioSelectionForDelete(score, first, n);
  for (int16_t k = firstStaff; k <= lastStaff; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if ((*staff)->kind == TypePorteeAudio) DeleteBarsFromAudioTrack(staff, first, n);
    bool marque = false;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      int32_t t = GetDebutEvenement(staff, i);
      if (t >= fin) break;
      if (t >= debut) {
        MarqueSymboleASupprimer(staff, i);
        marque = true;
      }
    }
    if (marque) SupprimeSymbolesMarques(staff);
    if (contenu & kContenuNuances) Observateurs().coupeNuancesTemps(staff, debut, fin);
    SupprimeIntervalleCourbes(staff, debut, fin);
    SupprimeIntervalleFX(staff, debut, fin, false);
  }
  if (contenu & kContenuReglages) {
    SupprimeMesuresReglagesPartition(score, first, n);
    DeleteMeasuresLocalMetrics(score, first, n);
  }
  SupprimeEntreesMesures(score, first, n);
  SupprimeMesuresCibles(score, first, n);
  PartitionRecord* p = *score;
  int32_t& haut = p->selectionEnd >= p->selectionStart ? p->selectionEnd : p->selectionStart;
  int32_t bas = std::min(p->selectionStart, p->selectionEnd);
  haut = static_cast<int32_t>(std::max<int64_t>(bas, static_cast<int64_t>(haut) - (fin - debut)));
}

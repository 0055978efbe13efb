/*
 * Removes a run of whole measures from a score and closes the gap in the records kept by bar
 * number or by time. SupprimeMesures first cuts the events at the ends of the run, then works
 * staff by staff, then through the score-level records, and finishes with the recalculation and
 * redisplay. The flags choose which staff and score records take part, while the local metrics,
 * jump targets and page-setup ranges follow without a flag. The run's start and end times are read
 * before anything changes, and the later steps use those values.
 */
#include "engine/editing/SuppressionMesures.h"

#include <algorithm>

#include "engine/chords/Chords.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/MesuresPisteAudio.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/OrdreLecture.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Evenements.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/MetriquesLocales.h"
#include "engine/files/DocumentFichier.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Nb;

namespace {

// The events of the staff starting in [debut, fin) go, in one move of the events after them.
void SupprimeEvenementsTemps(PorteeHandle staff, int32_t debut, int32_t fin) {
  // The scan relies on events being in order of start time. With starts 0, 480, 960, 1440 and the
  // range [480, 1440), a becomes 1 and b becomes 3, so events 1 and 2 go and the one starting at
  // fin stays.
  const int32_t total = Nb(staff);
  int32_t a = 0;
  while (a < total && GetDebutEvenement(staff, a) < debut) ++a;
  int32_t b = a;
  while (b < total && GetDebutEvenement(staff, b) < fin) ++b;
  if (b > a) SupprimeEvenementsPlage(staff, a, b);
}

// The bar ranges of the document's five page setups (bars from 1, 9999 to the end) after n
// bars deleted at a from a score of `total` bars.
void DecalePlagesDocument(DocumentPartition* doc, int32_t total, int32_t a, int32_t n) {
  if (doc == nullptr || doc->fichier.pageSetups == nullptr || *doc->fichier.pageSetups == nullptr) return;
  // The block behind the handle may hold fewer setups than kNbReglagesPage, so its size also
  // bounds the loop.
  const int32_t nb = std::min<int32_t>(kNbReglagesPage, IxelGetHandleSize(doc->fichier.pageSetups) /
                                                            static_cast<int32_t>(sizeof(ReglagesPageDocument)));
  // a is an index from 0 while the setups count bars from 1, so the first deleted bar is a + 1.
  // When the run reaches the last bar the shift is one less than n: total 20, a 16, n 4 gives 3.
  const int32_t t = a + n + 1 > total ? total - a - 1 : n;
  auto borne = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, 1, 9999)); };
  for (int32_t i = 0; i < nb; ++i) {
    ReglagesPageDocument& r = reinterpret_cast<ReglagesPageDocument*>(*doc->fichier.pageSetups)[i];
    int32_t premiere = r.FirstBar, derniere = r.LastBar;
    if (premiere > a + 1) premiere = std::max(premiere - t, 1);
    // A range that reached the old last bar stays open to the end instead of being shifted.
    // Otherwise, with total 20, a 4 and n 3, a range 10 to 12 becomes 7 to 9.
    if (derniere >= total) {
      derniere = 9999;
    } else {
      if (derniere > a + 1) derniere -= t;
      // A range never ends before it starts; it shrinks to one bar at the least.
      if (derniere < premiere) derniere = premiere;
    }
    r.FirstBar = borne(premiere);
    r.LastBar = borne(derniere);
  }
}

}  // namespace

void SupprimeMesures(PartitionHandle score, int16_t first, int16_t count, bool inside, bool outside, int32_t flags,
                     bool table) {
  if (score == nullptr || count <= 0 || first < 0 || first >= (*score)->measureCount) return;
  const int16_t total = (*score)->measureCount;
  const int16_t n = static_cast<int16_t>(std::min<int32_t>(count, total - first));
  // Both times must be read while the measure table still has the run's entries. When the run goes
  // to the end, first + n equals total, the index just past the last measure.
  const int32_t debut = GetTempsDebutMesure(score, first);
  const int32_t fin = GetTempsDebutMesure(score, first + n);
  PreserveObjetsPartitionAvantChangement(score);
  // No note spans a cut.
  CoupeSymbolesAuDebutMesure(score, first);
  // A run that reaches the last measure has no following measure, so there is no second cut.
  if (first + n < total) CoupeSymbolesAuDebutMesure(score, first + n);
  bool audio = false;
  for (int16_t k = 0; (*score)->staves != nullptr && k < (*score)->staffCount; ++k) {
    const bool dedans = k >= (*score)->firstSelectedStaff && k <= (*score)->lastSelectedStaff;
    // With both inside and outside false no staff is touched, yet the score-level steps below
    // still run.
    if (!(dedans ? inside : outside)) continue;
    PorteeHandle staff = (*score)->staves[k];
    const int32_t kind = (*staff)->kind;
    if (flags & SuppressionEvenements) {
      // Audio tracks lose their content by bar index, other staves by time. A staff of
      // TypePorteeType3 keeps its events, but its effect curves still go under the same flag
      // further down.
      if (kind == TypePorteeAudio) {
        DeleteBarsFromAudioTrack(staff, first, n);
        audio = true;
      } else if (kind != TypePorteeType3 && fin > debut) {
        SupprimeEvenementsTemps(staff, debut, fin);
      }
    }
    if (flags & SuppressionTextes) SupprimeTextesMesures(staff, first, n);
    if (flags & SuppressionDiagrammes) DecaleDiagrammesSuppressionMesures(staff, first, n);
    if (flags & SuppressionGraphiques) SupprimeGraphiquesMesures(staff, first, n);
    if ((flags & SuppressionNuances) && fin > debut) Observateurs().coupeNuancesTemps(staff, debut, fin);
    if (flags & SuppressionEffets) SupprimeMesuresFX(staff, first, n);
    if (flags & SuppressionEvenements) SupprimeMesuresCourbes(staff, first, n);
    if (flags & SuppressionReglages) SupprimeMesuresReglagesPortee(staff, first, n);
  }
  // The sound of audio tracks and the audio selection go with the bars' times.
  if (audio) ShiftAudioSelectionForDelete(score, first, n);
  // The selection's end moves back by the time removed.
  {
    PartitionRecord* p = *score;
    // The two ends may be stored in either order, so the reference picks the larger one and the
    // smaller is left alone. With a selection of 1000 to 5000, removing 2000 gives 1000 to 3000;
    // removing 6000 stops at 1000, an empty selection.
    int32_t& haut = p->selectionEnd >= p->selectionStart ? p->selectionEnd : p->selectionStart;
    const int32_t bas = std::min(p->selectionStart, p->selectionEnd);
    haut = static_cast<int32_t>(std::max<int64_t>(bas, static_cast<int64_t>(haut) - (fin - debut)));
  }
  if (flags & SuppressionActions) SupprimeActionsMesures(score, first, n);
  if (flags & SuppressionPlages1) SupprimeIntervallePlages(score, (*score)->rangeList1, first, n);
  if (flags & SuppressionPlages0) SupprimeMesuresAccompagnements(score, first, n);
  if (flags & SuppressionGrille) SupprimeCasesGrille(score, first, n);
  DecalePlagesDocument((*score)->document, total, first, n);
  DeleteMeasuresLocalMetrics(score, first, n);
  SupprimeMesuresCibles(score, first, n);
  if ((*score)->document != nullptr) SupprimeMesuresOrdreLecture((*score)->document, first, n);
  // Comes after the other removals, so those run while the table still describes the old measures.
  if (table) SupprimeEntreesMesures(score, first, n);
  // Closes the pair opened by PreserveObjetsPartitionAvantChangement, once the removals are done
  // and before the recalculation.
  RestaureObjetsPartitionApresChangement(score);
  InvalideCalculsPartition(score, 4);
  RecalculePartition(score, 4);
  EffaceEtatSymboles(score);
  RelieLiaisons(score);
  EngineMarkAllPartsSungDirty(score);
  RecalculeAffichage(score);
  // With first 4 and n 3, a start at 9 becomes 6, one at 5 becomes 0 and one at 2 stays.
  int16_t& depart = (*score)->playStartMeasure;
  if (depart >= first) depart = depart < first + n ? 0 : static_cast<int16_t>(depart - n);
}

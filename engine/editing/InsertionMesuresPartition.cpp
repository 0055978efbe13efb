/*
 * Inserts measures into a score and shifts whatever is tied to measure numbers or ticks after
 * them. InsereMesures fixes the count and the length in ticks first, then updates the measure
 * table, the staves, the score's own lists and the audio tracks, and finally recalculates from
 * just before the insertion. The smaller functions insert, remove or clear measures in rangeList0
 * and call RelanceLectureSiJouee afterwards.
 */
#include "engine/editing/InsertionMesuresPartition.h"

#include <algorithm>
#include <cstdio>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/editing/MesuresPisteAudio.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Evenements.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/MetriquesLocales.h"
#include "engine/diagrams/DiagrammesPortee.h"

using acces_evenements::Nb;
using acces_evenements::Sature;

namespace {

constexpr int32_t kPorteeParoles = 3;
constexpr int32_t kPistePorteeAudio = 10;

// Takes the larger of the two counts, so that the limit holds even where the table and
// measureCount differ.
int32_t NbMesuresTable(PartitionHandle score) {
  return std::max<int32_t>(NbEntreesTableMesures(score), (*score)->measureCount);
}

void AnnonceLimite(int32_t inseres) {
  char texte[256];
  std::snprintf(texte, sizeof texte,
                FormatMessage(kMessageTropDeMesures, "dd", "A score holds at most %d measures: %d inserted."),
                static_cast<int>(kMaxMesuresPartition), static_cast<int>(inseres));
  Avertissement(nullptr, 0, texte);
}

}  // namespace

// With nouvelles set, n blank measures of the given signature go into all staves with every kind
// of content shifted. Otherwise the length comes from the n measures already at that place, and
// the flags and the two staff choices decide what moves. Returns the number really inserted, which
// may be lower than asked.
int16_t InsereMesures(PartitionHandle score, int16_t at, int16_t n, bool nouvelles, const int16_t* signature,
                      bool selectionnees, bool autres, uint16_t flags, bool avecEntrees) {
  if (score == nullptr) return 0;
  // A refused call still recalculates the score, as does one that meets a full table.
  if (n <= 0 || at < 0) {
    RecalculePartition(score, 7);
    return 0;
  }
  // The limit is applied before anything moves, not by deleting the excess afterwards.
  const int32_t demandes = n;
  // With room for two more measures and five asked for, n becomes 2; demandes keeps the 5 so that
  // the shortfall can be announced at the end.
  n = static_cast<int16_t>(std::clamp<int32_t>(n, 0, kMaxMesuresPartition - NbMesuresTable(score)));
  if (n <= 0) {
    AnnonceLimite(0);
    RecalculePartition(score, 7);
    return 0;
  }
  // A place past the last measure means appending.
  const int16_t h = static_cast<int16_t>(std::min<int32_t>(at, (*score)->measureCount));
  // Nothing before the measure ahead of the new ones changes (its last symbols may be cut).
  const CalculsEnAttente attente = CalculsAvantEdition(score);
  // Paired with RestaureObjetsPartitionApresChangement near the end; the changes to the score lie
  // between the two.
  PreserveObjetsPartitionAvantChangement(score);
  CoupeSymbolesAuDebutMesure(score, h);
  // Read before the table changes: the shifts by time and the final recalculation both count from
  // this tick.
  const int32_t m = GetTempsDebutMesure(score, h);

  int32_t num = 0, den = 0;
  if (nouvelles && signature != nullptr) {
    num = signature[0];
    den = signature[1];
  }
  int64_t t = 0;
  if (nouvelles) {
    // 64 bits: numerator x 161280 x n overflows 32 bits for common signatures.
    t = num == 0 || den == 0 ? int64_t{kTicksRonde} * n : int64_t{num} * kTicksRonde * n / den;
    selectionnees = autres = true;
    flags = InsertionTout;
  } else {
    // The length of the n measures now starting at h, so the gap matches measures that exist
    // already.
    t = int64_t{GetTempsDebutMesure(score, h + n)} - m;
  }
  const int32_t ticks = Sature(t);
  // Length of one new measure, 120960 ticks in the 3/4 case; -1 means that no single length is
  // imposed.
  const int32_t duree = nouvelles ? Sature(t / n) : -1;

  // The table first: the staves' upkeep after the rests would otherwise count the measures
  // they fill as well.
  if (avecEntrees) {
    SignatureMesure s{};
    // Falls back to 4/4, which agrees with the whole note taken above as the length.
    if (nouvelles) ConstruitSignature(num > 0 && den > 0 ? num : 4, num > 0 && den > 0 ? den : 4, &s);
    InsereEntreesMesures(score, h, n, nouvelles, nouvelles ? &s : nullptr);
  }
  PartitionRecord* p = *score;
  for (int16_t k = 0; k < p->staffCount && p->staves != nullptr; ++k) {
    const bool dedans = k >= p->firstSelectedStaff && k <= p->lastSelectedStaff;
    if (!(dedans ? selectionnees : autres)) continue;
    PorteeHandle staff = p->staves[k];
    const int32_t kind = (*staff)->kind;
    // Neither of these two kinds is given rests; audio tracks get their measures in the second
    // loop over the staves.
    if ((flags & InsertionEvenements) && kind != kPorteeParoles && kind != kPistePorteeAudio) {
      const int32_t i = GetEvenementAtTemps(staff, m);
      // When no event is found from tick m on, there is nothing to push back and no rests are
      // added.
      if (i < Nb(staff)) InsereSilencesMesure(staff, i, n, duree);
    }
    if (flags & InsertionTextes) DecaleTextesMesures(staff, h, n, ticks);
    if (flags & InsertionDiagrammes) DecaleDiagrammesInsertionMesures(staff, h, n, ticks);
    if (flags & InsertionNuances) Observateurs().decaleNuancesTemps(staff, m, ticks);
    if (flags & InsertionGraphiques) DecaleGraphiquesInsertion(staff, h, n, ticks);
    if (flags & InsertionGraphiques) DecaleFXInsertion(staff, h, n, ticks);
    if (flags & InsertionGraphiques) DecaleCourbes(staff, h, n, ticks);
    if (flags & InsertionReglages) DecaleReglagesPortee(staff, h, n);
  }
  // Kept outside the loop because it acts on the score as a whole; inside, it would shift once per
  // staff.
  if (flags & InsertionReglages) InsertMeasuresLocalMetrics(score, h, n);

  if (flags & InsertionActions) DecaleActionsMesures(score, h, n);
  if (flags & InsertionPlages1) DecalePlagesMesures(score, (*score)->rangeList1, h, n, ticks);
  if (flags & InsertionPlages0) InsereMesuresAccompagnements(score, h, n, ticks);
  if (flags & InsertionGrille) {
    InsereCasesGrille(score, h, n);
    RelanceLectureSiJouee(score);
  }

  // Jump targets and the reading order refer to measures of the whole score, so they shift
  // whatever the flags and the staff choices.
  DecaleCiblesInsertion(score, h, n);
  if ((*score)->document != nullptr) InsereMesuresOrdreLecture((*score)->document, h, n);
  if (flags & InsertionEvenements) {
    // Applies the same staff choice as the first loop, this time to audio tracks only.
    for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
      const bool dedans = k >= (*score)->firstSelectedStaff && k <= (*score)->lastSelectedStaff;
      PorteeHandle staff = (*score)->staves[k];
      if ((dedans ? selectionnees : autres) && (*staff)->kind == kPistePorteeAudio) InsertBarsInAudioTrack(staff, h, n);
    }
    ShiftAudioSelectionForInsert(score, h, n, -1);
  }
  if (n < demandes) AnnonceLimite(n);

  RestaureObjetsPartitionApresChangement(score);
  EffaceEtatSymboles(score);
  RecalculeAffichage(score);
  EngineMarkAllPartsSungDirty(score);
  // Keeps playback starting at the same music: with two measures inserted at 3, a start at 5
  // becomes 7 and a start at 2 stays. A start of 0 is left alone.
  if ((*score)->playStartMeasure > 0 && (*score)->playStartMeasure >= h)
    (*score)->playStartMeasure = static_cast<int16_t>((*score)->playStartMeasure + n);
  // Must come before the recalculation it limits. Starting two ticks early takes in the measure
  // ahead of the insertion, whose last symbols may have been cut.
  LimiteCalculsDepuis(score, attente, m - 2);
  RecalculePartition(score, 7);
  return n;
}

// Despite its name, direction receives the inserted length in ticks from InsereMesures and is
// passed on as such.
void InsereMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count, int32_t direction) {
  if (score == nullptr) return;
  DecalePlagesMesures(score, (*score)->rangeList0, at, count, direction);
  RelanceLectureSiJouee(score);
}

void SupprimeMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count) {
  if (score == nullptr) return;
  SupprimeIntervallePlages(score, (*score)->rangeList0, at, count);
  RelanceLectureSiJouee(score);
}

// Spares the first measure of the range: with at = 4 and count = 3, only measures 5 and 6 are
// removed.
void SupprimeMesuresAccompagnementsInterieures(PartitionHandle score, int32_t at, int32_t count) {
  SupprimeMesuresAccompagnements(score, at + 1, count - 1);
}

// Takes a first and a last measure, not a start and a count as the two functions above do.
void EffaceAccompagnements(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr) return;
  EffaceIntervallePlages((*score)->rangeList0, first, last);
  RelanceLectureSiJouee(score);
}

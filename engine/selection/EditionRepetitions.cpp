/*
 * Puts bar-repeat symbols into a staff and turns them back into written-out bars. Insertion cuts
 * the events at both edges of the bars covered, removes those inside and stores one event as long
 * as the bars. Expansion goes through the clipboard: it copies the bars before the symbol, clears
 * the symbol's own bars and pastes there. The clipboard, its content filter and the selection are
 * shared state, so they are saved first and put back at the end.
 */
#include "engine/selection/EditionRepetitions.h"

#include <algorithm>

#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "toolkit/scrap/IxelScrap.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Start of the last event plus its duration, or 0 for a staff without events.
int32_t FinEvenements(PorteeHandle staff) {
  int32_t n = Nb(staff);
  return n == 0 ? 0 : GetDebutEvenement(staff, n - 1) + Evts(staff)[n - 1].duration;
}

// Puts the symbol over [debut, debut + duree): no event crosses either end, the events
// inside go.
bool PoseSymbole(PartitionHandle score, PorteeHandle staff, int32_t premiere, int32_t count,
                 EvenementRecord rec) {
  const int32_t debut = GetTempsDebutMesure(score, premiere);
  int32_t duree = 0;
  for (int32_t m = premiere; m < premiere + count; ++m) duree += GetDureeMesure(score, m);
  CoupeSymbolesPorteeAuTemps(score, staff, premiere);
  CoupeSymbolesPorteeAuTemps(score, staff, premiere + count);
  const int32_t fin = debut + duree;
  int32_t at = Nb(staff);
  // Walks backwards so that a deletion does not shift the indices still to visit. At the end, at
  // is the place of the first event from debut on, or the event count if there is none.
  for (int32_t i = Nb(staff) - 1; i >= 0; --i) {
    int32_t t = GetDebutEvenement(staff, i);
    if (t < debut) break;
    at = i;
    if (t < fin) SupprimeEvenement(staff, i);
  }
  // A staff that ends before the bars reaches them with a rest.
  const int32_t bout = FinEvenements(staff);
  // Events follow one another without gaps, so a staff ending at 1000 needs a rest of 2000 before
  // a symbol that starts at 3000.
  if (at == Nb(staff) && bout < debut) {
    EvenementRecord silence{};
    InitSymboleNote(staff, &silence, HauteurSilence, debut - bout);
    if (!InsereEvenement(staff, at)) return false;
    Evts(staff)[at] = silence;
    InvalideDebutsEvenements(staff, at);
    ++at;
  }
  if (!InsereEvenement(staff, at)) return false;
  rec.duration = duree;
  // The start is reset along with the duration, since the record was built before its place was
  // known.
  rec.cachedStart = -1;
  Evts(staff)[at] = rec;
  InvalideDebutsEvenements(staff, at);
  EngineMarkPartSungDirty(staff);
  return true;
}

void SelectionnePlage(PartitionHandle score, PorteeHandle staff, int32_t debut, int32_t fin) {
  PartitionRecord* p = *score;
  p->firstSelectedStaff = p->lastSelectedStaff = (*staff)->index;
  p->selectionStart = debut;
  p->selectionEnd = fin;
  p->selectionShown = 1;
  p->selectionKind = 0;
}

}  // namespace

bool InsereRepetitionMesures(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t count) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const bool strict = SetEditeMesureStrict(false);
  const bool etape = EngineRememberUndoStepForPart(staff, 2);
  EvenementRecord rec{};
  // Any count other than 4 or 2 gives the one-bar symbol. The bars covered are then taken from the
  // symbol, not from count.
  const int8_t pitch = count == 4 ? HauteurRepetition4 : count == 2 ? HauteurRepetition2 : HauteurRepetition1;
  InitSymboleNote(staff, &rec, pitch, 0);
  DebutBlocageMaj(score);
  const int32_t premiere = std::max<int32_t>(PixelToBarIndex(score, x), 0);
  const bool ok = PoseSymbole(score, staff, premiere, MesuresRepetition(pitch), rec);
  // Undoing without a step of its own would take back an earlier edit, hence the test of etape.
  if (!ok && etape) EngineUndoLastStep(doc, 0);
  SetEditeMesureStrict(strict);
  RecalculeDocument(doc);
  FinBlocageMaj(score);
  EngineActiveDocument(doc, staff);
  return ok;
}

bool EclateRepetitionMesures(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->score == nullptr || n < 0 || n >= Nb(staff)) return false;
  PartitionHandle score = (*staff)->score;
  // Zero for an event that is not a repeat symbol, which the test below refuses.
  const int32_t d = MesuresRepetition(Evts(staff)[n].pitch);
  const int32_t b = GetMesureEvenement(staff, n);
  // A symbol in the first bars has nothing before it to copy: the selection would start
  // before bar 0.
  if (d == 0 || b < d) return false;
  Handle scrap = GetScrapHandleCopy();
  const SelectionSauvee selection = SauveSelection(score);
  const uint16_t filtre = FiltreContenuPressePapiers;
  FiltreContenuPressePapiers = 255;
  // The end stays 4 time units short of the next bar, so that bar is not included. A two-bar
  // symbol at bar 6 copies bars 4 and 5, then clears and fills bars 6 and 7.
  SelectionnePlage(score, staff, GetTempsDebutMesure(score, b - d), GetTempsDebutMesure(score, b) - 4);
  CopieSelectionPressePapiers(score);
  SelectionnePlage(score, staff, GetTempsDebutMesure(score, b), GetTempsDebutMesure(score, b + d) - 4);
  EffaceSelection(score, 0);
  CollePressePapiers(score);
  // The user's clipboard can return only after the paste, which still needs the copied bars.
  RestoreScrapHandle(scrap);
  FiltreContenuPressePapiers = filtre;
  RestaureSelection(score, selection);
  RecalculeDocument(doc);
  EngineActiveDocument(doc, staff);
  return true;
}

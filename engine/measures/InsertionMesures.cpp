/*
 * Runs the insert, delete and merge dialogs for measures, and carries out the merge itself. Each
 * dialog reads its fields before closing, leaves the score alone unless OK was chosen, then
 * records an undo step, edits between DebutBlocageMaj and FinBlocageMaj and redraws the document.
 * Insertion and deletion are passed on to InsereMesures and SupprimeMesures with flags built from
 * the check boxes. FusionneMesures first computes the joint signature, then adapts the data
 * indexed by measure while the table still has its old entries, and only then removes the absorbed
 * ones. The staff choices of the insert and delete dialogs are held in two globals.
 */
#include "engine/measures/InsertionMesures.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/measures/AjusteMesures.h"
#include "engine/selection/Selection.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Evenements.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Null when the score has no table. The pointer goes into a handle's block, so FusionneMesures
// calls this again at each step instead of keeping one across calls that may move the block.
MesureRecord* TableDe(PartitionHandle score) {
  Handle h = (*score)->measureTables[0];
  return h == nullptr ? nullptr : reinterpret_cast<MesureRecord*>(*h);
}

// The staff choice of the insert dialog, kept until the program quits.
struct ChoixInsertion {
  // Both start as true, so a first opening proposes all staves.
  bool selectionnees = true;
  bool autres = true;
};
ChoixInsertion gChoixInsertion;
// The same choice of the delete dialog.
ChoixInsertion gChoixSuppression;
void ResetChoixInsertion() {
  gChoixInsertion = ChoixInsertion{};
  gChoixSuppression = ChoixInsertion{};
}
// The initializer is there for its effect: it registers the reset when the program loads, and the
// constant itself is never read.
[[maybe_unused]] const bool kChoixInsertionReset = RegisterStateReset(StateLayer::kEngine, ResetChoixInsertion);

}  // namespace

// Works in old measure indexes until SupprimeEntreesMesures; after it, what followed the run sits
// n - 1 places lower. The preserve call must come before the first change and the restore after
// the last recalculation.
void FusionneMesures(PartitionHandle score, int16_t first, int16_t count) {
  if (score == nullptr || TableDe(score) == nullptr) return;
  const int32_t total = NbEntreesTableMesures(score);
  if (first < 0 || first >= total - 1) return;
  // Clipped to the table, so a count that is too large merges up to the last measure. Fewer than
  // two measures leave the score untouched.
  const int32_t n = std::min<int32_t>(count, total - first);
  if (n < 2) return;
  PreserveObjetsPartitionAvantChangement(score);
  RecalculePartition(score, RecalculTemps);

  // A common denominator keeps the run's total time (the largest denominator with a
  // division per measure would drop the remainders of odd ones).
  auto denominateur = [&](int32_t i) {
    const int64_t d = TableDe(score)[i].signature.ActualTimeSignatureDenominator;
    // A denominator of 0 or less is read as 1, which keeps the least common multiple above zero
    // and the division below valid.
    return std::max<int64_t>(d, 1);
  };
  int64_t D = 1;
  // For 3/4 followed by 5/8, D is 8 and N is 3 * 2 + 5 * 1 = 11, giving 11/8. The result isn't
  // reduced: two 4/4 measures give 8/4.
  for (int32_t i = first; i < first + n; ++i) D = std::lcm(D, denominateur(i));
  int64_t N = 0;
  for (int32_t i = first; i < first + n; ++i)
    N += int64_t{TableDe(score)[i].signature.ActualTimeSignatureNumerator} * (D / denominateur(i));
  // The sums are made in 64 bits, then held within 1 and what the 16-bit fields can store.
  const int16_t num = static_cast<int16_t>(std::clamp<int64_t>(N, 1, INT16_MAX));
  const int16_t den = static_cast<int16_t>(std::clamp<int64_t>(D, 1, INT16_MAX));

  auto differe = [&](const SignatureMesure& s) {
    return s.ActualTimeSignatureNumerator != num || s.ActualTimeSignatureDenominator != den;
  };
  {
    MesureRecord* t = TableDe(score);
    MesureRecord& a = t[first];
    // The conditional applies to the whole "or": the first measure of the score shows its
    // signature in any case, another one only when it differs from the measure before.
    a.IsDisplayedTimeSignature = first == 0 || differe(t[first - 1].signature) ? 1 : 0;
    // The measure after the run now follows the merged signature, so it must show its own when
    // they differ. When they agree, its flag is left as it was. The index is still the old one,
    // since no entry has been removed yet.
    if (first + n < total && differe(t[first + n].signature)) t[first + n].IsDisplayedTimeSignature = 1;
    a.signature.ActualTimeSignatureNumerator = num;
    a.signature.ActualTimeSignatureDenominator = den;
    a.signature.DisplayedTimeSignatureNumerator = num;
    a.signature.DisplayedTimeSignatureNumerator2 = 0;
    a.signature.DisplayedTimeSignatureDenominator = den;
    // The beam grouping is rebuilt, as the mask of the first measure was made for its former
    // numerator.
    CalculeMasqueGroupement(num, a.signature.BeamMask);
  }

  DocumentPartition* doc = (*score)->document;
  // From here to the table removal, each call receives the run in old indexes. Moving the removal
  // ahead of them would make the same numbers point at other measures.
  if (doc != nullptr) FusionneMesuresOrdreLecture(doc, first, n);
  SupprimeMesuresAccompagnementsInterieures(score, first, n);
  // Only the absorbed measures go; the interval begins after the one that is kept.
  SupprimeIntervallePlages(score, (*score)->rangeList1, first + 1, n - 1);
  FusionneActionsMesures(score, first, static_cast<int16_t>(n));
  FusionneMesuresCibles(score, first, static_cast<int16_t>(n));
  SupprimeCasesGrilleApres(score, first, n);
  RelanceLectureSiJouee(score);
  // Merging 4 measures from index 2 removes entries 3, 4 and 5; entry 2 stays with the signature
  // written above.
  SupprimeEntreesMesures(score, static_cast<int16_t>(first + 1), static_cast<int16_t>(n - 1));

  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  RestaureObjetsPartitionApresChangement(score);
  EffaceEtatSymboles(score);
  RelieLiaisons(score);
  RenumeroteMesures(score);
  EngineMarkAllPartsSungDirty(score);
  int16_t& depart = (*score)->playStartMeasure;
  // A start inside the run falls back to the merged measure and a later one moves down. For first
  // 2 and n 4, a start at 4 becomes 2 and a start at 9 becomes 6; one at or before 2 stays.
  if (depart > first && depart < first + n) depart = first;
  else if (depart >= first + n) depart = static_cast<int16_t>(depart - (n - 1));
}

void FusionneMesuresSiPlusieurs(PartitionHandle score, int16_t first, int16_t count) {
  if (count >= 2 && first >= 0) FusionneMesures(score, first, count);
}

bool DialogueFusionMesures(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  enum : int16_t { kOK = 1, kAnnuler = 2, kNombre = 3, kPremiere = 4 };
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialogueMesuresSelection(score, 662, 663, false);
  if (d == nullptr) return false;
  int16_t item = 0;
  do item = DialogueModal(d);
  while (item != kOK && item != kAnnuler && item > 0);
  const int16_t nombre = GetValTexteItem(d, kNombre);
  const int16_t numero = GetValTexteItem(d, kPremiere);
  FermeDialog(d);
  if (item != kOK) return false;
  EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40009), 190, 1);
  DebutBlocageMaj(score);
  // The typed number counts from 1, the index from 0. A count of 1 or a number below 1 merges
  // nothing, yet the undo step is already recorded and the function still returns true.
  if (nombre > 1 && numero >= 1) FusionneMesures(score, static_cast<int16_t>(numero - 1), nombre);
  FinBlocageMaj(score);
  EngineMarkAllPartsSungDirty(score);
  RecalculeDocument(doc);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
  return true;
}

bool DialogueInsereMesures(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  enum : int16_t {
    kOK = 1, kAnnuler = 2, kNombre = 3, kPosition = 4, kNumerateur = 5, kDenominateur = 6,
    kSelectionnees = 7, kAutres = 8, kActions = 9, kReglages = 10, kPlages1 = 11, kPlages0 = 12,
    kGrille = 13, kNouvelles = 14, kLibelleNombre = 15, kExplication = 17, kBarre = 18,
  };
  constexpr int16_t kDialogue = 1047;
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kAnnuler);
  // The signature fields start hidden, as they matter only for new measures; the loop shows them
  // when that switch is turned on.
  MontreItems(d, 0, kNumerateur, kDenominateur, kExplication, kBarre, -1);
  SetWTitleText(&d->window, GetChaineMessage(660));
  SetTexteItemUTF(d, kLibelleNombre, GetChaineMessage(661));
  SetTexteItemUTF(d, kNouvelles, GetChaineMessage(658));
  CompacteDialogue(d, kDialogue, false, 0, true, 4);
  int16_t premiere = 0;
  GetMesuresSelection(score, &premiere, nullptr, 0);
  // A negative first measure is brought to 0, so the signature lookup and the proposed position
  // start from the first measure.
  premiere = std::max<int16_t>(premiere, 0);
  SignatureMesure sig{};
  GetSignatureMesure(score, premiere, &sig);
  SetValTexteItem(d, kNombre, 1);
  SetValTexteItem(d, kPosition, premiere + 1);
  SetValTexteItem(d, kNumerateur, sig.ActualTimeSignatureNumerator);
  SetValTexteItem(d, kDenominateur, sig.ActualTimeSignatureDenominator);
  SetValItem(d, kSelectionnees, gChoixInsertion.selectionnees ? 1 : 0);
  SetValItem(d, kAutres, gChoixInsertion.autres ? 1 : 0);
  // The object kinds are all checked at each opening; unlike the two staff choices, they aren't
  // remembered.
  for (int16_t i = kActions; i <= kGrille; ++i) SetValItem(d, i, 1);
  SetValItem(d, kNouvelles, 0);
  SelectTexteItem(d, kNombre);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    // Relies on items 7 to 13 being consecutive check boxes; an item added among them would be
    // toggled as well.
    if (item >= kSelectionnees && item <= kGrille) InverseValItem(d, item);
    if (item == kNouvelles) {
      // New measures take a signature and move everything: the staff and object choices go.
      const int32_t nouvelles = InverseValItem(d, kNouvelles);
      MontreItems(d, nouvelles, kNumerateur, kDenominateur, kBarre, -1);
      MontreItemsPlage(d, nouvelles == 0, kSelectionnees, kGrille + 1);
    }
  } while (item != kOK && item != kAnnuler && item > 0);
  const int16_t nombre = GetValTexteItem(d, kNombre);
  const int16_t position = GetValTexteItem(d, kPosition);
  // The typed signature goes to a copy: the measure at the position keeps its own.
  const int16_t signature[2] = {GetValTexteItem(d, kNumerateur), GetValTexteItem(d, kDenominateur)};
  const bool nouvelles = GetValItem(d, kNouvelles) != 0;
  gChoixInsertion.selectionnees = GetValItem(d, kSelectionnees) != 0;
  gChoixInsertion.autres = GetValItem(d, kAutres) != 0;
  // The low eight bits are always set, and each checked box adds its own flag.
  uint16_t flags = 0x00FF;
  if (GetValItem(d, kActions) != 0) flags |= InsertionActions;
  if (GetValItem(d, kReglages) != 0) flags |= InsertionReglages;
  if (GetValItem(d, kPlages1) != 0) flags |= InsertionPlages1;
  if (GetValItem(d, kPlages0) != 0) flags |= InsertionPlages0;
  if (GetValItem(d, kGrille) != 0) flags |= InsertionGrille;
  FermeDialog(d);
  if (item != kOK) return false;
  SetCurseurNum(39);
  EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40009), 29, 1);
  // Nothing before the inserted measures changes.
  const RafraichissementsLimites limites(score);
  // Taken before the edit and handed to LimiteCalculsDepuis afterwards, so the calculations
  // already pending are known apart from those the insertion causes.
  const CalculsEnAttente attente = CalculsAvantEdition(score);
  // Must be read before the insertion: it is the old start of the measure at the typed position,
  // less 2 ticks. Position 5 looks up index 4, and a start of 8000 gives 7998. Positions below 1
  // use index 0.
  const int32_t depuis = GetTempsDebutMesure(score, static_cast<int16_t>(std::max(position - 1, 0))) - 2;
  DebutBlocageMaj(score);
  InsereMesures(score, static_cast<int16_t>(position - 1), nombre, nouvelles, signature, gChoixInsertion.selectionnees,
                gChoixInsertion.autres, flags, true);
  FinBlocageMaj(score);
  // Comes after the edit and the end of the blocking, but before RecalculeDocument, which would
  // otherwise run without the limit.
  LimiteCalculsDepuis(score, attente, depuis);
  RecalculeDocument(doc);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
  return true;
}

bool DialogueSupprimeMesures(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  enum : int16_t {
    kOK = 1, kAnnuler = 2, kNombre = 3, kPosition = 4, kNumerateur = 5, kDenominateur = 6,
    kSelectionnees = 7, kAutres = 8, kActions = 9, kReglages = 10, kPlages1 = 11, kPlages0 = 12,
    kGrille = 13, kSignatures = 14, kLibelleNombre = 15, kLibellePosition = 16, kExplication = 17, kBarre = 18,
  };
  constexpr int16_t kDialogue = 1047;
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // Dialog 1047 also serves insertion, so the signature fields and the switch for new measures are
  // hidden here.
  MontreItems(d, 0, kNumerateur, kDenominateur, kSignatures, kExplication, kBarre, -1);
  SetWTitleText(&d->window, GetChaineMessage(666));
  SetTexteItemUTF(d, kLibelleNombre, GetChaineMessage(667));
  SetTexteItemUTF(d, kLibellePosition, GetChaineMessage(607));
  CompacteDialogue(d, kDialogue, false, 0, true, 4);
  int16_t premiere = 0, derniere = 0;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  premiere = std::max<int16_t>(premiere, 0);
  // With the first measure already raised to 0, this keeps the proposed count at 1 or more: bounds
  // of -1 and -1 become 0 and 0, hence one measure from number 1.
  derniere = std::max(derniere, premiere);
  SetValTexteItem(d, kNombre, derniere - premiere + 1);
  SetValTexteItem(d, kPosition, premiere + 1);
  SetValItem(d, kSelectionnees, gChoixSuppression.selectionnees ? 1 : 0);
  SetValItem(d, kAutres, gChoixSuppression.autres ? 1 : 0);
  for (int16_t i = kActions; i <= kGrille; ++i) SetValItem(d, i, 1);
  SelectTexteItem(d, kNombre);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item >= kSelectionnees && item <= kGrille) InverseValItem(d, item);
  } while (item != kOK && item != kAnnuler && item > 0);
  const int16_t nombre = GetValTexteItem(d, kNombre);
  const int16_t position = GetValTexteItem(d, kPosition);
  // Stored only on OK, so a cancelled dialog leaves the choices of the last confirmed deletion.
  if (item == kOK) {
    gChoixSuppression.selectionnees = GetValItem(d, kSelectionnees) != 0;
    gChoixSuppression.autres = GetValItem(d, kAutres) != 0;
  }
  // Built like the insertion flags, but with the deletion's own constants; the two sets must not
  // be mixed.
  int32_t flags = 0xFF;
  if (GetValItem(d, kActions) != 0) flags |= SuppressionActions;
  if (GetValItem(d, kReglages) != 0) flags |= SuppressionReglages;
  if (GetValItem(d, kPlages1) != 0) flags |= SuppressionPlages1;
  if (GetValItem(d, kPlages0) != 0) flags |= SuppressionPlages0;
  if (GetValItem(d, kGrille) != 0) flags |= SuppressionGrille;
  FermeDialog(d);
  if (item != kOK) return false;
  SetCurseurNum(39);
  EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40009), 53, 1);
  DebutBlocageMaj(score);
  // A typed first measure or count outside the score is refused by the deletion itself.
  SupprimeMesures(score, static_cast<int16_t>(position - 1), nombre, gChoixSuppression.selectionnees,
                  gChoixSuppression.autres, flags, true);
  FinBlocageMaj(score);
  RecalculeDocument(doc);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
  return true;
}

void SupprimeMesureCourante(DocumentPartition* doc, int16_t bar) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40009), 28, 1);
  DebutBlocageMaj(score);
  // The one bar, on every staff, with everything placed in it.
  if (bar >= 0 && bar < (*score)->measureCount) SupprimeMesures(score, bar, 1, true, true, SuppressionTout, true);
  FinBlocageMaj(score);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

// Must run before the merge, since it compares with the old measure count. The range counts from 1
// while first counts from 0. For first 2 and count 3 the run is numbers 3 to 5: a range of 7 to 8
// becomes 5 to 6, and one of 1 to 2 is unchanged.
void AjustePlageMesuresFusion(PartitionHandle score, PlageMesuresRecord* plage, int16_t first, int16_t count) {
  if (score == nullptr || plage == nullptr || count < 2) return;
  const int32_t retirees = count - 1;
  const int32_t finRun = first + count;  // the run's last measure, counted from 1
  if (plage->premiere > finRun) plage->premiere = static_cast<int16_t>(std::max<int32_t>(plage->premiere - retirees, 1));
  // Tested before the shift, so a range reaching the score's end stays open-ended instead of
  // getting a fixed number.
  if (plage->derniere >= (*score)->measureCount) {
    plage->derniere = 9999;
  } else if (plage->derniere > finRun) {
    // The lower limit is the first number as already moved above, so the two updates must keep
    // this order.
    plage->derniere = static_cast<int16_t>(std::max<int32_t>(plage->derniere - retirees, plage->premiere));
  }
}

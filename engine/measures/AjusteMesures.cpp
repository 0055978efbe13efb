/*
 * Shortens a run of measures and rewrites their played signatures to match. The dialog reads a
 * range and a switch, records an undo step and hands over to AjusteMesures, which takes the range
 * backwards through TrimeMesure. There BlancCommun finds how much time can go, SignatureDeLongueur
 * turns what remains into a signature, and the closing blank of each concerned staff is cut by the
 * time that signature really drops. Measure entries live in a block behind a handle, so pointers
 * to them are kept only briefly. The preserve and restore calls must bracket the whole run, with
 * the recalculation between them.
 */
#include "engine/measures/AjusteMesures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/utils/EngineUtils.h"
#include "engine/selection/Selection.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/PreserveObjets.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/windows/IxelWindows.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Item numbers of dialog 1047, shared with the insert and delete dialogs, where item 14 has
// another role.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemNombre = 3,
  kItemPremiere = 4,
  kItemSignatures = 14,
  kItemLibelleNombre = 15,
  kItemLibellePremiere = 16,
  kItemExplication = 17,
};
constexpr int16_t kDialogue = 1047;
// Equals 0xFFFBFFF7: every bit set except 0x40000 and 0x8.
constexpr uint32_t kAnnulMesures = static_cast<uint32_t>(-0x40009);
constexpr int16_t kNomAnnulation = 191;

// The event of the staff whose span holds the time, -1 when none.
int32_t EvenementCouvrant(PorteeHandle staff, int32_t t) {
  for (int32_t i = 0; i < Nb(staff); ++i) {
    if (!EvtAvanceTemps(Evts(staff)[i])) continue;
    const int32_t debut = GetDebutEvenement(staff, i);
    // Starts are taken as ascending, so an event beginning after t means that no later one can
    // hold t.
    if (debut > t) return -1;
    // The span excludes its end: start 100 with duration 50 holds 149 but not 150. The 64-bit sum
    // keeps a very long duration from overflowing.
    if (static_cast<int64_t>(debut) + Evts(staff)[i].duration > t) return i;
  }
  return -1;
}

// The staves the trimming reads and changes: shown standard staves with events.
bool PorteeConcernee(PartitionHandle score, int16_t k) {
  PorteeHandle staff = (*score)->staves[k];
  return IsPorteeAffichee(score, k) && (*staff)->kind == TypePorteeNotation && Nb(staff) > 0;
}

// Points into the block behind the handle, so the result must be fetched again after calls that
// may move it. Null outside the table.
MesureRecord* Entree(PartitionHandle score, int16_t j) {
  if (j < 0 || j >= NbEntreesTableMesures(score)) return nullptr;
  return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]) + j;
}

// The blank time that ends measure j on every concerned staff; 0 when one of them does not
// end with a blank that begins after the measure start.
int32_t BlancCommun(PartitionHandle score, int32_t s, int32_t e) {
  // Probing 4 ticks before the bar line still finds a blank that stops up to 3 ticks short of it,
  // and passes over an event that begins in those last ticks.
  const int32_t sonde = e - 4;
  int32_t m = 0;
  bool trouve = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    if (!PorteeConcernee(score, k)) continue;
    PorteeHandle staff = (*score)->staves[k];
    const int32_t i = EvenementCouvrant(staff, sonde);
    if (i < 0 || Evts(staff)[i].pitch != HauteurSilenceMesure) return 0;
    const int32_t debut = GetDebutEvenement(staff, i);
    // A blank covering the whole measure, or coming from the one before, blocks the trimming. This
    // also keeps the result below e - s, so a measure never loses its full span.
    if (debut <= s) return 0;
    // A blank that runs past the bar line counts up to it only.
    const int32_t duree = Evts(staff)[i].duration;
    const int32_t d = std::min(duree, e - debut);
    // The shortest blank decides: with 1000 ticks on one staff and 2000 on another, 1000 can go.
    m = trouve ? std::min(m, d) : d;
    trouve = true;
  }
  return trouve ? m : 0;
}

// The signature of the new length; false when none fits.
bool SignatureDeLongueur(const SignatureMesure& actuelle, int32_t longueur, int32_t debut, SignatureMesure* out) {
  *out = actuelle;
  if (SignatureDepuisDuree(out, longueur, debut) == 1) return true;
  // Fallback in 128ths of a whole note, rounded to the nearest: a length of 5/16 of kTicksRonde
  // gives n = 40, hence 40/128.
  const int32_t n = static_cast<int32_t>(std::lround(static_cast<double>(longueur) * 128 / kTicksRonde));
  if (n <= 0 || n > INT16_MAX) return false;
  *out = actuelle;
  out->ActualTimeSignatureNumerator = static_cast<int16_t>(n);
  out->ActualTimeSignatureDenominator = 128;
  return true;
}

// Moves what the staff anchors to times from e on earlier by r.
void DecaleObjetsTemps(PorteeHandle staff, int32_t e, int32_t r) {
  SupprimePlageTempsTextes(staff, e - r, e, true);
  SupprimeGraphiquesPlage(staff, e - r, e, true);
}

// Both bounds are read before anything changes and serve until the end. The measure stays as it is
// when no common blank exists or no signature fits.
void TrimeMesure(PartitionHandle score, int16_t j) {
  const int32_t s = GetTempsDebutMesure(score, j);
  const int32_t e = GetTempsDebutMesure(score, j + 1);
  if (e <= s) return;
  const int32_t m = BlancCommun(score, s, e);
  if (m <= 0) return;
  MesureRecord* entree = Entree(score, j);
  if (entree == nullptr) return;
  const int32_t longueur = GetDureeMesure(score, j);
  SignatureMesure nouvelle;
  if (!SignatureDeLongueur(entree->signature, longueur - m, s, &nouvelle)) return;
  // The time to cut comes from the signature, not from m, because rounding can separate them: if
  // the signature lasts one tick more than longueur - m, one tick less is removed, and events and
  // measure table stay in step.
  const int32_t retire = longueur - static_cast<int32_t>(std::lround(static_cast<double>(kTicksRonde) *
                                                                     nouvelle.ActualTimeSignatureNumerator /
                                                                     nouvelle.ActualTimeSignatureDenominator));
  // Fetched again, since the calls above may have moved the table.
  entree = Entree(score, j);
  entree->signature.ActualTimeSignatureNumerator = nouvelle.ActualTimeSignatureNumerator;
  entree->signature.ActualTimeSignatureDenominator = nouvelle.ActualTimeSignatureDenominator;
  // Only the played signature and its beam mask are replaced; the displayed one is left to
  // AjusteMesures.
  std::memcpy(entree->signature.BeamMask, nouvelle.BeamMask, sizeof nouvelle.BeamMask);
  if (retire > 0) {
    const int32_t sonde = e - 4;
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      if (!PorteeConcernee(score, k)) continue;
      PorteeHandle staff = (*score)->staves[k];
      const int32_t i = EvenementCouvrant(staff, sonde);
      if (i < 0) continue;
      // With 1000 ticks to remove, a blank of 1000 is deleted and one of 2000 keeps 1000. The same
      // probe as in BlancCommun finds the same event, as each staff is cut on its own.
      if (Evts(staff)[i].duration <= retire) {
        SupprimeEvenement(staff, i);
      } else {
        Evts(staff)[i].duration -= retire;
      }
      InvalideDebutsEvenements(staff, i);
      DecaleObjetsTemps(staff, e, retire);
    }
  }
  InvalideCalculsPartition(score, RecalculTemps);
}

}  // namespace

int16_t AjusteMesures(PartitionHandle score, int16_t first, int16_t count, bool showSignatures) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  const int16_t total = (*score)->measureCount;
  const int32_t n = std::min<int32_t>(count, total - first);
  // The 32-bit n clips the range to the score's end, so first + n cannot pass total.
  if (n <= 0 || first < 0 || first >= total - 1) return 0;
  PreserveObjetsPartitionAvantChangement(score);
  // Going backwards leaves the start times of the measures still to be trimmed unchanged.
  for (int32_t j = first + n - 1; j >= first; --j) TrimeMesure(score, static_cast<int16_t>(j));
  if (showSignatures) {
    // The bound includes the measure after the run, because its predecessor may have changed: with
    // 4/4, a measure cut to 3/4, then 4/4, the last two both show their signature. Flags are set
    // here, never cleared.
    for (int32_t j = first; j <= first + n && j < NbEntreesTableMesures(score); ++j) {
      MesureRecord* t = Entree(score, static_cast<int16_t>(j));
      const SignatureMesure& sig = t->signature;
      bool change = j == 0;
      if (!change) {
        const SignatureMesure& avant = Entree(score, static_cast<int16_t>(j - 1))->signature;
        change = avant.ActualTimeSignatureNumerator != sig.ActualTimeSignatureNumerator ||
                 avant.ActualTimeSignatureDenominator != sig.ActualTimeSignatureDenominator;
      }
      if (!change) continue;
      t->IsDisplayedTimeSignature = 1;
      t->signature.DisplayedTimeSignatureNumerator = sig.ActualTimeSignatureNumerator;
      t->signature.DisplayedTimeSignatureDenominator = sig.ActualTimeSignatureDenominator;
      t->signature.DisplayedTimeSignatureNumerator2 = 0;
    }
  }
  DocumentPartition* doc = (*score)->document;
  if (doc != nullptr && doc->currentScore == score) SynchroniseTablesMesuresVues(doc);
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  RestaureObjetsPartitionApresChangement(score);
  if (doc != nullptr) {
    RedessineDocument(doc);
    RecalculeEspacementGraveur(doc);
    InvalideZonePartition(doc, 1);
    EngineActiveDocument(doc, nullptr);
  }
  EffaceEtatSymboles(score);
  EngineMarkAllPartsSungDirty(score);
  if (doc != nullptr) RecalculeDocument(doc);
  return 0;
}

DialogPtr OuvreDialogueMesuresSelection(PartitionHandle score, int16_t titre, int16_t libelleNombre,
                                       bool avecSignatures) {
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return nullptr;
  SetDialogCancelItem(d, kItemAnnuler);
  MontreItemsPlage(d, false, 5, 19);
  // Labels and optional items come back after the block is hidden; visibility and texts must be
  // settled before CompacteDialogue lays the dialog out.
  MontreItems(d, 1, kItemLibelleNombre, kItemLibellePremiere, -1);
  if (avecSignatures) MontreItems(d, 1, kItemSignatures, kItemExplication, -1);
  SetWTitleText(&d->window, GetChaineMessage(titre));
  SetTexteItemUTF(d, kItemLibelleNombre, GetChaineMessage(libelleNombre));
  SetTexteItemUTF(d, kItemLibellePremiere, GetChaineMessage(607));
  CompacteDialogue(d, kDialogue, false, 0, true, 4);
  int16_t premiere = 0, derniere = 0;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  // Indexes count from 0 and both ends are included: a selection from 4 to 6 shows 3 measures
  // starting at number 5.
  SetValTexteItem(d, kItemNombre, derniere - premiere + 1);
  SetValTexteItem(d, kItemPremiere, premiere + 1);
  SelectTexteItem(d, kItemNombre);
  return d;
}

bool DialogueAjusteMesures(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialogueMesuresSelection(score, 664, 665, true);
  if (d == nullptr) return false;
  SetValItem(d, kItemSignatures, 0);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item == kItemSignatures) InverseValItem(d, kItemSignatures);
  } while (item != kItemOK && item != kItemAnnuler && item > 0);
  const bool ok = item == kItemOK;
  // The fields are read while the dialog still exists, before FermeDialog.
  const int16_t nombre = GetValTexteItem(d, kItemNombre);
  const int16_t debut = static_cast<int16_t>(GetValTexteItem(d, kItemPremiere) - 1);
  const bool signatures = GetValItem(d, kItemSignatures) != 0;
  FermeDialog(d);
  if (!ok) return false;
  // Recorded before the first change, so that undoing returns to the untrimmed score.
  EngineRememberUndoStep(doc, kAnnulMesures, kNomAnnulation, 1);
  DebutBlocageMaj(score);
  AjusteMesures(score, debut, nombre, signatures);
  FinBlocageMaj(score);
  EngineMarkAllPartsSungDirty(score);
  RecalculeDocument(doc);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
  return true;
}

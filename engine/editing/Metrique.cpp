/*
 * Writes a signature block into the measure tables of a score and brings what depends on measure
 * lengths back in step. The setters that take numbers build a block first, and every setter goes
 * through ChangeSignatureMesure, which grows the table if needed, spreads the block in each view's
 * table, then invalidates and optionally recomputes. The change is framed by preserving and
 * restoring the score's objects, and both calls must stay paired.
 */
#include "engine/editing/Metrique.h"

#include <algorithm>
#include <cstring>

#include "engine/utils/EngineUtils.h"
#include "engine/editing/Defilement.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/Vues.h"
#include "engine/links/Liens.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SubdivisionGrille.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"

namespace {

constexpr int32_t kMessageSubdivision = 29;

// The pointer goes straight into the handle's block, so fetch it again after anything that may
// resize or swap the table.
MesureRecord* Table(PartitionHandle score) {
  Handle h = (*score)->measureTables[0];
  return h ? reinterpret_cast<MesureRecord*>(*h) : nullptr;
}

// Spreads the block from measure n in the score's current table.
void ChangeDansTable(PartitionHandle score, int32_t n, const SignatureMesure& s, uint8_t affiche) {
  int32_t c = NbEntreesTableMesures(score);
  if (n >= c) return;
  MesureRecord* t = Table(score);
  // The old numerator and denominator are read before the block is overwritten, since the spread
  // below compares followers with them.
  const int16_t num = t[n].signature.ActualTimeSignatureNumerator;
  const int16_t den = t[n].signature.ActualTimeSignatureDenominator;
  t[n].IsDisplayedTimeSignature = affiche;
  t[n].signature = s;
  for (int32_t i = n + 1; i < c; i++) {
    const SignatureMesure& a = t[i].signature;
    // With eight measures in 4/4 and measure 5 showing its own signature, a change at 2 reaches 2,
    // 3 and 4. Only the actual numerator and denominator are compared, so a follower with
    // different beaming is overwritten as well.
    if (t[i].IsDisplayedTimeSignature || a.ActualTimeSignatureNumerator != num ||
        a.ActualTimeSignatureDenominator != den) {
      break;
    }
    t[i].signature = s;
  }
  RenumeroteMesures(score);
}

// The same in the table of every view of the score's document.
void ChangeDansVues(PartitionHandle score, int32_t n, const SignatureMesure& s, uint8_t affiche) {
  // Checking stays suspended while tables are swapped in and out; a return added before the
  // matching resume would leave it off.
  SuspendVerifMesures();
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr || doc->currentScore != score || CountViews(doc) == 0) {
    ChangeDansTable(score, n, s, affiche);
  } else {
    int16_t courante = doc->currentView;
    if (courante < -1 || courante >= CountViews(doc)) courante = -1;
    // The live table is stored in its own slot first, because restoring another view replaces it
    // and unsaved changes would be lost.
    SauveTableMesuresVue(doc, courante);
    // Index -1 is a slot of its own beside the numbered views. Tables may differ in length, so
    // ChangeDansTable rereads the entry count and skips a table too short for measure n.
    for (int16_t i = -1; i < CountViews(doc); i++) {
      RestaureTableMesuresVue(doc, i);
      ChangeDansTable(score, n, s, affiche);
      SauveTableMesuresVue(doc, i);
    }
    RestaureTableMesuresVue(doc, courante);
  }
  ReprendVerifMesures();
}

}  // namespace

void ConstruitSignature(int32_t numerateur, int32_t denominateur, SignatureMesure* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof(*out));
  out->ActualTimeSignatureNumerator = static_cast<int16_t>(numerateur);
  out->ActualTimeSignatureDenominator = static_cast<int16_t>(denominateur);
  out->DisplayedTimeSignatureNumerator = static_cast<int16_t>(numerateur);
  out->DisplayedTimeSignatureDenominator = static_cast<int16_t>(denominateur);
  out->IsBeamedTuplets = 1;
  uint16_t masque[8] = {};
  CalculeMasqueGroupement(numerateur, masque);
  std::memcpy(out->BeamMask, masque, sizeof masque);
  // EstMesure44 reads the block, so this comes after the numerator and denominator are filled in.
  out->IsBeamEighthsByFour = EstMesure44(out) ? 1 : 0;
}

void ChangeSignatureMesure(PartitionHandle score, int16_t n, const SignatureMesure* signature,
                           uint8_t affiche, bool recalcul) {
  if (score == nullptr || signature == nullptr) return;
  // The block may live in the table that is about to grow.
  const SignatureMesure s = *signature;
  if (s.ActualTimeSignatureNumerator <= 0 || s.ActualTimeSignatureDenominator <= 0) return;
  if (n < 0) n = 0;
  if (n >= kMaxMesuresPartition) return;
  // The refusals above return before this point, so objects are never preserved without being
  // restored at the end.
  PreserveObjetsPartitionAvantChangement(score);
  int32_t c = NbEntreesTableMesures(score);
  if (n >= c) {
    // With 8 entries and n = 10, three measures (8, 9 and 10) are added and the count becomes 11.
    AjouteMesuresFin(score, static_cast<int16_t>(n - c + 1));
    (*score)->measureCount = static_cast<int16_t>(n + 1);
  }
  ChangeDansVues(score, n, s, affiche);
  // Measure lengths changed: start ticks are stale whatever the caller recomputes.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  // Without recalcul the caller gets the new tables with their calculations only marked stale, and
  // must recompute them itself.
  if (recalcul) {
    RecalculeApresChangementSignature(score, n, &s, true);
    AjusteNbMesures(score, true);
  }
  // Events from the start of measure n to the end of each staff are marked, since a new measure
  // length moves what follows.
  for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    MarqueElementsAMettreAJour(staff, GetEvenementDebutMesure(score, staff, n),
                               (*staff)->eventCount);
  }
  RestaureObjetsPartitionApresChangement(score);
}

void SetSignatureMesure(PartitionHandle score, int16_t n, int32_t numerateur,
                        int32_t denominateur) {
  SignatureMesure s;
  ConstruitSignature(numerateur, denominateur, &s);
  ChangeSignatureMesure(score, n, &s, 1, true);
}

// The change starts at measure 0 and spreads by the usual rule, so it stops at the first later
// measure that shows its own signature or had a different one.
void SetSignaturePartition(PartitionHandle score, int32_t numerateur, int32_t denominateur) {
  if (score == nullptr) return;
  SignatureMesure s;
  ConstruitSignature(numerateur, denominateur, &s);
  ChangeSignatureMesure(score, 0, &s, 1, true);
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  AjusteNbMesures(score, true);
}

void AppliqueSignaturePartition(PartitionHandle score, const SignatureMesure* signature) {
  if (score == nullptr) return;
  ChangeSignatureMesure(score, 0, signature, 1, true);
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  int16_t ancien = (*score)->measureCount;
  int32_t cible = std::clamp<int32_t>(NbEntreesTableMesures(score), 1, kMaxMesuresPartition);
  // The count is raised to the table's size but not lowered to it: 32 measures with 40 entries
  // become 40, while 50 stay 50. Only a count above the limit is cut, to the limit.
  if (ancien >= cible && ancien <= kMaxMesuresPartition) return;
  if (ancien > kMaxMesuresPartition) cible = kMaxMesuresPartition;
  PoseNbMesures(score, ancien, cible);
}

// Runs over the whole score inside an update block: times first, then grid subdivisions, then
// measure rests.
int32_t RecalculeApresChangementSignature(PartitionHandle score, int16_t, const SignatureMesure*,
                                          bool message) {
  if (score == nullptr) return 1;
  DebutBlocageMaj(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  bool change = false;
  int16_t nb = (*score)->staves != nullptr ? (*score)->staffCount : 0;
  for (int16_t i = 0; i < nb; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    int32_t kind = (*staff)->kind;
    if (kind != TypePorteeBatterie && kind != TypePorteePianoRoll) continue;
    int32_t courante = (*staff)->gridSubdivision;
    int32_t s = CalculeSubdivisionPortee(staff, courante);
    // A subdivision that is a multiple of the computed one is kept: 6 stays when s is 3, but 4
    // leaves a remainder of 1 and becomes 3. A result of zero or less changes nothing, which also
    // avoids dividing by zero.
    if (s > 0 && courante % s != 0) {
      (*staff)->gridSubdivision = (*staff)->fichier.DefaultDrumDivision = static_cast<int16_t>(s);
      ReconstruitEvenements(staff, TypePorteeBatterie);
      change = true;
    }
  }
  for (int16_t i = 0; i < nb; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr) AjusteSilencesMesure(staff, nullptr);
  }
  FinBlocageMaj(score);
  // Sent once, after the update block has ended, however many staves changed.
  if (message && change) EngineMessageStr(kMessageSubdivision);
  return 1;
}

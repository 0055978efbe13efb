/*
 * Reads, compares and stores the clefs kept in a staff's settings, and derives the pitch of the
 * bottom line from a clef's type and offsets. Reading falls back to a G clef when the staff has no
 * usable setting. Storing first recomputes the base note in the caller's record, then writes the
 * clef along with the key, flags and parameter already in force at that measure, so those survive
 * the change.
 */
#include "engine/score/Clef.h"

#include "engine/score/Armure.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};

PorteeDescription* Entrees(PorteeHandle staff) {
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

// Stores the clef at the measure with the key, flag and parameter words there.
void StockeClef(PartitionHandle score, PorteeHandle staff, int16_t measure, ClefRecord* clef,
                int16_t transposition) {
  // Written into the caller's record, so the stored clef and the caller's copy agree; EgaliteClefs
  // compares this field too.
  clef->baseNote = GetHauteurClef(clef);
  ArmureRecord key;
  GetArmurePortee(staff, measure, &key);
  InsertToolAction(score, staff, measure, &key, clef, transposition,
                   GetFlagsPortee(staff, measure), GetParamReglageMesure(staff, measure), -1);
}

}  // namespace

void InitClefDefaut(ClefRecord* clef) {
  // 64 is what GetHauteurClef gives for a G clef without offsets: 12 * 5 + 4.
  if (clef != nullptr) *clef = ClefRecord{ClefSol, 0, 0, 64, 0, 0};
}

void GetClefPortee(PorteeHandle staff, int16_t measure, ClefRecord* out) {
  if (out == nullptr) return;
  // The default is written first, so the early return below and a missing entry both leave a valid
  // clef in out.
  InitClefDefaut(out);
  if (staff == nullptr || measure < 0 || (*staff)->kind == TypePorteeSansArmure) return;
  int16_t i = GetIndexReglageAtMesure(staff, measure);
  if (i >= 0) *out = Entrees(staff)[i].clef;
}

int16_t GetNoteBaseClef(PorteeHandle staff, int16_t measure) {
  ClefRecord clef;
  GetClefPortee(staff, measure, &clef);
  return clef.baseNote;
}

int16_t GetNoteRefPortee(PorteeHandle staff, int32_t time) {
  // Without a staff or score this yields the default clef's base note, 64.
  if (staff == nullptr || (*staff)->score == nullptr) return GetNoteBaseClef(nullptr, 0);
  int32_t m = GetMesureAtTemps((*staff)->score, time);
  // Clamped before the narrowing cast, so a far time cannot wrap to another measure.
  if (m > 32767) m = 32767;
  if (m < -32768) m = -32768;
  return GetNoteBaseClef(staff, static_cast<int16_t>(m));
}

int8_t GetHauteurClef(const ClefRecord* clef) {
  if (clef == nullptr) return 64;
  // step counts letters from C and octave counts twelves. Types other than F and C start from the
  // G clef's values.
  int16_t step = 2, octave = 5;
  if (clef->type == ClefFa) {
    step = 4;
    octave = 3;
  } else if (clef->type == ClefUt) {
    step = 3;
    octave = 4;
  }
  // Raising the clef by one line lowers the bottom line by two letters. A C clef one line up goes
  // from step 3 to 1, so 12 * 4 + 2 = 50. A G clef two lines up gives step -2, which floor
  // division turns into step 5 one octave lower: 12 * 4 + 9 = 57.
  step = static_cast<int16_t>(step - 2 * clef->lineOffset);
  octave = static_cast<int16_t>(octave + clef->octaveOffset);
  // Floor division by 7.
  int16_t q = static_cast<int16_t>(step >= 0 ? step / 7 : -((6 - step) / 7));
  step = static_cast<int16_t>(step - 7 * q);
  octave = static_cast<int16_t>(octave + q);
  return static_cast<int8_t>(static_cast<uint8_t>(12 * octave + kDemiTons[step]));
}

void CalcPositionClef(int32_t type, ClefRecord* clef) {
  if (clef == nullptr) return;
  *clef = ClefRecord{type, 0, 0, 0, 0, 0};
  clef->baseNote = GetHauteurClef(clef);
}

int16_t EgaliteClefs(const ClefRecord* a, const ClefRecord* b) {
  // Two null clefs are equal; one null clef differs from any record.
  if (a == nullptr || b == nullptr) return a == b;
  return a->type == b->type && a->lineOffset == b->lineOffset &&
         a->octaveOffset == b->octaveOffset && a->baseNote == b->baseNote &&
         a->scale == b->scale && a->staffHidden == b->staffHidden;
}

void ChangeClefPortee(PartitionHandle score, PorteeHandle staff, int16_t measure,
                      ClefRecord* clef, int16_t transposition) {
  if (clef == nullptr || !PorteeAvecClef(staff)) return;
  StockeClef(score, staff, measure, clef, transposition);
}

void ChangeClefPorteeEntiere(PartitionHandle score, PorteeHandle staff, ClefRecord* clef) {
  if (staff == nullptr || clef == nullptr) return;
  // On a staff that takes a clef, this call also fills clef->baseNote, so the loop below copies a
  // completed record.
  ChangeClefPortee(score, staff, 0, clef, TranspositionAucune);
  int16_t n = (*staff)->settings != nullptr ? (*staff)->settingsCount : 0;
  int32_t tenues = (*staff)->settings != nullptr
                       ? IxelGetHandleSize((*staff)->settings) /
                             static_cast<int32_t>(sizeof(PorteeDescription))
                       : 0;
  // The stored count is limited to the records the block really holds, so the loop cannot write
  // past it.
  if (n > tenues) n = static_cast<int16_t>(tenues);
  for (int16_t i = 0; i < n; ++i) Entrees(staff)[i].clef = *clef;
}

void SetClefPartition(PartitionHandle score, ClefRecord* clef, Boolean boundary) {
  if (score == nullptr || clef == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves != nullptr ? (*score)->staves[i] : nullptr;
    if (!IsPorteeNormale(staff)) continue;
    if (PorteeAvecClef(staff)) StockeClef(score, staff, 0, clef, TranspositionAucune);
    // Done for each normal staff, even one that takes no clef; boundary decides whether
    // ReglageClef or 0 is passed.
    AppliqueAuxPortees(score, staff, 0, boundary ? ReglageClef : 0, ReglageClef);
  }
  // Recalculated once after the loop instead of once per staff.
  RecalculePortees(score);
  InvalideCalculsPartition(score, 3);
}

/*
 * Transposes a whole score and changes the concert key over a range of measures. A shift that is
 * not made of whole octaves becomes a change of key: the concert pass rewrites the chord grid and
 * chord symbols measure by measure, then each normal staff receives the same pair of keys. Whole
 * octaves leave the key alone and move the symbols directly. The direction travels as mode, 1 for
 * up and 2 for down. Shifting the instruments is separate: it changes stored offsets and leaves
 * the notes alone.
 */
#include "engine/editing/Transposition.h"

#include <algorithm>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/editing/HauteursSymboles.h"
#include "engine/instruments/Instruments.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/score/ParamVoix.h"

namespace {

// The index is not checked against staffCount, so callers must bound it; a score without a staff
// array gives null.
PorteeHandle PorteeNumero(PartitionHandle score, int16_t i) {
  return (*score)->staves != nullptr ? (*score)->staves[i] : nullptr;
}

int16_t NbMesures(PartitionHandle score) { return (*score)->measureCount; }

}  // namespace

void ChangeArmurePlagePartition(PartitionHandle score, const ArmureRecord* reference,
                                const ArmureRecord* requested, int16_t mode, int32_t flagBits,
                                int32_t parameterBits) {
  if (score == nullptr || reference == nullptr || requested == nullptr) return;
  // Other modes leave the chord grid and chord symbols as they are, but the normal staves below
  // still receive the key change.
  if (mode == 1 || mode == 2)
    ChangeArmureConcertPlage(score, reference, requested, 0, NbMesures(score), mode, false);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = PorteeNumero(score, i);
    if (IsPorteeNormale(s))
      ChangeArmurePlage(score, s, reference, requested, 0, NbMesures(score), mode, flagBits,
                        parameterBits, false);
  }
}

void ChangeArmureConcertPlage(PartitionHandle score, const ArmureRecord* reference,
                              const ArmureRecord* requested, int16_t first, int16_t end,
                              int16_t mode, Boolean firstRun) {
  if (score == nullptr || reference == nullptr || requested == nullptr) return;
  ArmureRecord r = *reference, q = *requested, a, b;
  int16_t nb = NbMesures(score);
  if (first < 0) first = 0;
  int32_t fin = end;
  // The exclusive end moves on while the next measure has the same key as the one before it, so a
  // run of equal keys is not cut in two. With keys A A B B B and end 3, fin becomes 5.
  while (fin > 0 && fin < nb) {
    GetArmureConcertMesure(score, static_cast<int16_t>(fin), &a);
    GetArmureConcertMesure(score, static_cast<int16_t>(fin - 1), &b);
    if (!EgaliteArmures(&a, &b)) break;
    ++fin;
  }
  // Measures from first up to finPremiere share the key found at first; firstRun gives that run
  // the requested key even where it differs from the reference.
  int32_t finPremiere = first;
  GetArmureConcertMesure(score, first, &b);
  while (finPremiere < fin && finPremiere < nb) {
    GetArmureConcertMesure(score, static_cast<int16_t>(finPremiere), &a);
    if (!EgaliteArmures(&a, &b)) break;
    ++finPremiere;
  }
  int16_t derniere = (*score)->staffCount > 0 ? static_cast<int16_t>((*score)->staffCount - 1) : 0;
  for (int32_t m = fin - 1; m >= first; --m) {
    ArmureRecord k, n;
    GetArmureConcertMesure(score, static_cast<int16_t>(m), &k);
    if (firstRun && m < finPremiere) {
      n = q;
    } else if (EgaliteArmures(&k, &r)) {
      n = q;
    } else if (EgaliteArmures(&r, &q)) {
      // Reference and requested are equal here, so a measure in some other key keeps it and w
      // comes out as 0.
      n = k;
    } else {
      CombineChangementArmure(&r, &q, &k, &n);
    }
    int16_t w = static_cast<int16_t>(ValeurIntervalle(&n) - ValeurIntervalle(&k));
    // The key difference fixes the interval only within an octave, and mode picks its direction:
    // -5 becomes 7 in mode 1, and 7 becomes -5 in mode 2.
    if (mode == 1 && w < 0) w = static_cast<int16_t>(w + 12);
    if (mode == 2 && w > 0) w = static_cast<int16_t>(w - 12);
    TransposeGrilleAccords(score, static_cast<int16_t>(m), static_cast<int16_t>(m), w, &n);
    TransposeAccordsTemps(score, GetTempsDebutMesure(score, m), 0, GetTempsDebutMesure(score, m + 1),
                          derniere, w, &n);
  }
}

void ChangeArmureConcertPlageMode(PartitionHandle score, const ArmureRecord* reference,
                                  const ArmureRecord* requested, int16_t first, int16_t end,
                                  int16_t mode, Boolean firstRun) {
  if (mode == 1 || mode == 2)
    ChangeArmureConcertPlage(score, reference, requested, first, end, mode, firstRun);
}

// The whole-score form of the selection's transposition: every symbol of the staves.
void TransposePortees(PartitionHandle score, int16_t first, int16_t last, int16_t n) {
  if (score == nullptr || (*score)->staves == nullptr || n == 0) return;
  ArmureRecord key;
  GetArmureConcertMesure(score, 0, &key);
  const int32_t fin = GetTempsDebutMesure(score, NbMesures(score));
  TransposeAccordsTemps(score, 0, 0, fin, last, n, &key);
  ModificationHauteurs m;
  m.amount = n;
  for (int32_t k = std::max<int32_t>(first, 0); k <= last && k < (*score)->staffCount; ++k) {
    PorteeHandle staff = PorteeNumero(score, static_cast<int16_t>(k));
    if (staff == nullptr) continue;
    bool modifie = false;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      uint8_t change = 0;
      TransposeSymbole(staff, i, &m, &change);
      modifie = modifie || change != 0;
    }
    // The closing step runs once per staff, after its last symbol, and only if at least one symbol
    // reported a change.
    if (modifie) FinModificationSymboles(staff, &m);
  }
}

void TransposePartition(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (!EstOctaveEntiere(n)) {
    ArmureRecord r, q;
    GetArmureConcertMesure(score, 0, &r);
    // The pair of keys comes from measure 0 alone; measures in another key are worked out relative
    // to that pair by the range functions.
    TransposeArmure(&r, n, &q);
    int16_t mode = n > 0 ? 1 : 2;
    ChangeArmureConcertPlage(score, &r, &q, 0, NbMesures(score), mode, false);
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = PorteeNumero(score, i);
      if (IsPorteeNormale(s))
        ChangeArmurePlage(score, s, &r, &q, 0, NbMesures(score), mode, 7, 0, false);
    }
  } else {
    TransposePortees(score, 0, static_cast<int16_t>((*score)->staffCount > 0 ? (*score)->staffCount - 1 : 0), n);
  }
  // Recalculation and invalidation come before the redraw, so that it does not show values from
  // before the transposition.
  RecalculePortees(score);
  InvalideCalculsPartition(score, 3);
  InvalideGrilleAccords(score);
  ActualiseSymbolesAccords(score, 0);
  EngineMarkAllPartsSungDirty(score);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

void DecaleTranspositionInstruments(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr || n == 0 || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->instrumentCount && (*score)->instruments != nullptr; ++i) {
    InstrumentRecord& inst = (*score)->instruments[i];
    if (!inst.enService || inst.batterie) continue;
    inst.transposition = static_cast<int16_t>(inst.transposition + n);
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = PorteeNumero(score, s);
      if (staff == nullptr || !IsScoreKindDocument(staff) || (*staff)->instrumentIndex != i)
        continue;
      if ((*staff)->voiceParams == nullptr) continue;
      // The staff holds its own copy of the offset, which must follow the instrument's. It is
      // assigned rather than increased by n, so a staff that had drifted from its instrument is
      // brought back in line.
      reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams)->transposition =
          (*score)->instruments[i].transposition;
    }
  }
  EngineMarkAllPartsSungDirty(score);
}

/*
 * Stores key and clef changes on a staff, carries them over the later entries they still govern,
 * and adapts the notes under them. Notes are adapted in one of two ways: by keeping their degree
 * in the new key, or by laying them on a temporary staff and reading back the pitch found at the
 * same height. Both ways take the old key and clef from the staff itself, so notes must be adapted
 * before the new setting is stored. The degree way passes its result through one shared state,
 * which makes its two halves a strict pair for each note.
 */
#include "engine/score/ChangementsReglages.h"

#include <cstring>

#include "engine/score/SaisieCourante.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Diatonique.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Tablature.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;

namespace {

// One slot, filled by TransposeNoteAvantArmure and used up by TransposeNoteApresArmure, so two
// notes must not be interleaved between them.
struct EtatChangements {
  // The degree, offset and octave of the note in the old key, between the two halves.
  bool degreValide = false;
  int16_t degre = 0, decalage = 0, octave = 0;
};
EtatChangements gEtatChangements;
void ResetEtatChangements() { gEtatChangements = EtatChangements{}; }
[[maybe_unused]] const bool kEtatChangementsReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatChangements);

// Dereferences settings unchecked: call it after NbEntrees has returned more than 0. Loops fetch
// the pointer again for each entry instead of keeping it across a store.
PorteeDescription* Entrees(PorteeHandle staff) {
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

// A null settings block counts as 0 entries whatever settingsCount says, which guards Entrees.
int16_t NbEntrees(PorteeHandle staff) {
  return (*staff)->settings != nullptr ? (*staff)->settingsCount : 0;
}

// Clamps instead of truncating: 40000 becomes 32767, where a plain cast would give a negative
// measure.
int16_t Mesure16(int32_t m) {
  return static_cast<int16_t>(m < -32768 ? -32768 : (m > 32767 ? 32767 : m));
}

// End of the range of a change at m: the first later measure that draws its
// own sign or holds another key (clef) than m.
int16_t FinPlage(PartitionHandle score, PorteeHandle staff, int16_t m, bool clef, bool key) {
  // With neither asked for, both bound the range, so a call without key or clef still stops at the
  // next change of either.
  if (!clef && !key) clef = key = true;
  return GetFinPlageArmureClef(score, staff, m, clef, key);
}

struct EvtTemp {
  int32_t index;   // event of the staff
  int32_t temp;    // event of the temporary staff, -1 when not inserted
};

// The accidental kind that follows the key and the accidentals in force.
constexpr uint8_t kSuitLaCle = 2;

// Kind 3: every note keeps its staff position and takes the pitch that
// position has under the clef and key that now apply.
void RenommeNotes(PartitionHandle score, PorteeHandle staff, int16_t m, int16_t fin,
                  const ArmureRecord* oldKey, const ClefRecord* oldClef, const ClefRecord* clef,
                  const ArmureRecord* key) {
  // Without a temporary staff the notes keep their pitches and nothing else has been touched yet.
  PorteeHandle temp = CreePortee(score, TypePorteeNotation);
  if (temp == nullptr) return;
  (*temp)->staffHeight = (*staff)->staffHeight;
  (*temp)->baseLine = (*staff)->baseLine;
  (*temp)->lineSpacing = (*staff)->lineSpacing;
  // The temporary staff needs the geometry of the real one, since a height measured on one is read
  // as a pitch on the other.
  std::memcpy((*temp)->layoutValues, (*staff)->layoutValues, sizeof((*temp)->layoutValues));
  (*temp)->layoutScale = (*staff)->layoutScale;
  (*temp)->frame = (*staff)->frame;
  // The start ticks and the staves' view metrics only: a layout now would hold the temporary
  // staff (and lay the whole score out for one clef).
  RecalculePartition(score, RecalculTemps);
  Observateurs().metriquesPortees(score);
  // Paired with ReprendCalculs at the end; no return lies between the two.
  SuspendCalculs(score);
  SetReglagePorteeMesure(temp, m, nullptr, oldClef, 7, 0, -1);

  // A null key or clef means unchanged, so the old one stands in for it.
  ArmureRecord keyNew = key != nullptr ? *key : *oldKey;
  ClefRecord clefNew = clef != nullptr ? *clef : *oldClef;
  bool armurePropre = false, divergence = false, clefPropre = false;
  // The new key and clef hold until the staff departs from the old ones by itself. If its stored
  // key first differs from oldKey at measure 7, measures from 7 on use their stored key, even if
  // the old key returns at 9. The clef switches later: it needs a departure of key or clef, then a
  // measure flagged ReglageClef.
  for (int32_t v = m; v < fin; ++v) {
    int16_t mv = Mesure16(v);
    ArmureRecord propreK;
    ClefRecord propreC;
    GetArmurePortee(staff, mv, &propreK);
    GetClefPortee(staff, mv, &propreC);
    if (!armurePropre && !EgaliteArmures(&propreK, oldKey)) armurePropre = true;
    if (!EgaliteArmures(&propreK, oldKey) || !EgaliteClefs(&propreC, oldClef)) divergence = true;
    if (divergence && !clefPropre && (GetFlagsPortee(staff, v) & ReglageClef)) clefPropre = true;
    ArmureRecord appK = armurePropre ? propreK : keyNew;
    ClefRecord appC = clefPropre ? propreC : clefNew;

    // The global option is forced to 0 while this measure is worked on and put back at the end of
    // the pass, which has no early exit.
    uint8_t option = OptionPalette27;
    OptionPalette27 = 0;
    // The temporary staff is emptied and given settings again for each measure, so it holds one
    // measure's events at a time.
    VideContenuPortee(temp);
    ChangeReglagesPorteeMesure(score, temp, mv, &appK, &appC, 7,
                         GetParamReglageMesure(staff, mv), -1);

    int32_t premier = GetEvenementDebutMesure(score, staff, v);
    int32_t dernier = GetEvenementDebutMesure(score, staff, v + 1);
    if (premier < dernier) {
      // The object slots are copied before the insertions and the copy is put back after them,
      // which undoes whatever the work did to the block. A failed copy leaves the current block in
      // place.
      Handle slots = (*staff)->objectSlots != nullptr
                         ? IxelHandToHand((*staff)->objectSlots, FourCC("pebk"))
                         : nullptr;
      int32_t debut = GetDebutEvenement(staff, premier);
      // A rest from 0 to the first event fills the gap before it, so events go in at the same
      // times as on the real staff. A measure starting at 0 needs none.
      if (debut > 0) {
        EvenementRecord silence;
        InitSymbole(&silence, HauteurSilence, debut);
        InsereSymboleAuTemps(temp, &silence, 0, false, true, 1);
      }
      // Frame tops may differ between the staves, so a height on the real staff is shifted by dy
      // before the temporary staff reads it.
      int32_t dy = (*temp)->frame.top - (*staff)->frame.top;
      for (int32_t i = premier; i < dernier && i < (*staff)->eventCount; ++i) {
        EvenementRecord ev = Evts(staff)[i];
        int32_t t = GetDebutEvenement(staff, i);
        int8_t hauteur = ev.pitch;
        // Negative pitches are not notes: they are inserted for their place in time and keep their
        // value.
        if (ev.pitch >= 0) {
          EvenementRecord calc = ev;
          int32_t y = 0;
          if ((*staff)->ops.positionPoints != nullptr) y = (*staff)->ops.positionPoints(staff, t, i, &calc, nullptr);
          y += dy;
          // positionPoints may write to the record it is given, so the pitch search starts again
          // from the untouched event. A negative result from that search leaves the old pitch.
          calc = ev;
          if ((*temp)->ops.hauteurDepuisY != nullptr) {
            if ((*temp)->ops.hauteurDepuisY(temp, y, t, kSuitLaCle, &calc, false) >= 0) hauteur = calc.pitch;
          } else if ((*temp)->ops.hauteurAPosition != nullptr) {
            if ((*temp)->ops.hauteurAPosition(temp, 0, y, kSuitLaCle, &calc, false) >= 0) hauteur = calc.pitch;
          }
        }
        EvenementRecord ins = ev;
        ins.flags &= static_cast<uint8_t>(~EvtAffichage);
        // Notes go in with a placeholder pitch; the computed one is written over it below, at the
        // index the insertion returned.
        if (ins.pitch >= 0) ins.pitch = 3;
        int32_t k = InsereSymboleAuTemps(temp, &ins, t, false, true, 1);
        if (k >= 0 && k < (*temp)->eventCount) {
          Evts(temp)[k].pitch = hauteur;
          // Copy back at once: later insertions may move the temporary events.
          Evts(staff)[i].pitch = Evts(temp)[k].pitch;
          Evts(staff)[i].notation = Evts(temp)[k].notation;
        }
      }
      if (slots != nullptr) {
        IxelDisposeHandle((*staff)->objectSlots);
        (*staff)->objectSlots = slots;
      }
    }
    OptionPalette27 = option;
  }
  // The temporary staff is removed before calculations resume, so they do not see it.
  SupprimePortee(score, (*temp)->index, 0);
  ReprendCalculs(score);
}

}  // namespace

void ChangeReglagesPorteeMesure(PartitionHandle score, PorteeHandle staff, int16_t m,
                                const ArmureRecord* key, const ClefRecord* clef, int32_t flags,
                                int32_t parameter, int16_t objectSlot) {
  if (staff == nullptr) return;
  Observateurs().debutBlocageMaj(score);
  // Without entries there is nothing later to update, so a single store is enough.
  if (NbEntrees(staff) == 0) {
    SetReglagePorteeMesure(staff, m, key, clef, flags, parameter, objectSlot);
  } else {
    ArmureRecord k;
    ClefRecord c;
    GetArmurePortee(staff, m, &k);
    GetClefPortee(staff, m, &c);
    // A key or clef equal to the one in force is dropped, so it is not carried forward. The flags,
    // parameter and slot are still stored at m.
    if (key != nullptr && EgaliteArmures(key, &k)) key = nullptr;
    if (clef != nullptr && EgaliteClefs(clef, &c)) clef = nullptr;
    ArmureRecord nk = key != nullptr ? *key : k;
    ClefRecord nc = clef != nullptr ? *clef : c;
    // Both ends are computed before the store at m, because FinPlage compares later measures with
    // what m holds now. An unchanged key or clef gets the empty range ending at m.
    int16_t finKey = key != nullptr ? FinPlage(score, staff, m, false, true) : m;
    int16_t finClef = clef != nullptr ? FinPlage(score, staff, m, true, false) : m;
    int16_t fin = finKey > finClef ? finKey : finClef;
    int16_t i = SetReglagePorteeMesure(staff, m, key, clef, flags, parameter, objectSlot);
    // With finKey 8 and finClef 4, an entry at measure 3 takes both new values, one at 5 takes the
    // key and keeps its clef, and one at 8 ends the loop. A negative index from the store skips
    // the loop. Stopping at the first entry past fin relies on entries being in measure order.
    for (int16_t j = static_cast<int16_t>(i + 1); i >= 0 && j < NbEntrees(staff); ++j) {
      int16_t v = Entrees(staff)[j].measure;
      if (v >= fin) break;
      // A later entry keeps its own flags, parameter and slot: taking m's parameter would wipe
      // its system-start options (a copied staff relies on keeping them).
      SetReglagePorteeMesure(staff, v, v < finKey ? &nk : nullptr, v < finClef ? &nc : nullptr,
                             GetFlagsPortee(staff, v), GetParamReglageMesure(staff, v), -1);
    }
  }
  Observateurs().grilleAccordsInvalidee(score);
  InvalideCalculsPartition(score, 3);
  Observateurs().finBlocageMaj(score);
}

int16_t TransposeChangementArmure(PartitionHandle score, PorteeHandle staff, int16_t m,
                                  const ClefRecord* clef, const ArmureRecord* key,
                                  int16_t kind) {
  if (score == nullptr || staff == nullptr) return 0;
  ArmureRecord oldKey;
  ClefRecord oldClef;
  // Read from the staff, so the caller must not have stored the new key or clef yet; otherwise old
  // and new would be equal and notes would not move.
  GetArmurePortee(staff, m, &oldKey);
  GetClefPortee(staff, m, &oldClef);
  if ((*staff)->chordGridFlag) Observateurs().grilleAccordsInvalidee(score);
  int16_t fin = FinPlage(score, staff, m, clef != nullptr, key != nullptr);

  if (kind == TranspositionRenomme) {
    RenommeNotes(score, staff, m, fin, &oldKey, &oldClef, clef, key);
    return 0;
  }
  FinEditionPortee(staff);
  int32_t premier = GetEvenementDebutMesure(score, staff, m);
  int32_t dernier = GetEvenementDebutMesure(score, staff, fin);
  for (int32_t i = premier; i < dernier && i < (*staff)->eventCount; ++i) {
    EvenementRecord* ev = &Evts(staff)[i];
    if (ev->pitch < 0) continue;
    if (key != nullptr) {
      int8_t avant = ev->pitch;
      TransposeNoteAvantArmure(ev, &oldKey, &oldClef);
      TransposeNoteApresArmure(ev, key);
      // Keeping the degree may move a note against the wanted direction, so an octave corrects it.
      // From F major to C major, F at 65 becomes C at 60; when going up it is raised to 72. The
      // correction is skipped where it would leave 0 to 127.
      if (kind == TranspositionMonte && ev->pitch < avant && ev->pitch <= 127 - 12)
        ev->pitch = static_cast<int8_t>(ev->pitch + 12);
      if (kind == TranspositionDescend && ev->pitch > avant && ev->pitch >= 12)
        ev->pitch = static_cast<int8_t>(ev->pitch - 12);
    }
    // Also reached for a clef change alone: the pitch stays but the note's display flag is
    // cleared.
    ClearDisplayFlag(staff, i);
  }
  return 0;
}

int16_t TransposeArmurePortees(PartitionHandle score, PorteeHandle staff, const ArmureRecord* key,
                               const ClefRecord* clef, int16_t kind, int16_t m) {
  if (score == nullptr) return 1;
  Observateurs().debutBlocageMaj(score);
  // Without transposition the notes stay as they are, but the updates after this block still run.
  if (kind != TranspositionAucune) {
    if (staff != nullptr) {
      if ((*staff)->kind == TypePorteeNotation)
        TransposeChangementArmure(score, staff, m, clef, key, kind);
    } else {
      for (int16_t i = 0; i < (*score)->staffCount; ++i) {
        PorteeHandle s = (*score)->staves[i];
        if (s != nullptr && (*s)->kind == TypePorteeNotation)
          TransposeChangementArmure(score, s, m, clef, key, kind);
      }
    }
  }
  Observateurs().grilleAccordsInvalidee(score);
  AjusteNbMesures(score, true);
  Observateurs().finEditionPortees(score);
  if ((*score)->document != nullptr) Observateurs().activeDocument((*score)->document, nullptr);
  Observateurs().finBlocageMaj(score);
  return 1;
}

void RappliqueReglagesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int16_t first = 0, last = 0;
  GetMesuresSelection(score, &first, &last, 0);
  for (int32_t s = (*score)->firstSelectedStaff; s <= (*score)->lastSelectedStaff; ++s) {
    if (s < 0 || s >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[s];
    if (!PorteeAvecArmure(staff)) continue;
    ClefRecord clef;
    // The clef in force just before the selection replaces those inside it. A selection starting
    // at measure 0 has nothing before it and takes the clef of measure 0.
    GetClefPortee(staff, first > 0 ? static_cast<int16_t>(first - 1) : 0, &clef);
    Observateurs().chantPorteeModifie(staff);
    for (int16_t j = first; j < last; ++j) {
      // A fresh copy for each measure, because the clef setter writes the base note into the
      // record it receives.
      ClefRecord c = clef;
      ChangeClefPortee(score, staff, j, &c, TranspositionAucune);
      if (j > 0) {
        ArmureRecord key;
        // Reading measure j - 1 after it has itself been rewritten carries the key from before the
        // selection through to its end.
        GetArmurePortee(staff, static_cast<int16_t>(j - 1), &key);
        ChangeArmurePortee(score, staff, j, &key, TranspositionAucune);
        AppliqueAuxPortees(score, staff, j, 0, 7);
      }
    }
  }
}

// Walks the scale upwards from the tonic and gives each pitch class a letter and a sign. D major
// starts at 2 and takes sharps: its third is pitch class 6, an altered F, and its seventh is 1, an
// altered C, which gives F and C sharp.
void CalculeArmureDeTonique(ArmureRecord* key) {
  if (key == nullptr) return;
  static constexpr int16_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int16_t kMajeur[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int16_t kMineur[7] = {0, 2, 3, 5, 7, 8, 10};
  // Pitch class to degree and sign, sharp spelling then flat spelling.
  static constexpr uint8_t kDegreDiese[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  static constexpr uint8_t kDegreBemol[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
  static constexpr bool kAltere[12] = {false, true, false, true, false, false,
                                       true,  false, true, false, true, false};
  // DegreBecarre serves as the mark for a letter not yet taken; the tests below rely on it.
  for (int d = 0; d < 7; ++d) key->degres[d] = DegreBecarre;
  bool majeur = key->mode != ModeMineur;
  const int16_t* gamme = majeur ? kMajeur : kMineur;
  int d0 = key->toniqueDegre % 7;
  int16_t tonique = kDemiTons[d0];
  bool dieses;
  if (key->toniqueAlteration == 1) {
    tonique = static_cast<int16_t>(tonique + 1);
    dieses = true;
  } else if (key->toniqueAlteration == 3) {
    tonique = static_cast<int16_t>(tonique - 1);
    dieses = false;
  } else if (majeur) {
    dieses = d0 != 3;                         // F major takes flats
  } else {
    dieses = d0 == 2 || d0 == 5 || d0 == 6;   // E, A and B minor take sharps
  }
  // The tonic takes its letter first, so a later note that maps to the same letter is detected as
  // a clash.
  key->degres[d0] = static_cast<uint8_t>(key->toniqueAlteration);
  for (int k = 1; k < 7; ++k) {
    int p = ((tonique + gamme[k]) % 12 + 12) % 12;
    if (dieses) {
      int d = kDegreDiese[p];
      if (key->degres[d] == DegreBecarre) {
        key->degres[d] = kAltere[p] ? DegreDiese : DegreSansSigne;
      } else if (!kAltere[p]) {
        // The letter is taken, so the note is spelled from the letter below with a sharp. In F
        // sharp major the seventh is pitch class 5, F is already the tonic, and the result is E
        // sharp.
        int q = (p + 11) % 12;
        int dq = kDegreDiese[q];
        if (!kAltere[q] && key->degres[dq] == DegreBecarre) key->degres[dq] = DegreDiese;
      }
    } else {
      int d = kDegreBemol[p];
      if (key->degres[d] == DegreBecarre) {
        key->degres[d] = kAltere[p] ? DegreBemol : DegreSansSigne;
      } else if (!kAltere[p]) {
        // The mirror case spells from the letter above with a flat. In G flat major pitch class 11
        // maps to B, already flat, so it becomes C flat.
        int q = (p + 1) % 12;
        int dq = kDegreDiese[q];
        if (!kAltere[q] && key->degres[dq] == DegreBecarre) key->degres[dq] = DegreBemol;
      }
    }
  }
  for (int d = 1; d < 7; ++d) {
    if (key->degres[d] == DegreBecarre) key->degres[d] = DegreSansSigne;
  }
}

// The note keeps its scale degree and its offset from it.
void TransposeNoteAvantArmure(EvenementRecord* ev, const ArmureRecord* oldKey, const ClefRecord*) {
  EtatChangements& e = gEtatChangements;
  // A rest or a null argument gives false here, which makes the second half leave the event alone.
  e.degreValide = DegreDiatonique(ev, oldKey, &e.degre, &e.decalage, &e.octave);
}

void TransposeNoteApresArmure(EvenementRecord* ev, const ArmureRecord* newKey) {
  EtatChangements& e = gEtatChangements;
  // Rests, null arguments and a call without a valid first half are left unchanged.
  if (ev == nullptr || newKey == nullptr || ev->pitch < 0 || !e.degreValide) return;
  SetDegreDiatonique(ev, newKey, e.degre, e.decalage, e.octave);
  // The stored degree serves one note; a second call without a new first half does nothing.
  e.degreValide = false;
}

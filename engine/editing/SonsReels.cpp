/*
 * Moves a score to and from sounding pitch by splitting a staff's instrument transposition into
 * whole octaves, which stay on the instrument, and a remainder, which goes into the keys and
 * notes. SetAffichageSonsReels drives both ways: switching on runs NormaliseTranspositions, which
 * stores the remainder in the staff's resteTransposition, and switching off adds it back from
 * there. Both make the change through ChangeTranspositionPortee, which ends by calling
 * NormaliseTranspositions so that a transposition set while the display is on is reduced too. The
 * flag in gSons stops that mutual call from recursing.
 */
#include "engine/editing/SonsReels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/editing/HauteursSymboles.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/ParamVoix.h"

namespace {

struct EtatSonsReels {
  bool enCours = false;  // a normalisation is running
};
EtatSonsReels gSons;

InstrumentRecord* InstrumentDe(PartitionHandle score, PorteeHandle staff) {
  const int16_t i = (*staff)->instrumentIndex;
  if ((*score)->instruments == nullptr || i < 0 || i >= (*score)->instrumentCount) return nullptr;
  return &(*score)->instruments[i];
}

// Plain staves whose transposition flag is set take part.
bool PrendPart(PorteeHandle staff) {
  return staff != nullptr && (*staff)->kind == 0 && (*staff)->fichier.IsAutoTranspose == 1;
}

void RafraichitDocument(PartitionHandle score) {
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr) return;
  InvalideZonePartition(doc, 15);
  RecalculeDocument(doc);
}

}  // namespace

void ResetSonsReels() { gSons = EtatSonsReels{}; }

namespace {

uint8_t CaseTransposee(const EvenementRecord& e) {
  return static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF);
}

// Every note moved by d semitones, held to 0..127, and its fret on a tablature staff (0 at
// the least); spelt again from the key when d is no whole number of octaves.
void DecaleNotesPortee(PorteeHandle staff, int16_t d) {
  const bool frettes = GetPartStaffRecord(staff) != nullptr;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    EvenementRecord& e = acces_evenements::Evts(staff)[i];
    if (e.pitch <= 0) continue;
    e.pitch = static_cast<int8_t>(std::clamp(e.pitch + d, 0, 127));
    if (frettes) {
      const int32_t f = std::clamp<int32_t>(CaseTransposee(e) + d, 0, 255);
      e.secondLink = static_cast<int16_t>(static_cast<uint16_t>(f | (champs_evenement::GetTabLine(e) << 8)));
    } else if (d % 12 != 0) {
      EpelleDepuisArmure(staff, i);
    }
    ClearDisplayFlag(staff, i);
    acces_evenements::Evts(staff)[i].changed = 1;
  }
  FinModificationSymboles(staff, nullptr);
}

// The staff's own copy of an instrument other staves share; the slot the staff now uses.
int16_t InstrumentPropre(PartitionHandle score, PorteeHandle staff) {
  const int16_t i = (*staff)->instrumentIndex;
  int32_t usages = 0;
  // The count includes the staff itself, so 1 means the instrument is already its own.
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if ((*score)->staves[k] != nullptr && (*(*score)->staves[k])->instrumentIndex == i) ++usages;
  if (usages <= 1) return i;
  const int16_t slot = AllocInstrumentSlot(score);
  if (slot < 0) return i;
  InstrumentRecord* ins = (*score)->instruments;
  // The slot's own indexSlot is kept aside and put back, so the copy cannot leave it with the
  // source's value.
  const int16_t indexSlot = ins[slot].indexSlot;
  if (!CopieInstrument(&ins[i], &ins[slot], true)) return i;
  ins[slot].indexSlot = indexSlot;
  if (std::strlen(ins[slot].nom) <= 59) std::strcat(ins[slot].nom, " [Transp]");
  (*staff)->instrumentIndex = slot;
  (*staff)->instrument = &ins[slot];
  return slot;
}

}  // namespace

void ChangeTranspositionPortee(PartitionHandle score, PorteeHandle staff, int16_t transposition, int16_t mode) {
  if (score == nullptr || staff == nullptr) return;
  InstrumentRecord* inst = InstrumentDe(score, staff);
  if (inst == nullptr) return;
  DebutBlocageMaj(score);
  // From -2 to 0, d is -2: a written 62 becomes 60 and still sounds as 60.
  const int16_t d = static_cast<int16_t>(inst->transposition - transposition);
  ArmureRecord avant, apres;
  GetArmurePortee(staff, 0, &avant);
  TransposeArmure(&avant, d, &apres);
  const bool octaves = d % 12 == 0;
  // Modes 1 and 2 move the written notes (2 is the sounding-pitch display's downward
  // spelling); 0 and 3 keep them and pass the mode on to the key change.
  const bool deplace = mode == 1 || mode == 2;
  if (!octaves)
    ChangeArmurePlage(score, staff, &avant, &apres, 0, (*score)->measureCount, deplace ? static_cast<int16_t>(TranspositionAucune) : mode, 7,
                      0, false);
  // The keys have to change first, because DecaleNotesPortee spells the moved notes from them.
  if (deplace && d != 0) DecaleNotesPortee(staff, d);
  if (transposition != inst->transposition) {
    // Other staves sharing the instrument keep the old value, so NormaliseTranspositions still
    // finds it when their turn comes.
    const int16_t slot = InstrumentPropre(score, staff);
    (*score)->instruments[slot].transposition = transposition;
  }
  if ((*staff)->voiceParams != nullptr)
    reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams)->transposition = transposition;
  FinBlocageMaj(score);
  NormaliseTranspositions(score, false);
}

bool NormaliseTranspositions(PartitionHandle score, bool annonce) {
  if (score == nullptr || !(*score)->AffichageSonsReels || gSons.enCours) return false;
  gSons.enCours = true;
  bool change = false;
  for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!PrendPart(staff)) continue;
    InstrumentRecord* inst = InstrumentDe(score, staff);
    if (inst == nullptr) continue;
    const int16_t d = inst->transposition;
    // e takes the octaves, truncated toward zero, and n the rest; from 7 up, n counts down from
    // the octave above. So 14 splits into 12 and 2, 9 into 12 and -3, -14 into -12 and -2.
    // Negative remainders are not folded, which leaves n within -11..6.
    int16_t e = static_cast<int16_t>(12 * (std::abs(d) / 12) * (d < 0 ? -1 : 1));
    int16_t n = static_cast<int16_t>(d - e);
    if (n >= 7) {
      n = static_cast<int16_t>(n - 12);
      e = static_cast<int16_t>(e + 12);
    }
    // Leaving here keeps the remainder stored by an earlier pass, which a repeated call would
    // otherwise overwrite with 0.
    if (n == 0) continue;
    ChangeTranspositionPortee(score, staff, e, n <= 0 ? 2 : 1);
    (*staff)->resteTransposition = n;
    change = true;
  }
  gSons.enCours = false;
  if (annonce && change) AvertissementStr(kMessageTranspositionsNormalisees);
  return change;
}

bool SetAffichageSonsReels(PartitionHandle score, bool on) {
  if (score == nullptr || (*score)->AffichageSonsReels == (on ? 1 : 0)) return false;
  (*score)->AffichageSonsReels = on ? 1 : 0;
  bool change = false;
  if (on) {
    change = NormaliseTranspositions(score, false);
  } else {
    // The display flag is already cleared, so the normalisation that ends each change returns at
    // once instead of reducing the staff again.
    for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
      PorteeHandle staff = (*score)->staves[k];
      const int16_t c = (*staff)->resteTransposition;
      InstrumentRecord* inst = InstrumentDe(score, staff);
      if (PrendPart(staff) && c != 0 && inst != nullptr) {
        const int32_t t = inst->transposition;
        // Adding 120 first makes the division round down for negative values too, from -120 up. An
        // instrument at -12 with remainder -2 returns to -14 and its notes rise by 2, in the
        // opposite mode to the one that lowered them.
        ChangeTranspositionPortee(score, staff, static_cast<int16_t>(c + ((t + 120) / 12) * 12 - 120), c <= 0 ? 1 : 2);
        change = true;
      }
      (*staff)->resteTransposition = 0;
    }
  }
  if (change) RafraichitDocument(score);
  return change;
}

bool GetAffichageSonsReels(PartitionHandle score) { return score != nullptr && (*score)->AffichageSonsReels != 0; }

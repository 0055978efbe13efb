#include "engine/editing/SonsReels.h"

#include <cstdlib>

#include "engine/editing/Transposition.h"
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

// Least form: moves the staff's notes by the change in semitones and sets the instrument's
//   transposition; the staff's key signatures are not rewritten and the mode is not used for spelling.
void ChangeTranspositionPortee(PartitionHandle score, PorteeHandle staff, int16_t transposition, int16_t) {
  if (score == nullptr || staff == nullptr) return;
  InstrumentRecord* inst = InstrumentDe(score, staff);
  if (inst == nullptr) return;
  const int16_t decalage = static_cast<int16_t>(inst->transposition - transposition);
  inst->transposition = transposition;
  if ((*staff)->voiceParams != nullptr)
    reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams)->transposition = transposition;
  if (decalage == 0) return;
  int16_t index = 0;
  while (index < (*score)->staffCount && (*score)->staves[index] != staff) ++index;
  TransposePortees(score, index, index, decalage);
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
    int16_t e = static_cast<int16_t>(12 * (std::abs(d) / 12) * (d < 0 ? -1 : 1));
    int16_t n = static_cast<int16_t>(d - e);
    if (n >= 7) {
      n = static_cast<int16_t>(n - 12);
      e = static_cast<int16_t>(e + 12);
    }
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
    for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
      PorteeHandle staff = (*score)->staves[k];
      const int16_t c = (*staff)->resteTransposition;
      InstrumentRecord* inst = InstrumentDe(score, staff);
      if (PrendPart(staff) && c != 0 && inst != nullptr) {
        const int32_t t = inst->transposition;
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

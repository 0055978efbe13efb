/*
 * Copies instrument records within a score or from one score to another, and switches instruments
 * to samples of their own. CopieInstrument is the common base: it copies the whole record, then
 * replaces the sample handles it shares with the source, since each record frees its own.
 * CopieInstrumentCopie and CopieInstrumentPortee build on it and restore what belongs to the slot
 * rather than to the sound. ConvertitInstrumentsNumeriques instead loads samples into the records
 * where they stand.
 */
#include "engine/instruments/Instruments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/devices/CartesMidi.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// The bank's handles replaced by copies of their own (null where the copy fails); false when one
// fails.
bool DupliqueBanque(Handle* bank, bool copy) {
  bool ok = true;
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    if (bank[i] == nullptr) continue;
    // Without copy the handle is dropped but not freed, as it still belongs to the source. The
    // loop goes on after a failure, so no shared handle stays behind for ResetInstrumentSon to
    // free.
    bank[i] = copy ? IxelHandToHand(bank[i], FourCC("T020")) : nullptr;
    ok = ok && (!copy || bank[i] != nullptr);
  }
  return ok;
}
}  // namespace

// The target's former handles are overwritten, not released: a caller whose target holds samples
// must free them first, as CopieInstrumentPortee does. With allBanks false only the echantillons
// bank is duplicated, and the others are left null.
bool CopieInstrument(const InstrumentRecord* source, InstrumentRecord* target, bool allBanks) {
  if (source == nullptr || target == nullptr || source == target) return false;
  *target = *source;
  target->son = nullptr;
  SonsNumeriques& s = target->sons;
  bool ok = DupliqueBanque(s.echantillons, true);
  // The call stands before "&& ok" so that this bank is detached from the source even when the
  // previous one failed.
  ok = DupliqueBanque(s.travail, allBanks) && ok;
  for (Handle* bank : s.derives) ok = DupliqueBanque(bank, allBanks) && ok;
  if (!ok) ResetInstrumentSon(target);
  return ok;
}

void ResetInstrumentSon(InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  instrument->son = IxelDisposeHandle(instrument->son);
  LibereBanquesEchantillons(instrument);
}

int16_t CopieInstrumentCopie(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount) return -1;
  InstrumentRecord* ins = (*score)->instruments;
  int16_t libre = -1;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i)
    if (!ins[i].enService) {
      libre = i;
      break;
    }
  if (libre < 0) return -1;
  char base[sizeof ins[n].nom];
  std::snprintf(base, sizeof base, "%s", ins[n].nom);
  size_t l = std::strlen(base);
  while (l > 0 && static_cast<unsigned char>(base[l - 1]) <= '9') base[--l] = 0;
  std::string nom;
  for (int32_t k = 2; k < 100000; ++k) {
    nom = std::string(base) + "-" + std::to_string(k);
    nom.resize(std::min(nom.size(), sizeof ins[n].nom - 1));
    bool pris = false;
    for (int16_t i = 0; i < (*score)->instrumentCount; ++i)
      if (ins[i].enService && strcasecmp(ins[i].nom, nom.c_str()) == 0) pris = true;
    if (!pris) break;
  }
  // The copy holds samples of its own (a shared handle would be freed twice) and keeps its
  // slot's index.
  const int16_t slot = ins[libre].indexSlot;
  if (!CopieInstrument(&ins[n], &ins[libre], false)) return -1;
  ins[libre].indexSlot = slot;
  // Clearing the whole field leaves no end of the source's name behind a shorter one.
  std::memset(ins[libre].nom, 0, sizeof ins[libre].nom);
  std::memcpy(ins[libre].nom, nom.data(), nom.size());
  return libre;
}

// Makes the staff a percussion staff playing one note of the source staff's instrument. When both
// staves already use the same record, the copy is skipped and only the percussion settings change.
bool CopieInstrumentPortee(PorteeHandle staff, PorteeHandle source, int16_t note) {
  if (staff == nullptr || source == nullptr) return false;
  PartitionHandle dst = (*staff)->score, src = (*source)->score;
  if (dst == nullptr || src == nullptr) return false;
  const int16_t n = (*staff)->instrumentIndex, m = (*source)->instrumentIndex;
  if (n < 0 || n >= (*dst)->instrumentCount || (*dst)->instruments == nullptr || m < 0 ||
      m >= (*src)->instrumentCount || (*src)->instruments == nullptr)
    return false;
  InstrumentRecord* target = &(*dst)->instruments[n];
  if (target != &(*src)->instruments[m]) {
    // Copied aside first: the slot's own samples are released only once the copy holds.
    auto* copie = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("cpip")));
    if (copie == nullptr) return false;
    if (!CopieInstrument(&(*src)->instruments[m], copie, false)) {
      IxelDisposePtr(reinterpret_cast<Ptr>(copie));
      return false;
    }
    // The index and the use count describe the target's slot, so they are saved before the record
    // is overwritten.
    const int16_t slot = target->indexSlot;
    const int32_t uses = target->nbUtilisations;
    ResetInstrumentSon(target);
    *target = *copie;
    // Only the temporary record is freed; its sample handles now belong to the target.
    IxelDisposePtr(reinterpret_cast<Ptr>(copie));
    target->indexSlot = slot;
    target->nbUtilisations = uses;
    target->enService = 1;
  }
  target->noteBatterie = note;
  target->batterie = 1;
  char kit[130] = {0}, touche[130] = {0};
  GetNomsPercussion(static_cast<int16_t>(NumeroInstrumentPercussion(target->programme, note)), kit, touche);
  char nom[2 * sizeof kit + 2];
  if (kit[0] != 0 && touche[0] != 0) std::snprintf(nom, sizeof nom, "%s %s", kit, touche);
  else std::snprintf(nom, sizeof nom, "%s", kit[0] != 0 ? kit : touche);
  // With neither a kit nor a key name, the instrument keeps the name it has.
  if (nom[0] != 0) {
    std::memset(target->nom, 0, sizeof target->nom);
    std::memcpy(target->nom, nom, std::min(std::strlen(nom), sizeof target->nom - 1));
  }
  Handle carte = CopieCartePort(static_cast<int16_t>(MidiPortFromTag(target->source, target->port)));
  CalculeNumeroInstrumentMidi(carte, target);
  LibereCarteMidi(carte);
  (*staff)->kind = 2;
  return true;
}

// Returns how many instruments were converted. Those out of service or already custom are passed
// over, and one whose samples do not load stays as it was and is not counted.
int16_t ConvertitInstrumentsNumeriques(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  int16_t converties = 0;
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    InstrumentRecord* r = &(*score)->instruments[i];
    if (!r->enService || r->sons.IsCustomDigitalSounds) continue;
    if (!ChargeEchantillonsInstrument(r)) continue;
    // The record is looked up again after the load, so the code does not depend on the array
    // staying at the same address.
    r = &(*score)->instruments[i];
    r->sons.IsCustomDigitalSounds = 1;
    r->IsCustomInstrument = 1;
    ++converties;
  }
  EngineActiveDocument(doc, nullptr);
  return converties;
}

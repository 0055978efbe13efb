#include "engine/instruments/Instruments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// The bank's handles replaced by copies of their own (null where the copy fails); false when one
// fails.
bool DupliqueBanque(Handle* bank, bool copy) {
  bool ok = true;
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    if (bank[i] == nullptr) continue;
    bank[i] = copy ? IxelHandToHand(bank[i], FourCC("T020")) : nullptr;
    ok = ok && (!copy || bank[i] != nullptr);
  }
  return ok;
}
}  // namespace

bool CopieInstrument(const InstrumentRecord* source, InstrumentRecord* target, bool allBanks) {
  if (source == nullptr || target == nullptr || source == target) return false;
  *target = *source;
  target->son = nullptr;
  SonsNumeriques& s = target->sons;
  bool ok = DupliqueBanque(s.echantillons, true);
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
  std::memset(ins[libre].nom, 0, sizeof ins[libre].nom);
  std::memcpy(ins[libre].nom, nom.data(), nom.size());
  return libre;
}

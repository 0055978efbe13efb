#include "engine/instruments/Instruments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

bool CopieInstrument(const InstrumentRecord* source, InstrumentRecord* target) {
  if (source == nullptr || target == nullptr || source == target) return false;
  *target = *source;
  target->son = nullptr;
  bool ok = true;
  for (Handle& h : target->sons.echantillons) {
    if (h == nullptr) continue;
    h = IxelHandToHand(h, FourCC("T020"));
    ok = ok && h != nullptr;
  }
  if (!ok) ResetInstrumentSon(target);
  return ok;
}

void ResetInstrumentSon(InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  instrument->son = IxelDisposeHandle(instrument->son);
  for (Handle& h : instrument->sons.echantillons) h = IxelDisposeHandle(h);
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
  ins[libre] = ins[n];
  ins[libre].son = nullptr;  // the copy loads its own samples
  std::memset(ins[libre].nom, 0, sizeof ins[libre].nom);
  std::memcpy(ins[libre].nom, nom.data(), nom.size());
  return libre;
}

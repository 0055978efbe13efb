#include "engine/instruments/Instruments.h"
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

// A test instrument whose one zone is a looped square wave (root 69, 100 frames a cycle,
// 1000 frames), its working copy prepared as a play would leave it.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "engine/score/InstrumentRecord.h"
#include "engine/synth/Synthe.h"

namespace testsupport {

inline std::unique_ptr<InstrumentRecord> InstrumentCarre() {
  auto ins = std::make_unique<InstrumentRecord>();
  std::memset(ins.get(), 0, sizeof(InstrumentRecord));
  ins->indexSlot = 3;
  ins->numero = 1;
  ins->sonPrepare = 1;
  ins->enService = 1;
  std::vector<int16_t> s(1000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i % 100 < 50 ? 8000 : -8000);
  ins->sons.travail[0] = NouveauBlocSon(44100u << 16, 69, 0, 1000, s.data(), 1000);
  ins->sons.modele.NumberOfDigitalSounds = 1;
  ins->sons.modele.zones[0].AttackSpeed = -1;
  ins->sons.modele.zones[0].ReleaseSpeed = 100;
  return ins;
}

}  // namespace testsupport

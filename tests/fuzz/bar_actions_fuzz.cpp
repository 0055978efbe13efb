// Fuzz entry point of the played order: arbitrary bytes as a score's bar-action list.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/editing/Reprises.h"
#include "fuzz/FuzzScore.h"

namespace {
constexpr size_t kOctetsAction = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int16_t mesures = static_cast<int16_t>(1 + data[0] % 40);
  fuzzsupport::FuzzScore s(mesures);
  const size_t n = (size - 1) / kOctetsAction;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(n * sizeof(ActionMesure)), FourCC("T098"));
  if (h == nullptr) return 0;
  auto* a = reinterpret_cast<ActionMesure*>(*h);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* b = data + 1 + i * kOctetsAction;
    a[i].Bar = static_cast<int16_t>(static_cast<int8_t>(b[0]));
    a[i].BarlinePosition = b[1] & 3;
    a[i].Type = (b[1] >> 2) % 10;
    a[i].Action = b[2] % 16;
    a[i].TriggerType = b[3] % 6;
    a[i].ActionActivation = (b[3] >> 4) % 3;
    a[i].TriggerParameter = static_cast<int8_t>(b[4]);
    a[i].ActionParameter = static_cast<int8_t>(b[5]);
    for (int k = 0; k < 8; ++k) {
      a[i].TriggerMask[k] = (b[6] >> k) & 1;
      a[i].TriggerMask[8 + k] = (b[7] >> k) & 1;
    }
  }
  (*s.score)->barActions = h;
  (*s.score)->barActionCount = static_cast<int16_t>(n);
  TrieActionsMesures(s.score);
  CalculeOrdreLecture(s.score);
  CalculeOrdreLecture(s.score);
  IxelDisposeHandle((*s.score)->playOrder);
  IxelDisposeHandle(h);
  return 0;
}

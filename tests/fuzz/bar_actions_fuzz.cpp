// Fuzz entry point of the played order: arbitrary bytes as a score's bar-action list, walked,
// searched and moved, with a crescendo entered into a staff's envelope along the walk.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/files/Reprises.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "fuzz/FuzzScore.h"

namespace {
constexpr size_t kOctetsAction = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int16_t mesures = static_cast<int16_t>(1 + data[0] % 40);
  fuzzsupport::FuzzScore s(mesures);
  // An incomplete trailing action is dropped: 20 input bytes give 2 actions and leave 3 bytes
  // unused.
  const size_t n = (size - 1) / kOctetsAction;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(n * sizeof(ActionMesure)), FourCC("T098"));
  if (h == nullptr) return 0;
  auto* a = reinterpret_cast<ActionMesure*>(*h);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* b = data + 1 + i * kOctetsAction;
    // The byte is taken as signed, so an action can name a bar before the score or past its end.
    a[i].Bar = static_cast<int16_t>(static_cast<int8_t>(b[0]));
    a[i].BarlinePosition = b[1] & 3;
    // The position takes the low two bits and the type the rest: 0x2D gives position 1 and type 11
    // % 10 = 1.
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
  // The repeated call covers recomputing when an order has already been worked out.
  CalculeOrdreLecture(s.score);

  PorteeHandle staff = s.AddStaff(0, {{60, 40320}, {62, 40320}});
  NuanceRecord cresc;
  InitNuance(&cresc, 1);
  // The crescendo starts on a bar of the score and spans half of 161280. A first byte of 45 gives
  // 6 bars and a start at 3 * 161280 = 483840.
  cresc.AreaLeft = 161280 * (data[0] % mesures);
  cresc.AreaRight = cresc.AreaLeft + 80640;
  // The byte in all four places, built unsigned: 0xFF... is past INT32_MAX as a signed product.
  cresc.ValeurNuance32 = static_cast<int32_t>(static_cast<uint32_t>(data[size - 1]) * 0x01010101u);
  AjouteNuanceEnveloppe(s.score, staff, &cresc);
  for (int32_t t = 0; t < 161280 * 4; t += 40320) (void)FacteurNuancePortee(staff, t);
  LibereEnveloppePortee(staff);

  // The walk goes one bar beyond each end, so the searches also meet bars that do not exist. At
  // bar -1 the remainder is negative, which makes the class argument -2.
  for (int32_t bar = -1; bar <= mesures; ++bar) {
    (void)ChercheActionMesure(s.score, 0, bar);
    (void)ChercheBarreMesure(s.score, bar);
    (void)ChercheActionMesureClasse(s.score, bar % 7 - 1, bar);
    (void)ChercheActionMesurePosition(s.score, 0, bar, bar % 3 - 1);
  }
  DeplaceActionsFinMesureApres(s.score, data[0] % mesures);
  DeplaceActionsFinMesureAvant(s.score, data[0] % mesures);
  // The moves may have changed the action list, so the order is computed once more from the result
  // before both handles are released.
  CalculeOrdreLecture(s.score);
  (*s.score)->playOrder = IxelDisposeHandle((*s.score)->playOrder);
  (*s.score)->barActions = IxelDisposeHandle((*s.score)->barActions);
  return 0;
}

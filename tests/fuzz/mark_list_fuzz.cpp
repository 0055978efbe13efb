// Mark lists of object slots as the native reader takes them: a version byte, a count (16
// bits), then the marks. The list read goes onto the note of a small score and is placed,
// measured and drawn into a small port at points the data gives; nothing reads past a
// record and every offset placement computes stays within -127..127.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include <cstring>

#include "engine/markdrawing/DessinMarques.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    PortRecord* p = NewOffscreenPort(96, 96, 32, 1);
    SetPort(p);
    return p;
  }();
  if (port == nullptr || size < 3 || size > (1u << 16)) return 0;
  static constexpr int32_t kVersions[] = {1500, 2400, 38448, 39232, kVersionCourante};
  const int32_t ancienne = SetReadVersion(kVersions[data[0] % 5]);
  SetLectureEndommagee(false);
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  const int16_t count = ReadShort();
  Handle list = ReadListeMarques(count);
  SetReadVersion(ancienne);
  if (list == nullptr) return 0;
  fuzzsupport::FuzzScore s(2);
  PorteeHandle staff = s.AddStaff(TypePorteeNotation, {{60, 40320}, {79, 40320}});
  const int16_t slot = GetOuCreeObjetSymbole(staff, 0);
  ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr) {
    IxelDisposeHandle(list);
    return 0;
  }
  o->marques = list;
  const int32_t nb = NbMarques(list);
  FUZZ_CHECK(nb >= 0 && nb <= 32767);
  const EvenementRecord ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[0];
  const int16_t x = static_cast<int16_t>(data[size - 1] % 96), y = static_cast<int16_t>(data[size - 2] % 96);
  for (int32_t i = 0; i < nb; ++i) {
    MarqueRecord* m = GetMarqueListe(GetSlotPortee(staff, slot)->marques, i);
    FUZZ_CHECK(m != nullptr);
    const int8_t avant = m->YOffset;
    PlaceMarqueAuto(staff, &ev, 0, m);
    m = GetMarqueListe(GetSlotPortee(staff, slot)->marques, i);
    if (m->YOffset != avant) FUZZ_CHECK(m->YOffset >= -127 && m->YOffset <= 127);
    LongRect r{};
    GetRectMarque(staff, m, x, y, &r, GetSlotPortee(staff, slot));
  }
  DessineMarquesEvenement(staff, 0, &ev, false, slot, x, y);
  int32_t haut = 0, bas = 0;
  GetEtendueMarquesEvenement(staff, 0, &haut, &bas);
  FUZZ_CHECK(bas >= 0);
  LibereObjetsPortee(staff);
  return 0;
}

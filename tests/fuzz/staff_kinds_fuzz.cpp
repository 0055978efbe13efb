// Fuzz entry point of drum and plainchant staves read from native score files: the bytes are
// read as a whole file into a fresh document; every staff of either kind then gets its
// operations and is laid out, drawn into an offscreen, its hit rectangles and neumes looked up
// and, on a drum staff, a hit and a rest added on the grid.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/editing/NotesBatterie.h"
#include "engine/stafftypes/Batterie.h"
#include "engine/stafftypes/PlainChant.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

void Dessine(PorteeHandle staff) {
  PorteeOps& ops = (*staff)->ops;
  ops.calculeMetriques(staff);
  const Rect area{0, 0, 200, 400};
  (*staff)->frame = area;
  ops.dessine(staff, &area, 20, &area, 0, 1);
  if (ops.dessineExtra != nullptr) ops.dessineExtra(staff, &area, &area, 0, 0);
  PartitionHandle score = (*staff)->score;
  const int32_t mesures = std::min<int32_t>(NbEntreesTableMesures(score), 64);
  for (int32_t m = 0; m < mesures; m++) ops.debutMesure(staff, m, 20 + m * 10, 0, m == 0 ? 0 : 1, 0);
  const int32_t count = std::min<int32_t>((*staff)->eventCount, 512);
  int32_t t = 0;
  for (int32_t n = 0; n < count;) {
    EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    const int32_t m = std::max<int32_t>(0, GetMesureAtTemps(score, t));
    const int32_t suivant = ops.dessineSymboles(staff, 40, -32768, ev, t, n, count, m, -1, 0, 0);
    FUZZ_CHECK(suivant > n);
    LongRect r{};
    ops.rectSymbole(staff, n, &r, 0);
    for (int32_t k = n; k < suivant && k < count; k++) t += ev[k].duration;
    n = suivant;
  }
  if ((*staff)->kind == TypePorteeBatterie) {
    EvenementRecord e{};
    InitSymbole(&e, 60, 20160);
    AjouteEvenementBatterie(staff, &e, 30000);
    InitSymbole(&e, -1, 30000);
    AjouteEvenementBatterie(staff, &e, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    PortRecord* p = NewOffscreenPort(400, 200, 32, 1);
    SetPort(p);
    return p;
  }();
  SetPort(port);
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const int32_t before = SetReadVersion(0);
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const bool ok = LitFichierPartition(doc, true, false, false);
  RestaureFlux();
  if (ok && doc->currentScore != nullptr) {
    SetZoomResolution(72);
    PartitionHandle score = doc->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; i++) {
      PorteeHandle staff = (*score)->staves[i];
      if (staff == nullptr || (*staff)->events == nullptr) continue;
      if ((*staff)->kind == TypePorteeBatterie) InstalleOpsBatterie(staff);
      else if ((*staff)->kind == TypePorteePlainChant) InstallePorteeGregorienne(staff);
      else continue;
      Dessine(staff);
    }
  }
  fuzzsupport::FreeDocument(doc, ok);
  SetReadVersion(before);
  return 0;
}

// Fuzz entry point of the staff model dialog's picture of the chosen model: the bytes are a
// model file ("model.sta"), whose staves are merged into a score of four measures taking the
// edited score's time signature and key, laid out and its first page drawn into an offscreen
// as the dialog draws its preview item.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/prefs/DialogueModelesPortees.h"
#include "engine/stream/ChampsFlux.h"
#include "FuzzDocument.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    return NewOffscreenPort(400, 300, 32, 1);
  }();
  FUZZ_CHECK(port != nullptr);
  const std::string path = fuzzsupport::HomeFile("model.sta");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  DocumentPartition* edite = fuzzsupport::NewDocument();
  const int32_t before = SetReadVersion(0);
  SetPort(port);
  EraseRect(&port->portRect);
  DessineApercuFichierModele(path.c_str(), edite->currentScore, Rect{0, 0, 300, 400});
  SetReadVersion(before);
  fuzzsupport::FreeDocument(edite, true);
  std::remove(path.c_str());
  return 0;
}

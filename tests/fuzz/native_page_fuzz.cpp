// Fuzz entry point of a native score file as a user opens and prints it: the bytes are written
// to a file, loaded through the load dispatcher into a fresh document (no alerts, no questions),
// laid out on A4 pages and its first page drawn into an offscreen.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/stream/ChampsFlux.h"
#include "engine/files/Chargement.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/prefs/MargesPage.h"
#include "FuzzDocument.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    return NewOffscreenPort(595, 842, 32, 1);
  }();
  FUZZ_CHECK(port != nullptr);
  const std::string path = fuzzsupport::HomeFile("page.mus");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const int32_t before = SetReadVersion(0);
  const bool ok = OnLoad(doc, path.c_str(), -1, false, -1, nullptr, false, false);
  SetReadVersion(before);
  if (ok && doc->currentScore != nullptr) {
    PartitionHandle score = doc->currentScore;
    doc->rectVue = Rect{0, 0, 842, 595};
    doc->documentScale = 1.0f;
    doc->metriquesPages.echellePage = 1.0f;
    doc->metriquesPages.echelleDefilement = 1.0f;
    PageSetup ps{};
    InitReglagesPage(&ps, 0);
    InfoPapier papier{0, 72, 72, Rect{0, 0, 842, 595}};
    Rect r{};
    GetRectPapierEchelle(&ps, &papier, &r);
    papier.paper = r;
    CalculeMiseEnPage(doc, &ps, &papier);
    const int32_t pages = NbEntreesTablePages(score);
    FUZZ_CHECK(pages >= 0);
    if (pages > 0) {
      (*score)->viewKind = 2;
      (*score)->resolutionV = 72;
      PlacePagesMiseEnPage(doc);
      SetPort(port);
      EraseRect(&port->portRect);
      ResynchroniseEchellePageVue(doc, 0);
      DessinePage(doc, 1, 1, static_cast<int16_t>(pages > 32767 ? 32767 : pages));
    }
    LibereMiseEnPage(score);
  }
  fuzzsupport::FreeDocument(doc, ok);
  std::remove(path.c_str());
  return 0;
}

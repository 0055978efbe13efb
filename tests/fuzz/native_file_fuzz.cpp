// Fuzz entry point of native score files as a user opens them: the bytes are written to
// a file, loaded through the load dispatcher into a fresh document (no alerts, no
// questions), then the file's preview is read. Compact files are decoded as on disk.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/files/Chargement.h"
#include "engine/stream/ChampsFlux.h"
#include "FuzzDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::HomeFile("in.mus");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const int32_t before = SetReadVersion(0);
  const bool ok = OnLoad(doc, path.c_str(), -1, false, -1, nullptr, false, false);
  fuzzsupport::FreeDocument(doc, ok);

  Handle preview = ReadNativePreview(path.c_str());
  FUZZ_CHECK(preview == nullptr || static_cast<size_t>(IxelGetHandleSize(preview)) <= size * 4096);
  IxelDisposeHandle(preview);
  SetReadVersion(before);
  std::remove(path.c_str());
  return 0;
}

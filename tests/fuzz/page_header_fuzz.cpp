// Fuzz entry point of page headers and footers: the bytes as a header text (styled when they
// begin with a style block) expanded into results of every size from 1 to 300, without a
// document and with a document of one empty score, and as a
// settings block read into a record that holds defaults, whose texts are expanded and which is
// written back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzDocument.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/editing/EntetesPages.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void Expand(DocumentPartition* doc, const char* text) {
  for (int32_t size = 1; size <= 300; ++size) {
    char* r = RemplaceCodesEntete(doc, text, 1, 5, 9, 5, 9, size);
    if (r == nullptr) continue;
    if (std::strlen(StyledTextPlainPart(r)) > static_cast<size_t>(size - 1)) __builtin_trap();
    IxelDisposePtr(r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Expand(nullptr, text.c_str());
  DocumentPartition* doc = fuzzsupport::NewDocument();
  Expand(doc, text.c_str());
  fuzzsupport::FreeDocument(doc, false);

  Handle in = IxelNewHandle(static_cast<int32_t>(size), FourCC("fuzz"));
  if (in == nullptr) return 0;
  if (size > 0) std::memcpy(*in, data, size);
  Handle before = CfgOuvreHandle(in);
  PageHeader h{};
  InitEnteteOuPied(&h, true);
  LitEnteteOuPied(&h);
  CfgOuvreHandle(before);
  IxelDisposeHandle(in);
  for (const char* t : {h.LeftTextString, h.MiddleTextString, h.RightTextString}) {
    if (std::memchr(t, 0, sizeof h.LeftTextString) == nullptr) __builtin_trap();
    char* r = RemplaceCodesEntete(nullptr, t, 0, 2, 3, 2, 3, 512);
    if (r != nullptr) IxelDisposePtr(r);
  }
  Handle out = IxelNewHandle(0, FourCC("fuzz"));
  if (out == nullptr) return 0;
  before = CfgOuvreHandle(out);
  EcritEnteteOuPied("piedDePageDefaut", &h);
  CfgOuvreHandle(before);
  IxelDisposeHandle(out);
  return 0;
}

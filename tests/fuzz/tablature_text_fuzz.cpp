// Text tablatures read into a fresh document (first byte: odd reads it as a bass file), and a
// staff that was built exported again and read back.
#include "FuzzSupport.h"

#include <string>

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/tablature/FichiersTablature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  DocumentPartition* doc = fuzzsupport::NewDocument();
  std::snprintf(doc->path, sizeof doc->path, "%s", (data[0] & 1) ? "in.btab" : "in.tab");
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  const int32_t lu = ImporteTablatureAscii(doc);
  RestaureFlux();
  FUZZ_CHECK(lu == 0 || lu == 1);
  if (lu == 1) {
    PorteeHandle staff = ChoisitPorteeTablature(doc);
    FUZZ_CHECK(staff != nullptr);
    const std::string texte = TexteTablatureAscii(doc, staff);
    OuvreFluxTampon(texte.data(), static_cast<int32_t>(texte.size()));
    FUZZ_CHECK(ImporteTablatureAscii(doc) == 1);
    RestaureFlux();
  }
  fuzzsupport::FreeDocument(doc, true);
  return 0;
}

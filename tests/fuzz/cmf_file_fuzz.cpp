// CMF files read into a document holding one staff: a refused file leaves it.
#include "FuzzSupport.h"

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/PorteeList.h"
#include "formats/midi/FichiersCmf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = fuzzsupport::NewDocument();
  PartitionHandle score = doc->currentScore;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  FUZZ_CHECK(staff != nullptr);
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const bool lu = LitFichierCMF(doc);
  RestaureFlux();
  (void)lu;
  fuzzsupport::FreeDocument(doc, true);
  return 0;
}

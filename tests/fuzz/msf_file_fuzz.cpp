// Tagged score documents read into a document holding one staff: a refused file leaves it.
#include "FuzzSupport.h"

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/PorteeList.h"
#include "formats/msf/FichiersMsf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = fuzzsupport::NewDocument();
  PartitionHandle score = doc->currentScore;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  FUZZ_CHECK(staff != nullptr);
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const bool lu = LitFichierMsf(doc);
  RestaureFlux();
  if (!lu) FUZZ_CHECK((*score)->staffCount <= 1);
  fuzzsupport::FreeDocument(doc, true);
  return 0;
}

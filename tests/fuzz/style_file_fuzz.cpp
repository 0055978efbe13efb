// Style and song files of the band format read from memory into a fresh document; the first
// byte picks the name the bytes are read under (.sty, .sg or .mg). A song's style file is looked
// for in a folder that does not exist, so its search ends at the (cancelled) file dialog.
#include "FuzzSupport.h"

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/style/FichiersStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNoms[3] = {"/nonexistent-folder/Band.sty", "/nonexistent-folder/Song.SG1",
                                       "/nonexistent-folder/Tune.MG1"};
  DocumentPartition* doc = fuzzsupport::NewDocument();
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  const bool lu = LitFichierStyle(doc, kNoms[data[0] % 3]);
  RestaureFlux();
  fuzzsupport::FreeDocument(doc, lu);
  return 0;
}

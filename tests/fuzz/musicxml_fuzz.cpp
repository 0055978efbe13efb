// MusicXML texts imported from memory into a new document.
#include <string>

#include "FuzzDocument.h"
#include "FuzzMusicXML.h"
#include "formats/musicxml/ImportMusicXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const bool lu = ImportMusicXML(doc, reinterpret_cast<const char*>(data), size);
  if (lu) fuzzsupport::CheckMusicXMLScore(doc);
  fuzzsupport::FreeDocument(doc, lu);
  return 0;
}

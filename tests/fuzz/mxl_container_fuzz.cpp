// Compressed MusicXML containers: an input is the bytes of an .mxl file, written to a
// private temporary file; its main entry is read into memory and imported, with the pictures
// its credits and directions name read from its entries.
#include <filesystem>
#include <string>

#include "FuzzDocument.h"
#include "FuzzMusicXML.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pret = (SetTailleMaxEntreeZip(1 << 20), true);
  (void)pret;
  const std::string path = fuzzsupport::HomeFile("in.mxl");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  if (Handle h = XMLReadMXLContainer(path.c_str())) {
    const int32_t taille = IxelGetHandleSize(h);
    FUZZ_CHECK(taille >= 0 && taille <= (1 << 20));
    DocumentPartition* doc = fuzzsupport::NewDocument();
    // Its pictures are read from the archive, as the file reader does.
    XMLSetImportArchive(path.c_str());
    const bool lu = ImportMusicXML(doc, *h, static_cast<size_t>(taille));
    XMLSetImportArchive(nullptr);
    if (lu) fuzzsupport::CheckMusicXMLScore(doc);
    fuzzsupport::FreeDocument(doc, lu);
    ZipFreeEntry(h);
  }
  std::filesystem::remove(path);
  return 0;
}

// MusicXML texts imported, exported as MusicXML into memory, parsed and imported again.
#include <cstdlib>
#include <string>

#include "FuzzDocument.h"
#include "FuzzMusicXML.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/memory/IxelMemory.h"

// Only an accepted input reaches the export, and from there every stage must succeed. The exported
// text is tested twice, by a parse alone and by an import into a second document, whose score is
// then checked. Each document is freed with its own import result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const bool lu = ImportMusicXML(doc, reinterpret_cast<const char*>(data), size);
  if (lu) {
    Handle out = ExportMusicXMLHandle(doc, false, nullptr);
    FUZZ_CHECK(out != nullptr);
    // The length comes from the handle, and the copy lets the handle be disposed before the parse.
    const std::string text(*out, static_cast<size_t>(IxelGetHandleSize(out)));
    IxelDisposeHandle(out);
    // The export is always well formed, and the reader takes it.
    char error[256] = {};
    XMLTree* tree = XMLParseTree(text.data(), text.size(), nullptr, error, sizeof error, false);
    FUZZ_CHECK(tree != nullptr);
    XMLFreeTree(tree);
    DocumentPartition* again = fuzzsupport::NewDocument();
    const bool relu = ImportMusicXML(again, text.data(), text.size());
    FUZZ_CHECK(relu);
    if (relu) fuzzsupport::CheckMusicXMLScore(again);
    fuzzsupport::FreeDocument(again, relu);
  }
  fuzzsupport::FreeDocument(doc, lu);
  return 0;
}

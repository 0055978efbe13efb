// Chord-symbol texts of a score parsed as chord names for the MusicXML export.
#include <string>

#include "FuzzSupport.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"

// Parses the input as one chord text and checks the fields of each resulting record. Only a C
// string is passed, so bytes after the first zero are never parsed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Handle h = ParseChordName(text.c_str(), nullptr);
  for (int32_t i = 0; i < CountChordRecords(h); ++i) {
    const ExportChordRecord& r = ExportItems<ExportChordRecord>(h)[i];
    FUZZ_CHECK(r.name[sizeof r.name - 1] == 0 && r.suffix[sizeof r.suffix - 1] == 0);
    // Root 99 passes only with kind 33.
    FUZZ_CHECK((r.root >= 0 && r.root <= 6) || (r.root == 99 && r.kind == 33));
    FUZZ_CHECK(r.bass >= -1 && r.bass <= 6);
  }
  DisposeChordRecords(h);
  return 0;
}

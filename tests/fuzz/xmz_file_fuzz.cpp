// Gzip-compressed MusicXML (.xmz) through the load dispatcher: the expansion goes into a
// private temporary file that must not stay behind.
#include <filesystem>
#include <string>

#include "FuzzDocument.h"
#include "FuzzMusicXML.h"
#include "engine/files/Chargement.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "formats/musicxml/ImportMusicXML.h"

// The first input sets up a temporary folder and the MusicXML readers, which later inputs reuse.
// Each input is then written to disk, loaded into a new document and checked if accepted, and the
// temporary folder must end with as many entries as before.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string temp;
  if (temp.empty()) {
    temp = fuzzsupport::HomeFile("tmp");
    std::filesystem::create_directories(temp);
    SetDossierTemporairePrefere(temp.c_str());
    FUZZ_CHECK(InitDossierTemporaire());
    InstalleLecteursMusicXML();
  }
  const std::string path = fuzzsupport::HomeFile("in.xmz");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  // The input file lies beside this folder, not in it, so only what the load leaves behind can
  // change the count.
  const size_t avant = fuzzsupport::EntriesUnder(temp);
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const bool lu = OnLoad(doc, path.c_str(), -1, false, kFichierMusicXMLComprime, nullptr, false, false);
  if (lu) fuzzsupport::CheckMusicXMLScore(doc);
  fuzzsupport::FreeDocument(doc, lu);
  FUZZ_CHECK(fuzzsupport::EntriesUnder(temp) == avant);
  std::filesystem::remove(path);
  return 0;
}

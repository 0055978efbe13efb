// Fuzz entry point of the emergency folder a crash leaves: the input is the list's text, a
// zero byte and the bytes of one copy, written as the folder's list and its copy "SOS-1.mus".
// The list is read as the restore at start reads it, and each record naming a loadable copy in
// the folder has the copy read into a fresh document, as a restored window reads it.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/Secours.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/files/Chargement.h"
#include "FuzzDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzzsupport::Input in{data, size};
  const std::string liste = in.Part(0);
  const std::string dossier = fuzzsupport::HomeFile("SOS");
  mkdir(dossier.c_str(), 0700);
  FUZZ_CHECK(fuzzsupport::WriteFile(dossier + "/emergency_activated.txt", reinterpret_cast<const uint8_t*>(liste.data()),
                                    liste.size()));
  FUZZ_CHECK(fuzzsupport::WriteFile(dossier + "/SOS-1.mus", in.data, in.size));
  bool version = false;
  const std::vector<EntreeSecours> records = LitEntreesSecours(dossier.c_str(), &version);
  FUZZ_CHECK(version || records.empty());
  for (size_t i = 0; i < records.size() && i < 4; ++i) {
    const EntreeSecours& r = records[i];
    FUZZ_CHECK(!r.empty());
    const std::string fichier = ValeurSecours(r, "FILE");
    if (ValeurSecours(r, "TYPE") != "Document" || ValeurSecours(r, "LOAD").compare(0, 1, "1") != 0 ||
        fichier != "SOS-1.mus")
      continue;
    DocumentPartition* doc = fuzzsupport::NewDocument();
    const int32_t before = SetReadVersion(0);
    const bool ok = OnLoad(doc, (dossier + "/" + fichier).c_str(), -1, false, -1, nullptr, false, false);
    SetReadVersion(before);
    fuzzsupport::FreeDocument(doc, ok);
  }
  return 0;
}

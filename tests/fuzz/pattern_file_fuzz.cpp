// A pattern file loaded into a pattern, its instrument resolved against a score: no file
// given leaves the pattern as it was; a loaded one is a staff belonging to no score.
#include "FuzzSupport.h"

#include <cstring>
#include <string>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/files/MotifsFichier.h"
#include "engine/score/Portee.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/layout/Vues.h"
#include "engine/tools/accompaniment/MotifsAccompagnement.h"

namespace {

void (*gFermeAvant)(DocumentPartition*) = nullptr;

// The hidden document a pattern file is read into is closed with the views its file brought,
// as the program's own closing frees them with the document's window.
void FermeAvecVues(DocumentPartition* doc) {
  if (doc != nullptr) LibereVuesDocument(doc);
  gFermeAvant(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installe = [] {
    ServicesDocuments t = GetServicesDocuments();
    gFermeAvant = t.fermeDocumentCache;
    t.fermeDocumentCache = FermeAvecVues;
    InstalleServicesDocuments(t);
    return true;
  }();
  (void)installe;
  if (size > (1u << 20)) return 0;
  const std::string path = fuzzsupport::HomeFile("pattern.vor");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  DocumentPartition* cible = CreeDocumentCache();
  FUZZ_CHECK(cible != nullptr);
  const int16_t instruments = (*cible->currentScore)->instrumentCount;
  MotifAccompagnement* m = NouveauMotif();
  FUZZ_CHECK(m != nullptr);
  std::strcpy(m->name, "kept");
  const MotifAccompagnement avant = *m;
  char titre[255];
  int16_t instrument = -2;
  bool ajoute = false;
  const bool ok = ChargeMotifFichier(path.c_str(), m, titre, &instrument, &ajoute, cible->currentScore, false);
  if (!ok) {
    FUZZ_CHECK(std::memcmp(m, &avant, sizeof avant) == 0);
    FUZZ_CHECK((*cible->currentScore)->instrumentCount == instruments);
  } else {
    FUZZ_CHECK(m->staff != nullptr && (*m->staff)->score == nullptr);
    FUZZ_CHECK(std::memchr(titre, 0, sizeof titre) != nullptr);
    FUZZ_CHECK(instrument >= -1 && instrument < (*cible->currentScore)->instrumentCount);
  }
  LibereMotif(m);
  FermeDocumentCache(cible);
  SetLectureEndommagee(false);
  return 0;
}

// Fuzz entry point of the views block of native score files: the bytes after the first are
// read as the block of a document whose score has three staves, at the current version; an
// odd first byte puts the score in the page view. The views then go through the upkeep that
// follows a load, are written back and switched through. No read may crash, a damaged block
// is refused, and the current and remembered views stay within the list. The bytes from the
// block's view count on are also read as a bare list of views (the undo history's form) and
// written back.
#include <cstddef>
#include <cstdint>

#include "engine/stream/FluxMemoire.h"
#include "engine/files/VuesFichier.h"
#include "engine/layout/Vues.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "FuzzDocument.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void VerifieIndex(DocumentPartition* doc) {
  const int16_t n = CountViews(doc);
  FUZZ_CHECK(doc->currentView >= -1 && doc->currentView < n);
  FUZZ_CHECK(doc->rememberedView >= -1 && doc->rememberedView < n);
  for (int16_t i = 0; i < n; ++i) FUZZ_CHECK(NbEntreesPorteesVueIndex(doc, i) >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DocumentPartition* doc = fuzzsupport::NewDocument();
  PartitionHandle score = doc->currentScore;
  for (int i = 0; i < 3; ++i) {
    PorteeHandle staff = CreePortee(score, 0);
    FUZZ_CHECK(staff != nullptr);
    (*staff)->id = i + 1;
  }
  (*score)->fichier.viewMode = data[0] & 1;

  const int32_t before = SetReadVersion(0);
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  const bool ok = LitVuesDocument(doc);
  RestaureFlux();
  SetReadVersion(before);
  SetLectureEndommagee(false);
  if (ok) {
    EntretientVuesApresLecture(doc);
    VerifieIndex(doc);
    Handle h = IxelNewHandle(0, FourCC("fuzz"));
    OuvreFluxMemoire(h);
    const int16_t vue = DebutEcritureVues(doc);
    EcritVuesDocument(doc);
    FinEcritureVues(doc, vue);
    FermeFluxMemoire();
    IxelDisposeHandle(h);
    for (int16_t i = 0; i < CountViews(doc); ++i) OnViewChange(doc, i, 0);
    OnViewChange(doc, -1, 0);
    VerifieIndex(doc);
  }
  // The block's view count follows its 26-byte head.
  constexpr size_t kTete = 1 + 26;
  if (size > kTete) {
    SetReadVersion(0);
    OuvreFluxTampon(data + kTete, static_cast<int32_t>(size - kTete));
    Handle liste = LitListeVues();
    RestaureFlux();
    SetReadVersion(before);
    SetLectureEndommagee(false);
    if (liste != nullptr) {
      Handle h = IxelNewHandle(0, FourCC("fuzz"));
      OuvreFluxMemoire(h);
      EcritListeVues(liste);
      FermeFluxMemoire();
      IxelDisposeHandle(h);
      LibereListeVues(liste);
    }
  }
  fuzzsupport::FreeDocument(doc, true);
  return 0;
}

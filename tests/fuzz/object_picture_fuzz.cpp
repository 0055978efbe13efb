// A picture object's file of any bytes beside its score, named by the first byte's choice of
// extension: it is kept only when its bytes begin as a picture format does, whole, and a
// refusal leaves the object as it was.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "app/shell/DialogueObjetsPage.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kNoms[] = {"p.png", "p.jpg", "p.bmp", "p.gif", "p.tif", "p.svg", "p.fpct", "p"};
  const std::string chemin = fuzzsupport::HomeFile(kNoms[data[0] % 8]);
  if (!fuzzsupport::WriteFile(chemin, data + 1, size - 1)) return 0;
  fuzzsupport::FuzzScore fs(1);
  DocumentPartition doc{};
  doc.currentScore = fs.score;
  (*fs.score)->document = &doc;
  std::snprintf(doc.path, sizeof doc.path, "%s", fuzzsupport::HomeFile("score.mus").c_str());
  const int32_t n = AjouteObjetGraphique(&doc, ObjetImage);
  FUZZ_CHECK(n == 0);
  SetFichierObjet(fs.score, chemin.c_str(), n);
  const bool lu = ChargeImageObjet(fs.score, n);
  const ObjetGraphiquePage* o = GetObjetGraphique(fs.score, n);
  if (lu) {
    FUZZ_CHECK(IxelGetHandleSize(o->data) == static_cast<int32_t>(size - 1));
    FUZZ_CHECK(SignatureImageValide(o->pictureFormat, data + 1, size - 1));
  } else {
    FUZZ_CHECK(IxelGetHandleSize(o->data) == 1);
  }
  AjusteTailleObjet(fs.score, n);
  char ligne[256];
  TexteLigneObjet(fs.score, n, ligne, sizeof ligne);
  FUZZ_CHECK(std::strlen(ligne) < sizeof ligne);
  LibereObjetsGraphiques(fs.score);
  std::remove(chemin.c_str());
  return 0;
}

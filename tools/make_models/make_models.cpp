// Writes the model scores the program starts from, through the engine's native writer:
// make_models <piano.vor> <empty.vor>. "Piano.vor" is a grand staff in 4/4 with empty
// measures; the empty model is a score without staves.
#include <cstdio>

#include "engine/editing/Metrique.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/FluxMemoire.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMesuresPiano = 16;

bool Ecrit(DocumentPartition* doc, const char* path) {
  if (!OuvreFichier(path, "wb")) return false;
  bool ok = WriteNativeScore(doc, false, 0, 0, false, false);
  return CloseFile() == 0 && ok;
}

void Libere(DocumentPartition* doc) {
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposeHandle(doc->views);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

// A treble and a bass staff joined as one group under a brace, in 4/4.
bool Piano(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  if (AgranditTableMesures(score, kMesuresPiano) == 0) return false;
  SetSignaturePartition(score, 4, 4);
  PorteeHandle haut = AjoutePorteeAvecClef(score, TypePorteeNotation, ClefSol);
  PorteeHandle bas = AjoutePorteeAvecClef(score, TypePorteeNotation, ClefFa);
  if (haut == nullptr || bas == nullptr) return false;
  (*haut)->joinToNext = 1;
  (*haut)->groupRole = 2;
  (*bas)->groupRole = 2;
  // The brace of the grand staff, its bar lines drawn through both staves.
  return AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, 1, 0) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_models PIANO.vor EMPTY.vor\n");
    return 2;
  }
  const char* paths[2] = {argv[1], argv[2]};
  for (int i = 0; i < 2; ++i) {
    DocumentPartition* doc = NouvelEnregistrementDocument();
    if (doc == nullptr || NouvellePartition(doc) == nullptr) {
      std::fprintf(stderr, "make_models: no memory for a document\n");
      return 1;
    }
    bool ok = (i == 1 || Piano(doc)) && Ecrit(doc, paths[i]);
    Libere(doc);
    if (!ok) {
      std::fprintf(stderr, "make_models: cannot write %s\n", paths[i]);
      return 1;
    }
  }
  return 0;
}

/*
 * Plays a score file through one hidden document held in a file-level pointer. A new request
 * closes the former document, stops play, loads the file and only then starts playing. The pointer
 * is cleared before the document is closed, so GetDocumentAuxiliaire never returns one being
 * closed here.
 */
#include "engine/files/JeuAuxiliaire.h"

#include <memory>

#include "engine/files/Chargement.h"
#include "engine/playback/Playback.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"

namespace {

DocumentPartition* gDocumentAuxiliaire = nullptr;

void ResetAuxiliaire() { gDocumentAuxiliaire = nullptr; }
[[maybe_unused]] const bool kAuxiliaireReset = RegisterStateReset(StateLayer::kEngine, ResetAuxiliaire);

}  // namespace

void PrepareSonAuxiliaire() {}

bool JoueFichierAuxiliaire(const char* path) {
  FermeDocumentAuxiliaire();
  StoppeLecture(1, 0);
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return false;
  gDocumentAuxiliaire = doc;
  if (path == nullptr || path[0] == '\0' || !ChargeDocumentSansPrefs(doc, path) ||
      doc->currentScore == nullptr) {
    gDocumentAuxiliaire = nullptr;
    FermeDocumentCache(doc);
    return false;
  }
  if (!DemarreLecture(doc)) {
    FermeDocumentAuxiliaire();
    return false;
  }
  // The pointer is read again, so the answer is false if the document was closed while play was
  // starting.
  return gDocumentAuxiliaire != nullptr;
}

void FermeDocumentAuxiliaire() {
  DocumentPartition* doc = gDocumentAuxiliaire;
  if (doc == nullptr) return;
  // Play of another document goes on: it is stopped only when the hidden one is current or being
  // played.
  if (GetPartitionCourante() == doc || (GetPartitionJouee() != nullptr && (*GetPartitionJouee())->document == doc))
    StoppeLecture(1, 0);
  gDocumentAuxiliaire = nullptr;
  FermeDocumentCache(doc);
}

DocumentPartition* GetDocumentAuxiliaire() { return gDocumentAuxiliaire; }

#include "engine/files/Chargement.h"

namespace {
bool (*gLecteur)(DocumentPartition*, FILE*) = nullptr;
int16_t (*gIndex)(const char*) = nullptr;
bool (*gMembre)(DocumentPartition*, int16_t) = nullptr;
int16_t gNbMembres = 0;
}  // namespace

bool LitFichierPartition(DocumentPartition* doc, FILE* file, int32_t, int32_t) {
  if (doc == nullptr || file == nullptr || gLecteur == nullptr) return false;
  return gLecteur(doc, file);
}

bool OnLoad(DocumentPartition* doc, const char* path, int16_t, int16_t, void*, int16_t) {
  if (doc == nullptr || path == nullptr) return false;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  bool ok = LitFichierPartition(doc, f, 0, 0);
  std::fclose(f);
  return ok;
}

int16_t ChargeIndexArchive(const char* path) {
  gNbMembres = (path != nullptr && gIndex != nullptr) ? gIndex(path) : 0;
  return gNbMembres;
}

bool ChargeDocumentArchive(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr || n < 0 || n >= gNbMembres || gMembre == nullptr) return false;
  return gMembre(doc, n);
}

void LibereIndexArchive() { gNbMembres = 0; }

void SetLecteurPartition(bool (*reader)(DocumentPartition*, FILE*)) { gLecteur = reader; }

void SetArchivePartitions(int16_t (*index)(const char*), bool (*member)(DocumentPartition*, int16_t)) {
  gIndex = index;
  gMembre = member;
}

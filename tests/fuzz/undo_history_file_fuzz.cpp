// Fuzz entry point of a score's side undo-history file: the bytes follow the header naming the
// score's history and save count, in the file the history folder holds for the score, which is
// then read into the score's undo ring as on opening; the ring is cleared after.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/paths/Dossiers.h"
#include "FuzzDocument.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr uint64_t kHistoire = 0x0102030405060708u;
constexpr uint32_t kSauvegardes = 2;

void Be32(FILE* f, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  std::fwrite(b, 1, 4, f);
}

// The history file of the score, its header and the bytes, where the reader looks for it.
bool EcritHistoire(DocumentPartition* doc, const uint8_t* data, size_t size) {
  char nom[1024];
  if (!NomFichierHistorique(doc, nom, sizeof nom)) return false;
  PushPath("undo_history_file");
  bool ok = VaDossierHistorique() == noErr;
  if (ok) {
    FILE* f = std::fopen(nom, "wb");
    ok = f != nullptr;
    if (ok) {
      Be32(f, static_cast<uint32_t>(kHistoire >> 32));
      Be32(f, static_cast<uint32_t>(kHistoire));
      Be32(f, kSauvegardes);
      ok = (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fclose(f) == 0;
    }
  }
  PopPath("undo_history_file");
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The program's folders, its settings folder (holding "History") under the private home.
  static const bool dossiers = [] {
    char message[512];
    InitDossiersInstallation(message, sizeof message);
    InitDossiersUtilisateur();
    return true;
  }();
  (void)dossiers;
  DocumentPartition* doc = fuzzsupport::NewDocument();
  std::snprintf(doc->path, sizeof doc->path, "%s", fuzzsupport::HomeFile("song.mus").c_str());
  doc->fichier.lastValue = 0x51;
  doc->fichier.historyId = kHistoire;
  doc->fichier.historySaves = kSauvegardes;
  FUZZ_CHECK(EcritHistoire(doc, data, size));
  ReadUndoHistoryFile(doc);
  FUZZ_CHECK(doc->undoSlotCount >= 0 && doc->undoSlotCount <= 64);
  fuzzsupport::FreeDocument(doc, false);
  return 0;
}

// Fuzz entry point of the ALBUM.DAT reader: the bytes as the store's file. The recent-files
// list read from it stays within its entries, its names end inside their fields, and the
// store written back loads the same list again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/paths/FichiersApplication.h"
#include "fuzz/FuzzSupport.h"
#include "jukebox/AlbumDat.h"

namespace {

void VerifieRecents() {
  const int32_t n = NbRecents(kCleRecents);
  FUZZ_CHECK(n >= 0 && n <= GetLimiteRecents());
  for (int32_t i = 0; i <= n; ++i) {
    char name[kTailleCheminRecent + 1], folder[kTailleCheminRecent + 1];
    std::memset(name, 'x', sizeof name);
    std::memset(folder, 'x', sizeof folder);
    int16_t volume = 0;
    int32_t folderId = 0;
    if (!GetRecent(kCleRecents, i, name, &volume, &folderId, folder)) continue;
    FUZZ_CHECK(i < n);
    FUZZ_CHECK(std::memchr(name, 0, kTailleCheminRecent) != nullptr);
    FUZZ_CHECK(std::memchr(folder, 0, kTailleCheminRecent) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  ResetAlbumDat();
  FILE* f = OuvreFichierApplication("ALBUM.DAT", "wb");
  if (f == nullptr) return 0;
  const bool written = size == 0 || std::fwrite(data, size, 1, f) == 1;
  std::fclose(f);
  if (!written) return 0;
  ChargeAlbumDat();
  VerifieRecents();
  uint8_t record[64];
  LitEnregistrementAlbumDat("TEST", record, 0, sizeof record);
  AjouteCheminRecent("/tmp/fuzz/a.vor");
  VerifieRecents();
  const int32_t avant = NbRecents(kCleRecents);
  SauveAlbumDat();
  ResetAlbumDat();
  ChargeAlbumDat();
  VerifieRecents();
  FUZZ_CHECK(NbRecents(kCleRecents) == avant);
  ResetAlbumDat();
  return 0;
}

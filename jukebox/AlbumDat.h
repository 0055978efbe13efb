// ALBUM.DAT: a keyed store of byte records in the user data folder, loaded on first use,
// changed in memory and written at exit; and the recent-documents list it keeps under
// "FM04", which backs the recent-files menu.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/menus/IxelMenus.h"

constexpr char kCleRecents[] = "FM04";
constexpr int32_t kNbMaxRecents = 32;
constexpr int32_t kTailleCheminRecent = 780;

#pragma pack(push, 1)
// One entry of the recent-documents record, as stored.
struct EntreeRecent {
  int16_t volume;
  int32_t dossierId;
  char dossier[kTailleCheminRecent];
  char nom[kTailleCheminRecent];
};
#pragma pack(pop)
static_assert(sizeof(EntreeRecent) == 1566);
constexpr int32_t kTailleRecordRecents = 2 + kNbMaxRecents * static_cast<int32_t>(sizeof(EntreeRecent));
static_assert(kTailleRecordRecents == 50114);

// The store.
void ChargeAlbumDat();
void SauveAlbumDat();
// Copies the record's data into buffer (size bytes); expected 0 takes any length. False when
// missing; a record of another length than expected, or running past the data, discards
// the store and deletes its file.
bool LitEnregistrementAlbumDat(const char* key, void* buffer, int32_t expected, int32_t size);
bool EcritEnregistrementAlbumDat(const char* key, const void* data, int32_t length);

// The recent-documents list (0 = newest). The name is the list's key, compared ignoring case.
bool AjouteRecent(const char* key, const char* name, int16_t volume, const char* folder, int32_t folderId);
void RetireRecent(const char* key, const char* name);
void VideRecents(const char* key);
bool GetRecent(const char* key, int32_t index, char* name, int16_t* volume, int32_t* folderId, char* folder);
// The number of entries the list shows (its stored count within the limit).
int32_t NbRecents(const char* key);
// Rebuilds the menu: the entries, a separator and the clear item (message 544).
void RemplitMenuRecents(const char* key, MenuRef menu);
// The recent-documents switch, on at start: while off, opened and saved documents go into no
// recent list (nor the album store).
void SetRecentsActifs(bool on);
bool MemoriseDocumentsRecents();
// The number of entries kept: the preference NombreFichiersDansMenu within 0 to 32.
void SetLimiteRecents(int32_t n);
int32_t GetLimiteRecents();
// The full path of a file put at the top of the list (folder and name split at the last '/').
bool AjouteCheminRecent(const char* path);
void RetireCheminRecent(const char* path);

// The store forgotten (not written), the switch on and the limit back to 12.
int32_t ResetAlbumDat();

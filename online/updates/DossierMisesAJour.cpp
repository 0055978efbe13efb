#include "online/updates/DossierMisesAJour.h"

#include "engine/paths/Dossiers.h"
#include "toolkit/folders/IxelFolders.h"

namespace {
constexpr const char* kDossier = "Updates";
}  // namespace

// Least form: the folder "Updates" of the user data folder, made when missing; nothing downloads
//   updated files into it yet.
int16_t CreatePathUpdates(int16_t* volume, int32_t* folderId) {
  int16_t v = 0;
  int32_t id = 0;
  PushPath("CreatePathUpdates");
  OSErr err = VaDossierUtilisateur();
  if (err == noErr) err = GetCurrentVolAndDir(&v, &id);
  if (err == noErr && ChangeToSubfolder(v, id, kDossier) != noErr) {
    DirCreate(v, id, kDossier);
    err = ChangeToSubfolder(v, id, kDossier);
  }
  if (err == noErr) err = GetCurrentVolAndDir(&v, &id);
  PopPath("CreatePathUpdates");
  if (err != noErr) return -1;
  if (volume != nullptr) *volume = v;
  if (folderId != nullptr) *folderId = id;
  return 0;
}

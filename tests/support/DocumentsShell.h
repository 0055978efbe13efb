// Score windows that a shell test opens and closes again.
#pragma once

#include <string>
#include "engine/CablageMoteur.h"
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDocuments.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"

namespace testsupport {

// The shell's hooks and its menus in English: the language file's reference, or 0 when the
// file or the menus could not be set up.
inline int16_t InstalleShellAnglais() {
  IxelInitGraphics(nullptr, 0);
  InstalleHooksMoteur();
  InstallShellHooks();
  InitMenus();
  const int16_t langue = OpenResFile((BinaryDir() + "/resources/English.rsr").c_str());
  if (langue <= 0) return 0;
  return InstalleMenus() ? langue : 0;
}

// A new score window, shown in front and kept in `docs`; null when none could be made.
inline DocumentPartition* NouveauDocumentMontre(std::vector<DocumentPartition*>& docs) {
  DocumentPartition* d = CreeFenetreDocument(0);
  if (d == nullptr) return nullptr;
  docs.push_back(d);
  AfficheNouveauDocument(d);
  return d;
}

// Locks the document against editing with the password "Sesame"; false when the lock failed.
inline bool ProtegeEdition(DocumentPartition* d) {
  if (!PoseVerrouDocument(d, "Sesame")) return false;
  d->fichier.protection[0] = 1;
  d->fichier.protection[GardeEdition] = 1;
  return true;
}

}  // namespace testsupport

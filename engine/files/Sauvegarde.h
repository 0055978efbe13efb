// Saving and exporting a document: the file name and kind, the write into a temporary
// file of the destination folder, the backups and the final rename over the target.
#pragma once

#include <cstdint>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Writers of the formats, installed by the layers that own them: the native, stream and
// audio writers through RappelsSauvegarde (engine/hooks/RappelsModules.h), and by kind the
// writers of a file of their own at the temporary path (10, 28, 31).
typedef bool (*EcrivainFichier)(DocumentPartition* doc, const char* chosenPath, const char* tempPath);
void InstalleEcrivainFichier(int32_t kind, EcrivainFichier w);
// The installed native writer.
EcrivainNatif GetEcrivainNatif();

// The kind of a chosen name by its extension; `asked` when none matches.
int32_t TypeSelonExtension(const char* name, int32_t asked);

// Saves or exports (kind 1 native, 22 model, or an export kind). outPath (782 bytes)
// receives the path written. False when nothing was saved.
bool SauveDocument(DocumentPartition* doc, bool askName, bool becomesDocumentFile, int32_t kind,
                   void* audioOptions, bool addToRecent, bool confirm, char* outPath, bool keepUndo);
// Backup rotation of path: B.E.bak (newest), B-1.E.bak ... B-(N-1).E.bak.
void SauvegardeBak(const char* path, const char* backupExtension);
void SetTypeCreateurFichier(const char* path, OSType type, OSType creator);

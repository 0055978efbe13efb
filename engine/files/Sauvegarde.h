// Saving and exporting a document: the file name and kind, the write into a temporary
// file of the destination folder, the backups and the final rename over the target.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Writers of the formats, installed by the layers that own them.
// Native kinds 1, 2 and 3, into the current stream (the open temporary file).
typedef bool (*EcrivainNatif)(DocumentPartition* doc, bool exportVariant, int16_t audioCoding,
                              int32_t version, bool confirm, bool keepUndo);
// Other kinds written into the current stream (MIDI, CMF, ABC, MusicXML, sml).
typedef bool (*EcrivainFlux)(DocumentPartition* doc, int32_t kind);
// Kinds that write a file of their own at the temporary path (10, 28, 31).
typedef bool (*EcrivainFichier)(DocumentPartition* doc, const char* chosenPath, const char* tempPath);
// Audio kinds, rendered straight into the chosen file.
typedef bool (*RenduAudio)(DocumentPartition* doc, const char* path, void* options);

void InstalleEcrivainNatif(EcrivainNatif w);  // null: WriteNativeScore
EcrivainNatif GetEcrivainNatif();
void InstalleEcrivainFlux(int32_t kind, EcrivainFlux w);
void InstalleEcrivainFichier(int32_t kind, EcrivainFichier w);
void InstalleRenduAudio(RenduAudio r);

// The kind of a chosen name by its extension; `asked` when none matches.
int32_t TypeSelonExtension(const char* name, int32_t asked);

// Saves or exports (kind 1 native, 22 model, or an export kind). outPath (782 bytes)
// receives the path written. False when nothing was saved.
bool SauveDocument(DocumentPartition* doc, bool askName, bool becomesDocumentFile, int32_t kind,
                   void* audioOptions, bool addToRecent, bool confirm, char* outPath, bool keepUndo);
// Backup rotation of path: B.E.bak (newest), B-1.E.bak ... B-(N-1).E.bak.
void SauvegardeBak(const char* path, const char* backupExtension);
void SetTypeCreateurFichier(const char* path, OSType type, OSType creator);

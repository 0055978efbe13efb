// Zip archives of scores: the compressed MusicXML save (.mxl), the zipped native file and
// the reading of a zip archive that holds a score. The zip helpers: formats/musicxml/ConteneurMXL.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DocumentPartition;

// The document as compressed MusicXML (with its pictures) into a container at tempPath.
bool SaveCompressedMusicXML(DocumentPartition* doc, const char* target, const char* tempPath);
// The native file zipped at tempPath, its entry named after the target with ".vor".
bool SaveNativeZipped(DocumentPartition* doc, const char* target, const char* tempPath);
// Loads the score entry of the zip archive at path (the chooser when it holds several).
bool LitArchiveZip(DocumentPartition* doc, const char* path, int16_t tuneIndex, bool interactive);

// A zip archive written file by file: created at path (null when it cannot be), each file
// added under its entry name (false when it could not be read or written), then closed (false
// when the archive is not whole; the record is freed in every case).
struct ArchiveZip;
ArchiveZip* CreeArchiveZip(const char* path);
bool AjouteFichierArchiveZip(ArchiveZip* archive, const char* path, const char* entry);
bool FermeArchiveZip(ArchiveZip* archive);

// The entry chooser (dialog 1074): the index chosen among the names, -1 for cancel.
// Default: cancel.
void SetChoixEntreeZip(int16_t (*chooser)(const char* const* names, int16_t count));
// Largest entry extracted (bytes actually produced, not the size the archive states); the
// MusicXML container reader keeps the same cap.
void SetTailleMaxEntreeZip(uint64_t bytes);
uint64_t GetTailleMaxEntreeZip();
// Entry `index` (from 0) of the zip archive at path: its name and its bytes, at most `max`
// bytes produced. 1, 0 when there is no such entry (or no archive), -1 when the entry is
// damaged or larger than max.
int32_t ExtraitEntreeZip(const char* path, int32_t index, std::string* name, std::vector<uint8_t>* bytes,
                         uint64_t max);
// Installs the zip writers and reader in the save and load dispatchers.
void InstalleArchivesZip();

// Zip archives (minizip underneath): written entry by entry from a file or bytes, and read
// entry by entry, each entry's bytes handed block by block to the caller's sink.
#pragma once

#include <cstddef>
#include <cstdint>

// A zip entry's date, local time.
struct ZipDate {
  int32_t sec, min, hour, day, month, year;  // month 0..11, year full (1970...)
};

// The modification time of path in local time (a final '/' ignored); false with the local time
// of 0 for "-" and for names that cannot be examined.
bool ZipFileTime(const char* path, ZipDate* out);

// ---- Writing ----
struct ZipEcriture;
// A new archive at path (replacing a file there); null when it cannot be created.
ZipEcriture* ZipCreeArchive(const char* path);
// One entry, deflated: data's length bytes when data is given, else the file at sourcePath
// (dated as that file). 0; -104 without a work buffer; -1 when the file cannot be read or a
// block not written; else the result of closing the entry.
int32_t AddFileToZip(ZipEcriture* archive, const char* sourcePath, const char* entryName, const void* data,
                     int32_t length);
// Writes the archive's directory and frees the record; false when the archive is not whole.
bool ZipFermeEcriture(ZipEcriture* archive);

// ---- Reading ----
struct ZipLecture;
// The archive at path; null when it cannot be opened or is no zip archive.
ZipLecture* ZipOuvreArchive(const char* path);
void ZipFermeLecture(ZipLecture* archive);
// The number of entries the directory states, -1 when it cannot be read.
int64_t ZipNombreEntrees(ZipLecture* archive);
// The first entry, the next one, the one of that exact name made current; false when there is
// none (or the directory is damaged).
bool ZipPremiereEntree(ZipLecture* archive);
bool ZipEntreeSuivante(ZipLecture* archive);
bool ZipChercheEntree(ZipLecture* archive, const char* name);
// The current entry's name (cut to nameBytes with its end) and its stated sizes; 0, or the
// minizip error code.
int32_t ZipInfoEntree(ZipLecture* archive, char* name, size_t nameBytes, uint64_t* size, uint64_t* compressed);
// Where the current entry is, and that entry made current again.
struct ZipPosition {
  uint64_t directory = 0, index = 0;
};
bool ZipPositionEntree(ZipLecture* archive, ZipPosition* out);
bool ZipVaEntree(ZipLecture* archive, const ZipPosition& at);

// Receives each block of an entry's bytes; false stops the reading.
typedef bool (*BlocEntreeZip)(const char* bytes, int32_t n, void* user);
// The current entry's bytes (password: null for none) handed to sink, at most cap of them
// produced, whatever the archive states. 0 when read whole with its checksum right; -1 when
// the sink stopped or the cap was passed; -104 without a work buffer; else the minizip error
// code of the failed step, named in *step (null for the other results).
int32_t ZipLitEntree(ZipLecture* archive, const char* password, uint64_t cap, BlocEntreeZip sink, void* user,
                     const char** step);

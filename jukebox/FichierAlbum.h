// An album's file (Album%d.dat): a header of four little-endian words (5474, 256, the writer's
// version 39264, the page shown last), then clips, each a 392-byte header, its preview picture
// and its data (clipboard records: length, type, bytes; -1 ends). Deleted clips stay marked in
// the file until it is compacted on closing. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr uint16_t kSignatureAlbum = 5474;
constexpr uint16_t kFormatAlbum = 256;
constexpr uint16_t kVersionAlbum = 39264;
constexpr int32_t kTailleEnteteClip = 392;
constexpr int32_t kTailleNomClip = 359;

#pragma pack(push, 1)
struct EnteteClip {
  int32_t kind;  // 1 music, 2 effects or diagrams, 0 other
  uint8_t live;
  uint8_t reserved[3];
  int32_t offset;       // where the header lies in the file
  int32_t pictureSize;  // 0: no preview
  int16_t frame[4];     // top, left, bottom, right
  int32_t dataSize;
  int32_t date;  // seconds since 1970
  uint8_t playing;
  char name[kTailleNomClip];
};
#pragma pack(pop)
static_assert(sizeof(EnteteClip) == kTailleEnteteClip);

struct FichierAlbum {
  FILE* file;  // null when the album has no file
  std::string path;
  bool readOnly;  // written by a newer version
  int16_t page;
  int64_t size;   // bytes of the file
  std::vector<EnteteClip> index;  // the live clips in page order
};

// One record of a clip's data.
struct RecordClip {
  uint32_t type;
  std::vector<uint8_t> bytes;
};

// Opens (creating it with a fresh header when missing or foreign) and reads the index; the
// clips are taken while their sizes lie within the file. False when it can be neither opened
// nor created.
bool OuvreFichierAlbum(const char* path, FichierAlbum* album);
// The clip's picture and data read back from the file; false when they cannot be.
bool LitClipAlbum(FichierAlbum* album, int32_t index, std::vector<uint8_t>* picture, std::vector<uint8_t>* data);
// A clip appended to the file and inserted at the position; refused when read-only.
bool AjouteClipFichierAlbum(FichierAlbum* album, int32_t position, const EnteteClip& header,
                            const std::vector<uint8_t>& picture, const std::vector<uint8_t>& data);
// The clip marked deleted in the file and taken out of the index; refused when read-only.
bool SupprimeClipFichierAlbum(FichierAlbum* album, int32_t index);
// Closes the file: a read-only one as it is; one with clips compacted through a temporary
// file beside it renamed over it; an empty one deleted. False when the compaction failed (the
// file stays as it was).
bool FermeFichierAlbum(FichierAlbum* album);

// The album folder (Settings/Extra of the user's documents, made when missing), ending with
// '/'; empty when it cannot be found.
std::string DossierAlbums();
// Deletes the eight files Album1.dat to Album8.dat of the album folder.
void SupprimeFichiersAlbum();

// The data's records, within the block (a record running past it ends the walk).
std::vector<RecordClip> RecordsClip(const std::vector<uint8_t>& data);
std::vector<uint8_t> DonneesClip(const std::vector<RecordClip>& records);
// 1 when a music type is present, 2 for effects or diagrams, else 0.
int32_t GenreClip(const std::vector<RecordClip>& records);

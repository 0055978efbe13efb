// Multi-score archives (.voa): a header ('voa ', version, member count), then for each
// member its descriptive header and the member file's bytes unchanged.
#pragma once

#include <cstdint>
#include <cstdio>

struct DocumentPartition;

constexpr int16_t kVersionArchive = 259;

// The descriptive header of a member (the jukebox entry's texts and values).
struct MembreArchive {
  char nom[782];       // the member file's path when the archive was written
  char chemin[782];    // writing: the file to put in the archive
  int32_t duree;       // seconds
  uint32_t date;       // modification date, seconds since 1904
  char texteA[256], texteB[256];
  uint8_t karaoke;
  char titre[129], compositeur[129], remarques[513], adresseWeb[129], texteLien[65], album[256];
  int32_t tempsEdition;
  uint8_t protege;
  int32_t style;
  int32_t classement[2];
  int16_t codeBanque;
  int16_t motEntree;
  uint8_t octetsEntree[2];
  uint32_t longueur;   // the member's data length
};

// Writes the members' files into a new archive at path; true when all were written.
bool EcritArchivePartitions(const char* path, const MembreArchive* members, int32_t count);

// On the archive that is the current stream.
void IndexeArchiveCourante();
void LibereIndexArchive();
// Closes an archive opened by path and forgets its index; before the stream's own reset.
void ResetArchivePartitions();
int32_t GetNbMembresArchive();
bool LitMembreArchive(int16_t n, MembreArchive* entry);
void LitDescriptionMembre(MembreArchive* entry);
bool SauteMembres(int32_t count, bool index);
// Loads member n into the document: the native reader's result, 0 when the member is
// not a native score or does not exist.
int32_t ChargeDocumentArchive(DocumentPartition* doc, int16_t n);
bool ExtraitMembreArchive(int16_t n, FILE* output);

// Opens the archive at path as the current stream (until LibereIndexArchive) and
// indexes it; its member count, 0 when it is no archive.
int16_t ChargeIndexArchive(const char* path);
// Routines standing for the archive index and member loading (null: the reader's own).
void SetArchivePartitions(int16_t (*index)(const char* path), bool (*member)(DocumentPartition* doc, int16_t n));

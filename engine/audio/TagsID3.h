// The ID3 tags of an MP3 file made from a document: the version 2.3 tag before the first audio
// frame and the version 1 tag of the last 128 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DocumentPartition;

// A text as a tag carries it in an encoding: 0 ISO-8859-1 ("?" for a character outside it) and
// a zero byte, 1 UTF-16 little-endian after FF FE and two zero bytes, 2 UTF-16 big-endian and
// two zero bytes, 3 UTF-8 and a zero byte.
void EcritTexteID3(int16_t encoding, const std::string& utf8, std::vector<uint8_t>* out);
// The version 1 tag: "TAG", title, composer, "Tessaro " and the version, year, remarks, genre
// 255; the texts in ISO-8859-1 cut at 30 bytes and padded with blanks.
std::array<uint8_t, 128> TagID3v1(const DocumentPartition* doc);

// What a version 2.3 or 2.4 tag at the start of a file says (UTF-8 texts); lu is false when the
// bytes hold no such tag or one of size 0. Every size is bounded by the bytes there are.
// Synchronised lyrics: the time-stamp format (2 milliseconds, 1 MPEG frames), the content
// descriptor and the syllables with their times; unsynchronised lyrics: their text. Texts are
// cut at 255 bytes in the file where the frame layout says so.
struct SyllabeId3 {
  std::string texte;
  uint32_t ms = 0;
};
struct ParolesSynchroId3 {
  int format = 0;
  std::string descripteur;
  std::vector<SyllabeId3> syllabes;
};
struct TagsLus {
  bool lu = false;
  std::string titre, compositeur, commentaire;
  std::vector<ParolesSynchroId3> synchro;
  std::vector<std::string> paroles;
};
// The lyrics a tag carries: the syllables with their times in milliseconds ("SYLT") and the
// plain text ("USLT"), each written when asked.
struct ParolesID3 {
  bool synchro = false;
  std::vector<SyllabeId3> syllabes;
  bool brut = false;
  std::string texte;
};
// The version 2.3 tag of the document: TYER, TIT2, TCOM, TPE1, TENC, COMM, then WOAR and TALB
// when the document has a web address and an album name, then the lyrics asked; empty for an
// encoding outside 0 to 3.
std::vector<uint8_t> TagID3(const DocumentPartition* doc, int16_t encoding, const ParolesID3* lyrics = nullptr);
// That tag written at the file's position; true when all of it was written (nothing is
// written for an encoding outside 0 to 3).
bool EcritTagID3(std::FILE* file, const DocumentPartition* doc, int16_t encoding, const ParolesID3* lyrics = nullptr);
// A syllable as the synchronised lyrics carry it: parts in square brackets removed, characters
// 10 to 31, '=' and '^' made blanks, leading and trailing blanks removed.
std::string NettoieSyllabeID3(const std::string& syllable);

TagsLus LitTagsId3Octets(const uint8_t* data, size_t size);
// The file's tag into the document's title, composer and remarks texts (those it gives), and
// into *tags when given (the lyrics frames are for the caller to place); false, the document
// unchanged, when there is none.
bool LitTagsId3(DocumentPartition* doc, const char* path, TagsLus* tags = nullptr);

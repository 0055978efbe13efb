// The manual file (the manual window's styled text, section list and pictures), its index of
// keyword targets ("vorscriptmanual.idx"), the completion dictionary
// ("vorscriptdictionary.dat"), the manual's pictures and its download.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/tools/SectionList.h"
#include "toolkit/core/IxelTypes.h"

struct ScriptWindowRecord;
typedef Handle PicHandle;

constexpr uint32_t kManualMagic = 0x15620100;
constexpr char kManualVersion[] = "1.7.1";
constexpr char kManualIndexFile[] = "vorscriptmanual.idx";
constexpr char kManualDictionaryFile[] = "vorscriptdictionary.dat";

// What a manual file holds. Pictures read from a file keep the position of their data length;
// pictures to write carry their data.
struct ManualFilePicture {
  std::string name;
  Rect frame{};
  int32_t position = 0;
  std::string data;
};
struct ManualFileData {
  uint8_t compressed = 0;
  std::string text;
  std::string styles;  // the style scrap in memory order (count, 22-byte runs)
  std::vector<SectionEntry> sections;
  std::vector<ManualFilePicture> pictures;
};
enum ManualFileStatus : int32_t {
  kManualFileRead = 0,
  kManualFileMissing = 1,
  kManualFileBadHeader = 2,
  kManualFileIncomplete = 3,
};
// Reads a manual file; every length is checked against the bytes the file can still hold.
ManualFileStatus LoadManualFile(const char* path, ManualFileData* out);
// Writes through a temporary file beside path renamed over it on success; false (path
// untouched) when anything failed.
bool WriteManualFile(const char* path, const ManualFileData& data);
// A picture's data at its stored position; false when it cannot be read.
bool ReadManualFilePicture(const char* path, int32_t position, std::string* data);

// ---- Names and folder ----
// "Docs/VorScript/" of the documents folder, created when missing, made current; false
// when it cannot be made.
bool EnsureManualFolder();
// The folder's path (with its final '/'), "" when unknown.
std::string ManualFolderPath();
void MakeManualFileName(char* title);
void ManualTitle(char* buffer, size_t size);

// ---- Windows ----
bool SaveManualFile(ScriptWindowRecord* w, const char* title, bool compressed);
ScriptWindowRecord* OpenManualFile(const char* title);
ScriptWindowRecord* OpenManual(bool forceDownload, bool show, bool offerDownload);
ScriptWindowRecord* DownloadManual(const char* title);
// The manual file of that name fetched from the configured server into the manual folder,
// kept only when its SHA-256 matches the checksum file served beside it (name + ".sha256").
bool DownloadManualFile(const char* fileName);
// The hexadecimal SHA-256 of a checksum file's text: its first word, lower-cased; "" when
// it is not 64 hexadecimal digits.
std::string ChecksumFileDigest(const char* text, size_t length);

// ---- Index ----
// The index text of a manual text: "\n" + name for every "[$T" name "]" after the first
// "[$XX]" whose name begins at or above "A".
std::string BuildManualIndexText(const char* text, size_t length);
// The names of an index file's text.
std::vector<std::string> ParseManualIndex(const char* text, size_t length);
// Builds the index file when needed; with load its text (the caller frees it with
// IxelDisposePtr), else null.
char* LoadManualIndex(bool load);

// ---- Completion dictionary ----
struct ManualWord {
  int32_t count = 0;
  std::string word;
};
// The words of a manual text: "[$J…" codes holding a point followed by a capital, the text
// after the point ("()" added for a code ending at "("); shortest first.
std::vector<ManualWord> CollectManualWords(const char* text, size_t length);
bool WriteScriptDictionaryFile(const char* path, const std::vector<ManualWord>& words);
// The words of a dictionary file; false unless it starts with the version and holds its count.
bool ReadScriptDictionaryFile(const char* path, std::vector<ManualWord>* words);
void LoadScriptDictionary();
void DeleteScriptDictionaryFile();
const std::vector<ManualWord>& ManualCompletionWords();

// ---- Pictures ----
void AddManualPicture(ScriptWindowRecord* w, const char* name, int32_t position, const Rect& frame);
int32_t CountManualPictures(const ScriptWindowRecord* w);
void FreeManualPictureList(ScriptWindowRecord* w);
Handle ReadManualPicture(ScriptWindowRecord* w, int32_t n);
// The picture of that name (the manual file's, else the pictures folder's) and its frame;
// the caller frees it. w may be null (the folder only).
PicHandle LoadManualPicture(ScriptWindowRecord* w, const char* name, Rect* outRect);
// The name runs to the first "$", "]" or ","; centred when it ends at ",C".
void ParsePictureName(const char* code, char* outName, size_t size, bool* outCentered);
PicHandle LoadPictureFromCode(ScriptWindowRecord* w, const char* code, bool* outCentered, Rect* outRect);
bool GetManualPictureRect(ScriptWindowRecord* w, const char* code, Rect* outRect);
// A BMP file's bytes recorded into a picture of its size; null when they are no BMP.
PicHandle PictureFromBmpBytes(const void* bytes, size_t size, Rect* outRect);

void ResetManualFiles();

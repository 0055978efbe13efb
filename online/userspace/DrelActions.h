// Every action on the user space: one request of the service exchange each (online/userspace/
// Drel.h), pairs in the service's order, and the operations of several steps: downloads into
// a private temporary folder, uploads of scores as VorWeb pages with their thumbnail, the
// conversion of a library file, pictures and the template areas of the user's site.
#pragma once

#include <cstdint>

#include "online/userspace/Drel.h"
#include "online/userspace/MDTable.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// One area of a site template, as the service describes it.
struct DrelArea {
  char name[255];
  char kind[255];
  char info[255];
  int16_t top, left, bottom, right;
  int32_t weight;
  int16_t font;
  uint8_t face;
  int16_t size;
  RGBColor color;
  uint8_t align;
  char colorThemePlugin[255];
  char extraCommandPlugin[255];
};

// A file of the library: its server folder, name and extension, and its size in bytes.
struct DrelLibraryFile {
  char folder[255];
  char name[255];
  char extension[32];
  int32_t size;
};

// Largest file a download accepts (bytes, after decoding).
constexpr int32_t kDrelMaxDownload = 256 << 20;

bool DrelStartSession(uint8_t tilde);
bool DrelCanUndoSession(uint8_t tilde);
bool DrelEndSession(uint8_t tilde, bool undo);
void DrelGeneratePages(uint8_t tilde);
bool DrelCheckPassword(const char* password);
bool DrelSetPassword(const char* password);
// The params as new pointer blocks ('parm'), or null.
Ptr DrelGetUserTree(uint8_t tilde);
Ptr DrelGetMessages(uint8_t tilde, const char* path);
bool DrelSetMessages(uint8_t tilde, const char* path, const char* data);

bool DrelCreateFolder(uint8_t tilde, const char* path, bool noupdate);
bool DrelDeleteFolder(uint8_t tilde, const char* path, bool noupdate);
bool DrelRenameFolder(uint8_t tilde, const char* path, const char* newPath);
// Into destination: "newpath" = destination/name.
bool DrelMoveFolder(uint8_t tilde, const char* path, const char* destination, const char* name);
bool DrelSetFolderComment(uint8_t tilde, const char* path, const char* comment, bool noupdate);
// The comment into *comment (an 8192-byte block, made when null); 1 when an answer came.
int16_t DrelGetFolderComment(uint8_t tilde, const char* path, Ptr* comment);
bool DrelSetFolderPriority(uint8_t tilde, const char* path, int32_t value);
// One pair of names and values each; an empty list of open states sends nothing (true).
bool DrelSetFoldersPriority(uint8_t tilde, const char* const* names, const int32_t* values, int32_t count);
bool DrelSetFolderOpenStatus(uint8_t tilde, const char* path, int32_t value);
bool DrelSetFoldersOpenStatus(uint8_t tilde, const char* const* names, const int32_t* values, int32_t count);

bool DrelRenameFile(uint8_t tilde, const char* folder, const char* oldName, const char* newName);
bool DrelDeleteFile(uint8_t tilde, const char* folder, const char* name);
bool DrelMoveFile(uint8_t tilde, const char* folder, const char* name, const char* destination);
bool DrelSetFileComment(uint8_t tilde, const char* folder, const char* name, const char* comment);
int16_t DrelGetFileComment(uint8_t tilde, const char* folder, const char* name, Ptr* comment);
bool DrelSetFilePriority(uint8_t tilde, const char* folder, const char* name, int32_t value, bool noupdate);
// "setfileicon" with the picture's Base64 text, or "deletefileicon" for a null picture.
bool DrelSetFileIconData(uint8_t tilde, const char* folder, const char* name, Handle picture, bool noupdate);
// The thumbnail of the document's first pages (the user's pages per thumbnail; none: the
// icon is deleted).
bool DrelSetFileIcon(DocumentPartition* doc, const DrelUserDescription* user, const char* folder, const char* name,
                     bool noupdate);

// The thumbnail of one library file made again: without pages per thumbnail its icon is
// deleted; otherwise the file is downloaded into the temporary folder, opened hidden, its
// thumbnail sent and the copy deleted. False when the download or the thumbnail failed.
bool DrelRebuildFileIcon(const DrelUserDescription* user, const DrelLibraryFile* file);
// The file's bytes (decoded, at most kDrelMaxDownload), or null.
Handle DrelDownloadFileData(uint8_t tilde, const char* folder, const char* name);
// The file written into the private temporary folder under its base name (a VorWeb page
// gives its first score copy instead): 1 and the path (1024 bytes), or 0. A name holding
// "/", "\", "..", a control character, or an empty one is refused.
int16_t DrelDownloadToTemp(uint8_t tilde, const DrelLibraryFile* file, char* path);
// The score downloaded into the private temporary folder, then offered in the file selector
// with the extension "vor" and copied where the user chose; the temporary file is deleted.
// True when the file was saved.
bool DrelDownloadScore(uint8_t tilde, const DrelLibraryFile* file);
// The file offered in the file selector as name.extension and written where the user chose
// ("Write error" reported on a short write); 1 when an answer came.
int16_t DrelDownloadFileTo(uint8_t tilde, const char* folder, const char* name, const char* extension);
// The score at localPath exported as a VorWeb page and sent as folder/name; true on yes. A
// thumbnail that fails afterwards keeps the uploaded file and reports the failure (false).
bool DrelUploadScore(const DrelUserDescription* user, uint8_t tilde, const char* folder, const char* localPath,
                     const char* name, const int32_t style[3], bool noupdate, int32_t* exportedSize);
// mp3, vos and voa files are left alone (1); others are downloaded and sent back as VorWeb,
// with the thumbnail the user's pages per thumbnail give (none without a user).
int16_t DrelConvertToVorWeb(const DrelUserDescription* user, uint8_t tilde, DrelLibraryFile* file);
// The picture converted by the service (its base name and bytes sent), or null.
Handle DrelConvertImage(uint8_t tilde, const char* path);

MDTable* DrelGetTemplateList();
// One area's change: a picture file or a style, none for a plain fetch; the rendered picture
// (tag 'b64 ') or null. inverted: in (negative: not sent) and out; areas: a block of DrelArea
// refilled (sorted by weight, then name), may be null.
Handle DrelSetAreaData(uint8_t tilde, const char* areaName, const char* picturePath, const DrelArea* style,
                       int16_t width, int16_t height, int16_t* inverted, Handle areas);
bool DrelValidateAreaData(uint8_t tilde, bool value);
bool DrelPublish(uint8_t tilde, const char* name);
bool DrelRetrieve(uint8_t tilde, const char* name);
Handle DrelDownloadTemplate(uint8_t tilde);
bool DrelUploadTemplate(uint8_t tilde, const char* path);
// The style of an area before its own is read.
void DrelDefaultAreaStyle(DrelArea* area);
// The private temporary folder of the downloads (made 0700 on first use); "" when it cannot.
const char* DrelTempFolder();
// A server name reduced to a safe base name; false when refused.
bool DrelSafeBaseName(const char* name, char* out, int32_t size);

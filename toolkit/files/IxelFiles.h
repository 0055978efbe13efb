// Files and path texts: opening by path (with a second, case-insensitive chance
// for reading), the search path of the standard folders, whole-file reads,
// file status, path splitting, wildcard searches, folder-tree copies and the
// file selector wrappers. Paths are UTF-8; folders end with '/'.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/files/IxelFileReply.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileBasics.h"

// Seconds from 1 January 1904 to 1 January 1970.
enum : int64_t { kMacEpochOffset = 2082844800 };

// Opening and reading. OpenFileExact opens exactly the path given, with no second chance.
FILE* OpenFileExact(const char* path, const char* mode);
FILE* OpenFileByPath(const char* path, const char* mode);
FILE* OpenFileByPathAlt(const char* path, const char* mode);
// The next n bytes of a file being read when its buffer already holds them: their address,
// the file advanced past them; null (nothing read) otherwise.
const uint8_t* TakeBufferedBytes(FILE* file, size_t n);
// Room for the next n bytes of a file being written when its buffer has it: the address to
// write them to, the file advanced past them; null (nothing written) otherwise.
uint8_t* TakeBufferSpace(FILE* file, size_t n);
FILE* OpenFileByDirectorySearch(const char* path, const char* mode);
// level < 0: the current folder, then standard folders 1 and 2; level >= 0: only
// standard folder level. folderPathOut and fileNameOut (kIxelPathBufferSize
// characters each) may be null.
FILE* OpenFileInSearchPath(const char* name, const char* mode, int16_t level,
                           char* folderPathOut, char* fileNameOut);
// The name with a four-character (or longer) extension cut to three characters,
// unless the extension begins with '#'; size is the size of out.
void ApplyExtensionRule(const char* name, char* out, int32_t size);
Handle ReadFileToHandle(const char* path);

// File system.
// The per-user folder "<$xdgVariable, else $HOME/homeFallback>/<name>/" (kept private, 0700),
// made when missing; false when it cannot be made or its path does not fit size bytes.
Boolean UserFolderPath(const char* xdgVariable, const char* homeFallback, const char* name, char* out,
                       int32_t size);
// Makes the folder and its missing parents; true when it exists afterwards.
Boolean MakeFolderPath(const char* path);
// Free bytes of the file system of the current folder, 0 when unknown.
int64_t FreeSpaceOfCurrentFolder();
Boolean FileExists(const char* path);
Boolean IsFolder(const char* path);
// A regular file (links followed): opening it never blocks on a FIFO or a device.
Boolean IsRegularFile(const char* path);
// A regular file (links followed) that this process may execute.
Boolean IsExecutableFile(const char* path);
int32_t GetFileSizeByPath(const char* path);
int64_t GetFileModTime(const char* path);
int64_t GetFileModDate(const char* path);
int64_t GetFileChangeDate(const char* path);
int DeleteFileByPath(const char* path);
// The absolute path with symbolic links, "." and ".." resolved; false when it does not
// exist or does not fit in size bytes.
Boolean ResolvePathFully(const char* path, char* out, size_t size);
int RenameFileByPath(const char* from, const char* to);
// Renames unless an entry of the new name exists (never replaces it): 0, or -1.
int RenameNoReplace(const char* from, const char* to);
// A new folder with mode 0777 less the umask: 0 made, 1 the name exists, -1 failed.
int MakeNewFolder(const char* path);
// Whether an entry of any kind has the name, a dangling link included (links not followed).
Boolean EntryExists(const char* path);
int RemoveFolder(const char* path);
int TruncateFileByPath(const char* path, int64_t length);

// Path texts. Output buffers hold at least as many characters as the path.
void SplitPath(const char* path, char* folderOut, char* nameOut);
void SplitFileExtension(const char* path, char* baseOut, char* extOut);
void SplitPathExtension(const char* path, char* baseOut, char* extOut);
Boolean HasFileExtension(const char* path, const char* ext);
// The buffer needs room for one more character.
char* CutPathLevels(char* path, int32_t n);
void StripColons(char* text);
void InitPathSeparator();
char GetPathSeparator();
const char* GetPathSeparatorString();

// Directory searches and wildcards.
Boolean IxelFindFirstFile(const char* pattern, FindFileRec* rec);
Boolean IxelFindNextFile(FindFileRec* rec);
void IxelFindClose(FindFileRec* rec);
Boolean MatchWildcard(const char* name, const char* pattern);
inline Boolean MatchNamePattern(const char* name, const char* pattern) {
  return MatchWildcard(name, pattern);
}

// The desktop's opener on the document or folder, and the file manager on the folder that
// holds the path (a path ending in '/' is that folder); false when it cannot run.
Boolean IxelLaunchDocument(const char* path);
Boolean IxelRevealInFileManager(const char* path);
// The application started in the background on the document (each one argument, no shell).
Boolean IxelOpenWithApplication(const char* application, const char* path);

// The platform's mounted volumes: their count, and one volume's mount name (cut to size
// bytes), removable flag, free and total bytes; false for a bad index.
int32_t CountMountedVolumes();
Boolean GetMountedVolume(int32_t index, char* name, size_t size, uint8_t* removable, float* freeBytes,
                         float* totalBytes);
// The mount path of the named volume into out (size bytes); false when there is none.
Boolean MountedVolumePath(const char* name, char* out, size_t size);

// Copying.
Boolean CopyFolderTree(const char* sourcePath, const char* targetPath, Boolean fillPrintable);

// The extension (no dot) a four-letter file type of the standard-file calls stands for, null
// when the type is not known.
const char* FileTypeExtension(OSType type);
// A type list as one file selector filter "patterns|patterns" of the extensions its known
// types stand for ("*.lex;*.txt"), each once; "" (every file) for an empty list or one of no
// known type. False (out empty) when the filter does not fit size bytes.
Boolean FileTypeListFilter(const OSType* types, int16_t count, char* out, size_t size);

// File selector wrappers. With flag set, or while Shift is down, the dialogs run
// without the caller's callback. Each returns the reply's good flag.
int16_t StandardFileDialog(Point where, const char* prompt, const OSType* typeList,
                           int16_t typeCount, StandardFileReply* reply, Boolean flag,
                           FileFilterProc filterCallback, void* callbackData);
// text: the prompt, then '|' and the default name.
int16_t StandardPutFileDialog(Point where, const char* text, StandardFileReply* reply,
                              Boolean flag, FileFilterProc hook, void* hookData);
// With flag set or Shift down, ChooseFolderSimple: the reply's name then holds the
// chosen folder's path.
int16_t StandardFolderDialog(Point where, const char* prompt, StandardFileReply* reply,
                             Boolean flag, FileFilterProc hook, void* hookData);

// The forms of the application's file dialogs: a filter string ("|label|patterns|..."), a
// preview procedure and its value. With plain set the selector runs without the caller's
// procedures; the save, several-files and choose-folder forms drop them while Shift is down too.
// promptAndFilter: the prompt, then '|' and the filter string. Returns the reply's good flag.
int16_t StandardOpenFile(Point where, const char* promptAndFilter, StandardFileReply* reply, Boolean plain,
                         FileFilterProc filter, void* filterData, IxelPreviewProc preview, uint64_t value);
// A null-ended block of path blocks, the focused one first (DisposeStandardPaths frees it);
// null when cancelled.
char** StandardOpenFiles(Point where, const char* prompt, const char* filterText, Boolean plain,
                         FileFilterProc filter, void* filterData, IxelPreviewProc preview, uint64_t value);
void DisposeStandardPaths(char** paths);
// The save dialog: name holds the proposed name and receives the chosen one (a name that does
// not fit is refused in the dialog); the chosen filter's number plus one, confirmed or not.
int16_t StandardSaveFileTyped(Point where, const char* prompt, char* name, size_t nameSize,
                              const char* filterText, StandardFileReply* reply, Boolean plain,
                              IxelPreviewProc preview, uint64_t value);
// The choose-folder dialog from startPath (null: the remembered folder); the chosen folder's
// path into result when it fits whole.
Boolean StandardChooseFolder(const char* startPath, char* result, size_t resultSize, Boolean plain,
                             IxelPreviewProc preview, uint64_t value);

// Result of ChooseFolderSimple: a pointer block ('FNms') holding the chosen
// path (a pointer block 'Nm0s') and a null second field.
struct ChosenFolderNames {
  char* path;
  char* next;
};
ChosenFolderNames* ChooseFolderSimple(const char* prompt);


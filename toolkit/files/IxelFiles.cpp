/*
 * Opens, reads, copies, renames and deletes files, takes path texts apart, matches wildcards and
 * hands the file dialogs to the application's hooks. OpenFileByPath serves the other readers here
 * and falls back on a search of the folder that ignores letter case. Tree copies and search-path
 * opens move the current folder while they work and put it back before they return, whereas a
 * folder chosen through ChooseFolderSimple can stay current. Deleting and renaming first turn the
 * path into the encoding that the text mode asks for. The path separator is the only state kept
 * between calls.
 */
#include "toolkit/files/IxelFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "toolkit/core/IxelHooks.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelKeyState.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/IxelVolumes.h"
#include "toolkit/platform/PlatformSystem.h"

namespace {

// Longest path, in bytes before conversion, that RenameFileByPath takes: 511 passes, 512 is
// refused.
constexpr int32_t kRenameMax = 511;
// SplitExtension works on a copy cut to this length, so a base buffer of 782 bytes holds any
// result.
constexpr int32_t kSplitExtensionMax = 781;
constexpr int32_t kExtensionMax = 250;

// Stays across resets: the system's path separator.
char gSeparator = 0;
// The same separator as a text. InitPathSeparator sets both, so testing gSeparator alone tells
// whether either is ready.
char gSeparatorString[2] = {0, 0};

// The path as the system takes it: UTF-8 in Unicode mode, else Mac OS Roman.
bool ToSystemPath(const char* path, char* out, size_t size) {
  // False means that no usable system path exists, because it does not fit with its terminator or
  // cannot be converted. Callers must then give up, since out may not have been written.
  size_t n = strlen(path);
  if (IsUnicodeTextMode()) {
    if (n >= size) return false;
    memcpy(out, path, n + 1);
    return true;
  }
  // An empty path skips the conversion, so it succeeds with an empty result.
  if (n == 0) {
    out[0] = 0;
    return true;
  }
  int32_t produced = 0;
  char* roman = UTF8TextToMacRoman(path, 0, static_cast<int32_t>(n), &produced);
  // A zero byte inside the converted text would end the C string early and name another file, so
  // it counts as a failure.
  bool ok = roman && produced >= 0 && static_cast<size_t>(produced) < size &&
            !memchr(roman, 0, static_cast<size_t>(produced));
  if (ok) {
    memcpy(out, roman, static_cast<size_t>(produced));
    out[produced] = 0;
  }
  // The converted text belongs to this function and is released whether or not it fitted.
  ReleaseConvertedString(roman);
  return ok;
}

// Copies in blocks of 16384 bytes. The source is opened first, so a missing source neither creates
// nor empties the target.
bool CopyOneFile(const char* sourceName, const char* targetPath) {
  FILE* in = OpenFileByPath(sourceName, "rb");
  if (!in) return false;
  FILE* out = OpenFileByPath(targetPath, "wb");
  if (!out) {
    fclose(in);
    return false;
  }
  bool ok = true;
  char buffer[16384];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) {
    if (fwrite(buffer, 1, got, out) != got) {
      ok = false;
      break;
    }
  }
  // fread returns 0 at the end of the file and on an error alike; only ferror tells a complete
  // copy from one cut short.
  if (ferror(in)) ok = false;
  fclose(in);
  // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after every
  // fwrite has succeeded.
  if (fclose(out) != 0) ok = false;
  // A partial copy newer than its source would never be copied again.
  if (!ok) remove(targetPath);
  return ok;
}

// Enters the source folder, so found names open without a folder in front. targetPath must be
// absolute, as CopyFolderTree makes it, or it would change its meaning at each level. Each
// PushPath is matched by a PopPath on every way out. The first failure ends the walk, and what was
// copied before it stays.
bool CopyTree(const char* sourcePath, const char* targetPath, bool fillPrintable) {
  PushPath("");
  if (ChdirPath(sourcePath) != 0) {
    PopPath("");
    return false;
  }
  bool ok = true;
  FindFileRec rec;
  rec.recordSize = kFindFileRecSize;
  if (IxelFindFirstFile("*.*", &rec)) {
    do {
      char target[kIxelPathBufferSize];
      if (!JoinPath(target, sizeof target, targetPath, rec.name)) {
        ok = false;
        break;
      }
      if (rec.attribute == kFindAttrFolder) {
        // Linked folders are not followed: they may lead back into the tree.
        if (rec.linked) continue;
        // A continue in a do-while still evaluates the loop's condition, so a failed subfolder
        // stops this level too.
        ok = CopyTree(rec.name, target, fillPrintable);
        continue;
      }
      // The target folder is made when the first file for it turns up, so a source folder that
      // holds no files gives no folder of its own.
      if (!IsFolder(targetPath) && !CreateFolderPath(targetPath)) {
        ok = false;
        break;
      }
      // A copy does not take over the source's time, so a finished copy is normally newer than its
      // source. With the source at 900 and the target at 1000 the file is skipped; once the source
      // is changed at 1100 it is copied again.
      if (FileExists(target) && GetFileModTime(target) >= rec.modTime) continue;
      ok = CopyOneFile(rec.name, target);
      // Only a page copied just now is filled in; one skipped as up to date keeps what it was
      // given earlier.
      if (ok && fillPrintable && !strcmp(rec.name, "printable.htm")) IxelHooks().fillPrintablePage(target);
    } while (ok && IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  PopPath("");
  return ok;
}

}  // namespace

// Opening and reading

FILE* OpenFileExact(const char* path, const char* mode) {
  // Unlike OpenFileByPath, never tries another spelling of the name.
  return path && mode ? PlatformOpenFileExact(path, mode) : nullptr;
}

FILE* OpenFileByPath(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  FILE* f = PlatformFopen(path, mode);
  // Only modes with an 'r' look for a name in other letter case. A failed "wb" stays failed, so
  // writing cannot land on a file whose name merely resembles the one asked for.
  if (!f && strchr(mode, 'r')) f = OpenFileByDirectorySearch(path, mode);
  return f;
}

FILE* OpenFileByPathAlt(const char* path, const char* mode) { return OpenFileByPath(path, mode); }

#ifdef __GLIBC__
// The C library's buffer pointers, as getc_unlocked and putc_unlocked use them.
const uint8_t* TakeBufferedBytes(FILE* file, size_t n) {
  // Hands out n bytes straight from the stream's read buffer and moves past them. With fewer than
  // n bytes buffered it takes nothing and returns null, and the caller has to read the ordinary
  // way. The pointer holds only until the next operation on the stream, and no lock is taken.
  if (file == nullptr || file->_IO_read_ptr == nullptr || file->_IO_read_end - file->_IO_read_ptr < static_cast<ptrdiff_t>(n))
    return nullptr;
  const auto* p = reinterpret_cast<const uint8_t*>(file->_IO_read_ptr);
  file->_IO_read_ptr += n;
  return p;
}

uint8_t* TakeBufferSpace(FILE* file, size_t n) {
  // The writing counterpart: the n bytes count as written as soon as the pointer is returned, so
  // the caller must fill all of them before it touches the stream again. Null means too little
  // room, with nothing reserved.
  if (file == nullptr || file->_IO_write_ptr == nullptr || file->_IO_write_end - file->_IO_write_ptr < static_cast<ptrdiff_t>(n))
    return nullptr;
  auto* p = reinterpret_cast<uint8_t*>(file->_IO_write_ptr);
  file->_IO_write_ptr += n;
  return p;
}
#else
// Other C libraries always get null, which sends callers down their ordinary read and write path.
const uint8_t* TakeBufferedBytes(FILE*, size_t) { return nullptr; }
uint8_t* TakeBufferSpace(FILE*, size_t) { return nullptr; }
#endif

FILE* OpenFileByDirectorySearch(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (!*name) return nullptr;
  size_t folderLen = slash ? static_cast<size_t>(slash - path) + 1 : 0;
  char pattern[kIxelPathBufferSize];
  // Two more bytes are needed, for the '*' and the terminator.
  if (folderLen + 2 > sizeof pattern) return nullptr;
  memcpy(pattern, path, folderLen);
  strcpy(pattern + folderLen, "*");

  // Every entry is listed and its name compared with the file name itself, apart
  // from letter case: wildcard characters in the name stand for themselves.
  FILE* f = nullptr;
  FindFileRec rec;
  rec.recordSize = kFindFileRecSize;
  if (PlatformFindFirst(pattern, 23, &rec)) {
    do {
      // Several entries may differ only in case. When one matches but does not open, the search
      // goes on to the next.
      if (rec.attribute == kFindAttrFolder || !SameNameIgnoringCase(rec.name, name)) continue;
      char full[kIxelPathBufferSize];
      if (folderLen + strlen(rec.name) >= sizeof full) continue;
      memcpy(full, path, folderLen);
      strcpy(full + folderLen, rec.name);
      f = PlatformFopen(full, mode);
    } while (!f && PlatformFindNext(&rec));
  }
  PlatformFindClose(&rec);
  return f;
}

// Copies name and cuts its extension to three characters: "report.html" becomes "report.htm",
// while "a.txt" stays as it is. An extension that starts with '#' is left whole. A name too long
// for out is cut to size - 1 bytes before the rule is applied.
void ApplyExtensionRule(const char* name, char* out, int32_t size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (!name) return;
  size_t n = strlen(name);
  if (n >= static_cast<size_t>(size)) n = static_cast<size_t>(size) - 1;
  memcpy(out, name, n);
  out[n] = 0;
  for (size_t i = n; i-- > 0;) {
    char c = out[i];
    // A dot in front of a separator belongs to a folder's name, so the scan stops at '/' or ':'.
    if (c == '/' || c == ':') break;
    if (c == '.') {
      if (out[i + 1] != '#' && n > i + 4) out[i + 4] = 0;
      break;
    }
  }
}

// A negative level tries the current folder, then the application's, then the system's; any other
// level tries that standard folder alone. The caller's current folder is set again before
// returning. When given, folderPathOut gets the folder of the success or of the last attempt, and
// fileNameOut the shortened name.
FILE* OpenFileInSearchPath(const char* name, const char* mode, int16_t level,
                           char* folderPathOut, char* fileNameOut) {
  if (!name || !mode) return nullptr;
  char remembered[kIxelPathBufferSize] = "";
  int32_t rememberedId = 0;
  GetCurrentFolderIDAndPath(remembered, &rememberedId);

  char used[kIxelPathBufferSize];
  ApplyExtensionRule(name, used, sizeof used);
  // A longer name would have been cut to fit used and could open a different file, so it is never
  // tried.
  bool triable = strlen(name) < 1023;

  FILE* f = nullptr;
  auto tryHere = [&]() {
    if (fileNameOut) strcpy(fileNameOut, used);
    if (triable) f = OpenFileByPath(used, mode);
  };
  if (level < 0) {
    tryHere();
    if (!f && ChangeToStandardFolder(kApplicationFolder) == noErr) tryHere();
    if (!f && ChangeToStandardFolder(kSystemFolder) == noErr) tryHere();
  } else if (ChangeToStandardFolder(level) == noErr) {
    tryHere();
  }

  if (f) {
    // The folder must be read before the next line puts the caller's folder back.
    if (folderPathOut) GetCurrentFolderIDAndPath(folderPathOut, nullptr);
    SetCurrentFolderByID(kToolkitVolume, rememberedId);
    return f;
  }

  char lastTried[kIxelPathBufferSize] = "";
  GetCurrentFolderIDAndPath(lastTried, nullptr);
  if (folderPathOut) strcpy(folderPathOut, lastTried);
  SetCurrentFolderByID(kToolkitVolume, rememberedId);

  // A failure is silent for other names. For these files a report is put together with the folders
  // tried and a list of files in the caller's folder.
  static const char* const kProductFiles[] = {"Tessaro.rsr", "Ariolet.rsr", "PaltrixUN.rsr"};
  bool product = false;
  for (const char* p : kProductFiles) product = product || SameNameIgnoringCase(name, p);
  if (!product) return nullptr;

  char list[4096] = "";
  size_t used_len = 0;
  auto append = [&](const char* text) {
    size_t n = strlen(text);
    // A full list drops the rest of the text but always keeps its terminator.
    if (used_len + n >= sizeof list) n = sizeof list - 1 - used_len;
    memcpy(list + used_len, text, n);
    used_len += n;
    list[used_len] = 0;
  };
  FindFileRec rec;
  rec.recordSize = kFindFileRecSize;
  int entries = 0;
  if (IxelFindFirstFile("*.*", &rec)) {
    do {
      if (rec.attribute == kFindAttrFolder) continue;
      if (SameNameIgnoringCase(rec.name, name)) {
        append("---> ");
        // This attempt uses the name as given, without the extension rule. If it opens, that file
        // becomes the result, although the report is still shown.
        FILE* again = OpenFileByPath(name, "rb");
        append(again ? " OPEN " : " NO_OPEN ");
        if (again && !f) {
          f = again;
        } else if (again) {
          fclose(again);
        }
      }
      char line[400];
      snprintf(line, sizeof line, "%s %d oct.\n", rec.name, static_cast<int>(rec.size));
      append(line);
      ++entries;
    } while (entries < 11 && IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  char app[kIxelPathBufferSize] = "";
  GetApplicationFolder(app);
  IxelErreur("Unknown %s file in %s and %s\nModule path %s\nMode %s Level %d\nList:\n%s", name,
             remembered, lastTried, app, mode, static_cast<int>(level), list);
  return f;
}

Handle ReadFileToHandle(const char* path) {
  FILE* f = OpenFileByPath(path, "rb");
  if (!f) return nullptr;
  // Stays -1 when seeking to the end fails, so that case and a failing ftell share the check
  // below.
  long size = -1;
  if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
  // Handle sizes are 32-bit, so a file larger than INT32_MAX is refused before the cast can cut
  // its size.
  if (size < 0 || size > INT32_MAX || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    return nullptr;
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("T277"));
  if (!h) {
    fclose(f);
    return nullptr;
  }
  // An empty file gives a valid handle of size 0, not null. A short read discards the handle, so
  // the caller never gets part of a file.
  if (size > 0 && fread(*h, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
    fclose(f);
    IxelCollapse("Read error on '%s'", path);
    IxelDisposeHandle(h);
    return nullptr;
  }
  fclose(f);
  return h;
}

// File system

Boolean FileExists(const char* path) { return PlatformPathExists(path); }

Boolean IsFolder(const char* path) { return PlatformIsFolder(path); }

Boolean IsRegularFile(const char* path) { return PlatformIsRegularFile(path); }
Boolean IsExecutableFile(const char* path) { return PlatformIsExecutableFile(path); }

int32_t GetFileSizeByPath(const char* path) { return PlatformFileSize(path); }

int64_t GetFileModTime(const char* path) { return PlatformFileModTime(path); }

int64_t GetFileModDate(const char* path) {
  // File times come in Unix seconds; the offset moves them to the Mac epoch that dates use.
  // Compare the result with other dates, never with GetFileModTime.
  return PlatformFileModTime(path) + kMacEpochOffset;
}

int64_t GetFileChangeDate(const char* path) {
  return PlatformFileChangeTime(path) + kMacEpochOffset;
}

Boolean ResolvePathFully(const char* path, char* out, size_t size) {
  return PlatformResolvePath(path, out, size);
}

int DeleteFileByPath(const char* path) {
  if (!path) return -1;
  if (IsUnicodeTextMode()) {
    uint16_t wide[kIxelPathBufferSize * 2];
    // In Unicode mode, text that is not valid UTF-8 gives -1 here and nothing is deleted.
    if (!UTF8ToUTF16Strict(path, wide, sizeof wide / sizeof wide[0])) return -1;
    return PlatformRemoveWide(wide);
  }
  char system[kIxelPathBufferSize * 2];
  if (!ToSystemPath(path, system, sizeof system)) return -1;
  return remove(system);
}

// Meant for moves that must not overwrite. RenameFileByPath ends in rename, which replaces an
// existing target file.
int RenameNoReplace(const char* from, const char* to) {
  char a[kIxelPathBufferSize * 2];
  char b[kIxelPathBufferSize * 2];
  if (!from || !to || !ToSystemPath(from, a, sizeof a) || !ToSystemPath(to, b, sizeof b)) return -1;
  return PlatformRenameNoReplace(a, b);
}

int MakeNewFolder(const char* path) {
  char a[kIxelPathBufferSize * 2];
  if (!path || !ToSystemPath(path, a, sizeof a)) return -1;
  return PlatformMakeNewFolder(a);
}

Boolean EntryExists(const char* path) {
  char a[kIxelPathBufferSize * 2];
  return path && ToSystemPath(path, a, sizeof a) && PlatformEntryExists(a);
}

int RenameFileByPath(const char* from, const char* to) {
  if (!from || !to) return -1;
  // A cut path would name another file.
  if (strlen(from) > kRenameMax || strlen(to) > kRenameMax) {
    // Sets errno as rename itself would, so callers can report both kinds of failure alike.
    errno = ENAMETOOLONG;
    return -1;
  }
  char a[kIxelPathBufferSize * 2];
  char b[kIxelPathBufferSize * 2];
  if (!ToSystemPath(from, a, sizeof a) || !ToSystemPath(to, b, sizeof b)) return -1;
  return rename(a, b);
}

int RemoveFolder(const char* path) { return PlatformRemoveFolder(path); }

int TruncateFileByPath(const char* path, int64_t length) { return PlatformTruncate(path, length); }

// Path texts

void SplitPath(const char* path, char* folderOut, char* nameOut) {
  // Both outputs are emptied first, so each early return leaves defined texts. Either pointer may
  // be null. "/usr/lib/x.so" gives "/usr/lib" and "x.so"; "/x" gives an empty folder and "x".
  if (folderOut) folderOut[0] = 0;
  if (nameOut) nameOut[0] = 0;
  if (!path) return;
  size_t n = strlen(path);
  // Paths under 2 or over 32768 bytes are not split and leave both outputs empty.
  if (n < 2 || n > 32768) return;
  const char* sep = strrchr(path, GetPathSeparator());
  if (!sep) {
    if (nameOut) memcpy(nameOut, path, n + 1);
    return;
  }
  size_t folderLen = static_cast<size_t>(sep - path);
  if (folderOut) {
    memcpy(folderOut, path, folderLen);
    folderOut[folderLen] = 0;
  }
  if (nameOut) strcpy(nameOut, sep + 1);
}

// Splits at the last dot of the text, so "archive.tar.gz" gives "archive.tar" and "gz". Without a
// dot the whole text is the base and the extension stays empty.
static void SplitExtension(const char* path, char* baseOut, char* extOut, bool limitExtension) {
  if (baseOut) baseOut[0] = 0;
  if (extOut) extOut[0] = 0;
  if (!path) return;
  char work[kSplitExtensionMax + 1];
  size_t n = strlen(path);
  if (n > kSplitExtensionMax) n = kSplitExtensionMax;
  memcpy(work, path, n);
  work[n] = 0;
  char* dot = strrchr(work, '.');
  if (!dot) {
    if (baseOut) strcpy(baseOut, work);
    return;
  }
  *dot = 0;
  if (baseOut) strcpy(baseOut, work);
  // With the limit on, an extension of 250 bytes or more comes out empty, although the base has
  // still lost it.
  if (extOut && !(limitExtension && strlen(dot + 1) >= kExtensionMax)) strcpy(extOut, dot + 1);
}

void SplitFileExtension(const char* path, char* baseOut, char* extOut) {
  // Limits the extension, so an extOut of 250 bytes is enough.
  SplitExtension(path, baseOut, extOut, true);
}

void SplitPathExtension(const char* path, char* baseOut, char* extOut) {
  // Has no such limit: extOut must hold up to 781 bytes.
  SplitExtension(path, baseOut, extOut, false);
}

Boolean HasFileExtension(const char* path, const char* ext) {
  if (!path || !ext) return 0;
  size_t n = strlen(path);
  size_t e = strlen(ext);
  // ext is given without its dot. For "photo.JPG" and "jpg" the lengths are 9 and 3, and index 5
  // holds the dot. The length test comes first and keeps that index from going below 0.
  if (n <= e || path[n - e - 1] != '.') return 0;
  return SameNameIgnoringCase(path + n - e, ext);
}

// Removes n folder levels in place and leaves a trailing '/': "/a/b/c" with n = 1 becomes "/a/b/".
// The buffer needs one spare byte, because a missing final '/' is added even when n is 0.
char* CutPathLevels(char* path, int32_t n) {
  if (!path) return nullptr;
  size_t len = strlen(path);
  if (len > 0 && path[len - 1] != '/') {
    path[len++] = '/';
    path[len] = 0;
  }
  // The length test keeps the root: "/" stays "/" however many levels are asked for.
  for (int32_t i = 0; i < n && len > 1; ++i) {
    // Drop the trailing '/', then everything after the previous one.
    path[--len] = 0;
    char* prev = strrchr(path, '/');
    // A relative path has run out of folders: "a/b" with n = 2 ends as the empty text.
    if (!prev) {
      path[0] = 0;
      len = 0;
      break;
    }
    prev[1] = 0;
    len = static_cast<size_t>(prev - path) + 1;
  }
  return path;
}

// Works in place: the writing position never passes the reading one, so no second buffer is
// needed.
void StripColons(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* p = text; *p; ++p) {
    if (*p != ':') *out++ = *p;
  }
  *out = 0;
}

void InitPathSeparator() {
  gSeparator = '/';
  gSeparatorString[0] = '/';
  gSeparatorString[1] = 0;
}

char GetPathSeparator() {
  // Set up on first use, so callers need not have run InitPathSeparator.
  if (!gSeparator) InitPathSeparator();
  return gSeparator;
}

const char* GetPathSeparatorString() {
  if (!gSeparator) InitPathSeparator();
  return gSeparatorString;
}

// Directory searches and wildcards

Boolean IxelFindFirstFile(const char* pattern, FindFileRec* rec) {
  // A record whose size field was not set ends the program here, before the platform can write
  // into it. Every caller must store kFindFileRecSize first.
  if (!rec || rec->recordSize != kFindFileRecSize) {
    IxelCollapse("IxelFindFirstFile : IxelFindFilePtr bad alignement");
    exit(-1);
  }
  return PlatformFindFirst(pattern, 31, rec);
}

Boolean IxelFindNextFile(FindFileRec* rec) { return PlatformFindNext(rec); }

void IxelFindClose(FindFileRec* rec) { PlatformFindClose(rec); }

// A '*' stops only where the name holds the pattern's next character exactly (case
// included); other characters compare without case, '?' takes any one. Only the last
// '*' is retried further on: an earlier one cannot reach more than it, so the time
// grows with name length times pattern length, never exponentially.
static bool MatchFrom(const char* name, const char* pattern) {
  const char* rest = nullptr;  // the pattern after the last '*' met
  const char* next = nullptr;  // where that '*' may stop next
  for (;;) {
    if (*pattern == '*') {
      rest = pattern + 1;
      if (!*rest) return true;
      next = name;
    } else if (*pattern && *name && (*pattern == '?' || ((*pattern ^ *name) & ~0x20) == 0)) {
      ++pattern;
      ++name;
      continue;
    } else if (!*pattern && !*name) {
      return true;
    } else if (!rest) {
      return false;
    }
    while (*next && *next != *rest) ++next;
    // No later place is left for the '*' to stop, so no match is possible.
    if (!*next) return false;
    // Keeps the following position for the next retry. With "*b" and "abcb" the first stop is at
    // index 1, where the pattern ends too early; the retry from index 2 stops at 3 and matches.
    name = next++;
    pattern = rest;
  }
}

Boolean MatchWildcard(const char* name, const char* pattern) {
  if (!name || !pattern) return 0;
  // "*.*" asks for every name not starting with a dot, so "README" matches although it has no dot.
  if (!strcmp(pattern, "*.*")) return name[0] != '.';
  return MatchFrom(name, pattern);
}

// Copying

Boolean CopyFolderTree(const char* sourcePath, const char* targetPath, Boolean fillPrintable) {
  if (!sourcePath || !targetPath || !*targetPath) return 0;
  // The walk changes the current folder: a relative target is taken from here.
  char target[kIxelPathBufferSize];
  if (targetPath[0] == '/') {
    if (strlen(targetPath) >= sizeof target) return 0;
    strcpy(target, targetPath);
  } else {
    char here[kIxelPathBufferSize];
    // Builds an absolute target from the current folder before CopyTree leaves it.
    if (!GetCurrentDirPath(here, sizeof here) || !JoinPath(target, sizeof target, here, targetPath))
      return 0;
  }
  return CopyTree(sourcePath, target, fillPrintable != 0);
}

// File selector wrappers

int16_t StandardFileDialog(Point where, const char* prompt, const OSType* typeList,
                           int16_t typeCount, StandardFileReply* reply, Boolean flag,
                           FileFilterProc filterCallback, void* callbackData) {
  // Shift held when the call is made lists files unfiltered, just as flag does. The callback's
  // data is dropped with it, so the hook never gets data without a filter.
  if (flag || IsKeyCodeDown(kShiftKeyCode)) filterCallback = nullptr;
  return IxelHooks().openFileDialog(where, prompt, typeList, typeCount, reply, filterCallback,
                                 filterCallback ? callbackData : nullptr);
}

int16_t StandardPutFileDialog(Point where, const char* text, StandardFileReply* reply,
                              Boolean flag, FileFilterProc hook, void* hookData) {
  char prompt[256] = "";
  const char* defaultName = nullptr;
  if (text) {
    // The text may carry a default name after a bar: "Save as:|untitled" gives the prompt "Save
    // as:" and the name "untitled". Only the prompt is copied, cut at 255 bytes; the name points
    // into the caller's text, which must last until the dialog returns.
    const char* bar = strchr(text, '|');
    size_t n = bar ? static_cast<size_t>(bar - text) : strlen(text);
    if (n > 255) n = 255;
    memcpy(prompt, text, n);
    prompt[n] = 0;
    if (bar) defaultName = bar + 1;
  }
  if (flag) hook = nullptr;
  return IxelHooks().saveFileDialog(where, prompt, defaultName, reply, hook, hook ? hookData : nullptr);
}

// Uses the hook's folder dialog unless flag or Shift asks for the simple one. The simple way
// returns 0 with a cleared reply when nothing was chosen.
int16_t StandardFolderDialog(Point where, const char* prompt, StandardFileReply* reply,
                             Boolean flag, FileFilterProc hook, void* hookData) {
  if (!flag && !IsKeyCodeDown(kShiftKeyCode)) {
    return IxelHooks().chooseFolderDialog(where, prompt, reply, hook, hookData);
  }
  if (reply) memset(reply, 0, sizeof *reply);
  ChosenFolderNames* chosen = ChooseFolderSimple(prompt);
  if (!chosen) return 0;
  if (reply) {
    reply->good = 1;
    GetCurrentVolAndDir(nullptr, &reply->folderId);
    // The last byte is left alone and is still 0 from the memset, so a path cut at 255 bytes stays
    // terminated.
    strncpy(reply->name, chosen->path, sizeof reply->name - 1);
  }
  // The path goes first, since it is reached through the record freed next.
  IxelDisposePtr(chosen->path);
  IxelDisposePtr(reinterpret_cast<Ptr>(chosen));
  return 1;
}

int16_t StandardOpenFile(Point where, const char* promptAndFilter, StandardFileReply* reply, Boolean plain,
                         FileFilterProc filter, void* filterData, IxelPreviewProc preview, uint64_t value) {
  // Only plain drops the filter and preview here; the Shift key is not asked.
  if (plain) {
    filter = nullptr;
    preview = nullptr;
  }
  return IxelHooks().openFileTyped(where, promptAndFilter, reply, filter, filter ? filterData : nullptr, preview,
                                   preview ? value : 0);
}

char** StandardOpenFiles(Point, const char* prompt, const char* filterText, Boolean plain, FileFilterProc filter,
                         void* filterData, IxelPreviewProc preview, uint64_t value) {
  if (plain || IsKeyCodeDown(kShiftKeyCode)) {
    filter = nullptr;
    preview = nullptr;
  }
  return IxelHooks().openFilesTyped(prompt, filterText, filter, filter ? filterData : nullptr, preview,
                                    preview ? value : 0);
}

// The list ends at its first null entry. The paths are freed before the array that holds them, and
// a null list is accepted.
void DisposeStandardPaths(char** paths) {
  if (!paths) return;
  for (char** p = paths; *p; ++p) IxelDisposePtr(*p);
  IxelDisposePtr(reinterpret_cast<Ptr>(paths));
}

int16_t StandardSaveFileTyped(Point, const char* prompt, char* name, size_t nameSize, const char* filterText,
                              StandardFileReply* reply, Boolean plain, IxelPreviewProc preview, uint64_t value) {
  if (plain || IsKeyCodeDown(kShiftKeyCode)) preview = nullptr;
  return IxelHooks().saveFileTyped(prompt, name, nameSize, filterText, reply, preview, preview ? value : 0);
}

Boolean StandardChooseFolder(const char* startPath, char* result, size_t resultSize, Boolean plain,
                             IxelPreviewProc preview, uint64_t value) {
  if (plain || IsKeyCodeDown(kShiftKeyCode)) preview = nullptr;
  return IxelHooks().chooseFolderTyped(startPath, result, resultSize, preview, preview ? value : 0);
}

// Returns a new record whose path and then itself the caller must free with IxelDisposePtr, as
// StandardFolderDialog does. Null means cancelled or failed.
ChosenFolderNames* ChooseFolderSimple(const char* prompt) {
  // Centres a box of 348 by 200: on a screen of 1920 by 1080, h is 786 and v is 440.
  Rect screen;
  GetScreenRect(&screen);
  Point where;
  where.h = static_cast<int16_t>((screen.right - screen.left - 348) / 2);
  where.v = static_cast<int16_t>((screen.bottom - screen.top - 200) / 2);
  StandardFileReply reply;
  IxelHooks().saveFileDialog(where, prompt, nullptr, &reply, nullptr, nullptr);
  if (!reply.good) return nullptr;
  // The chosen folder becomes current and stays so after the return; StandardFolderDialog reads
  // its id from there.
  if (reply.folderId) SetCurrentFolderByID(kToolkitVolume, reply.folderId);
  char path[kIxelPathBufferSize];
  if (!GetCurrentFolderPath(path)) return nullptr;
  size_t n = strlen(path);
  // The length is bounded by the field, so a name that fills it without a terminator is not read
  // past its end.
  size_t nameLen = strnlen(reply.name, sizeof reply.name);
  ChosenFolderNames* chosen = reinterpret_cast<ChosenFolderNames*>(
      IxelNewPtrClear(sizeof(ChosenFolderNames), FourCC("FNms")));
  if (!chosen) return nullptr;
  chosen->path = IxelNewPtr(static_cast<int32_t>(n + nameLen + 1), FourCC("Nm0s"));
  if (!chosen->path) {
    IxelDisposePtr(reinterpret_cast<Ptr>(chosen));
    return nullptr;
  }
  memcpy(chosen->path, path, n);
  memcpy(chosen->path + n, reply.name, nameLen);
  chosen->path[n + nameLen] = 0;
  chosen->next = nullptr;
  return chosen;
}

Boolean UserFolderPath(const char* xdgVariable, const char* homeFallback, const char* name, char* out,
                       int32_t size) {
  return PlatformUserFolder(xdgVariable, homeFallback, name, out, size);
}

Boolean MakeFolderPath(const char* path) { return path && CreateFolderPath(path); }

int64_t FreeSpaceOfCurrentFolder() { return PlatformFreeSpace(); }

Boolean IxelLaunchDocument(const char* path) { return path != nullptr && LaunchDocument(path); }
Boolean IxelRevealInFileManager(const char* path) { return path != nullptr && RevealInFileManager(path); }
// The platform call reports success as 0, hence the comparison.
Boolean IxelOpenWithApplication(const char* application, const char* path) {
  return application != nullptr && path != nullptr && OpenFileWithApplication(application, path) == 0;
}

Boolean MountedVolumePath(const char* name, char* out, size_t size) {
  if (!name || !out || size == 0) return false;
  // Only an answer of 1 counts as found. For any other, out is emptied, so nothing left in it can
  // be taken for a path.
  if (VolumePathForName(name, out, size) == 1) return true;
  out[0] = 0;
  return false;
}

int32_t CountMountedVolumes() { return GetVolumeListCount(); }

Boolean GetMountedVolume(int32_t index, char* name, size_t size, uint8_t* removable, float* freeBytes,
                         float* totalBytes) {
  // Local values receive the answer first, so the caller's variables stay untouched on failure and
  // each output pointer may be null. A name too long for the caller's buffer is cut.
  char full[781] = {};
  uint8_t r = 0;
  float f = 0, t = 0;
  if (!GetVolumeInfo(index, full, &r, &f, &t)) return false;
  if (name && size > 0) snprintf(name, size, "%s", full);
  if (removable) *removable = r;
  if (freeBytes) *freeBytes = f;
  if (totalBytes) *totalBytes = t;
  return true;
}

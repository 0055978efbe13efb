/*
 * Gives folders small integer ids and moves the process's current folder by id, by path or by
 * both. Paths live in a table made of gPool, gOffsets and gChains; entries are not removed, so an
 * id stays valid, and 0 stands for no folder. Several functions answer by entering a folder,
 * reading the system's name for it and going back, so the current folder, which the whole process
 * shares, changes for a moment. GetFolderIDForPath and GetFolderPathPtr take no lock themselves;
 * their callers here hold the file mutex.
 */
#include "toolkit/folders/IxelFolders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/drawing/IxelStartupMessage.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelSystemPathPref.h"
#include "toolkit/strings/IxelStrings.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/IxelPlatformMemory.h"

namespace {

// Longest working folder GetCurrentFolderSpec reads, without its '/'.
constexpr size_t kMaxCurrentFolder = 781;
constexpr size_t kMaxChangeRelative = 780;
constexpr size_t kMaxChangeAbsolute = 780;
constexpr size_t kMaxByPath = 778;
constexpr int kLabelSize = 49;
constexpr const char* kSystemFileName = "WInit.rsr";

// Folder table.
// Stays across resets: the folder table, set up once by a program.
Handle gPool = nullptr;        // 'Adk1': every path, zero-terminated
// Offsets rather than pointers, because gPool can move when it grows.
Handle gOffsets = nullptr;     // 'Adk3': int32 pool offset per folder
int32_t gCount = 0;
// Each element is an index into gOffsets, which is the folder's id less one.
Handle gChains[256] = {};      // 'Adk1': int32 element indices per hash

// A label of kLabelSize characters or more fills the array and leaves no final zero, so readers
// copy it into kLabelSize + 1 bytes and terminate it there.
struct FolderStackEntry {
  int32_t folderId;
  int16_t volume;
  char label[kLabelSize];
};

// Stays across resets: saved folders nest around their callers.
Handle gStack = nullptr;  // 'Acf1'
// 0 while nothing is saved; PreservePath and RestorePath use this single slot and do not nest.
int32_t gSavedId = 0;
int16_t gSavedVolume = 0;

// The folders chosen for the program: standard ones decided at start, the last open and
// save folders, the temporary folder decided at first use.
struct FolderChoices {
  // -1 means not decided yet, which EnsureStandardFolders tests on the start folder. For the
  // temporary folder, tempId 0 has that meaning.
  int16_t standard[3] = {-1, -1, -1};
  int32_t openFolderId = 0;
  int32_t saveFolderId = 0;
  int16_t tempVolume = 0;
  int32_t tempId = 0;
};
FolderChoices gChoices;

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SamePathIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
  }
  // True only when both strings end together, so a path does not match a longer one that begins
  // with it.
  return *a == *b;
}

// Rotates the hash left by one bit and mixes in the byte with its case bit (0x20) cleared. Paths
// that SamePathIgnoringCase finds equal must land in the same chain, and they do: "/a/" and "/A/"
// both go 0x0F, 0x5F, 0xB1.
uint8_t HashPath(const char* path) {
  uint8_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
    h = static_cast<uint8_t>(((h << 1) | (h >> 7)) ^ (*p & 0xDF));
  }
  return h;
}

// Adds extra bytes at the end, creating the block on first use. Success is judged by the size
// really reached. The block may move, so pointers into it must be read again afterwards.
bool GrowHandle(Handle* h, int32_t extra, OSType tag) {
  if (!*h) {
    *h = IxelNewHandle(0, tag);
    if (!*h) return false;
  }
  int32_t size = IxelGetHandleSize(*h);
  IxelSetHandleSize(*h, size + extra);
  return MemError() == noErr && IxelGetHandleSize(*h) == size + extra;
}

// Drive-letter prefixes do not occur on this platform.
bool HasDrivePrefix(const char*) { return false; }

void ReportCurrentFolderFailure(OSErr err) {
  char cwd[kIxelPathBufferSize];
  if (PlatformGetcwd(cwd, sizeof cwd)) {
    printf("SaisitChemin err %d on [%s]\n", err, cwd);
  } else {
    printf("SaisitChemin  getcwd err");
  }
  fflush(stdout);
  IxelErreur("Error# %d Can't extract the current folder path.", err);
}

// chdir to a path with one final '/' removed when it is longer than one character.
int ChdirTrimmed(const char* path) {
  char work[kIxelPathBufferSize];
  size_t n = strlen(path);
  if (n >= sizeof work) return -1;
  memcpy(work, path, n + 1);
  // The length test keeps "/" itself from becoming an empty path.
  if (n > 1 && work[n - 1] == '/') work[n - 1] = 0;
  return PlatformChdir(work);
}

// Adds the current folder to the table if it is new. 0 means that it could not be read or stored,
// and callers then skip going back to it.
int32_t CurrentFolderId() {
  int32_t id = 0;
  GetCurrentFolderIDAndPath(nullptr, &id);
  return id;
}

FolderStackEntry* StackEntries() { return HandleData<FolderStackEntry>(gStack); }

// The id of a folder, read as the system names it once current; the text itself
// when the folder cannot be entered. The previous folder is made current again.
int32_t RegisterFolder(const char* path) {
  int32_t previous = CurrentFolderId();
  int32_t id = 0;
  if (ChdirTrimmed(path) == 0) id = CurrentFolderId();
  // Only the fallback uses the text as given. A folder that could be entered is stored under the
  // system's own name, so "/opt/x/bin/../share/" is stored as "/opt/x/share/".
  if (id == 0) {
    LockFileMutex();
    id = GetFolderIDForPath(path);
    UnlockFileMutex();
  }
  if (previous) SetCurrentFolderByID(kToolkitVolume, previous);
  return id;
}

bool SystemFileIn(const char* folder) {
  char path[kIxelPathBufferSize];
  char name[kIxelPathBufferSize];
  ApplyExtensionRule(kSystemFileName, name, sizeof name);
  // An empty folder gets no separator, so the name is then looked up in the current folder and not
  // in "/".
  int n = snprintf(path, sizeof path, "%s%s%s", folder,
                   (*folder && folder[strlen(folder) - 1] != '/') ? "/" : "", name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return false;
  FILE* f = OpenFileByPath(path, "rb");
  if (!f) return false;
  fclose(f);
  return true;
}

// 1 found, 0 not found, -1 stop the whole search.
int SearchTree(const char* folder, const char* name) {
  char path[kIxelPathBufferSize];
  size_t folderLen = strlen(folder);
  if (folderLen + 1 + strlen(name) < 1023 &&
      snprintf(path, sizeof path, "%s/%s", folder, name) < static_cast<int>(sizeof path)) {
    char cut[kIxelPathBufferSize];
    ApplyExtensionRule(path, cut, sizeof cut);
    if (FILE* f = OpenFileByPath(cut, "rb")) {
      fclose(f);
      // The folder that holds the file is left current; this is how the caller learns where it was
      // found.
      ChdirPath(folder);
      return 1;
    }
  }
  if (folderLen + 4 >= sizeof path) return 0;
  snprintf(path, sizeof path, "%s/*.*", folder);
  FindFileRec rec;
  rec.recordSize = kFindFileRecSize;
  int result = 0;
  if (IxelFindFirstFile(path, &rec)) {
    do {
      // In a do-while, continue jumps to the condition, so the next entry is still fetched.
      if (rec.attribute != kFindAttrFolder) continue;
      // A combined length above 510 gives up the whole search, not just this branch.
      if (folderLen + strlen(rec.name) + strlen(name) > 510) {
        result = -1;
        break;
      }
      char sub[kIxelPathBufferSize];
      snprintf(sub, sizeof sub, "%s/%s", folder, rec.name);
      result = SearchTree(sub, name);
      // Leaves by break rather than return so that IxelFindClose still runs at this level.
      if (result != 0) break;
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  return result;
}

}  // namespace

// Folder table

int32_t GetFolderIDForPath(const char* path) {
  if (!path || !*path) return 0;
  char key[kIxelPathBufferSize + 1];
  size_t n = strlen(path);
  if (n >= kIxelPathBufferSize - 1) return 0;
  memcpy(key, path, n + 1);
  // The final '/' makes "/tmp" and "/tmp/" one folder with one id. The length test above leaves
  // room for it and the zero.
  if (key[n - 1] != '/') {
    key[n] = '/';
    key[++n] = 0;
  }
  uint8_t h = HashPath(key);
  if (Handle chain = gChains[h]) {
    int32_t links = IxelGetHandleSize(chain) / static_cast<int32_t>(sizeof(int32_t));
    const int32_t* idx = reinterpret_cast<const int32_t*>(*chain);
    // These raw pointers hold only because nothing in the loop allocates; the growth below may
    // move the blocks.
    const int32_t* offs = reinterpret_cast<const int32_t*>(*gOffsets);
    for (int32_t i = 0; i < links; ++i) {
      if (SamePathIgnoringCase(*gPool + offs[idx[i]], key)) return idx[i] + 1;
    }
  }
  // The new path will start at the pool's present end. With "/tmp/" stored first at offset 0 (five
  // characters and the zero), the second path starts at 6.
  int32_t offset = gPool ? IxelGetHandleSize(gPool) : 0;
  if (!GrowHandle(&gPool, static_cast<int32_t>(n + 1), FourCC("Adk1"))) return 0;
  // When a growth step fails, the blocks already grown go back to their former sizes, so the pool,
  // the offsets and gCount keep agreeing.
  if (!GrowHandle(&gOffsets, sizeof(int32_t), FourCC("Adk3"))) {
    IxelSetHandleSize(gPool, offset);
    return 0;
  }
  if (!GrowHandle(&gChains[h], sizeof(int32_t), FourCC("Adk1"))) {
    IxelSetHandleSize(gPool, offset);
    IxelSetHandleSize(gOffsets, gCount * static_cast<int32_t>(sizeof(int32_t)));
    return 0;
  }
  memcpy(*gPool + offset, key, n + 1);
  reinterpret_cast<int32_t*>(*gOffsets)[gCount] = offset;
  int32_t links = IxelGetHandleSize(gChains[h]) / static_cast<int32_t>(sizeof(int32_t));
  reinterpret_cast<int32_t*>(*gChains[h])[links - 1] = gCount;
  // The index stored was the old count and the id is one more, so the first folder gets id 1.
  return ++gCount;
}

// The pointer leads into gPool and holds only until a path is added; keep the mutex while using it
// or copy the text, as LookupFolderPath does.
const char* GetFolderPathPtr(int32_t id) {
  if (id < 1 || id > gCount) return nullptr;
  return *gPool + reinterpret_cast<const int32_t*>(*gOffsets)[id - 1];
}

int LookupFolderPath(int32_t id, char* buffer) {
  LockFileMutex();
  const char* p = GetFolderPathPtr(id);
  // An unknown id empties the buffer, so it holds a valid string even when the result is 0.
  if (buffer) strcpy(buffer, p ? p : "");
  UnlockFileMutex();
  return p ? 1 : 0;
}

// Current folder

char* GetCurrentDirPath(char* buffer, int32_t size) {
  // The system call gets size - 1 bytes, and even "/" with its zero takes two.
  if (!buffer || size < 3) return nullptr;
  // One character is kept free for the trailing '/'.
  if (!PlatformGetcwd(buffer, size - 1)) return nullptr;
  EnsureTrailingSlash(buffer);
  return buffer;
}

int ChdirPath(const char* path) { return PlatformChdir(path); }

// Reads the current folder and stores it in the table. A non-null folder->path must have room for
// kMaxCurrentFolder + 2 bytes: the longest name, the added '/' and the zero.
OSErr GetCurrentFolderSpec(FolderSpec* folder) {
  char path[kMaxCurrentFolder + 2];
  if (!GetCurrentDirPath(path, sizeof path)) return -1;
  if (HasDrivePrefix(path)) {
    char rest[sizeof path];
    strcpy(rest, path + 2);
    int written = snprintf(path, sizeof path, "%c:%s%s", AsciiUpper(path[0]), rest[0] == '/' ? "" : "/", rest);
    // A path cut short by the added separator names another folder.
    if (written < 0 || written >= static_cast<int>(sizeof path)) return kPathTooLongByPathErr;
  }
  LockFileMutex();
  int32_t id = GetFolderIDForPath(path);
  UnlockFileMutex();
  if (id == 0) return kPathTooLongByPathErr;
  if (folder) {
    folder->folderId = id;
    // The volume field carries the id cut to 16 bits; ChangeFolderSpec falls back on it when
    // folderId is 0.
    folder->volume = static_cast<int16_t>(id);
    if (folder->path) strcpy(folder->path, path);
  }
  return noErr;
}

OSErr GetCurrentVolAndDir(int16_t* volumeOut, int32_t* idOut) {
  FolderSpec folder = {0, 0, nullptr};
  OSErr err = GetCurrentFolderSpec(&folder);
  if (err != noErr) return err;
  if (volumeOut) *volumeOut = folder.volume;
  if (idOut) *idOut = folder.folderId;
  return noErr;
}

OSErr GetCurrentFolderIDAndPath(char* pathOut, int32_t* idOut) {
  FolderSpec folder = {0, 0, pathOut};
  OSErr err = GetCurrentFolderSpec(&folder);
  if (err != noErr) {
    if (pathOut) pathOut[0] = 0;
    return err;
  }
  if (idOut) *idOut = folder.folderId;
  return noErr;
}

int GetCurrentFolder(int16_t* volumeOut, char* pathOut, int32_t* idOut) {
  FolderSpec folder = {0, 0, pathOut};
  OSErr err = GetCurrentFolderSpec(&folder);
  if (err != noErr) {
    ReportCurrentFolderFailure(err);
    if (pathOut) pathOut[0] = 0;
    return 0;
  }
  // Gives the fixed toolkit volume, unlike GetCurrentVolAndDir, which passes on the id held in the
  // volume field.
  if (volumeOut) *volumeOut = kToolkitVolume;
  if (idOut) *idOut = folder.folderId;
  return 1;
}

int GetCurrentFolderPath(char* buffer) { return GetCurrentFolder(nullptr, buffer, nullptr); }

// A path with a positive folderId is joined to that folder's path, unless it looks like a drive or
// network path. Any other path is used as it stands, relative to the current folder if it has no
// leading '/'. Without a path, the folder comes from folderId, or from volume when that is 0.
OSErr ChangeFolderSpec(const FolderSpec* folder) {
  if (!folder) return kBadFolderIdErr;
  const char* p = folder->path;
  if (p && *p) {
    size_t n = strlen(p);
    bool driveLike = n >= 2 && p[1] == ':';
    bool unc = p[0] == '\\' && p[1] == '\\';
    if (folder->folderId > 0 && !driveLike && !unc) {
      char combined[kIxelPathBufferSize + 1];
      // base points into the pool, so the mutex is held until the text is copied into combined;
      // the early returns have to release it too.
      LockFileMutex();
      const char* base = GetFolderPathPtr(folder->folderId);
      if (!base) {
        UnlockFileMutex();
        return kBadFolderIdErr;
      }
      size_t baseLen = strlen(base);
      bool baseSlash = baseLen > 0 && base[baseLen - 1] == '/';
      // Avoids a doubled separator: "/usr/" with "/share" drops the second '/', so total is 5 + 0
      // + 5 = 10 for "/usr/share".
      if (baseSlash && p[0] == '/') {
        ++p;
        --n;
      }
      size_t total = baseLen + ((baseSlash || p[0] == '/') ? 0 : 1) + n;
      if (total > kMaxChangeRelative) {
        UnlockFileMutex();
        return 1;
      }
      strcpy(combined, base);
      if (!baseSlash && p[0] != '/') strcat(combined, "/");
      strcat(combined, p);
      UnlockFileMutex();
      return static_cast<OSErr>(ChdirTrimmed(combined));
    }
    if (n >= kMaxChangeAbsolute) return kPathTooLongErr;
    if (n == 1) return static_cast<OSErr>(PlatformChdir(p));
    return static_cast<OSErr>(ChdirTrimmed(p));
  }
  int32_t id = folder->folderId ? folder->folderId : folder->volume;
  char path[kIxelPathBufferSize];
  if (!LookupFolderPath(id, path) || !path[0]) return kBadFolderIdErr;
  return static_cast<OSErr>(ChdirTrimmed(path));
}

OSErr ChangeFolder(const char* path, int32_t id) {
  // With a path, the id sits only in the volume field, which ChangeFolderSpec does not read in
  // that case: the path is not taken relative to id. Without one, the id moves to folderId below.
  FolderSpec folder = {0, static_cast<int16_t>(id), const_cast<char*>(path)};
  if (!path || !*path) {
    folder.folderId = id;
    folder.path = nullptr;
  }
  return ChangeFolderSpec(&folder);
}

OSErr SetCurrentFolderPathOrID(const char* path, int32_t id) {
  if (path && *path) return static_cast<OSErr>(ChdirPath(path));
  // An empty path with id 0 asks for nothing and counts as success, with the current folder
  // unchanged.
  if (id == 0) return noErr;
  FolderSpec folder = {id, 0, nullptr};
  return ChangeFolderSpec(&folder);
}

OSErr SetCurrentFolderByID(int16_t volume, int32_t id) {
  if (id == 0) return noErr;
  FolderSpec folder = {id, volume, nullptr};
  return ChangeFolderSpec(&folder);
}

OSErr SetDefaultVolume(int16_t, int32_t) { return noErr; }

OSErr SetCurrentFolderByPath(int32_t baseId, const char* path) {
  if (!path) return kBadFolderIdErr;
  if (strlen(path) > kMaxByPath) return kPathTooLongByPathErr;
  // An absolute path ignores baseId and returns without the read-back that follows a relative
  // change.
  if (path[0] == '/') return static_cast<OSErr>(PlatformChdir(path));
  FolderSpec folder = {baseId, 0, const_cast<char*>(path)};
  OSErr err = ChangeFolderSpec(&folder);
  if (err != noErr) return err;
  // Reading the folder back confirms that the new place has a name that fits and can be stored.
  FolderSpec now = {0, 0, nullptr};
  OSErr readErr = GetCurrentFolderSpec(&now);
  if (readErr != noErr) {
    ReportCurrentFolderFailure(readErr);
    return kCurrentFolderUnreadable;
  }
  return noErr;
}

Boolean ChangeToFolderPath(const char* path) { return SetCurrentFolderByPath(0, path) == noErr; }

OSErr ChangeToSubfolder(int16_t volume, int32_t parentId, const char* name) {
  if (!name || !*name) {
    if (parentId == 0) return noErr;
    FolderSpec folder = {parentId, volume, nullptr};
    return ChangeFolderSpec(&folder);
  }
  char sub[kIxelPathBufferSize];
  size_t n = strlen(name);
  // Two more bytes are needed, for the added '/' and the zero.
  if (n + 2 > sizeof sub) return kPathTooLongErr;
  memcpy(sub, name, n + 1);
  if (sub[n - 1] != '/') strcat(sub, "/");
  FolderSpec folder = {parentId, volume, sub};
  return ChangeFolderSpec(&folder);
}

// Gives the path as the system names it once the folder is current, not the text stored in the
// table. The buffer stays empty when the folder cannot be entered; id 0 asks for the current
// folder.
char* GetFolderPathByID(int16_t volume, int32_t id, char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (id == 0) {
    GetCurrentFolderPath(buffer);
    return buffer;
  }
  int32_t previous = CurrentFolderId();
  FolderSpec folder = {id, volume, nullptr};
  if (ChangeFolderSpec(&folder) == noErr) GetCurrentFolderPath(buffer);
  if (previous) SetCurrentFolderByID(kToolkitVolume, previous);
  return buffer;
}

OSErr DirCreate(int16_t volume, int32_t parentId, const char* name) {
  if (parentId < 1 || parentId > gCount || !name || !*name) return kBadFolderIdErr;
  int32_t previous = CurrentFolderId();
  FolderSpec folder = {parentId, volume, nullptr};
  OSErr err = kBadFolderIdErr;
  // Entering the parent first makes a relative name land inside it. Success needs both steps, and
  // the previous folder is made current again in either case.
  if (ChangeFolderSpec(&folder) == noErr && CreateFolderPath(name)) err = noErr;
  if (previous) SetCurrentFolderByID(kToolkitVolume, previous);
  return err;
}

Boolean IsCurrentFolderKnown() {
  GetCurrentFolderSpec(nullptr);
  return 1;
}

void SetToolkitVolume(int16_t* volumeOut) {
  if (volumeOut) *volumeOut = kToolkitVolume;
}

// Folder stack and saved folder

void PushPath(const char* label) {
  FolderStackEntry entry;
  // Zeroes the rest of the label, so that a short one ends properly when PopPath compares it.
  memset(&entry, 0, sizeof entry);
  entry.folderId = CurrentFolderId();
  entry.volume = kToolkitVolume;
  if (label) memcpy(entry.label, label, strnlen(label, kLabelSize));
  if (!GrowHandle(&gStack, sizeof entry, FourCC("Acf1"))) return;
  StackEntries()[GetFolderStackDepth() - 1] = entry;
}

OSErr PopPath(const char* label) {
  int32_t depth = GetFolderStackDepth();
  if (depth == 0) return noErr;
  if (!label) label = "";
  FolderStackEntry top = StackEntries()[depth - 1];
  // The comparison stops at kLabelSize characters, so a longer label still matches its cut copy. A
  // mismatch is reported, but the entry is popped all the same.
  if (strncmp(top.label, label, kLabelSize) != 0) {
    char pushed[kLabelSize + 1];
    memcpy(pushed, top.label, kLabelSize);
    pushed[kLabelSize] = 0;
    IxelErreur("\xC2\xA8PopPath: pushed from %s, pop from %s", pushed, label);
  }
  // An id of 0 was pushed when the current folder could not be read; there is then nowhere to
  // return to.
  if (top.folderId != 0) {
    FolderSpec folder = {top.folderId, top.volume, nullptr};
    ChangeFolderSpec(&folder);
  }
  IxelSetHandleSize(gStack, (depth - 1) * static_cast<int32_t>(sizeof(FolderStackEntry)));
  return noErr;
}

int32_t GetFolderStackDepth() {
  if (!gStack) return 0;
  return IxelGetHandleSize(gStack) / static_cast<int32_t>(sizeof(FolderStackEntry));
}

const char* GetFolderStackLabel(int32_t n) {
  // Stays across resets: a scratch answer.
  static char label[kLabelSize + 1];
  int32_t depth = GetFolderStackDepth();
  if (n < 0 || n >= depth) return nullptr;
  // n counts down from the top: with three entries, 0 reads element 2, the last pushed. The text
  // is overwritten by the next call.
  memcpy(label, StackEntries()[depth - 1 - n].label, kLabelSize);
  label[kLabelSize] = 0;
  return label;
}

void PreservePath() {
  // A folder still waiting for RestorePath is reported and then replaced by the new one.
  if (gSavedId != 0) {
    char path[kIxelPathBufferSize];
    GetFolderPathByID(gSavedVolume, gSavedId, path);
    IxelErreur("PreservePath : Error '%s' not restored", path);
  }
  gSavedId = CurrentFolderId();
  gSavedVolume = kToolkitVolume;
}

void RestorePath() {
  if (gSavedId == 0) {
    IxelErreur("RestorePath : Error");
    return;
  }
  FolderSpec folder = {gSavedId, gSavedVolume, nullptr};
  ChangeFolderSpec(&folder);
  // The slot is emptied even when the folder could not be entered, so the next PreservePath does
  // not report it.
  gSavedId = 0;
}

// Standard, temporary, open and save folders

void InitStandardFolders() {
  // Must come first: the steps below change the current folder, and this value also marks the
  // choices as decided.
  gChoices.standard[kStartFolder] = static_cast<int16_t>(CurrentFolderId());

  char app[kIxelPathBufferSize];
  if (!GetApplicationFolder(app)) GetCurrentDirPath(app, sizeof app);
  ChdirTrimmed(app);
  int32_t appId = CurrentFolderId();
  gChoices.standard[kApplicationFolder] = static_cast<int16_t>(appId);

  int16_t docsVolume = 0;
  int32_t docsId = 0;
  if (FindFolder(kUserDomain, FourCC("docs"), 0, &docsVolume, &docsId) == noErr) {
    gChoices.openFolderId = gChoices.saveFolderId = docsId;
  } else {
    gChoices.openFolderId = gChoices.saveFolderId = appId;
  }

  // Room for a folder name appended to a full path.
  constexpr size_t kCandidateSize = kIxelPathBufferSize + 16;
  char found[kCandidateSize] = "";
  char lastTried[kCandidateSize] = "";
  int32_t foundId = 0;
  char candidate[kCandidateSize];

  snprintf(candidate, sizeof candidate, "%sWixel/", app);
  strcpy(lastTried, candidate);
  // Embedded mode accepts this folder without looking for the system file. The places below are
  // tried in order, and only while found is empty; lastTried follows along for the failure
  // message.
  if (IsEmbeddedMode() || SystemFileIn(candidate)) strcpy(found, candidate);

  const char* env = getenv("WIXEL");
  // A value that fits is taken as it stands: the system file is not looked for there, and a wrong
  // value keeps the later places from being tried.
  if (!found[0] && env && *env && strlen(env) < sizeof found) {
    strcpy(found, env);
    strcpy(lastTried, env);
  }
  if (!found[0]) {
    strcpy(lastTried, app);
    if (SystemFileIn(app)) strcpy(found, app);
  }
  // An installed program keeps its system files in share/<name> beside its bin folder.
  if (!found[0]) {
    snprintf(candidate, sizeof candidate, "%s../share/%s/", app, GetApplicationFileName());
    strcpy(lastTried, candidate);
    if (SystemFileIn(candidate)) strcpy(found, candidate);
  }
  if (!found[0]) {
    // The preferred folder is tried itself, then its Wixel subfolder.
    GetSystemFolderPrefPath(candidate);
    strcpy(lastTried, candidate);
    if (SystemFileIn(candidate)) {
      strcpy(found, candidate);
    } else {
      size_t n = strlen(candidate);
      snprintf(candidate + n, sizeof candidate - n, "%sWixel/",
               (n > 0 && candidate[n - 1] == '/') ? "" : "/");
      strcpy(lastTried, candidate);
      if (SystemFileIn(candidate)) strcpy(found, candidate);
    }
  }
  if (!found[0]) {
    strcpy(lastTried, "/usr/share");
    // A successful search leaves the folder that holds the file current, so its id is read from
    // there and found stays empty.
    if (SearchFolderTree("/usr/share", kSystemFileName)) foundId = CurrentFolderId();
  }
  if (!found[0] && foundId == 0) {
    AppendStartupMessage(
        "Impossible de trouver le repertoire contenant les fichiers du systeme W-IXEL sur :");
    AppendStartupMessage(app);
    AppendStartupMessage(lastTried);
    AppendStartupMessage("Verifiez la presence d'un repertoire contenant les fichiers W-IXEL");
    AppendStartupMessage("A defaut, reinstallez le logiciel");
    AppendStartupMessage("Impossible to find the path containing the W-IXEL system files on:");
    AppendStartupMessage(app);
    AppendStartupMessage(lastTried);
    AppendStartupMessage("Ensure a subdirectory containing the W-IXEL system files exists");
    AppendStartupMessage("If all seems correct, reinstall the software");
    exit(1);
  }
  if (foundId == 0) {
    // A relative path in found is resolved from the application folder, so that folder has to be
    // current before registering.
    ChdirTrimmed(app);
    foundId = RegisterFolder(found);
  }
  gChoices.standard[kSystemFolder] = static_cast<int16_t>(foundId);
  // The application folder, not the start folder, is current when the setup ends.
  SetCurrentFolderByID(kToolkitVolume, appId);
}

void EnsureStandardFolders() {
  if (gChoices.standard[kStartFolder] < 0) InitStandardFolders();
}

OSErr ChangeToStandardFolder(int16_t index) {
  EnsureStandardFolders();
  if (index < 0 || index > 2) return kBadFolderIdErr;
  return ChangeFolder(nullptr, gChoices.standard[index]);
}

char* GetSystemFolderPrefPath(char* buffer) {
  if (!buffer) return nullptr;
  if (!GetIxelSystemPath(buffer) || !buffer[0]) strcpy(buffer, "/usr/share/$");
  size_t n = strlen(buffer);
  // A final '$' stands for the program's file name: for a program named demo, "/usr/share/$"
  // becomes "/usr/share/demo". The buffer must hold kIxelPathBufferSize bytes, the size that
  // limits the append.
  if (n > 0 && buffer[n - 1] == '$') {
    buffer[n - 1] = 0;
    strncat(buffer, GetApplicationFileName(), kIxelPathBufferSize - n - 1);
  }
  return buffer;
}

Boolean SearchFolderTree(const char* folder, const char* name) {
  if (!folder || !name) return 0;
  // A search given up with -1 also counts as not found. After success the current folder is the
  // one holding the file; it is not put back.
  return SearchTree(folder, name) == 1;
}

void SetOpenFolderID(int32_t id) { gChoices.openFolderId = id; }
int32_t GetOpenFolderID() { return gChoices.openFolderId; }
void SetSaveFolderID(int32_t id) { gChoices.saveFolderId = id; }
int32_t GetSaveFolderID() { return gChoices.saveFolderId; }

OSErr UseTemporaryFolder() {
  if (gChoices.tempId == 0) {
    int16_t volume = 0;
    int32_t id = 0;
    // Asked only until it succeeds once; a failure is not remembered, so the next call tries
    // again.
    OSErr err = FindFolder(kUserDomain, FourCC("temp"), 1, &volume, &id);
    if (err != noErr) return err;
    gChoices.tempVolume = volume;
    gChoices.tempId = id;
  }
  return SetCurrentFolderByID(gChoices.tempVolume, gChoices.tempId);
}

// Forgets only the temporary folder, which UseTemporaryFolder then looks up again; the standard,
// open and save folders stay.
void ResetFolderChoices() {
  gChoices.tempVolume = 0;
  gChoices.tempId = 0;
}

void SetTemporaryFolder(int16_t volume, int32_t id) {
  gChoices.tempVolume = volume;
  gChoices.tempId = id;
}

char* GetTemporaryFolderPath(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return nullptr;
  buffer[0] = 0;
  PushPath("GetTemporaryFolderPath");
  char* result = nullptr;
  if (UseTemporaryFolder() == noErr) result = GetCurrentDirPath(buffer, size);
  // Reached after a failure as well, so the caller's folder comes back and the stack keeps its
  // depth. The label must equal the one pushed.
  PopPath("GetTemporaryFolderPath");
  return result;
}

// Drive-letter volumes

int16_t GetVolumeCount() {
  uint32_t mask = PlatformDriveMask();
  int16_t n = 0;
  // Counts up to the highest set bit, gaps included: a mask of 4 gives 3, so volume numbers run
  // from 0 to the result less one.
  while (mask) {
    ++n;
    mask >>= 1;
  }
  return n;
}

Boolean IsVolumeReady(int16_t n) {
  // The range test must come before the shift, which is undefined for a negative count or one of
  // 32 and more.
  if (n < 0 || n > 31) return 0;
  return (PlatformDriveMask() & (1u << n)) && PlatformDriveReady(n);
}

int16_t GetCurrentVolume() {
  char path[kIxelPathBufferSize];
  // HasDrivePrefix is false on this platform, so the answer here is -1.
  if (!PlatformGetcwd(path, sizeof path) || !HasDrivePrefix(path)) return -1;
  return static_cast<int16_t>(AsciiUpper(path[0]) - 'A');
}

int16_t NextReadyVolume() {
  int16_t current = GetCurrentVolume();
  for (int16_t i = 1; i <= 26; ++i) {
    // Adding 26 keeps the sum from going negative, and the remainder wraps past the last letter:
    // from -1 the search starts at 0, from 25 it goes on at 0.
    int16_t n = static_cast<int16_t>((current + i + 26) % 26);
    if (IsVolumeReady(n)) return n;
  }
  return current;
}

// Volumes count from 0 here, while the platform call takes the number plus one.
Boolean SelectVolume(int16_t n) { return PlatformSelectDrive(static_cast<int16_t>(n + 1)); }

int GetCurrentVolumeRootPath(char* buffer) {
  if (!buffer) return 1;
  char path[kIxelPathBufferSize];
  if (!GetCurrentDirPath(path, sizeof path)) path[0] = 0;
  const char* rest = path;
  if (HasDrivePrefix(path)) rest = path[2] == '/' ? path + 3 : path + 2;
  strcpy(buffer, rest);
  return 1;
}

int ChdirOnCurrentVolume(const char* path) {
  if (!path) return -1;
  char cwd[kIxelPathBufferSize];
  if (PlatformGetcwd(cwd, sizeof cwd) && HasDrivePrefix(cwd)) {
    char full[kIxelPathBufferSize];
    snprintf(full, sizeof full, "%c:/%s", cwd[0], path);
    return PlatformChdir(full);
  }
  return PlatformChdir(path);
}

bool MakePrivateTemporaryFolder(const char* prefix, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return false;
  out[0] = 0;
  char temp[1024];
  const char* base = GetTemporaryFolderPath(temp, sizeof temp);
  // Without a usable temporary folder, TMPDIR is taken, then "/tmp".
  if (base == nullptr || base[0] == 0) {
    base = GetEnvironmentValue("TMPDIR");
    if (base == nullptr || base[0] == 0) base = "/tmp";
  }
  const size_t n = std::strlen(base);
  const char* sep = (n > 0 && base[n - 1] == '/') ? "" : "/";
  // Base "/tmp" and prefix "ab" give "/tmp/abXXXXXX". mkdtemp needs the six X at the end and
  // replaces them in out, so a template cut short by size is refused rather than used.
  const int written = std::snprintf(out, static_cast<size_t>(size), "%s%s%sXXXXXX", base, sep, prefix ? prefix : "");
  if (written < 0 || written >= size || mkdtemp(out) == nullptr) {
    // Leaves an empty string on failure, so the unfilled template cannot be taken for a folder.
    out[0] = 0;
    return false;
  }
  return true;
}

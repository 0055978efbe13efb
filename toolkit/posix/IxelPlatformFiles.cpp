/*
 * Implements the toolkit's file and folder operations on POSIX calls, with a few Linux ones.
 * Opening a file falls back to a search that ignores case, served by cached folder listings that
 * are read again when the folder's time shows a change. Folder scans keep their open directory in
 * the caller's record from ScanFolderFirst until ScanFolderClose. The special folders are found
 * from the environment, the xdg-user-dir command and the home folder, and PlatformFindFolder then
 * briefly makes the result current to obtain its id. The folder listings and the program's own
 * path are the state kept between calls.
 */
#include "toolkit/platform/IxelPlatformFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Folds only A to Z, whatever the locale; the bytes of accented UTF-8 letters pass unchanged, so
// such letters still differ by case.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// stat follows links, so a link to a folder counts as one; any failure, such as a missing path,
// gives false.
bool IsFolderPath(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies src into dst of the given size; false when it does not fit.
bool CopyFits(char* dst, const char* src, size_t size) {
  size_t n = strlen(src);
  // The terminator needs room too: 4 characters require a size of 5. On failure dst is left as it
  // was.
  if (n >= size) return false;
  memcpy(dst, src, n + 1);
  return true;
}

// Fills the record from the entry's status; status read relative to the open folder.
void FillFromStatus(FindFileRec* rec, const struct stat& st, bool folder) {
  rec->attribute = folder ? kFindAttrFolder : kFindAttrFile;
  rec->size = folder ? 0 : static_cast<int32_t>(st.st_size);
  rec->accessTime = st.st_atime;
  rec->modTime = st.st_mtime;
  rec->changeTime = st.st_ctime;
}

// A UTF-16 text (with surrogate pairs) as UTF-8; false for unpaired surrogates
// or when the result does not fit.
bool Utf16ToUtf8(const uint16_t* in, char* out, size_t size) {
  size_t n = 0;
  for (; *in; ++in) {
    uint32_t c = *in;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // Reading one unit ahead stays inside the text: at worst it is the final zero, which fails
      // the range test.
      uint32_t low = in[1];
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
      // below as F0 9F 98 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++in;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    unsigned char bytes[4];
    size_t len;
    if (c < 0x80) {
      bytes[0] = static_cast<unsigned char>(c);
      len = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 2;
    } else if (c < 0x10000) {
      bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 3;
    } else {
      bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 4;
    }
    // Equality is refused as well, which keeps one byte for the terminator.
    if (n + len >= size) return false;
    memcpy(out + n, bytes, len);
    n += len;
  }
  out[n] = 0;
  return true;
}

}  // namespace

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  // Equal only when both texts ended together: "abc" and "ABCD" stop here with 0 against 'D'.
  return *a == *b;
}

namespace {

// Folder listings for the case-insensitive retry: entry i of a folder under the key
// (folder, i), the entry count and the folder's change time under (folder, -1).
BlockCache* gListings = nullptr;
// Listings are forgotten: the folders may have changed.
void ResetFolderListings() {
  // The pointer must be cleared with the cache: FillListing makes a new one when it finds null.
  if (gListings) DisposeBlockCache(gListings);
  gListings = nullptr;
}
// The constant exists for its initializer, which registers the reset while the program's static
// objects are being set up.
[[maybe_unused]] const bool kFolderListingsReset =
    RegisterStateReset(StateLayer::kToolkit, ResetFolderListings);
constexpr int32_t kListingBytes = 1000000;
// A folder changed this close to its listing may have changed again within the same tick
// of its change time: it is listed again.
constexpr int64_t kListingSettleSeconds = 2;

// Stored as raw bytes under index -1. The change time is the folder's as it was before the entries
// were read; listedSeconds is the clock at that moment.
struct ListingHead {
  int32_t count;
  int64_t changedSeconds, changedNanos, listedSeconds;
};

int32_t ListingKey(char* key, size_t size, const char* folder, int32_t index) {
  size_t n = strlen(folder);
  // The key is the folder text, its terminator and the index's bytes: "/tmp" with index 3 takes 5
  // + 4 = 9 bytes. The terminator keeps the index apart from the name.
  if (n + 1 + sizeof index > size) return -1;
  memcpy(key, folder, n + 1);
  memcpy(key + n + 1, &index, sizeof index);
  return static_cast<int32_t>(n + 1 + sizeof index);
}

// Each key has a bucket of its own, so a lookup walks no other folder's entries.
uint16_t ListingBucket(const char* key, int32_t length) {
  // An FNV-1a hash, folded to 16 bits by mixing its upper half into the lower. It only picks the
  // bucket; the lookup is still given the full key.
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(key[i])) * 16777619u;
  return static_cast<uint16_t>(h ^ (h >> 16));
}

// Reads the modification time, which moves when an entry is added, removed or renamed in the
// folder.
bool ChangeTime(const char* folder, int64_t* seconds, int64_t* nanos) {
  struct stat st;
  if (stat(folder, &st) != 0) return false;
  *seconds = st.st_mtim.tv_sec;
  *nanos = st.st_mtim.tv_nsec;
  return true;
}

bool FindHead(const char* folder, ListingHead* head) {
  if (!gListings) return false;
  char key[kIxelPathBufferSize + 8];
  int32_t k = ListingKey(key, sizeof key, folder, -1);
  // An answer of another size than the head counts as no listing.
  return k >= 0 && BlockCacheLookup(gListings, ListingBucket(key, k), k, key, sizeof *head, head) == sizeof *head;
}

// True when the folder exists and has no listing that is known to be current.
bool ListingIsStale(const char* folder) {
  int64_t seconds = 0, nanos = 0;
  if (!ChangeTime(folder, &seconds, &nanos)) return false;  // nothing to list
  ListingHead head;
  if (!FindHead(folder, &head)) return true;
  // With the folder changed at second 100, a listing made at 101 is stale even if the times agree,
  // while one made at 102 is kept.
  return head.changedSeconds != seconds || head.changedNanos != nanos ||
         head.listedSeconds - seconds < kListingSettleSeconds;
}

// Reads the folder again into the cache; false when it cannot be listed.
bool FillListing(const char* folder) {
  if (!gListings) gListings = NewBlockCache(kListingBytes, 0, nullptr);
  if (!gListings) return false;
  // Both the clock and the folder's time are taken before reading. A change made during the
  // reading then leaves a differing folder time, and the listing is seen as stale.
  ListingHead head{0, 0, 0, static_cast<int64_t>(time(nullptr))};
  if (!ChangeTime(folder, &head.changedSeconds, &head.changedNanos)) return false;
  DIR* dir = opendir(folder);
  if (!dir) return false;
  char key[kIxelPathBufferSize + 8];
  while (struct dirent* e = readdir(dir)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    int32_t k = ListingKey(key, sizeof key, folder, head.count);
    if (k < 0) break;
    BlockCacheInsert(gListings, ListingBucket(key, k), k, key, static_cast<int32_t>(strlen(e->d_name) + 1),
                     e->d_name);
    ++head.count;
  }
  closedir(dir);
  // The head goes in last, since only now is the count known.
  int32_t k = ListingKey(key, sizeof key, folder, -1);
  if (k >= 0) BlockCacheInsert(gListings, ListingBucket(key, k), k, key, sizeof head, &head);
  return true;
}

// Tries every cached entry equal to name apart from case; null when none opens.
FILE* OpenFromListing(const char* folder, const char* name, const char* mode) {
  ListingHead head;
  if (!FindHead(folder, &head)) return nullptr;
  char key[kIxelPathBufferSize + 8];
  for (int32_t i = 0; i < head.count; ++i) {
    char entry[256];
    int32_t k = ListingKey(key, sizeof key, folder, i);
    if (k < 0) break;
    int32_t got = BlockCacheLookup(gListings, ListingBucket(key, k), k, key, sizeof entry, entry);
    // An entry the cache does not return is passed over; the others can still match.
    if (got <= 0 || got > static_cast<int32_t>(sizeof entry)) continue;
    entry[sizeof entry - 1] = 0;
    if (!SameNameIgnoringCase(entry, name)) continue;
    char full[kIxelPathBufferSize];
    if (!CopyFits(full, folder, sizeof full) || !AppendPathPart(full, sizeof full, entry)) continue;
    // Several names may differ only in case; when one cannot be opened, the next is tried.
    if (FILE* f = fopen(full, mode)) return f;
  }
  return nullptr;
}

}  // namespace

// The plain open, without the search that ignores case which PlatformFopen adds.
FILE* PlatformOpenFileExact(const char* path, const char* mode) { return fopen(path, mode); }

FILE* PlatformFopen(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  FILE* f = fopen(path, mode);
  // Mode 'w' creates a missing file, so its failure has another cause. Errors such as a denied
  // permission are final too: only a missing name is worth a search.
  if (f || mode[0] == 'w' || errno != ENOENT) return f;

  // Second chance: an entry of the same folder whose name differs only in case.
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  // A path ending in a slash names no entry to look for.
  if (!*name) return nullptr;
  char folder[kIxelPathBufferSize];
  if (slash) {
    size_t len = static_cast<size_t>(slash - path);
    if (len + 1 >= sizeof folder) return nullptr;
    memcpy(folder, path, len);
    folder[len] = 0;
    // The folder of "/a.txt" is cut to nothing and must become the root; "a.txt", without a slash,
    // is looked up in the current folder.
    if (len == 0) strcpy(folder, "/");
  } else {
    strcpy(folder, ".");
  }
  f = OpenFromListing(folder, name, mode);
  // A listing without a match may be older than the folder: it is read again once, when
  // the folder changed since.
  if (!f && ListingIsStale(folder) && FillListing(folder)) f = OpenFromListing(folder, name, mode);
  return f;
}

// On success the record holds an open directory, which the caller must release with
// ScanFolderClose; on failure nothing stays open.
Boolean ScanFolderFirst(const char* pattern, int32_t attributeMask, FindFileRec* rec) {
  if (!rec) return 0;
  // The caller's recordSize has to survive the clearing of the record.
  int32_t recordSize = rec->recordSize;
  memset(rec, 0, sizeof *rec);
  rec->recordSize = recordSize;
  rec->attributeMask = attributeMask;
  if (!pattern) return 0;

  const char* slash = strrchr(pattern, '/');
  const char* last = slash ? slash + 1 : pattern;
  // A longer last component would have to be cut and could match other names.
  if (strlen(last) >= sizeof rec->pattern) return 0;
  strcpy(rec->pattern, last);

  char folder[kIxelPathBufferSize];
  if (slash) {
    size_t len = static_cast<size_t>(slash - pattern);
    if (len + 1 >= sizeof folder) return 0;
    memcpy(folder, pattern, len);
    folder[len] = 0;
    if (len == 0) strcpy(folder, "/");
  } else {
    strcpy(folder, ".");
  }
  DIR* dir = opendir(folder);
  if (!dir) return 0;
  rec->dir = dir;
  if (ScanFolderNext(rec)) return 1;
  ScanFolderClose(rec);
  return 0;
}

// Continues from where the record's directory stands. Folders are returned whatever their name, if
// the mask asks for them; other entries must match the pattern and are not filtered by the mask.
// With "*.txt" and the folder flag, a folder "old" is returned and "a.png" is not.
Boolean ScanFolderNext(FindFileRec* rec) {
  if (!rec || !rec->dir) return 0;
  DIR* dir = static_cast<DIR*>(rec->dir);
  int fd = dirfd(dir);
  while (struct dirent* e = readdir(dir)) {
    // Drops "." and ".." along with the hidden entries.
    if (e->d_name[0] == '.') continue;
    if (strlen(e->d_name) >= sizeof rec->name) continue;
    struct stat st;
    // Flag 0 follows links, so a linked file reports its target's size and times. A broken link
    // has no status and comes out as a file with zeros.
    bool haveStatus = fstatat(fd, e->d_name, &st, 0) == 0;
    bool folder;
    if (e->d_type == DT_DIR) {
      folder = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      folder = haveStatus && S_ISDIR(st.st_mode);
    } else {
      folder = false;
    }
    bool linked = e->d_type == DT_LNK;
    // Some file systems do not fill in the entry type, so the link test needs a status of its own
    // that does not follow links.
    if (e->d_type == DT_UNKNOWN) {
      struct stat lst;
      linked = fstatat(fd, e->d_name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode);
    }
    if (folder) {
      if (!(rec->attributeMask & kFindAttrFolder)) continue;
    } else if (!MatchWildcard(e->d_name, rec->pattern)) {
      continue;
    }
    strcpy(rec->name, e->d_name);
    rec->linked = linked ? 1 : 0;
    rec->attribute = folder ? kFindAttrFolder : kFindAttrFile;
    rec->size = 0;
    rec->accessTime = rec->modTime = rec->changeTime = 0;
    if (haveStatus) FillFromStatus(rec, st, folder);
    return 1;
  }
  return 0;
}

void ScanFolderClose(FindFileRec* rec) {
  if (!rec || !rec->dir) return;
  closedir(static_cast<DIR*>(rec->dir));
  // Clearing the field makes a second close do nothing and ScanFolderNext return 0.
  rec->dir = nullptr;
}

Boolean PlatformFindFirst(const char* pattern, int32_t attributeMask, FindFileRec* rec) {
  return ScanFolderFirst(pattern, attributeMask, rec);
}
Boolean PlatformFindNext(FindFileRec* rec) { return ScanFolderNext(rec); }
void PlatformFindClose(FindFileRec* rec) { ScanFolderClose(rec); }

int PlatformMakeFolder(const char* path) {
  if (!path || !*path) return -1;
  // The result is ignored because only the final state counts: an existing folder is a success, a
  // file of that name a failure.
  mkdir(path, 0775);
  return IsFolderPath(path) ? 0 : -1;
}

int PlatformMakeNewFolder(const char* path) {
  if (!path || !*path) return -1;
  if (mkdir(path, 0777) == 0) return 0;
  // 1 means that the name is already taken, by a folder or by anything else; -1 is for other
  // failures.
  return errno == EEXIST ? 1 : -1;
}

int PlatformRenameNoReplace(const char* from, const char* to) {
  if (!from || !to) return -1;
  // The kernel tests and renames in one step, so a target that appears in between is not replaced.
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: the name is tested first, without following links.
  struct stat st;
  if (lstat(to, &st) == 0) return -1;
  return rename(from, to) == 0 ? 0 : -1;
}

// Does not follow links: a broken link exists here, while PlatformPathExists says no.
Boolean PlatformEntryExists(const char* path) {
  struct stat st;
  return path && lstat(path, &st) == 0;
}

Boolean CreateFolderPath(const char* path) {
  if (!path || !*path) return 0;
  char work[kIxelPathBufferSize];
  if (!CopyFits(work, path, sizeof work)) return 0;
  // Starts after the first character so that a leading slash is not cut to an empty name. For
  // "/a/b" the loop makes "/a" and the line after it "/a/b".
  for (char* p = work + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = 0;
    if (!IsFolderPath(work)) mkdir(work, 0775);
    *p = '/';
  }
  if (!IsFolderPath(work)) mkdir(work, 0775);
  // Failures on the way are not looked at: if a parent could not be made, this last test fails as
  // well.
  return IsFolderPath(work) ? 1 : 0;
}

// Tries HOME, then the user database, then /home with the user's name, and accepts each only if it
// is an existing folder. The last resort, /home, is not tested.
void GetHomeFolder(char* out, size_t size) {
  const char* home = getenv("HOME");
  if (home && *home && IsFolderPath(home) && CopyFits(out, home, size)) return;
  if (struct passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir && IsFolderPath(pw->pw_dir) && CopyFits(out, pw->pw_dir, size)) return;
  }
  const char* user = getenv("USER");
  if (user && *user) {
    int n = snprintf(out, size, "/home/%s", user);
    if (n > 0 && static_cast<size_t>(n) < size && IsFolderPath(out)) return;
  }
  CopyFits(out, "/home", size);
}

namespace {

bool SamePath(const char* a, const char* b) {
  struct stat sa, sb;
  // Device and inode together identify a folder, so a link or another spelling of the path still
  // compares equal.
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The folder that "xdg-user-dir NAME" prints, without its trailing blanks and line
// end; false when it prints nothing or no folder of that path opens, and when it
// prints the home folder itself, its answer for a name it has no entry for.
bool XdgUserFolder(const char* name, char* out, size_t size) {
  const char* const argv[] = {"xdg-user-dir", name, nullptr};
  Ptr text = ReadCommandOutput(5000, argv);
  if (!text) return false;
  size_t n = strlen(text);
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) < '!') text[--n] = 0;
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  // out is written before the folder tests, so after false it may hold a rejected path: callers
  // must overwrite it or leave it unused.
  bool ok = n > 0 && CopyFits(out, text, size) && IsFolderPath(out) && !SamePath(out, home);
  IxelDisposePtr(text);
  return ok;
}

// home + part, when that opens as a folder.
bool HomePart(const char* part, char* out, size_t size) {
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  // Here too out may have been changed when the result is false.
  return CopyFits(out, home, size) && AppendPathPart(out, size, part) && IsFolderPath(out);
}

}  // namespace

// Ends with the home folder when neither the desktop's setting nor ~/Documents gives an existing
// folder.
void GetDocumentsFolder(char* out, size_t size) {
  if (XdgUserFolder("DOCUMENTS", out, size)) return;
  if (HomePart("Documents", out, size)) return;
  GetHomeFolder(out, size);
}

// Works in three steps: choose a path for the type, make sure that the folder exists, then enter
// it to get the id and volume. An unknown type gives paramErr, a missing folder without create
// kFolderNotFoundErr.
OSErr PlatformFindFolder(int16_t /*domain*/, OSType folderType, Boolean create,
                         int16_t* volumeOut, int32_t* folderIdOut) {
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  char path[kIxelPathBufferSize];
  path[0] = 0;

  if (folderType == FourCC("docs")) {
    GetDocumentsFolder(path, sizeof path);
  } else if (folderType == FourCC("temp")) {
    const char* tmp = getenv("TMPDIR");
    if (!(tmp && *tmp && IsFolderPath(tmp) && CopyFits(path, tmp, sizeof path))) {
      if (IsFolderPath("/tmp")) {
        strcpy(path, "/tmp");
      } else {
        CopyFits(path, home, sizeof path);
      }
    }
  } else if (folderType == FourCC("pref")) {
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    char config[kIxelPathBufferSize];
    const char* xdg = getenv("XDG_CONFIG_HOME");
    const bool fromXdg = xdg != nullptr && xdg[0] == '/' && CopyFits(config, xdg, sizeof config);
    // The configuration folder itself is made if missing, whatever create says; create governs the
    // program's folder inside it.
    bool haveConfig = (fromXdg || (CopyFits(config, home, sizeof config) &&
                                   AppendPathPart(config, sizeof config, ".config"))) &&
                      (IsFolderPath(config) || PlatformMakeFolder(config) == 0);
    if (haveConfig) {
      CopyFits(path, config, sizeof path);
      if (!AppendPathPart(path, sizeof path, "IXELPREF")) return paramErr;
    } else {
      CopyFits(path, home, sizeof path);
      // Directly in the home folder the name gets a dot, which hides it from ordinary listings.
      if (!AppendPathPart(path, sizeof path, ".IXELPREF")) return paramErr;
    }
  } else if (folderType == FourCC("desk")) {
    // Unlike the documents folder, this one does not fall back to the home folder.
    if (!XdgUserFolder("DESKTOP", path, sizeof path) && !HomePart("Desktop", path, sizeof path))
      return paramErr;
  } else if (folderType == FourCC("ntwk")) {
    char gvfs[kIxelPathBufferSize];
    if (XdgUserFolder("RUNTIME", path, sizeof path)) {
      // The gvfs folder is preferred when it exists; otherwise path keeps the runtime folder.
      if (CopyFits(gvfs, path, sizeof gvfs) && AppendPathPart(gvfs, sizeof gvfs, "gvfs") &&
          IsFolderPath(gvfs))
        strcpy(path, gvfs);
    } else if (IsFolderPath("/run/user")) {
      strcpy(path, "/run/user");
    } else if (IsFolderPath("/run")) {
      strcpy(path, "/run");
    } else {
      return paramErr;
    }
  } else {
    return paramErr;
  }
  if (!path[0] || !EnsureSlash(path, sizeof path)) return paramErr;

  if (!IsFolderPath(path)) {
    if (!create) return kFolderNotFoundErr;
    if (!CreateFolderPath(path)) return IsFolderPath(path) ? kFolderCreateErr : kFolderNotFoundErr;
  }

  // Register the folder under the name the system gives it when it is current.
  int saved = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Stays the result unless the folder can be entered and yields an id above 0.
  OSErr err = kFolderNotFoundErr;
  if (chdir(path) == 0) {
    FolderSpec folder = {0, 0, nullptr};
    if (GetCurrentFolderSpec(&folder) == noErr && folder.folderId > 0) {
      if (folderIdOut) *folderIdOut = folder.folderId;
      SetToolkitVolume(volumeOut);
      err = noErr;
    }
  }
  if (saved >= 0) {
    // Going back by descriptor works even if the previous folder was renamed meanwhile. The
    // current folder belongs to the whole process, and relative paths depend on it.
    if (fchdir(saved) != 0) { /* the previous folder is gone: nothing to go back to */ }
    close(saved);
  }
  return err;
}

OSErr FindFolder(int16_t domain, OSType folderType, Boolean create, int16_t* volumeOut,
                 int32_t* folderIdOut) {
  return PlatformFindFolder(domain, folderType, create, volumeOut, folderIdOut);
}

namespace {
// Stays across resets: the program's own path, kept once at start.
Ptr gApplicationPath = nullptr;
}  // namespace

void KeepApplicationPath(const char* path) {
  if (gApplicationPath) gApplicationPath = IxelDisposePtr(gApplicationPath);
  if (!path) return;
  size_t n = strlen(path);
  // Keeps GetApplicationPath's copy within a buffer of kIxelPathBufferSize bytes; a longer path is
  // not kept.
  if (n >= kIxelPathBufferSize) return;
  gApplicationPath = IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("appn"));
  if (gApplicationPath) memcpy(gApplicationPath, path, n + 1);
}

// The buffer must hold kIxelPathBufferSize bytes. The kept path comes first; without one, the
// system's link to the running program is read.
Boolean GetApplicationPath(char* buffer) {
  if (!buffer) return 0;
  if (gApplicationPath) {
    strcpy(buffer, gApplicationPath);
    return 1;
  }
  ssize_t n = readlink("/proc/self/exe", buffer, kIxelPathBufferSize - 1);
  if (n <= 0) {
    buffer[0] = 0;
    return 0;
  }
  // readlink writes no terminator, which is why the call above left one byte free.
  buffer[n] = 0;
  return 1;
}

Boolean GetApplicationFolder(char* buffer) {
  if (!buffer) return 0;
  if (!GetApplicationPath(buffer)) return 0;
  char* slash = strrchr(buffer, '/');
  if (slash) {
    // Keeps the slash: "/opt/x/app" becomes "/opt/x/".
    slash[1] = 0;
  } else {
    strcpy(buffer, "./");
  }
  return 1;
}

int32_t PlatformFileSize(const char* path) {
  struct stat st;
  // -1 for a path without a status, so that it differs from an empty file's 0.
  if (!path || stat(path, &st) != 0) return -1;
  return static_cast<int32_t>(st.st_size);
}

int64_t PlatformFileModTime(const char* path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return 0;
  return st.st_mtime;
}

// Also moves when permissions or ownership change, which the modification time does not.
int64_t PlatformFileChangeTime(const char* path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return 0;
  return st.st_ctime;
}

// Least form: plain access on the UTF-8 path; the UTF-16 form is not picked.
int PlatformAccess(const char* path, int mode) { return path ? access(path, mode) : -1; }

Boolean PlatformPathExists(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0;
}

Boolean PlatformIsFolder(const char* path) { return path && IsFolderPath(path); }

Boolean PlatformIsRegularFile(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

Boolean PlatformIsExecutableFile(const char* path) {
  // The file test comes first because a folder passes X_OK too, where it means the right to enter.
  return PlatformIsRegularFile(path) && access(path, X_OK) == 0;
}

Boolean PlatformCanRead(const char* path) { return path && access(path, R_OK) == 0; }

// rmdir removes only an empty folder.
int PlatformRemoveFolder(const char* path) { return path ? rmdir(path) : -1; }

PlatformFolderList* PlatformOpenFolderList(const char* path) {
  // The list is the directory stream itself under an opaque type, to be released with
  // PlatformCloseFolderList.
  return path ? reinterpret_cast<PlatformFolderList*>(opendir(path)) : nullptr;
}

const char* PlatformNextFolderEntry(PlatformFolderList* list) {
  if (!list) return nullptr;
  struct dirent* d = readdir(reinterpret_cast<DIR*>(list));
  // The name belongs to the stream and may be overwritten by the next call on the same list. "."
  // and ".." are returned too; null means the end or a read error.
  return d ? d->d_name : nullptr;
}

void PlatformCloseFolderList(PlatformFolderList* list) {
  if (list) closedir(reinterpret_cast<DIR*>(list));
}

int PlatformChdir(const char* path) { return path ? chdir(path) : -1; }

char* PlatformGetcwd(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return nullptr;
  return getcwd(buffer, static_cast<size_t>(size));
}

int PlatformTruncate(const char* path, int64_t length) {
  // A length beyond the file's end extends it with zero bytes.
  return path ? truncate(path, static_cast<off_t>(length)) : -1;
}

int PlatformRemoveWide(const uint16_t* path) {
  if (!path) return -1;
  char utf8[kIxelPathBufferSize * 2];
  // A text that cannot be converted whole is refused, so no other name is removed in its place.
  if (!Utf16ToUtf8(path, utf8, sizeof utf8)) return -1;
  return remove(utf8);
}

// This platform has no drive letters: the mask is empty, and no drive can be chosen or is ready.
uint32_t PlatformDriveMask() { return 0; }
Boolean PlatformSelectDrive(int16_t /*drive*/) { return 0; }
Boolean PlatformDriveReady(int16_t /*drive*/) { return 0; }

// Builds base/name/ from the variable when it holds an absolute path, else from the home folder
// and the fallback. With home "/home/u", fallback ".cache" and name "n" the result is
// "/home/u/.cache/n/". On failure out is left empty.
Boolean PlatformUserFolder(const char* xdgVariable, const char* homeFallback, const char* name, char* out,
                           int32_t size) {
  if (out == nullptr || size <= 0 || name == nullptr) return 0;
  out[0] = 0;
  const char* base = xdgVariable ? getenv(xdgVariable) : nullptr;
  char path[kIxelPathBufferSize];
  int n;
  if (base && base[0] == '/') {
    n = snprintf(path, sizeof path, "%s/%s/", base, name);
  } else {
    char home[kIxelPathBufferSize];
    GetHomeFolder(home, sizeof home);
    n = snprintf(path, sizeof path, "%s/%s/%s/", home, homeFallback ? homeFallback : "", name);
  }
  // snprintf returns the length it needed, so this catches a cut path as well as one too long for
  // the caller's buffer.
  if (n <= 0 || n >= static_cast<int>(sizeof path) || n >= size) return 0;
  // Parents as the system makes them, the program's own folder private.
  path[n - 1] = 0;
  char* slash = strrchr(path, '/');
  if (slash && slash != path) {
    *slash = 0;
    if (!IsFolderPath(path) && !CreateFolderPath(path)) return 0;
    *slash = '/';
  }
  // The second folder test accepts a folder that already exists or that another process made just
  // before mkdir.
  if (!IsFolderPath(path) && mkdir(path, 0700) != 0 && !IsFolderPath(path)) return 0;
  // Restores the final slash that was cut for the folder calls; the copy then takes n characters
  // and the terminator.
  path[n - 1] = '/';
  memcpy(out, path, static_cast<size_t>(n) + 1);
  return 1;
}

int64_t PlatformFreeSpace() {
  struct statvfs s;
  if (statvfs(".", &s) != 0) {
    printf("statvfs err");
    return 0;
  }
  // Counts the blocks open to ordinary users on the current folder's file system: 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<int64_t>(s.f_bavail) * static_cast<int64_t>(s.f_frsize);
}

Boolean PlatformResolvePath(const char* path, char* out, size_t size) {
  if (!path || !out || size == 0) return false;
  // With a null buffer realpath allocates the result, which is freed below whether it fits or not.
  // The path must exist, or the call fails.
  char* resolved = realpath(path, nullptr);
  if (!resolved) return false;
  size_t n = strlen(resolved);
  bool fits = n < size;
  if (fits) memcpy(out, resolved, n + 1);
  free(resolved);
  return fits;
}

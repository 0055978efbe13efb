/*
 * Wraps POSIX calls that make private folders and files, open files without following a link at
 * the end of the path, push data to disk and name a running process. The openers take a descriptor
 * first, where the flags can be given, and turn it into a stream that the caller closes. Failure
 * comes back as null, false or -1.
 */
#include "toolkit/platform/IxelPlatformSafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

// An existing folder is accepted only when it is a real one, not a link, and belongs to the
// effective user. Group and other permissions are then removed: 0755 becomes 0700.
int PlatformMakePrivateFolder(const char* path) {
  if (path == nullptr || path[0] == 0) return -1;
  if (mkdir(path, 0700) == 0) return 0;
  if (errno != EEXIST) return -1;
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return -1;
  if ((st.st_mode & 077) != 0 && chmod(path, 0700) != 0) return -1;
  return 0;
}

// O_EXCL makes this fail when anything has the name already, even a dangling link. The umask still
// cuts 0666, to 0644 under 022.
FILE* PlatformCreateExclusive(const char* path, bool shared) {
  if (path == nullptr) return nullptr;
  int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, shared ? 0666 : 0600);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w+b");
  if (f == nullptr) close(fd);
  return f;
}

// The mode text is translated to open flags: "w+b" reads, writes, creates and empties, "ab" writes
// at the end, and "r+b" needs an existing file.
FILE* PlatformOpenNoFollow(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  const bool both = std::strchr(mode, '+') != nullptr;
  int flags = O_CLOEXEC | O_NOFOLLOW | (both ? O_RDWR : O_WRONLY);
  if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
  else if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
  else flags = O_CLOEXEC | O_NOFOLLOW | O_RDWR;
  const int fd = open(path, flags, 0666);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, mode);
  if (f == nullptr) {
    // close may change errno, so the reason fdopen failed is carried across it.
    const int saved = errno;
    close(fd);
    errno = saved;
  }
  return f;
}

bool PlatformIsSymbolicLink(const char* path) {
  struct stat st;
  return path != nullptr && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// fsync covers only what reached the kernel, so the stream's buffer is flushed first.
int PlatformSyncStream(FILE* f) {
  if (f == nullptr || fflush(f) != 0) return -1;
  return fsync(fileno(f));
}

int PlatformSyncFolder(const char* path) {
  if (path == nullptr) return -1;
  int fd = open(path[0] ? path : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = fsync(fd);
  close(fd);
  return r;
}

// Without the flush, bytes still buffered could be written after the cut and lengthen the file
// again.
int PlatformTruncateStream(FILE* f, int64_t length) {
  if (f == nullptr || length < 0 || fflush(f) != 0) return -1;
  return ftruncate(fileno(f), static_cast<off_t>(length));
}

uint32_t PlatformUserNumber() { return static_cast<uint32_t>(geteuid()); }

// Joins the pid to the process's start time, so a reused pid gives another name: 412 started at
// tick 98765 gives "412-98765".
bool PlatformProcessRunName(int pid, char* out, size_t size) {
  if (pid <= 0 || out == nullptr || size == 0) return false;
  out[0] = 0;
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = 0;
  // The command name in parentheses may hold blanks: the fields count from its end, the
  // start time being the 20th after it.
  const char* p = strrchr(text, ')');
  for (int field = 0; field < 20 && p != nullptr; ++field) p = strchr(p + 1, ' ');
  if (p == nullptr) return false;
  unsigned long long start = strtoull(p + 1, nullptr, 10);
  int w = snprintf(out, size, "%d-%llu", pid, start);
  return w > 0 && static_cast<size_t>(w) < size;
}

int PlatformProcessId() { return static_cast<int>(getpid()); }

// The six X's stand just before the suffix, as in "outXXXXXX.ps" with length 3, and are
// overwritten with the real name.
FILE* PlatformCreateTempFile(char* pathTemplate, int32_t suffixLength) {
  if (pathTemplate == nullptr || suffixLength < 0) return nullptr;
  int fd = mkstemps(pathTemplate, suffixLength);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    close(fd);
    unlink(pathTemplate);
  }
  return f;
}

FILE* PlatformOpenProtected(const char* path, bool* refused) {
  if (refused) *refused = false;
  if (path == nullptr || path[0] == 0) return nullptr;
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A link in place of the file is refused, not taken as missing.
    struct stat l;
    if (refused && lstat(path, &l) == 0) *refused = true;
    return nullptr;
  }
  std::string folder(path);
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  struct stat file, dir;
  // fstat asks about the open descriptor, so the answer concerns the very file that will be read.
  const bool ok = fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && (file.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
                  stat(folder.c_str(), &dir) == 0 && (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (!ok) {
    close(fd);
    if (refused) *refused = true;
    return nullptr;
  }
  FILE* f = fdopen(fd, "rb");
  if (f == nullptr) close(fd);
  return f;
}

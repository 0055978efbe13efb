// Plain POSIX form of the file calls the Resource Manager needs.
#include "toolkit/resources/ResourceFileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name whose extension is longer than three characters is opened with the
// first three ("x.rsrc" opens "x.rsr"); "#" extensions and folder dots stay.
void ApplyExtensionRule(char* name) {
  size_t len = strlen(name);
  size_t i = len;
  while (i > 0) {
    char c = name[i - 1];
    if (c == '.' || c == '/' || c == ':') break;
    --i;
  }
  if (i == 0) return;
  if (name[i - 1] != '.') return;
  if (name[i] == '#') return;
  if (len > i + 3) name[i + 3] = 0;
}

bool CopyText(char* out, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n >= size) return false;
  memcpy(out, text, n + 1);
  return true;
}

}  // namespace

bool ResIOJoinPath(char* out, size_t size, const char* folder, const char* name) {
  if (size == 0) return false;
  if (name[0] == '/') return CopyText(out, size, name);
  size_t fl = strlen(folder);
  size_t nl = strlen(name);
  bool slash = fl > 0 && folder[fl - 1] != '/';
  size_t total = fl + (slash ? 1 : 0) + nl;
  if (total >= size) {
    out[0] = 0;
    return false;
  }
  memcpy(out, folder, fl);
  if (slash) out[fl++] = '/';
  memcpy(out + fl, name, nl + 1);
  return true;
}

FILE* ResIOOpenInSearchPath(const char* name, const char* mode, char* folderOut,
                            char* fileOut, size_t size) {
  if (size == 0) return nullptr;
  folderOut[0] = 0;
  fileOut[0] = 0;
  char used[1024];
  if (strlen(name) >= sizeof(used)) return nullptr;
  strcpy(used, name);
  ApplyExtensionRule(used);

  // The folder part of the name joins the folder; the file name is the rest.
  char folder[1024];
  const char* slash = strrchr(used, '/');
  const char* base = slash ? slash + 1 : used;
  if (used[0] == '/') {
    size_t n = static_cast<size_t>(base - used);
    memcpy(folder, used, n);
    folder[n] = 0;
  } else {
    if (!getcwd(folder, sizeof(folder) - 2)) return nullptr;
    size_t fl = strlen(folder);
    if (fl == 0 || folder[fl - 1] != '/') {
      folder[fl++] = '/';
      folder[fl] = 0;
    }
    size_t n = static_cast<size_t>(base - used);
    if (fl + n >= sizeof(folder)) return nullptr;
    memcpy(folder + fl, used, n);
    folder[fl + n] = 0;
  }
  if (!CopyText(folderOut, size, folder) || !CopyText(fileOut, size, base)) {
    folderOut[0] = 0;
    fileOut[0] = 0;
    return nullptr;
  }
  char path[2048];
  if (!ResIOJoinPath(path, sizeof(path), folder, base)) return nullptr;
  return fopen(path, mode);
}

FILE* ResIOOpenPath(const char* path, const char* mode) { return fopen(path, mode); }

FILE* ResIOCreatePath(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "wb");
  if (!f) close(fd);
  return f;
}

int64_t ResIOStreamSize(FILE* f) {
  if (!f) return -1;
  long here = ftell(f);
  if (here < 0) return -1;
  if (fseek(f, 0, SEEK_END) != 0) return -1;
  long end = ftell(f);
  fseek(f, here, SEEK_SET);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

bool ResIOSyncClose(FILE* f) {
  bool ok = fflush(f) == 0;
  if (ok && fsync(fileno(f)) != 0) ok = false;
  if (fclose(f) != 0) ok = false;
  return ok;
}

bool ResIORename(const char* from, const char* to) { return rename(from, to) == 0; }

bool ResIODelete(const char* path) { return unlink(path) == 0; }

bool ResIOExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

bool ResIOIsFolder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ResIOMakeFolder(const char* path) {
  if (mkdir(path, 0777) == 0) return true;
  return errno == EEXIST && ResIOIsFolder(path);
}

/*
 * Keeps a list of the home folder and of the mounts under /media and /mnt, and answers lookups in
 * it by index, name or path. The list is built by the first query and held as back-to-back
 * VolumeEntry records in one handle. It then stays as it is until DisposeVolumeList or
 * SetVolumeTableSource drops it, so a later mount shows up only after that. Further functions
 * measure free space and start xdg-open or a named application through StartProgram.
 */
#include "toolkit/platform/IxelVolumes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/posix/IxelVolumesInternal.h"

namespace {

constexpr int32_t kEntrySize = static_cast<int32_t>(sizeof(VolumeEntry));
// Null means not built yet. The number of entries is not stored: it is the handle's size divided
// by kEntrySize.
Handle gVolumes = nullptr;
std::string* gMtabPath = nullptr;

// Cuts text that is too long and ends it with a zero byte. size must be at least 1, since size - 1
// would wrap at 0.
void Copy(char* out, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n >= size) n = size - 1;
  memcpy(out, text, n);
  out[n] = 0;
}

// A path or name that does not fit is refused, not cut, because a shortened path would name
// another folder. BuildVolumeList ignores the result, so such an entry is simply absent.
bool Append(const char* path, const char* name, uint8_t removable) {
  VolumeEntry entry{};
  if (strlen(path) >= sizeof entry.path || strlen(name) >= sizeof entry.name) return false;
  Copy(entry.path, sizeof entry.path, path);
  Copy(entry.name, sizeof entry.name, name);
  entry.removable = removable;
  return IxelPtrAndHand(&entry, gVolumes, kEntrySize) == noErr;
}

// The pointer leads into the handle's block and holds only until the list is disposed of, so
// callers fetch it again for each use.
VolumeEntry* Entries() {
  BuildVolumeList();
  return gVolumes ? reinterpret_cast<VolumeEntry*>(*gVolumes) : nullptr;
}

// Returns -1 on failure, which keeps 0 free for a full disk. f_bavail leaves out the blocks
// reserved for privileged users.
float FreeBytesOf(const char* path) {
  struct statvfs fs;
  if (statvfs(path, &fs) != 0) return -1.0f;
  return static_cast<float>(static_cast<double>(fs.f_bsize) * static_cast<double>(fs.f_bavail));
}

}  // namespace

void SetVolumeTableSource(const char* mtabPath) {
  delete gMtabPath;
  // The path is copied, so the caller's string need not outlive the call.
  gMtabPath = mtabPath ? new std::string(mtabPath) : nullptr;
  DisposeVolumeList();
}

namespace {
void ResetVolumeSource() { SetVolumeTableSource(nullptr); }
[[maybe_unused]] const bool kVolumeSourceReset =
    RegisterStateReset(StateLayer::kToolkit, ResetVolumeSource);
}  // namespace

void BuildVolumeList() {
  if (gVolumes) return;
  gVolumes = IxelNewHandle(0, FourCC("hvlm"));
  if (!gVolumes) return;
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  // Home goes in before the mount table is opened: if the table cannot be read, the list still
  // holds this entry and is not built again.
  Append(home, "Home", 0);
  FILE* mtab = fopen(gMtabPath ? gMtabPath->c_str() : "/etc/mtab", "r");
  if (!mtab) return;
  char line[1024];
  bool continuation = false;  // the rest of a line longer than the buffer
  while (fgets(line, sizeof line, mtab)) {
    size_t n = strlen(line);
    bool complete = n > 0 && line[n - 1] == '\n';
    // A line of 3000 bytes arrives as pieces of 1023, 1023 and 954. The first is parsed, the other
    // two are skipped, and the newline ending the last one clears continuation.
    bool skip = continuation;
    continuation = !complete;
    if (skip) continue;
    char device[1024], mount[1024];
    if (sscanf(line, "%1023s %1023s", device, mount) != 2) continue;
    bool media = strncmp(mount, "/media", 6) == 0;
    if (!media && strncmp(mount, "/mnt", 4) != 0) continue;
    const char* slash = strrchr(mount, '/');
    // "/media/usb" gives "usb"; a mount point that ends in a slash keeps its whole path as its
    // name.
    const char* name = slash && slash[1] ? slash + 1 : mount;
    Append(mount, name, media ? 1 : 0);
  }
  fclose(mtab);
}

void DisposeVolumeList() {
  if (gVolumes) gVolumes = IxelDisposeHandle(gVolumes);
}

int32_t GetVolumeListCount() {
  BuildVolumeList();
  return gVolumes ? IxelGetHandleSize(gVolumes) / kEntrySize : 0;
}

// The first match wins, so a mount that is also called "Home" is hidden by the home folder.
int32_t VolumeIndexForName(const char* name) {
  int32_t n = GetVolumeListCount();
  for (int32_t i = 0; name && i < n; i++)
    if (strcmp(Entries()[i].name, name) == 0) return i;
  return -1;
}

int32_t VolumeIndexForPath(const char* path) {
  int32_t n = GetVolumeListCount();
  for (int32_t i = 0; path && i < n; i++)
    if (strcmp(Entries()[i].path, path) == 0) return i;
  return -1;
}

// An unknown name is copied to out unchanged and 0 is returned; with bad arguments out is not
// touched.
int16_t VolumePathForName(const char* name, char* out, size_t size) {
  if (!out || size == 0 || !name) return 0;
  int32_t i = VolumeIndexForName(name);
  Copy(out, size, i >= 0 ? Entries()[i].path : name);
  return i >= 0 ? 1 : 0;
}

uint8_t IsRemovableVolume(const char* path) {
  int32_t i = VolumeIndexForPath(path);
  return i >= 0 ? Entries()[i].removable : 0;
}

bool GetVolumeInfo(int32_t index, char* outName, uint8_t* outRemovable, float* outFreeBytes,
                   float* outSize) {
  if (index < 0 || index >= GetVolumeListCount()) return false;
  // Works on a copy, so no pointer into the handle is held across the system calls below. outName
  // must have room for sizeof entry.name bytes.
  const VolumeEntry entry = Entries()[index];
  if (outName) Copy(outName, sizeof entry.name, entry.name);
  if (outRemovable) *outRemovable = entry.removable;
  if (outFreeBytes) *outFreeBytes = FreeBytesOf(entry.path);
  if (outSize) {
    *outSize = 0;
    int fd = open(entry.path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      struct stat st;
      uint64_t bytes = 0;
      if (fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && ioctl(fd, BLKGETSIZE64, &bytes) == 0)
        *outSize = static_cast<float>(bytes);
      close(fd);
    }
  }
  return true;
}

float GetFreeDiskSpace() {
  float bytes = FreeBytesOf(".");
  if (bytes < 0) {
    printf("statvfs err\n");
    return 0;
  }
  return bytes;
}

bool OpenWithDesktop(const char* pathOrUrl) {
  if (!pathOrUrl || !*pathOrUrl) return false;
  // A relative path beginning with '-' would be read as an option of the opener.
  std::string target = pathOrUrl[0] == '-' ? std::string("./") + pathOrUrl : pathOrUrl;
  // argv borrows target's characters, so target has to live until StartProgram returns.
  const char* const argv[] = {"xdg-open", target.c_str(), nullptr};
  return StartProgram(argv);
}

int16_t PlatformOpenURL(const char* text) {
  if (!text) return 1;
  std::string url = strstr(text, "://") ? text : std::string("http://") + text;
  OpenWithDesktop(url.c_str());
  return 1;
}

// Returns 0 for success and 1 for failure, the reverse of OpenWithDesktop. A file "-a.txt" is
// passed as "./-a.txt" so that it is not taken for an option.
int16_t OpenFileWithApplication(const char* application, const char* file) {
  if (!application || !*application || !file) return 1;
  std::string target = file[0] == '-' ? std::string("./") + file : file;
  const char* const argv[] = {application, target.c_str(), nullptr};
  return StartProgram(argv) ? 0 : 1;
}

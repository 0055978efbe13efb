/*
 * Supplies the toolkit's POSIX side of opening and moving files, picking words out of text,
 * keeping the text input spot and reporting screen geometry. A move is a rename where possible and
 * otherwise a copy followed by an unlink. The input spot is state shared by its setter, its getter
 * and a reset registered in the toolkit layer. Several hooks just answer with a constant.
 */
#include "toolkit/platform/IxelPlatformHooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelVolumes.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// ResetTextInputSpot repeats these values so that a reset gives the same state as a fresh start;
// the two change together.
TextInputSpot gSpot{0, 0, 0, 12, 0};
void ResetTextInputSpot() { gSpot = TextInputSpot{0, 0, 0, 12, 0}; }
[[maybe_unused]] const bool kTextInputSpotReset =
    RegisterStateReset(StateLayer::kToolkit, ResetTextInputSpot);

// The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and counting as
// separators where char is signed.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Copies in blocks of 1,024 bytes into a new file beside the destination, which replaces
// the destination only once every write and the close went through.
bool CopyFile(const char* from, const char* to) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  // The copy keeps the source's permission bits; 0644 stands in when they cannot be read.
  const mode_t mode = fstat(in, &st) == 0 ? (st.st_mode & 0777) : 0644;
  // A name in the destination's own folder keeps the final rename within one file system.
  std::string temp = std::string(to) + ".XXXXXX";
  int out = mkstemp(temp.data());
  if (out < 0) {
    close(in);
    return false;
  }
  // mkstemp creates the file as 0600, so the mode is set here; fchmod is not cut by the umask.
  bool ok = fchmod(out, mode) == 0;
  char block[1024];
  while (ok) {
    ssize_t n = read(in, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) ok = false;
      continue;
    }
    // A write may take only part of the block: if 600 of 1,024 bytes go, the next call asks for
    // the other 424.
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(out, block + done, static_cast<size_t>(n - done));
      if (w > 0) done += w;
      else if (w < 0 && errno == EINTR) continue;
      else ok = false;
    }
  }
  close(in);
  if (close(out) != 0) ok = false;
  if (ok && rename(temp.c_str(), to) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

Boolean PlatformOpenDocumentWithApplication(const char* application, const char* document) {
  return application != nullptr && document != nullptr && OpenFileWithApplication(application, document) == 0;
}

Boolean PlatformOpenWithSystemApplication(const char* path) { return !OpenWithDesktop(path); }

// A folder is opened itself, otherwise the folder holding the path: "/a/b.txt" gives "/a",
// "/b.txt" gives "/" and "b.txt" gives ".".
Boolean PlatformRevealInFileManager(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  std::string folder = path;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  }
  return OpenWithDesktop(folder.c_str());
}

Boolean PlatformLaunchDocument(const char* path) { return OpenWithDesktop(path); }

Boolean PlatformMoveFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') return false;
  if (rename(from, to) == 0) return true;
  // Across file systems: the copy must be whole before the source goes.
  if (errno != EXDEV) return false;
  if (!CopyFile(from, to)) return false;
  // A source that cannot be removed leaves both copies: nothing is lost.
  return unlink(from) == 0;
}

// Lines and words count from 0, and buffer needs 1,024 bytes. Each single separator ends a word,
// so in "a  b" word 1 is empty and word 2 is "b". An empty word gives true, an empty or missing
// line false.
Boolean GetTextLineWord(const char* text, int32_t line, int32_t word, char* buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  if (text == nullptr || buffer == nullptr || line < 0 || word < 0) return false;
  const char* p = text;
  for (int32_t i = 0; i < line && *p; ++i) {
    while (*p && !IsLineEnd(*p)) ++p;
    if (!*p) break;
    char first = *p++;
    if (IsLineEnd(*p) && *p != first) ++p;  // CR LF or LF CR
  }
  if (*p == '\0' || IsLineEnd(*p)) return false;
  for (int32_t w = 0; w < word; ++w) {
    while (*p && !IsLineEnd(*p) && !IsSeparator(*p)) ++p;
    if (!*p || IsLineEnd(*p)) return false;
    ++p;  // one separator
  }
  int32_t n = 0;
  while (p[n] && !IsLineEnd(p[n]) && !IsSeparator(p[n]) && n < 1023) {
    buffer[n] = p[n];
    ++n;
  }
  buffer[n] = '\0';
  return true;
}

OSErr AddFontFileHook(const char*, int32_t, int16_t, Boolean) { return -50; }
int16_t FontFileAvailable(const char*) { return 0; }

// x and y win over the position inside style, which supplies only the rest.
void SetTextInputSpot(int16_t x, int16_t y, const TextInputSpot* style) {
  if (style != nullptr) {
    gSpot = *style;
  } else {
    gSpot.font = static_cast<int16_t>(IxelGetThemeFontNumber(100));
    gSpot.size = 12;
    gSpot.face = 0;
  }
  gSpot.x = x;
  gSpot.y = y;
}

void GetTextInputSpot(TextInputSpot* out) {
  if (out != nullptr) *out = gSpot;
}

void GetVideoEncoderName(char* buffer) {
  if (buffer != nullptr) std::strcpy(buffer, "ffmpeg");
}

// Only a null window raises the display window; for another pointer nothing happens.
void BringApplicationToFront(void* platformWindow) {
  if (platformWindow == nullptr) RaiseDisplayWindow();
}

int16_t GetThemeFontHook() { return 0; }
int16_t GetLanguageFontHook(int16_t language, char* name) { return GetLanguageFontName(language, name); }
void SetTitleHook(const char* title) { SetDisplayWindowTitle(title); }

void GetMainDeviceBounds(Rect* out) {
  if (out == nullptr) return;
  GDHandle device = GetMainDevice();
  if (device != nullptr && *device != nullptr) *out = (*device)->rect;
  else GetScreenRect(out);
}

void GetScreenResolution(int16_t* h, int16_t* v) {
  // Stays across resets: the display's resolution, asked once.
  static int16_t dpiH = 0, dpiV = 0;
  // A horizontal value of 0 means not asked yet; afterwards both are positive, 96 replacing what
  // the query could not tell.
  if (dpiH == 0) {
    QueryScreenSize(nullptr, nullptr, &dpiH, &dpiV, nullptr);
    if (dpiH <= 0) dpiH = 96;
    if (dpiV <= 0) dpiV = 96;
  }
  if (h != nullptr) *h = dpiH;
  if (v != nullptr) *v = dpiV;
}

int32_t GetDeviceScalePercent() { return 100; }

void GetDisplayWindowRect(void*, Rect* out) {
  if (out != nullptr) GetDisplayWindowGeometry(out, nullptr);
}

Boolean HasOutlineText() { return true; }
Boolean FontBackendAvailable() { return true; }
int32_t GetEventMaskHook() { return -1; }

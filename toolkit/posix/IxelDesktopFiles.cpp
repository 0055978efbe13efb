/*
 * Gives fixed answers to the desktop questions: no path is a link or a package, there is no search
 * tool, and no icon is drawn.
 */
#include "toolkit/files/IxelDesktopFiles.h"

#include <cstring>

#include "toolkit/files/IxelFileBasics.h"

Boolean PlatformIsLink(const char*) { return false; }

Boolean PlatformIsPackage(const char*) { return false; }

Boolean PlatformResolveLink(const char* path, char* buffer) {
  if (!buffer) return false;
  // A null path counts as empty, so the buffer still ends up holding a valid text.
  size_t length = path ? std::strlen(path) : 0;
  // A path that does not fit is not cut: a cut path names another file.
  if (length >= static_cast<size_t>(kIxelPathBufferSize)) length = 0;
  // With path equal to buffer the text is already in place.
  if (path != buffer) {
    if (length) std::memmove(buffer, path, length);
    buffer[length] = 0;
  } else if (length == 0) {
    buffer[0] = 0;
  }
  return false;
}

Boolean GetSystemSearchToolName(char* dst) {
  if (dst) dst[0] = 0;
  return false;
}

Boolean RunSystemSearch(const char*, const char*, int32_t) { return false; }

int16_t DrawSystemIcon(int16_t, const Rect*, int16_t) { return 0; }

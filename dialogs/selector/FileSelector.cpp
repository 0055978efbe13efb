#include "dialogs/selector/FileSelector.h"

#include <cstring>

// No selector window exists yet: every dialog answers as if cancelled.

// Least form: every dialog answers as cancelled; no selector window, and `FileSelectorOpenTyped` is
//   missing.
int16_t RunPlatformFileSelector(Point, const char*, const OSType*, int16_t,
                                StandardFileReply* reply, FileFilterProc, void*) {
  if (reply) memset(reply, 0, sizeof *reply);
  return 0;
}

// Least form: every dialog answers as cancelled; no selector window, and `FileSelectorOpenTyped` is
//   missing.
int16_t FileSelectorSave(Point, const char*, const char*, StandardFileReply* reply,
                         FileFilterProc, void*) {
  if (reply) memset(reply, 0, sizeof *reply);
  return 0;
}

// Least form: every dialog answers as cancelled; no selector window, and `FileSelectorOpenTyped` is
//   missing.
int16_t FileSelectorChooseFolder(Point, const char*, StandardFileReply* reply, FileFilterProc,
                                 void*) {
  if (reply) memset(reply, 0, sizeof *reply);
  return 0;
}

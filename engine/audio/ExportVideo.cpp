#include "engine/audio/ExportVideo.h"

#include <cstdio>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/files/IxelPrograms.h"

namespace {
ReglagesExportVideo gVideo;
}

// Least form: the defaults (score mode, one process, the window's size, an audio track, 1280 x
//   720 at 25 frames a second); the export's settings file and dialog are missing.
int32_t ResetReglagesVideo() {
  gVideo = ReglagesExportVideo{kExportPartition, 0, 1, 1, 1280, 720, 25.0f};
  return 0;
}

ReglagesExportVideo& ReglagesVideo() {
  if (gVideo.sizeX == 0) ResetReglagesVideo();
  return gVideo;
}

int16_t GetVersionFFmpeg(char* buffer) {
  if (buffer == nullptr) return 1;
  buffer[0] = 0;
  const char* const argv[] = {"ffmpeg", "-version", nullptr};
  int status = -1;
  Ptr out = RunProgramForOutput(5000, argv, &status);
  if (out == nullptr) return 1;
  char version[256] = "";
  const bool lu = status == 0 && std::sscanf(out, "%*s %*s %255s", version) == 1;
  IxelDisposePtr(out);
  if (!lu) return 1;
  std::snprintf(buffer, 256, "%s", version);
  return 0;
}

#include "engine/audio/ExportVideo.h"

#include <cstdio>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"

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


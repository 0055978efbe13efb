// The video export's settings and the encoder's version.
#pragma once

#include <cstdint>

#include "toolkit/movie/IxelMovie.h"

enum : int16_t { kExportPartition = 0, kExportGrilleAccords = 1, kExportParoles = 2 };

struct ReglagesExportVideo {
  int16_t mode;  // kExportPartition, kExportGrilleAccords or kExportParoles
  int16_t multiProcesseur;
  int16_t useWindowSize;  // 1: the size of the score window, not sizeX x sizeY
  int16_t addAudioTrack;
  int16_t sizeX;
  int16_t sizeY;
  float fps;
};

ReglagesExportVideo& ReglagesVideo();
int32_t ResetReglagesVideo();

// The video export's settings (ExportVideo.cfg) and their checks; the encoder's version.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/movie/IxelMovie.h"

enum : int16_t { kExportPartition = 0, kExportGrilleAccords = 1, kExportParoles = 2 };

constexpr int32_t kTexteGeneriqueTaille = 286;

struct ReglagesExportVideo {
  uint8_t charge;             // 1 once the defaults or the file were applied
  int32_t mode;               // kExportPartition, kExportGrilleAccords or kExportParoles
  char destFileFormat[200];   // the movie's extension
  char sourceFileFormat[200]; // the frames' format
  uint8_t openResult;
  uint8_t multiProcesseur;
  uint8_t createLogs;
  RGBColor couleurTexte;
  uint8_t ombreTexte;
  RGBColor couleurOmbre;
  RGBColor couleurFond;
  uint8_t isInfos;            // the score's title texts open the movie
  char imageFond[780];
  uint8_t imageFitFrame;
  uint8_t imageRespectRatio;
  float imageScale;
  float imageXOffset;
  float imageYOffset;
  uint8_t addAudioTrack;
  uint8_t colorSymbols;
  uint8_t invertVideo;
  uint8_t lyricsAddStaff;
  float lyricsTextScale;
  int16_t lyricsStaffIndex;
  int16_t police;             // title-screen font; face and size (0, 24) are not saved
  uint8_t style;
  int16_t taille;
  char avant[3][kTexteGeneriqueTaille];
  char apres[3][kTexteGeneriqueTaille];
  float textDuration;
  float crossFadeDuration;
  float fadeDuration;
  uint8_t useWindowSize;      // 1: the score window's size, not sizeX x sizeY
  int16_t sizeX;
  int16_t sizeY;
  float fps;
};

// The global record (defaults applied on first use).
ReglagesExportVideo& ReglagesVideo();
void DefautsReglagesVideo(ReglagesExportVideo* r);
// Bounds the durations, the rate and the size, and keeps the text off the background colour.
void VerifieReglagesVideo(ReglagesExportVideo* r);
// Reads a settings file over the defaults: false when it cannot be read (r keeps the defaults).
bool LitReglagesVideo(const char* path, ReglagesExportVideo* r);
bool EcritReglagesVideo(const char* path, const ReglagesExportVideo& r);
// The same through a text (the file's content).
bool LitTexteReglagesVideo(const char* text, int32_t size, ReglagesExportVideo* r);
// ExportVideo.cfg in the user's folder: loaded at start-up, saved after changes.
bool ChargeReglagesVideo();
bool SauveReglagesVideo();
int32_t ResetReglagesVideo();

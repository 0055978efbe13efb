// The VorWeb writer: a score as web-player data or as a web page that carries it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct AnalyseSuiteLZH;
struct DocumentPartition;

// Renders pages first to last of the source document as one SVG picture (a new handle) and
// gives its frame (left, top, right, bottom); null when it renders nothing.
using ImagePagesVorWeb = Handle (*)(DocumentPartition* source, int32_t first, int32_t last, int32_t frame[4]);

// A picture of the page: 0 behind the score pages, 1 around the pages, 2 behind the lyrics.
struct PictureSlotVorWeb {
  int16_t item;  // dialog item
  uint8_t flag;  // the picture is used
  char fileName[512];
  int32_t mode;  // placement
};

// The export settings record of the VorWeb writer, and the run-time state of one export.
struct ReglagesVorWeb {
  bool charge;
  uint8_t metronome;    // the export carries the metronome's ticks
  int32_t limiteTemps;  // the export's time limit in ticks, 0 none
  uint8_t compressData;  // zip the lists IsChunkZipped names
  int16_t zipDepth;      // zipped lists being written
  // The payload of a data chunk written directly inside the zipped list being written: put at
  // zipTailAt of the list's bytes when it is packed, not copied into the list's stream first.
  uint8_t zipTailOpen;  // the current list is the zipped one and takes such a payload
  Handle zipTail;
  int32_t zipTailAt;
  // The parse of zipTail's last bytes made while they were drawn (null: none), taken with it.
  AnalyseSuiteLZH* zipTailParse;
  // Work done once while the zipped list holding zipTail is packed on a worker (null: none); it
  // must write into no stream and leave the list's bytes and zipTail alone.
  void (*duringPacking)(void* arg);
  void* duringPackingArg;
  uint8_t displayScore, embedAllViews, displayLyrics;
  uint8_t exportMp3, exportOgg, exportWav, seeKeyboard;
  uint8_t embedOriginal, embedMXL, embedXML, embedMID, embedVOR, embedPDF;
  uint8_t unmerge;
  int32_t exportQuality;
  int16_t autoGroups;
  PictureSlotVorWeb pictures[3];
  char commands[2000];
  int32_t pageCount;
  ImagePagesVorWeb pagePicture;  // null: no page picture
  Handle setAsidePicture;        // taken by the next Picture list
  int32_t setAsideFrame[4];
  int32_t cachedViewPictureSize;
  int32_t estimatedBytes;  // 0: not estimated yet
  uint8_t pageWanted;      // the export writes a page, not a data file
  uint8_t quiet;
  char error[256];
};

// Installs the writer and its settings behind the engine's web export command.
void InstalleExportVorWeb();

// The VorWeb writer: a score as web-player data or as a web page that carries it.
#pragma once

#include <cstdint>

// The export settings record of the VorWeb writer.
struct ReglagesVorWeb {
  bool charge;
  uint8_t metronome;    // the metronome option: the export carries the metronome's ticks
  int32_t limiteTemps;  // the export's time limit in ticks, 0 none
  uint8_t compressData;   // zip the lists IsChunkZipped names
  int16_t zipDepth;       // zipped lists being written
  uint8_t displayScore;
  uint8_t displayLyrics;
  uint8_t embedOriginal;  // the document's own file in the FileList
  uint8_t embedVOR;       // a native copy in the FileList
  int32_t pageCount;
  int32_t estimatedBytes;  // 0: not estimated yet
  uint8_t pageWanted;      // the export writes a page, not a data file
  char error[256];
};

// Installs the writer and its settings behind the engine's web export command.
void InstalleExportVorWeb();

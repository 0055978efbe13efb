// The VorWeb writer: a score as web-player data or as a web page that carries it.
#pragma once

#include <cstdint>

// The export settings record of the VorWeb writer.
struct ReglagesVorWeb {
  bool charge;
  uint8_t metronome;    // the metronome option: the export carries the metronome's ticks
  int32_t limiteTemps;  // the export's time limit in ticks, 0 none
};

// Installs the writer and its settings behind the engine's web export command.
void InstalleExportVorWeb();

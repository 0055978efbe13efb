// The metronome pass of the web export: the score played once off line with its metronome,
// each tick written as an "Event" record into the current stream; and the progress callback
// of the export.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;
struct ReglagesVorWeb;

// Set by the event recorder when a write fails; the pass stops then.
extern uint8_t ArretPasseMetronome;

// True when the pass ended without a write failure.
bool PasseMetronomeWeb(DocumentPartition* doc, const ReglagesVorWeb* settings);
// The export's name for the same pass (its Metronom list).
inline bool WriteMetronomeVorWeb(DocumentPartition* doc,
                                 const ReglagesVorWeb* settings) {
  return PasseMetronomeWeb(doc, settings);
}
// The play-event operation of the metronome staff during the pass: one 18-byte record.
void WriteMetronomeEvent(PorteeHandle staff, int32_t time, uint8_t bell);
// The file the export writes; null when none.
void SetFichierExportWeb(FILE* file);
// While the current stream writes the export's file, its position goes to the upper bar of
// the two-level progress dialog; true when the user asks to stop.
bool ProgressionExportWeb();

// SoundFont 2 import: the instrument zones of a bank as rows, one zone installed into a zone of
// an instrument's sample set, and the whole-bank import into one instrument sound file per
// instrument in a new folder of the user's sounds folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/score/InstrumentRecord.h"
#include "engine/samples/SoundFont.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

// One row: an instrument zone with a sample, its generators applied (the zone's own only).
struct ZoneSoundFont {
  char text[128];       // the row's text
  uint8_t firstZone;    // the first listed zone of its instrument
  int16_t instrument;   // "inst" index
  int16_t sample;       // "shdr" index
  int16_t rootKey;      // generator 58, else the sample's original pitch
  int16_t keyLow, keyHigh;
  int16_t velLow, velHigh;  // -1, -1: no range
  int32_t startOffset, endOffset, loopStartOffset, loopEndOffset;
  int16_t sampleModes;
  int16_t decay, sustain, release;  // timecents, centibels, timecents
  int16_t coarseTune, fineTune;
  bool selected;
};

// View modes of the list.
enum : int16_t { kZonesParInstrument = 0, kZonesParZone = 1 };

// The rows of the bank's instruments: in zone mode one per zone with a sample, in instrument
// mode one per instrument (its first zone); the rows of instrument `select` are selected.
std::vector<ZoneSoundFont> ListeZonesSoundFont(const TablesSoundFont& tables, int16_t mode, int32_t select);

// Installs the row's zone into zone `zone` of the instrument's stored samples: reads its
// 16-bit data from the open bank file and sets the zone's speeds, loop and pitches. False
// (after the warning "Import SoundFont read error") when the data cannot be read; nothing is
// installed then. An offset that leaves the sample is reset to 0 in the row.
bool ImporteZoneSoundFont(ZoneSoundFont* row, FILE* bank, const TablesSoundFont& tables, InstrumentRecord* instrument,
                          int16_t zone);

// The name made safe as one file name: separators and control characters become spaces,
// never empty, "." or "..".
std::string NomFichierSoundFontSur(const char* name);

// Imports every instrument of the bank at path into "<bank name>/<instrument>.mui" of the
// user's sounds folder (asking before using a folder that exists); a name used already gets a
// numbered name. The number of files written, or -1 when the file is not a bank or the
// import could not start.
int32_t ImporteBanqueSoundFont(const char* path);
// The same inside the folder `parent` (a full path).
int32_t ImporteBanqueSoundFontDans(const char* path, const char* parent);

// Asks for "sf2" files (several may be chosen) and imports each whole.
void ChoisitBanquesSoundFont();

// Dialog 1128 of the sample editor's import: the bank's zones (or instruments) as rows; the
// chosen ones become zones of the edited set (several, or an instrument, replace the whole set;
// one zone replaces the current zone). More than 256 rows are refused with a warning and the
// dialog stays. The number of zones installed, 0 when cancelled, -1 when the file is no bank.
int16_t DialogueZonesSoundFont(DialogPtr editor, const char* path);
// The list of the open dialog (null when none) and the view mode kept between uses.
ListHandle ListeDialogueZonesSoundFont();
int16_t& ModeZonesSoundFont();

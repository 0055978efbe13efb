// Standard MIDI files, karaoke files and MIDI style files: the kind tests, the import into a
// score and the track reading that other readers share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// Lyric types: the meta type whose texts carry syllables.
constexpr int32_t kParolesKaraoke = 1;
constexpr int32_t kParolesMidi = 5;
constexpr int32_t kParolesStyle = 6;

// "MThd" at offset 0 or 20 of the current stream, which is left at offset 0.
bool EstFichierMidi();
// A MIDI file whose name has the extension kar.
bool EstFichierKaraoke(const char* name);

// Reads the current stream (open at offset 0 on a file named by the document's path) into a
// new score of the document; true when a score was made. `carte` is the import instrument
// map (null: the default numbering).
bool LitFichierMidi(DocumentPartition* doc, bool interactive, const void* carte, bool separePiano,
                    bool ornements);

// Instrument hook of an outside reader: called when an instrument is set up for a channel;
// answers the program the instrument takes.
typedef int16_t (*CrochetInstrumentMidi)(PartitionHandle score, int16_t slot, int16_t channel, int16_t program,
                                         int16_t bank, int16_t rawBank);
// Reads the tracks of the current stream (single track: one body from the current position
// to the end, at the division of SetDivisionMidi) into the score; 1 on a user stop, else 0.
int32_t LitPistesMidi(PartitionHandle score, int32_t lyricType, bool singleTrack, int16_t* codePage);
void DebutLectureMidiExterne(PartitionHandle score, CrochetInstrumentMidi hook);
void FinLectureMidiExterne(PartitionHandle score);
void SetDivisionMidi(int32_t division);

// Writing transposition of a transposing instrument in semitones (0 none); its mode and
// whether a selected staff keeps its pitch, when asked.
int32_t TranspositionInstrument(int32_t number, int16_t* mode, bool* notWhenSelected);

// Export kinds: 0 single track, 1 MIDI, 3 karaoke, 4 MIDI with tablature. Writes the current
// score into the output stream (open at 0); false when nothing valid was written.
bool ExporteFichierMidi(DocumentPartition* doc, int32_t kind);
// Writes the score's tracks (without chunk headers: one body, for CMF); the count written, -1
// when aborted.
int32_t EcritPartitionMidi(DocumentPartition* doc, int32_t kind, bool sansEntetes, bool parolesVoulues);
// The score as one track body and its end of track (kind 0, no chunk header, no lyrics) with
// the settings of a MIDI file export; what EcritPartitionMidi answers.
int32_t ExporteCorpsPisteMidi(DocumentPartition* doc);
// The export division and render step of a score.
void CalculeResolutionMidi(PartitionHandle score);
int32_t GetResolutionMidi();
int32_t GetPasRenduMidi();
// The next export writes a lyric track for every selected staff with lyrics.
void ExporteParolesToutesPortees();
// The track of a staff (shared by the staves of one part with MIDIExportMergeMultiVoix).
int16_t PisteDePortee(PartitionHandle score, int16_t index);
// A variable-length quantity (a negative value as 0) into buffer (5 bytes); its length.
int32_t EncodeNombreVariable(int32_t value, uint8_t* buffer);
// Writes 00 FF type to the output stream.
void EcritDebutMeta(uint8_t type);

// A recorded stream (a format-0 file of one track, End-of-Track optional) into the score: its
// notes, shifted by `debut` ticks, go to the first selected note staff (else the first, else a
// new staff); false when no note went in.
bool ImporteEnregistrementMidi(PartitionHandle score, const uint8_t* data, size_t size, int32_t debut);

// The end of a MIDI recording imports its buffer through ImporteEnregistrementMidi.
void InstalleImportEnregistrementMidi();

// Installs the MIDI readers in the load dispatcher and the writer in the save dispatcher.
void InstalleFichiersMidi();

// MIDI file insertion: what the insertion dialog keeps while the program runs.
struct OptionsInsertionMidi {
  bool melange = false;  // mix with the measures' contents (else replace them)
  // A single staff read: 0 kept, 1 split into two automatically, 2 split at the note.
  int16_t separation = 0;
  int16_t noteSeparation = 60;
};
OptionsInsertionMidi& GetOptionsInsertionMidi();
// The MIDI file of the temporary slot into the current score: read into a hidden document,
// its staves given destinations in dialog 1126 from the given staff's row on (the measure shown
// is the caller's, from 0), then inserted from play time `start`; true when it had staves and
// the user confirmed. A file that cannot be read leaves the score untouched (false).
bool InsereFichierMidi(DocumentPartition* doc, int16_t staff, int16_t slot, int16_t measure, int32_t start);
// The slot's MIDI file read into a hidden document (empty staves removed), opened by the slot's
// own path; null when it cannot be read. The caller closes it with FermeDocumentCache.
DocumentPartition* LitFichierMidiCache(int16_t slot);
// The insertion after the dialog: read staff k goes to the standard-notes staff of row
// firstRow + k (rows count the score's staves of kind 0), a new staff past the last row or when
// firstRow is -1 (named after the read staff, made unique); mix keeps the measures' notes,
// replace leaves only the read ones. The pitches are lowered by the destination instrument's
// transposition; the read staves' pedal marks are copied. The range: the selection's measures
// when the score plays its selection (the music read from its start), else the play-order
// positions from `start`; it ends selected. `split` (a single staff split into two) puts a
// brace over the two destinations. One undo step.
bool InserePartitionMidi(DocumentPartition* doc, PartitionHandle source, int16_t firstRow, bool mix, int32_t start,
                         bool split);
// A name no staff and no used instrument of the score bears: trailing digits counted up, else
// "- 1" appended, until free; cut to size.
void NomUniqueInsertion(PartitionHandle score, char* name, size_t size);

// A score rendered into an audio file: the synthesizer driven offline block by block, after an
// optional pass that measures the peak to normalise the volume, into the writer of the kind.
//
// Public headers of formats/audio/:
//   RenduAudio.h
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/synth/Synthe.h"
#include "engine/audio/TagsID3.h"
#include "toolkit/dialogs/IxelDialogs.h"

// What a render without the dialog uses.
struct OptionsRendu {
  uint32_t SampleRate;         // rate code
  int16_t NbBits;
  uint8_t Stereo;              // channels - 1
  int16_t VolumeRendu;         // the document's volume for the render (128 unity, at most 255)
  uint8_t NormaliseVolume;     // 1: the normalising pass runs first
  int16_t TailleStricte;       // 1: no 2 seconds after the end (low byte)
  int32_t QualiteExport;
  int32_t DureeAvant;          // ms of silence before the music
  int32_t DureeApres;          // ms rendered after the end of the score
  int16_t NbMesuresMetronome;  // count-in measures
  uint32_t TailleMax;          // 0 for no limit
};

// Renders the document's current score into a file of the kind (14 AIFF, 15 WAV, 18 raw, 21
// MP3, 24 Ogg). Without options the render dialog edits those of the settings, the document
// and the preferences; without a path the user is asked. maxBytes above 0 caps the output.
// True when the file was written whole.
bool RenduAudioFichier(DocumentPartition* doc, int32_t kind, const OptionsRendu* options, const char* path,
                       uint32_t maxBytes);
// Replaces the staff's notes by their sound: the staff alone (with the staves attached to it)
// rendered offline at 44100 Hz mono into a new stream, and the staff made an audio track of it.
// The settings, the play options and the other staves' play switches are put back. False (the
// staff untouched) when it is already a track, a render runs or the play cannot start; false
// after the conversion when the render buffer could not be had (the track then empty).
bool ConvertitPorteeEnAudio(PorteeHandle staff);
// The normalising volume of the current score (1 to 255), 0 when none could be measured. With
// a callback, it is asked (value, maximum) instead of the progress window; false stops.
int32_t CalculeVolumeNormalisation(DocumentPartition* doc, bool (*progress)(int32_t value, int32_t maximum));

// The milliseconds of music of the score as a render plays them, and the bytes it writes.
int32_t DureeMusiqueRendu(PartitionHandle score);
int64_t EstimeTailleRendu(PartitionHandle score, int16_t countIn, int32_t before, int32_t after);

// No dialog, no progress and no alert but the failures' (the previous value).
bool SetRenduSilencieux(bool on);
bool EstRenduEnCours();
// The ID3 encoding of MP3 renders without the dialog (-1 no tag, 0 to 3), in place of the
// preference's, and whether the tag carries the lyrics synchronised and as plain text (both on
// at start); the previous encoding (-2 while the preference's is used).
int16_t SetOptionsID3Rendu(int16_t encoding, bool synchronised = true, bool plain = true);
// The lyrics options of the tag (the render dialog's check boxes) and the lyrics staff it chose.
void GetOptionsParolesRendu(bool* synchronised, bool* plain);
void SetOptionsParolesRendu(bool synchronised, bool plain);
void SetPorteeParolesRendu(PorteeHandle staff);
// True when a staff of the current score can sing lyrics (only the selected staves when the
// score plays a selection).
bool PartitionAParoles(DocumentPartition* doc);
// The lyrics of the staff as the MP3 tag carries them: its syllables in score order with their
// times in milliseconds from the start of the rendered range, and its lyrics text; nothing
// unless the staff has its lyrics line.
ParolesID3 ParolesTagRendu(PartitionHandle score, PorteeHandle staff, bool synchronised, bool plain);
void SetRenduEnCours(bool on);

// The render dialog (1071) on the options, made the progress display; null when it cannot open.
DialogPtr DialogueRenduAudio(DocumentPartition* doc, int32_t kind, OptionsRendu* options, int64_t estimate);
DialogPtr GetDialogueRendu();
// The bytes the progress bar counts to.
void SetTotalRendu(int64_t total);
constexpr int16_t kCouleurRenduNormalisation = 341;
constexpr int16_t kCouleurRenduEcriture = 409;
// The bar filled to value in the pass's colour and the bytes written shown; false when the user
// stops (Escape, or Stop clicked). True without the dialog.
bool ProgressionRendu(int16_t colour, int64_t value, int64_t bytes);
// Cancel becomes "Stop!", OK hides and the options are dimmed.
void MontreBoutonStop();
void FermeDialogueRendu();

// The digital output settings: the dialog (1068) edits the settings in use, each change heard at
// once; OK writes Digit.cfg, Cancel puts back what was there. Whether OK closed it.
bool DialogueReglagesDigit();
// Makes the record the settings in use (the channels from its mask, the voices reallocated) and
// copies them back into it; false when it held them already.
bool AppliqueReglagesDigit(ReglagesDigit* record);
// Buffer preset n (0: 4 of 1500 ms, 1: 3 of 800 ms, 2: 2 of 400 ms) with the DeltaTime in use,
// set on the record (null: the settings in use) and applied.
void AppliqueTamponsPredefinis(ReglagesDigit* record, int16_t n);
// Pop-ups at the mouse that edit the record (null: the settings in use) in place.
void ChoisitFrequence(ReglagesDigit* record);
void ChoisitNbBits(ReglagesDigit* record);
void ChoisitDispositionHP(ReglagesDigit* record);
// The mask's place in the offered layouts (string list 1147), their count when absent.
int16_t IndexDispositionHP(uint32_t mask);
// The offline-render flag, set while a render dialog or a render runs (the previous value).
bool SetModeRendu(bool on);
bool GetModeRendu();

// The export file dialog of kind -1: the name (proposed in, chosen out, its folder current) and
// the kind chosen among WAV, AIFF, MP3, raw and Ogg, -1 when cancelled. Null: never chosen.
void InstalleDemandeFichierAudio(int32_t (*ask)(char* name, size_t size));
// The render as the save dispatcher's audio writer.
void InstalleRenduAudio();
void ResetRenduAudio();

// Audio recording: the record start plays the score and captures the default input into its
// temporary file; the stop of play hands the captured sound to the audio-track import, placed
// where it was played.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

bool IsAudioRecording();
// Starts recording the input into the document (playing its score when it does not play yet),
// or stops the play when a recording runs. True when a recording runs afterwards.
bool DemarreEnregistrementAudioPartition(DocumentPartition* doc);
// The end at the stop of play: the captured frames go to the import unless the recording was
// abandoned or caught nothing; the temporary file is disposed of otherwise.
void TermineEnregistrementAudio();
// The recorder stopped by itself (a device failure): the flag cleared, the button redrawn.
void AnnuleIndicateurAudio();
// The recording subsystem's starts that the record palette and the menu call: a second call
// while recording stops. The audio start's two last values are not used.
bool LanceEnregistrementAudio(DocumentPartition* doc, int16_t, int32_t);
bool LanceEnregistrementMidi(DocumentPartition* doc, bool midi, bool keyboard);
// The keyboard choice of the running (or last started) MIDI recording.
bool GetClavierEnregistrement();

// Where the captured sound goes: the document, the first audio track at or after the first
// selected staff (null: none), the temporary file of interleaved frames (the import takes it
// over), the track position in frames, the frame count and the format. Until one is installed
// the file is kept as the last recording for whoever reads it.
typedef bool (*ImportPisteEnregistree)(DocumentPartition* doc, PorteeHandle track, int16_t slot, int32_t position,
                                       int32_t frames, int32_t rate, int16_t bits, bool stereo);
void SetImportPisteEnregistree(ImportPisteEnregistree import);
// The last recording handed on: its frame count; its slot (0 none) and position when it was kept
// without an import.
struct DernierEnregistrementAudio {
  int16_t slot = 0;
  int32_t position = 0;
  int32_t frames = 0;
  int32_t rate = 0;
  int16_t bits = 0;
  bool stereo = false;
  int32_t imports = 0;  // recordings handed on (installed import or kept)
};
const DernierEnregistrementAudio& GetDernierEnregistrementAudio();

// What a script asks of the next audio recording's insertion: the staves of the first and the
// second channel (null: new audio tracks), the channel mode (0 one mono track, 1 the channels
// on two staves, 2 both on one staff) and the insertion's way (0 over, 1 inserted, 2 mixed) and
// option. Taken once, by the import of the recorded sound.
struct OptionsEnregistrementAudio {
  bool arme = false;
  PorteeHandle portee1 = nullptr, portee2 = nullptr;
  int16_t facon = 0, mode = 1, option = 0;
};
void SetOptionsEnregistrementAudio(const OptionsEnregistrementAudio& options);
// The options, cleared (arme false when none were set).
OptionsEnregistrementAudio PrendOptionsEnregistrementAudio();

// The record palette's redraw of its record button (null: none), called at each start and end.
typedef void (*RedessineBoutonProc)();
void SetRedessineBoutonEnregistrement(RedessineBoutonProc bouton);
void RedessineBoutonEnregistrement();

// The digital output of the played score: the synthesizer's state opened and closed with the
// device, the render callback the PCM feed calls once a block, and the direct-sound preview.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "engine/score/PorteeOps.h"
#include "engine/synth/Synthe.h"
#include "toolkit/core/IxelTypes.h"

// Opens the synthesizer (voice table, pitch tables, effect channels of the score) and the
// device; true at once when already open. False (after its warning, with nothing left open)
// when memory is short or the device cannot be opened.
bool InitDigitalOutput(PartitionHandle score, ReglagesDigit* settings);
// The last InitDigitalOutput failed on the device (not for memory): a play goes on silently.
bool IsEchecPeripheriqueSortie();
// Closes the device (waiting one second first unless immediate) and frees what the open made.
void ArreteSortieSonDirect(bool immediate);
// While the score plays on the open output: its effect channels made again from its staves'
// current settings and effect objects (the changes up to the play position apply at the next
// block). True when nothing was to do; false when memory is short (no channel left: silence).
bool ReconstruitCanauxPartition(PartitionHandle score);
// The same for one staff's channel alone, so the other staves play on untouched.
bool ReconstruitCanalPorteeJouee(PartitionHandle score, PorteeHandle staff);
void DemarreSortieDigit();
void PauseSortieDigit();
bool IsSortieDigitDemarree();
// The time a block takes from its render to the listener, in ms: the device's buffer (its periods
// of blocks, while the output is open on a device) plus the DeltaTime setting.
int32_t GetLatenceSortieDigit();
// A copy of the instrument the previews play (null clears it).
void SetInstrumentApercu(const InstrumentRecord* instrument);
const InstrumentRecord* GetInstrumentApercu();

// The play clock moved on by one block of the digital output: its frames at its rate (220
// frames at 44100 Hz are 4.99 ms, not 5); 5 ms while the output is closed.
double AvanceHorlogeBloc();
// The render callback: one block of the synthesizer into the buffer (the caller holds lock 256).
void MixeVoicesLecture(void* buffer, int32_t bytes);
// The render step of the live output and of a file render alike: whole 5 ms blocks (at most
// frames) in the format of the synthesizer's settings into buffer, under lock 256. Each block,
// while a score plays, moves the play clock, runs the sequencer step and counts the
// synthesizer's step (else ticks the note preview), is mixed and records its heard position;
// the audio tracks' rings are served after the blocks. The frames rendered.
int32_t RemplitBlocsSortieDigit(void* buffer, int32_t frames, const ReglagesDigit& synthe);

// A score rendered to an audio file drives the mix itself: no device is opened.
bool IsRenduFichierEnCours();
bool SetDrapeauRendu(bool on);  // the previous value
// The synthesizer settings a file render opens with while the flag is set, in place of the
// digital output's (null: the output's again).
void SetReglagesRendu(const ReglagesDigit* settings);
// The settings the synthesizer opens with: the render's while a render that gave them runs,
// else the digital output's.
ReglagesDigit* GetReglagesOuverture();

// The direct-sound preview: one sample outside any score, on the first voice of the table.
struct RequeteSonDirect {
  uint8_t demarre;
  Handle echantillon;  // a 16-bit mono sample block
  int32_t debut;       // first frame
  int32_t fin;         // frame where playing stops; not above debut: the whole sample
};
bool JoueSonDirect(RequeteSonDirect* requete);
void SetBornesSonDirect(RequeteSonDirect* requete, int32_t debut, int32_t fin);
int32_t GetPositionSonDirect(const RequeteSonDirect* requete);
bool IsSonDirectFini();
bool StoppeSonDirect(RequeteSonDirect* requete);

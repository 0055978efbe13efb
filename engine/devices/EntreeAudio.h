// The sound input, one use at a time: a level meter, the capture of one sample, and the pitch
// input (a driver that hears notes and hands them on like the MIDI input).
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

struct PiloteEntree;

enum : int16_t { kEntreeLibre = 0, kEntreeVuMetre = 1, kEntreeSample = 2, kEntreeFrequences = 3 };
int16_t GetEtatEntreeAudio();
// The last mode fault reported ("StartVuMetre error" ...), empty when none.
const char* GetRapportEntreeAudio();

bool OuvreCaptureSon(int16_t count, int32_t frames, int32_t rate, int16_t* bits);
bool StartVuMetre();
// 0 to 256; 0 when the meter does not run.
int16_t NiveauVuMetre();
void StopVuMetre();
// The bar in the item's frame: red from 200, green below; true above 200.
bool DessineVuMetre(DialogPtr dialog, int16_t item, int16_t level);
// The same bar in a frame of the current port.
bool DessineBarreVuMetre(const Rect* frame, int16_t level);

// frames of bits at the rate code (16.16 Hertz, or Hertz under the top bits); false for a
// capture of fewer than 4096 bytes or more than the capture holds.
bool StartGetSample(int32_t frames, int16_t bits, uint32_t rateCode);
int32_t IdleGetSample();
int32_t StopGetSample(void* destination);

bool StartGetFreq(int32_t rate, int16_t bits);
// The next full buffer (its index and data); false when none came within two blocks.
bool IdleGetFreq(int16_t* index, const uint8_t** data);
void StopGetFreq();

// The pitch input's operations in a driver table.
bool InitPiloteAudio(PiloteEntree* pilote);

// The last analysis, for tests and the benchmark: one 512-sample block of 8-bit samples
// analysed at a time in ms; its threshold and its peak count.
void AnalyseBlocFrequences(const uint8_t* samples, int32_t timeMs);
int32_t GetSeuilAnalyse();
int32_t GetNbPicsAnalyse();
void ResetAnalyseFrequences();
// The note of a frequency in tenths of Hertz (the nearer semitone from note 36 up).
int16_t NoteDeFrequence(int32_t tenthsHz);

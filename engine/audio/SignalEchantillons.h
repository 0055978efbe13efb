// Signal routines of the sample editor on 16-bit mono samples: a loop search, two decay
// measures, a gain ramp and the cross-fade at a loop end.
#pragma once

#include <cstdint>

// One period in samples of the MIDI note at the rate.
double PeriodeNote(int32_t rate, int16_t note);

// A loop inside [start, end): the pair of falling zero crossings whose surroundings differ
// least. False when the range is shorter than one period of the note; *loopStart and *loopEnd
// are start when the range leaves no room for a pair.
bool TrouveBoucle(const int16_t* samples, int32_t count, int32_t rate, int16_t note, int32_t start, int32_t end,
                   int32_t* loopStart, int32_t* loopEnd);
// The decay before end and after it, each 0 to 5000 (0 for a flat or rising envelope). False
// (nothing given) when the sample holds fewer than four periods of the note.
bool AnalyseDecroissance(const int16_t* samples, int32_t count, int32_t rate, int16_t note, int32_t start, int32_t end,
                        int16_t* first, int16_t* second);
// From start to end the gain goes from 1 to percent / 100, from end to the last sample back to 1.
void RampeGain(int16_t* samples, int32_t count, int32_t start, int32_t end, int16_t percent);
// Cross-fades the samples before and after the loop end with those around the loop start, over
// percent of the smaller of the loop and half its start (at least 2 samples).
void FonduBoucle(int16_t* samples, int32_t count, int32_t loopStart, int32_t loopEnd, int16_t percent);

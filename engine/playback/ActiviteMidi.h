// The MIDI channel activity the meter palette shows: per channel of the watched output port
// the bar height (the strongest velocity, sinking one unit a refresh) and the program. Fed by
// the MIDI output on the timer thread, read and sunk by the palette on the main thread: every
// value is an atomic.
#pragma once

#include <cstdint>

constexpr int16_t kCanauxVuMetre = 16;

// While the palette is closed the entries do nothing.
void SetVuMetreOuvert(bool open);
bool IsVuMetreOuvert();
// The port watched (-1 every port); a change forgets every program.
void SetFiltrePortVuMetre(int16_t port);
int16_t GetFiltrePortVuMetre();
// A program change sent on the port and channel (0..15; others are ignored).
void SignaleProgrammeVuMetre(int16_t port, int16_t channel, int16_t program);
// A note-on sent (port -1: the note-input path): the bar rises to the velocity, never falls.
void SignaleNoteVuMetre(int16_t port, int16_t channel, int16_t key, int16_t velocity);
// The channel's program is no longer known.
void EffaceCanalVuMetre(int16_t port, int16_t channel);
// A message of 1 to 3 bytes the MIDI output sends: note-ons and program changes are told.
void SignaleMessageVuMetre(int16_t port, int32_t count, const uint8_t* bytes);
// The bar height 0..127 and the program + 1 (-1 unknown) of a channel.
int16_t GetNiveauVuMetre(int16_t channel);
int16_t GetProgrammeVuMetre(int16_t channel);
// One refresh: the channel's bar sinks by one unit; the new height.
int16_t BaisseNiveauVuMetre(int16_t channel);

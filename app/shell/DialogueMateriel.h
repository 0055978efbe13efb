// The hardware dialog (1046): the PCM output and input, twelve MIDI outputs three at a time
// with their delays, tests and advanced settings, the MIDI input and through device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/PorteeOps.h"

// The kind of device list an entry of the device table chooses from (0 PCM outputs, 1 PCM
// inputs, 3 readable ports, 2 writable ports).
int16_t GenrePeripherique(int16_t entry);
// A device's menu item: the name up to its first colon, then the description or address up
// to its first comma in parentheses, cut at the first line break.
void TexteItemPeripherique(const char* name, const char* second, char* out, size_t size);
// Sets the 16 entries from the dialog's choices: 1 is "None" with no address, n >= 2 device
// n - 1 of the entry's list (a PCM entry's address is its name).
void AppliqueChoixPeripheriques(const int16_t choices[16]);
// The choice that shows each entry now: its device's position + 1, 1 when not found.
void ChoixPeripheriquesActuels(int16_t choices[16]);
// Dialog 1046; true when closed with OK (Hardware.cfg written then).
bool DialogueConfigHard();
// The row test: notes 60 to 71 on MIDI output slot (0 to 11) as its entry is chosen.
void TesteSortieMidi(int16_t slot, const int16_t choices[16]);
// The MIDI input's test: the note dialog on the chosen input, the tables put back after.
void TesteEntreeMidi(const int16_t choices[16]);

// The PCM output test: the twelve eighths 48 to 59 at velocity 64 on the output the choices
// name, until their end or a mouse press; the tables are given back after.
void TesteSortieDigit(const int16_t choices[16]);

// The pitches that a chord value and a chord diagram sound.
#pragma once

#include <cstdint>

struct PartieAccord;
struct AccordRecord;

// Neck number of the piano: its diagrams sound their chord value.
constexpr int32_t kMancheClavier = 4000;

// Root, third, fifth, seventh and ninth in that order, -1 for an absent tone (or for all
// five without a chord); with `inversion` the chord's inversion applied.
void CalcNotesDefAccord(const PartieAccord* chord, int16_t out[5], bool inversion);
// The chord's pitches with its inversion, ascending, ended by -1 (at most 5 and the end).
void CalcNotesAccord(const PartieAccord* chord, int16_t out[6]);
// The pitches a diagram sounds, each raised by offset, ended by -1; `strings`: neck string
// numbers to take, ended by a negative one, or null for every string. out holds at least
// 17 entries.
void CalcNotesDiagramme(const AccordRecord* diagram, int16_t offset, const int16_t* strings, int16_t* out);

// The note-name text of a pitch in the naming style, as a C string of at most length - 1
// bytes.
void NomDeNote(int32_t pitch, int16_t style, int32_t length, char* out);
// The pitch of a note name as NomDeNote writes it ("C4" is 60, "C#4" and "Db4" 61, letter
// case ignored) or "Max" (127); -1 for a text that is not a note name of pitch 0 to 127.
int16_t ParseNomDeNote(const char* text);

// The pitches a pitch-set text names ("D", "D-F", "D4-F4", "-D3", "D4-", items separated by
// commas): flags[p] is 1 for each pitch named. A token without an octave names a pitch class
// in every octave. False when a token is not a note name (the flags then undefined).
bool ParseEnsembleHauteurs(const char* text, uint8_t flags[128]);

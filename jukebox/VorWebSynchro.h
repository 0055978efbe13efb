// The Synchro section of the web export: bar times, the notes each shown staff plays (one offline
// play for all of them, its note callbacks keeping each staff's "Note" chunks), the metronome's
// ticks and the lyrics areas' times. Each writer writes the content of the list it is called in.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;
struct EvenementRecord;
struct PorteeRecord;
struct ReglagesVorWeb;

bool WriteSynchroVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
// TagLong "uniqueId" and TagStr "name" (the staff's name, else "#" and k + 1); nothing without
// a score.
bool WriteStaffIdentityVorWeb(DocumentPartition* doc, PorteeHandle staff, int16_t k);
// "Time" (bar + 1, ms) per play-order position and a closing one with the score's end.
bool WriteBarTimesVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
// One "Staff" list per shown staff (seeKeyboard), then the "Metronom" list (metronome).
bool WriteNoteListVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
// The note pass of WriteNoteListVorWeb made ahead (it writes into no stream), kept for it; and
// the kept notes dropped (an export that ends before its note list).
void PrepareNoteListVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
void DropNoteListVorWeb();
// Staff k's identity, instrument and fingering, then its notes, in the order they end.
bool WriteInstrumentVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int16_t k);
// The note callbacks of the note pass (the staff's play and stop slots); outside a pass they write
// each chunk into the current stream.
void NoteOnVorWeb(PorteeHandle staff, PorteeRecord* block, EvenementRecord* event, int32_t key, int16_t pitch,
                  int16_t velocity, uint8_t newNote, int32_t ms);
void NoteOffVorWeb(PorteeHandle staff, PorteeRecord* block, EvenementRecord* event, int32_t key, uint8_t force,
                   int32_t end);
// One "Note" chunk of the event's pitch ending now; the pitch's start is cleared.
void WriteNoteChunk(PorteeHandle staff, const EvenementRecord* event);
// One Lyrics list's content for staff k, and its AreaTime content.
bool WriteLyricsTimesVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int16_t k);
bool WriteAreaTimes(DocumentPartition* doc, ReglagesVorWeb* settings, int16_t k);

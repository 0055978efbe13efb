// A staff's chord-name line: the tags of its symbols, its generation from the notes, the cache
// of its parsed chords and the rewriting of typed symbols under transposition and renaming.
//
// Public headers of engine/chordlines/:
//   LigneAccordsPortee.h
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/score/PorteeOps.h"

struct ArmureRecord;

// Removes every "[...]" of the symbol (in place) and reads its letters: o octave, a arpeggio
// delay (both kept in *octave and *arpege from one symbol to the next), r or i the inversion
// of this symbol alone (*renversement, left as it was without one). A "-" or "=" after the
// letter makes the value negative; "!" resets the octave to 4 and the delay to arpegeDefaut.
void LitEtiquettesAccord(char* symbole, int16_t* octave, int16_t* arpege, int16_t* renversement,
                         int16_t arpegeDefaut);

// Regenerates the automatic line from the notes when the staff has one and it is out of date.
void GenereLigneAccordsPortee(PartitionHandle score, PorteeHandle staff);
// The automatic line when needed, then the cache of the line's entries rebuilt.
void ConstruitListeAccordsPortee(PorteeHandle staff);
// The typed symbols whose time lies in [from, to) (to negative: no end) moved by semitones (0
// renames them in the current naming), spelt by the key or, without one, the staff's key of
// each measure; the cache is freed.
void ReecritAccordsPortee(PorteeHandle staff, int32_t from, int32_t to, int16_t semitones, const ArmureRecord* key);
// ReecritAccordsPortee on the staff when it carries typed symbols following transpositions
// (chord line, not automatic, IsAutoTranspose); the same on the staves firstStaff..lastStaff.
void TransposeAccordsPortee(PorteeHandle staff, int32_t from, int32_t to, int16_t semitones, const ArmureRecord* key);
void TransposeAccordsPortees(PartitionHandle score, int32_t from, int16_t firstStaff, int32_t to, int16_t lastStaff,
                             int16_t semitones, const ArmureRecord* key);
// Every such staff's symbols renamed in the current naming.
void RenommeAccordsPartition(PartitionHandle score);

// The staff that plays the staff's chord symbols (IsPlayChord): a treble staff named "name
// (Chords)" holding each symbol's notes (its diagram's on a fretted neck with IsDrawChordDiagram)
// until the next symbol, arpeggiated by the symbol's delay (from the highest note down when
// negative); with HeldChords a place "_" holds the chord before it. Generated: origin 5,
// secondary link -1; permanent: origin 0, made-on-request byte 1. Null when the staff does not
// play its chords or has no symbol.
PorteeHandle GenerePorteeAccords(PorteeHandle staff, bool permanent);
// GenerePorteeAccords for every staff of origin 0.
void GenerePorteesAccords(PartitionHandle score, bool permanent);
// When the staff's score is the one playing: its staves of origin 5 made again, in one level of
// deferred updates.
void RegenerePorteesAccords(PorteeHandle staff);
// How RegenerePorteesAccords tells the score being played (default: none is).
void PoseEtatLectureAccords(bool (*estJouee)(PartitionHandle score));

// Chooses an inversion for each chord of syllables first..end - 1 of the line (0, 99999: all)
// so that its voices move little from the chord before (a window of FenetreVoicings chords
// searched together, ParamAccords1 and 2 the tenths of a semitone given back for a held tone and
// a held bass), then writes the line back with the chosen basses as "\" and normalised tags;
// keep only normalises the tags and drops the slash basses. A nested call returns at once; a
// run of 4 s or more shows message 733 with the staff's name.
void OptimiseVoicingsPortee(PorteeHandle staff, int16_t keep, int32_t first, int32_t end);
// The clock of that report (ticks of 1/60 s; null: the system's).
void PoseHorlogeVoicings(uint32_t (*clock)());

// The voicing pop-up of one symbol (text in UTF-8, tags and "\\" accepted), read in the key of
// the measure: items 2 + k, the symbol with the bass of rotation k (UTF-8), *checked the one the
// text is (case ignored, -1 none), *withoutTags whether item 1 ("without tags") has anything to
// remove. False, no menu, when the symbol cannot be read.
bool MenuVoicingAccord(PorteeHandle staff, int16_t measure, const char* text, std::vector<std::string>* items,
                       int32_t* checked, bool* withoutTags);
// The text item gives: 1 the symbol without its tags; 2 + k the tags that differ from the defaults,
// "[r k]" and the rotation's symbol with "\\" for its slash. False for no such item.
bool TexteVoicingAccord(PorteeHandle staff, int16_t measure, const char* text, int32_t item, std::string* out);
// The pop-up at the mouse; the text (256 bytes) changed and true when an item was chosen.
bool PopupVoicingAccord(PorteeHandle staff, int16_t measure, char* text);
// Dialog 1192: knobs 4, 5 and 6 on the held-tone weight, the held-bass weight (tenths) and the
// window (ParamAccords1, 2, 3); 3 puts back 2, 8 and 8; OK (true) stores them, Cancel leaves them.
bool DialogueReglagesVoicings(PorteeHandle staff);

// Installs the line's builders under the chords module's entries.
void InstalleLigneAccordsPortee();

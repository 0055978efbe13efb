// The syllables of a staff's text lines at their places: the walk over a staff's places,
// the syllable sung at a time, the widths of syllables, and the syllables kept on their
// notes while the measures of a score are edited.
//
// Public headers of engine/lyrics/:
//   LanguesParoles.h SyllabesPortee.h
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/layout/ItemsMesure.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTEStyle.h"

// One remembered syllable (list tag 'hstx').
struct SyllabeMemorisee {
  PorteeHandle staff;
  char* texte;             // the syllable with its style, freed with the list
  int16_t mesure;
  int16_t passe;
  int16_t syllabe;
  int16_t reserve;
  int32_t tempsDansMesure;
  int32_t temps;
  int32_t cle;             // key of the anchoring event, -1 none
  int32_t decalage;        // ticks from the anchoring event's start
  int32_t nouveauTemps;    // after the edit, -1 until computed
  TextStyleRecord style;
  uint8_t reserve2[7];
};
static_assert(sizeof(SyllabeMemorisee) == 64);

// Starts a walk over the places of the staff's text line and gives its n-th place from
// the start of the score, time and x made absolute; the measure and the index inside it.
// False past the last measure (measure = the count, index 0) or without the line.
bool CollectStaffItems(PositionSyllabe* items, PorteeHandle staff, int32_t line, int32_t n, PositionSyllabe* out,
                       int16_t* measureOut, int16_t* indexOut);
// The walk's next place.
bool ItemSuivantPortee(PositionSyllabe* items, PositionSyllabe* out, int16_t* measureOut, int16_t* indexOut);
// The syllable of the walk's place (buffer of 512 bytes); the character that ends it, 0 at
// the end of the text.
char SyllabeSuivante(int32_t separatorMode, char* buffer, int16_t pass);
// A new block ('str2' when cleaned, else DisposeTextPtr) with the lyric syllable sung at
// the time, null for none; stripMarks 1 removes "[...]" and "$(...)".
char* SyllabeAuTemps(PorteeHandle staff, int32_t time, int16_t pass, int16_t stripMarks);
// The current port takes the style: face without bit 0x80, size scaled by the staff when
// its lyrics follow its size.
void AppliqueStyleTextePortee(PorteeHandle staff, const TEStyleEntry* style);
// Text x of up to count places: start x plus the width of the syllable placed there.
void MesureLargeursSyllabes(PorteeHandle staff, int32_t separatorMode, PositionSyllabe* items, int32_t startX,
                            int16_t count, const char* text, TEStyleRecordHandle styleRuns);

// The engraver's lyric syllables of the staff in measure n on play-order row `row` (its
// pass): their count (at most max), their time offsets from the measure start and their
// widths in points at 100 %.
int32_t SyllabesGraveurMesure(PorteeHandle staff, int32_t n, int32_t row, int32_t* offsets, int32_t* widths,
                              int32_t max);
// An engraver pass over the score starts (open) or ends: inside it each staff's lyric
// entries are indexed by bar once, on first use; closing (or another score) forgets them.
void PasseGraveurSyllabes(PartitionHandle score, bool open);

// Around an edit of the measures: the syllables of the score's line of that kind with the
// event each is anchored to (events numbered first, NumeroteEvenementsPartition); the list
// is never null but when memory is short.
Handle MemoriseSyllabesPartition(PartitionHandle score, int16_t lineKind);
// Puts them back at their anchors' new times, rebuilding the line's blocks; frees the list.
void RestaureSyllabesPartition(PartitionHandle score, int16_t lineKind, Handle memory);
void LibereSyllabesMemorisees(Handle memory);
// Start tick of the staff's event with that key, -1 when none.
int32_t GetDebutEvenementCle(PorteeHandle staff, int32_t key);
// Order of the list: staff index, pass, time, syllable.
int32_t CompareSyllabesMemorisees(const SyllabeMemorisee* a, const SyllabeMemorisee* b);

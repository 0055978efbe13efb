// The sung-lyrics line (kind 1) and chord-name line (kind 2) of a staff as one text:
// one entry per measure, in play order for lyrics (one per pass), each ended by "/".
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

// One entry of a lyric map: one per processed bar, packed.
#pragma pack(push, 1)
struct EntreeParoles {
  int16_t bloc;        // text block used, -1 when the bar had no text
  int16_t indexJoue;   // position in the played-bar list (bar index in written order)
  int16_t mesure;
  int32_t offset;      // where the bar's text begins in the assembled text
  int32_t debutJoue;   // played start in ticks
  int32_t finJoue;     // debutJoue + bar length - 1
};
#pragma pack(pop)
static_assert(sizeof(EntreeParoles) == 18);

// Line 1 or 2 of the staff assembled bar by bar (in played order for line 1 unless
// `writtenOrder`) into a new styled edit record (TEDispose), null when the staff lacks the
// line. Export form: each bar's text followed by "/" ("/" inside it as a backslash);
// normal form: the lyric syntax filtered, "-" kept only with `keepHyphens`. With `map`,
// one EntreeParoles is appended per processed bar. The record's destination is empty and
// its word wrap off. A verse of 1 or more processes only
// that pass of each bar; first < last limits the visited indexes to [first, last].
TEHandle AnalyseParoles(PorteeHandle staff, int16_t line, bool exportMode, bool keepHyphens, Handle map,
                        int16_t verse, int32_t first, int32_t last, bool writtenOrder);
// Bounds [start, end) of syllable n (from 0) of the plain part of the text; end lies past
// the closing separator. `rest` (may be null): n less the separators before start.
void BornesSyllabe(int32_t mode, const char* text, int32_t n, int32_t* start, int32_t* end, int32_t* rest);
// BornesSyllabe with the scan taken up at *from, just after separator *passed of the plain
// part (0 and 0: its start; *passed at most n), where it leaves the place just after the last
// separator it passed and that separator's count.
void BornesSyllabeDepuis(int32_t mode, const char* text, int32_t n, int32_t* from, int32_t* passed, int32_t* start,
                         int32_t* end, int32_t* rest);
// Last map entry whose played index is at most the value; -1 for an empty map.
int32_t ChercheParolesParIndex(int32_t playedIndex, Handle map);
// Map entry whose played span holds the time; -1 when none.
int32_t ChercheParolesParTemps(int32_t time, Handle map);
// Appends the (possibly styled) text at the end of the record, a plain text or the part
// before its first run in `style`; the offset where it went.
int32_t AjouteTexteStyleFin(const char* styled, TEHandle edit, const TextStyleRecord* style);
// The karaoke view's time step: unchanged.
int32_t RetournePasTemps(PartitionHandle score, int32_t step);

// Replaces the staff's text of that kind by the entries of the text, plain or styled (at
// most 511 bytes each, each keeping its styles); with `extend`, measures are added for
// entries past the last one. The number of entries stored.
int16_t SetScoreTextElement(PorteeHandle staff, int16_t kind, const char* text, int32_t length,
                            const TextStyleRecord* style, bool extend);
// Gives the staff's lyric line the style.
void AppliqueStyleLigneParoles(PorteeHandle staff, int16_t line, const TextStyleRecord* style);
// Lays the staff's lyric line out again from its entries.
void ReconstruitLigneParoles(PorteeHandle staff, int16_t line);

// Widens the measures so that the syllables of the staff's lyric line do not overlap (reset:
// every measure width to 1000 first); true when measures were widened.
bool ElargitMesuresParoles(bool reset, PorteeHandle staff, int16_t line);
// Every shown lyrics line of the score, the first one with the reset when asked; true when
// measures were widened.
bool ElargitMesuresParolesPartition(PartitionHandle score, bool reset = true);
// The widening above, pass after pass until every syllable has its room (an imported score).
void AjusteMesuresParolesPartition(PartitionHandle score);

// True when the staff can sing lyrics: kinds 0, 7 and 11 with their lyrics line or singing flag
// set, kind 9 always, kind 3 with its lyrics line; *kind (may be null) gets the staff's kind.
bool EstPorteeChantable(PorteeHandle staff, int32_t* kind = nullptr);

// Switches the staff's sung mode (its lyrics line); with adjust, the views' vertical
// scrolling is recomputed.
void BasculeChantPortee(PorteeHandle staff, bool adjust);

// The tune staff: a staff qualifies when it is shown and of kind 0, 3, 7, 10 or 11.
bool EstPorteeThemePossible(PorteeHandle staff);
// The tune score of a candidate against the source staff (null: none): its name's role (a part
// of "MELO" the tune, an empty name too; of "CHORUS" or "VOICE" a voice; of "BASS" a bass), its
// group, a sung instrument (sound 5200), lyrics of its own (0), then 2 a note, -100 a chord note
// after the first, and a first note far from the source's first lyrics.
int32_t ScorePorteeTheme(PartitionHandle score, PorteeHandle staff, PorteeHandle source);
// The candidate (default filter: EstPorteeThemePossible) with the best score, the first on a
// tie; never the source; null when none beats -9999999.
PorteeHandle DevinePorteeTheme(PartitionHandle score, PorteeHandle source, bool (*filter)(PorteeHandle));

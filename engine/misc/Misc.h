// The rhythm matrix turned into drum staves, the page-turn mark and spiral binding of the
// player's pages, and the marker list of audio-track staves.
//
// Public headers of engine/misc/:
//   Misc.h
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The staves generated from the rhythm matrix: origin tag 1, and the permanent staves a
// conversion made (their `rythmePermanent` set).
constexpr int32_t kOriginePorteesRythmes = 1;

// Deletes every staff of origin 1.
void SupprimePorteesRythmes(PartitionHandle score);
// Fills drum staves with the patterns named by the matrix's cells: generated staves (origin 1,
// hidden, playing when the matrix is active) when permanent is 0, staves of their own kept by
// the score when 1 (those of an earlier conversion are reused by instrument). False when the
// user stopped it, memory ran out or an insertion failed; what was inserted stays.
bool GenereRythmes(PartitionHandle score, int16_t permanent);

// Frees rhythm n, closes the gap in the list and tells the rhythm band: its ranges of n go, those
// of the rhythms after it follow them down. False for an index outside the list.
bool SupprimeMotifRythme(PartitionHandle score, int16_t n);
// Whether the score's rhythm ranges play pattern n.
bool MotifUtiliseDansPartition(PartitionHandle score, int16_t n);

// The page-turn mark in a lower corner of the page: an arrow to the next page (direction 1)
// or the previous one, or a cross; a grey polygon drawn with the current port's pen.
void DessineMarquePage(const Rect* page, int16_t direction, bool cross);
// The shadow of the fold of a pair over `width` pixels from a page's inner edge: kind 1 the
// first page (left, or upper when the pair is turned a quarter), 2 the second; darkest at the
// fold, blended over what is drawn.
void DessineOmbrePli(const Rect* page, int16_t width, int16_t kind, int16_t rotation);
// The rings of a spiral binding of size s along one edge of the page: odd orientations the top
// or bottom edge, even ones the left or right edge, the side flag choosing which.
void DessineSpirale(const Rect* page, int16_t size, bool side, int16_t orientation);

// Ascending order of two marker positions: -1, 0 or 1.
int32_t CompareMarqueurs(int32_t a, int32_t b);
// A copy of the staff's marker list (tag 'dmp1'), null when it has none.
Handle DupliqueMarqueursPiste(PorteeHandle staff);
// Appends a marker at position 0 (the list made with tag 'Mrk1' when missing); its index,
// -1 when memory runs out. The list is not sorted again.
int32_t AjouteMarqueurPiste(PorteeHandle staff);

// The engraver settings as a block of the tagged settings files (GENERAL.CFG and engraver
// files of extension "eng").
#pragma once

#include <cstdint>

#include "engine/score/ReglagesGraveurPartition.h"
#include "toolkit/core/IxelTypes.h"

// Writes the block TAG_ENGRAVER_DEBUT ... TAG_ENGRAVER_FIN to the current settings target; 1.
int32_t EcritBlocGraveur(const ReglagesGraveur* r);
// The per-key reader of a block: a key of the block reads its value into the record, other
// words are ignored; true (go on).
bool LitCleGraveur(const char* key, ReglagesGraveur* r);
// Reads every engraver block of the current settings source into the record; the blocks read.
int32_t LitBlocsGraveur(ReglagesGraveur* r);
// An engraver file's text: built-in defaults, then its blocks; a missing thirty-second or
// sixty-fourth value takes the sixteenth's (the thirty-second's), a missing improved mode is 0.
void LitTexteFichierGraveur(const char* text, int32_t size, ReglagesGraveur* r);
// The engraver file's text as written (a new handle, null when memory runs out).
Handle TexteFichierGraveur(const ReglagesGraveur* r);
// The engraver block of the general preferences text, when it holds one, into the global default.
void LitPreferencesGraveur(const char* text, int32_t size);

// Instrument sound files (".mui"): an instrument's own sampled sound, its settings and the
// MD5 digest of that content, so that the file holding a sound can be found again.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"

// Writes the file; compression 0 keeps each sample's own depth and rate (run-length coded),
// another value stores 16-bit Ogg Vorbis samples. True when written.
bool EcritFichierSon(const char* path, InstrumentRecord* instrument, const char* description, int32_t compression);
// Clears the instrument's sound part, then reads the file into it; the description (up to
// 500 characters) into description when not null. False for a file that cannot be opened,
// another signature, a version above 3 or damaged blocks (the sound part stays cleared).
bool LitFichierSon(const char* path, InstrumentRecord* instrument, char* description);
// The header and the description only: true for a valid file.
bool InfosFichierSon(const char* path, bool* hasDescription, int16_t* layers);
// True when the file is valid and holds that digest.
bool MemeSonQueFichier(const char* path, const uint32_t digest[4]);
// The digest of the instrument's sound content (its name left out).
void EmpreinteSon(InstrumentRecord* instrument, uint32_t digest[4]);
// Rewrites the file's 16 digest bytes in place when they differ from the instrument's.
void MetAJourEmpreinteFichier(const char* path, InstrumentRecord* instrument);

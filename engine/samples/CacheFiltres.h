// The cache files of the velocity-filtered sample banks: "001C", then for each zone with a sample
// the soft and the loud copy, each a 32-bit little-endian length and that many bytes of a sample
// block (0: no copy). An instrument with samples of its own keeps its cache in the private
// temporary folder for the run; a sound-bank instrument beside the user's copy of the bank.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/InstrumentRecord.h"

enum : int32_t { kCacheAutre = -1, kCacheARefaire = 0, kCacheLu = 1 };

// The cache's path (its number given on first use); false when it has no folder.
bool CheminCacheFiltre(InstrumentRecord* ins, char* out, size_t taille);
// Both banks from the cache's bytes, each length and block checked against what is left and its
// own header (and its zone's frame count): kCacheLu; kCacheAutre for another magic (nothing
// read); kCacheARefaire on any mismatch or short memory (both banks freed).
int32_t LitCacheFiltre(const uint8_t* octets, int64_t taille, InstrumentRecord* ins);
// The cache read from its file (a missing, short or broken file gives kCacheARefaire).
int32_t LitFichierCacheFiltre(InstrumentRecord* ins);
// Writes both banks into the cache file: a temporary one made afresh (exclusive, no link
// followed), a bank instrument's through a crash-safe replace. False when it cannot be written.
bool EcritCacheFiltre(InstrumentRecord* ins);
// Deletes the temporary cache of an instrument with its own samples and velocity filtering.
void SupprimeCacheFiltre(InstrumentRecord* ins);
// Deletes the cache of bank entry n when the file at path is newer than it.
void InvalideCacheFiltre(const char* path, int32_t entree);

// Style and song files of a band-arrangement format (not MIDI): a style file's drum and
// instrument patterns become the score's rhythm patterns and accompaniments, a song file's
// chords its chord grid, with the two range lists that give each measure its patterns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// The extension "STY" (any case), or the two characters after the first dot S and G, or M and G.
bool EstFichierStyle(const char* name);

// Imports the style or song file open as the current stream (named `name`) into the document's
// current score; true on success. What was added before a failure stays in the score.
bool LitFichierStyle(DocumentPartition* doc, const char* name);

// The zero-run unpacking of bytes: 0 then n stands for n zeros; once the output reaches
// `limit` (negative: none) every byte is copied as it is. At most 16 MiB are made.
std::vector<uint8_t> DepacteZeros(const uint8_t* data, size_t size, int32_t limit);

// The name of a chord of the file (root code, chord type) in letter names ("C/Db", "Cm7");
// empty when the codes name no chord.
std::string NomAccordStyle(int32_t root, int32_t type);

// The free-memory probe of the import (the memory manager's by default); null restores it.
void SetSondeMemoireStyle(int32_t (*probe)());

// Installs the reader in the load dispatcher (kind 16).
void InstalleFichiersStyle();

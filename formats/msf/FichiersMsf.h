// Tagged score documents (msf): a score written in the tagged settings-file text, staff by
// staff and measure by measure, each note with its time, step on the staff, accidental,
// stem, slur, ornament and grace notes.
#pragma once

#include <cstdint>

struct DocumentPartition;

// The name has the extension msf (any case).
bool EstFichierMsf(const char* name);

// Reads the current stream's file into the document's current score, its staves replaced.
// False when the file holds no document section.
bool LitFichierMsf(DocumentPartition* doc);

// The staff-group state after a staff's `Accolade` value a: from 0, 1 opens (1); from any
// other state 0 closes (2) and 1 continues (4); other values leave it.
int32_t EtatAccoladeMsf(int32_t state, int16_t a);
// The tuplet byte of a `Tuplet` value: p in the low four bits, its q in the high four.
uint8_t OctetNoletMsf(int16_t value);

// Installs the reader in the load dispatcher (kind 11).
void InstalleFichiersMsf();

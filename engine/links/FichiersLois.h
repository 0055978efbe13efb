// Rules files (extension lex): a staff's logical rules with their instrument numbers,
// magic 'Lex2' and the version of the records ('Lex1': version 1856, no version field).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

enum : int16_t {
  kLoisImportees = 1,
  kLoisFichierIllisible = 0,    // the file cannot be opened
  kLoisFichierInvalide = -1,    // not a rules file: the staff's rules are unchanged
};

// Writes the staff's rules at the current version; false when the file cannot be written.
bool ExporteLoisFichier(PorteeHandle staff, const char* path);
// Replaces the staff's rules by the file's; instruments missing from the score are made.
int16_t ImporteLoisFichier(PorteeHandle staff, const char* path);
// The same from the current stream (the caller opened it).
int16_t LitLoisFluxCourant(PorteeHandle staff);

// The accompaniments matrix on the clipboard ('ACCO'): its ranges and the lines they name.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

enum : uint32_t { kMagicAccompagnements = 0xCAFEDECAu };

// The parts of 'ACCO' data; ReadDonnees gives false for bad data (nothing kept then).
struct DonneesAccompagnements {
  int16_t measures;
  Handle ranges;   // range list of kind 0
  Handle lines;    // AccompagnementRecord entries, null for none
};
bool LitDonneesAccompagnements(const void* data, int32_t size, DonneesAccompagnements* out);
void LibereDonneesAccompagnements(DonneesAccompagnements* d);

// Copies measures first..last of the matrix; nothing without accompaniment lines. True.
bool CopieAccompagnements(PartitionHandle score, int32_t first, int32_t last);
// Pastes the clipboard's ranges over first..last; false without valid 'ACCO' data.
bool ColleAccompagnements(PartitionHandle score, int32_t first, int32_t last, bool keepExisting);

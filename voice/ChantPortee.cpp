/*
 * Sets one flag bit in renduChant, for one staff or for each staff of a score; the other bits are
 * kept and null handles skipped.
 */
#include "voice/ChantPortee.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

namespace {
constexpr int16_t kChantARendre = 256;
}

void MarkPartSungDirty(PorteeHandle staff) {
  if (staff != nullptr) (*staff)->renduChant = static_cast<int16_t>((*staff)->renduChant | kChantARendre);
}

void MarkAllPartsSungDirty(PartitionHandle score) {
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) MarkPartSungDirty((*score)->staves[i]);
}

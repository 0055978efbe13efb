// Multi-staff groups of the score tests: joining staves and reading back the group fields.
#pragma once

#include <string>
#include <vector>

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

namespace testsupport {

// Joins staves [first, first + roles.size()) of the score with the given roles.
inline void JoinStaves(PartitionHandle score, int first, const std::vector<int32_t>& roles) {
  for (size_t k = 0; k < roles.size(); ++k) {
    PorteeRecord* s = *(*score)->staves[first + static_cast<int>(k)];
    s->groupRole = roles[k];
    s->joinToNext = k + 1 < roles.size() ? 1 : 0;
  }
}

// "<join-to-next><role> " for each staff of the score.
inline std::string GroupState(PartitionHandle score) {
  std::string out;
  for (int i = 0; i < (*score)->staffCount; ++i) {
    const PorteeRecord* s = *(*score)->staves[i];
    out += std::to_string(s->joinToNext) + std::to_string(s->groupRole) + " ";
  }
  return out;
}

}  // namespace testsupport

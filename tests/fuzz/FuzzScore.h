// A small score for the paste entry points: 4/4 measures and staves of plain events,
// freed whole with the lists made for it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"

namespace fuzzsupport {

struct FuzzScore {
  PartitionHandle score = nullptr;
  std::vector<PorteeHandle> staves;

  explicit FuzzScore(int16_t measures) {
    score = testsupport::NewScoreOfMeasures(measures);
  }
  ~FuzzScore() {
    for (PorteeHandle s : staves) {
      IxelDisposeHandle((*s)->events);
      IxelDisposeHandle((*s)->eventTable);  // the local metrics a measure change may make
      IxelDisposeHandle(reinterpret_cast<Handle>(s));
    }
    if ((*score)->staves) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->staves));
    // Lists the code under test makes on first use: a page layout, the played order, the
    // tempo table, the chord grid.
    LibereMiseEnPage(score);
    for (Handle h : (*score)->measureTables) IxelDisposeHandle(h);
    IxelDisposeHandle((*score)->tempoTable);
    IxelDisposeHandle((*score)->playOrder);
    IxelDisposeHandle((*score)->chordGrid);
    IxelDisposeHandle(reinterpret_cast<Handle>(score));
  }
  FuzzScore(const FuzzScore&) = delete;
  FuzzScore& operator=(const FuzzScore&) = delete;

  // A staff of the kind holding notes of the given pitches and durations, one after
  // the other.
  PorteeHandle AddStaff(int32_t kind, const std::vector<std::pair<int, int>>& notes) {
    PorteeHandle staff = testsupport::NewScoreStaff(score, kind);
    for (const auto& [pitch, duration] : notes) {
      int32_t i = (*staff)->eventCount;
      if (!InsereEvenement(staff, i)) break;
      InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i], pitch, duration);
    }
    staves.push_back(staff);
    auto* list = reinterpret_cast<PorteeHandle*>(
        IxelNewPtrClear(static_cast<int32_t>(staves.size() * sizeof(PorteeHandle)), FourCC("fuzz")));
    for (size_t i = 0; i < staves.size(); i++) list[i] = staves[i];
    if ((*score)->staves) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->staves));
    (*score)->staves = list;
    (*score)->staffCount = static_cast<int16_t>(staves.size());
    return staff;
  }

  // The events of a staff as bytes, to tell whether a paste changed them.
  static std::vector<uint8_t> Events(PorteeHandle staff) {
    int32_t n = (*staff)->eventCount * static_cast<int32_t>(sizeof(EvenementRecord));
    const auto* p = reinterpret_cast<const uint8_t*>(*(*staff)->events);
    return std::vector<uint8_t>(p, p + n);
  }
};

}  // namespace fuzzsupport

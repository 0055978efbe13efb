// The bounds an imported MusicXML score keeps, whatever the input.
#pragma once

#include "FuzzSupport.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

namespace fuzzsupport {

// At most 7999 bars and 1024 staves; every event a note of pitch 1..127, a rest or a
// measure-repeat sign.
inline void CheckMusicXMLScore(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return;
  FUZZ_CHECK((*score)->measureCount <= 7999);
  FUZZ_CHECK((*score)->staffCount <= 1024);
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const uint8_t p = static_cast<uint8_t>(ev[i].pitch);
      FUZZ_CHECK((p >= 1 && p <= 127) || p == 255 || p == 254 || p == 251 || p == 252);
    }
  }
}

}  // namespace fuzzsupport

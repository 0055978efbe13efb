/*
 * Writes and reads one measure's time signature as a field-by-field record in the current stream,
 * with no length or tag. Both functions must therefore keep the same field order and the same
 * version thresholds, 1936 and 2336, or everything read afterwards shifts.
 */
#include "engine/files/ScoreFiles.h"

#include <cstring>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"

// A namespace-level const is local to its file without extern. The cast wraps 0x9960 (39264) to
// -26272.
extern const int16_t VersionEcriture = static_cast<int16_t>(0x9960);

void WriteSignatureMesure(const SignatureMesure* s) {
  WriteShort(s->ActualTimeSignatureNumerator);
  WriteCar(s->DisplayedTimeSignatureNumerator2);
  WriteCar(s->DisplayedTimeSignatureNumerator);
  WriteShort(s->ActualTimeSignatureDenominator);
  WriteShort(s->DisplayedTimeSignatureDenominator);
  WriteCar(s->IsAbbreviatedTimeSignature);
  // Older versions hold what their reader expects.
  int32_t version = GetWriteVersion();
  if (version < 1936) return;
  WriteCar(s->IsBeamedTuplets ? 3 : 0);
  // Only the first mask fits this layout; the reader copies it to all eight, so differing masks
  // are not kept.
  if (version < 2336) {
    WriteShort(static_cast<int16_t>(s->BeamMask[0]));
    return;
  }
  for (int i = 0; i < 8; i++) WriteShort(static_cast<int16_t>(s->BeamMask[i]));
  for (int i = 0; i < 18; i++) WriteCar(0);
}

void ReadSignatureMesure(SignatureMesure* s) {
  std::memset(s, 0, sizeof(*s));
  int32_t version = GetReadVersion();
  s->ActualTimeSignatureNumerator = ReadShort();
  s->DisplayedTimeSignatureNumerator2 = static_cast<int8_t>(ReadCar());
  s->DisplayedTimeSignatureNumerator = static_cast<int8_t>(ReadCar());
  s->ActualTimeSignatureDenominator = ReadShort();
  s->DisplayedTimeSignatureDenominator = ReadShort();
  s->IsAbbreviatedTimeSignature = static_cast<uint8_t>(ReadCar());
  if (version < 1936) {
    s->IsBeamedTuplets = 1;
    s->IsBeamEighthsByFour = 1;
    uint16_t masque[8] = {};
    // These records hold no masks, so they are derived from the numerator, which must already be
    // read.
    CalculeMasqueGroupement(s->ActualTimeSignatureNumerator, masque);
    std::memcpy(s->BeamMask, masque, sizeof masque);
  } else {
    int16_t flags = ReadCar();
    s->IsBeamedTuplets = (flags & 1) ? 1 : 0;
    s->IsBeamEighthsByFour = (flags & 2) ? 1 : 0;
    if (version < 2336) {
      uint16_t mot = static_cast<uint16_t>(ReadShort());
      for (int i = 0; i < 8; i++) s->BeamMask[i] = mot;
    } else {
      for (int i = 0; i < 8; i++) s->BeamMask[i] = static_cast<uint16_t>(ReadShort());
      // Skips the 18 filler bytes to leave the stream at the next record.
      for (int i = 0; i < 18; i++) ReadCar();
    }
  }
  // Runs last because it needs the signature fields and overrides the flag from either branch.
  if (!EstMesure44(s)) s->IsBeamEighthsByFour = 0;
}

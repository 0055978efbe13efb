// Engraving values of slurs and ties, and the music font sizes of a staff.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesGraveurPartition.h"

// Engraving values that shape slurs: the bend limits and moderator of slurs and the
// stem line thickness (points).
struct ReglagesCoulees {
  int16_t SlurMinimalBend;
  int16_t SlurMaximalBend;
  int16_t SlurBendModerator;
  int16_t StemLineThickNess;
};
void GetReglagesCoulees(PartitionHandle score, ReglagesCoulees* out);
void SetReglagesCoulees(const ReglagesCoulees* values);
// Recomputes the music font sizes of the staff for the score's layout resolution.
void SetViewMusicFontSizes(PorteeHandle staff);

// Engraver tie settings: offsets (points) of the ends and the curve of ties above and below.
struct ReglagesTenues {
  int16_t UpwardTieDeltaXStart, UpwardTieDeltaYStart, UpwardTieDeltaXEnd, UpwardTieDeltaYEnd, UpwardTieDeltaYCurve;
  int16_t DownwardTieDeltaXStart, DownwardTieDeltaYStart, DownwardTieDeltaXEnd, DownwardTieDeltaYEnd,
      DownwardTieDeltaYCurve;
};
void GetReglagesTenues(PartitionHandle score, ReglagesTenues* out);
void SetReglagesTenues(const ReglagesTenues* values);

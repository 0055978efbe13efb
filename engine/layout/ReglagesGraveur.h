// Engraver mode settings kept in each score.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

#pragma pack(push, 1)
struct ReglagesGraveur {
  uint8_t actif;  // engraver on
  uint8_t data[33];
};
#pragma pack(pop)
static_assert(sizeof(ReglagesGraveur) == 34);

// Fills the settings with their defaults, the engraver switched on or off.
void InitReglagesGraveurEtat(ReglagesGraveur* r, bool on);

// Engraving values that shape slurs: the bend limits and moderator of slurs and the
// stem line thickness (points).
struct ReglagesCoulees {
  int16_t SlurMinimalBend;
  int16_t SlurMaximalBend;
  int16_t SlurBendModerator;
  int16_t StemLineThickNess;
};

// Engraver tie settings: offsets (points) of the ends and the curve of ties above and below.
struct ReglagesTenues {
  int16_t UpwardTieDeltaXStart, UpwardTieDeltaYStart, UpwardTieDeltaXEnd, UpwardTieDeltaYEnd, UpwardTieDeltaYCurve;
  int16_t DownwardTieDeltaXStart, DownwardTieDeltaYStart, DownwardTieDeltaXEnd, DownwardTieDeltaYEnd,
      DownwardTieDeltaYCurve;
};

// The graphic settings each score keeps for its ties and slurs. A record left cleared
// (initialised 0) reads as the defaults.
struct ReglagesGraphiques {
  uint8_t initialise;
  ReglagesCoulees coulees;
  ReglagesTenues tenues;
};
void InitReglagesGraphiques(ReglagesGraphiques* r);

// The score's values; the defaults for a null score.
void GetReglagesCoulees(PartitionHandle score, ReglagesCoulees* out);
void SetReglagesCoulees(PartitionHandle score, const ReglagesCoulees* values);
void GetReglagesTenues(PartitionHandle score, ReglagesTenues* out);
void SetReglagesTenues(PartitionHandle score, const ReglagesTenues* values);

// Recomputes the music font sizes of the staff for the score's layout resolution.
void SetViewMusicFontSizes(PorteeHandle staff);

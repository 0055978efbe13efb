// The engraver settings kept in each score, and the tie and slur values kept in each score.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Spaces and widths are in engraver units, scaled by staff size / 72 where they are used.
#pragma pack(push, 1)
struct ReglagesGraveur {
  uint8_t actif;          // engraver spacing is on
  uint8_t adapteEchelle;  // each measure's raw width is set from its content
  uint8_t modeAmeliore;   // per-staff stops lined up across staves (else one column per time)
  // Space after a stop followed by a whole, half ... sixty-fourth note's time.
  int16_t ronde, blanche, noire, croche, doubleCroche, tripleCroche, quadrupleCroche;
  int16_t avant;          // before a stop without an accidental (not the first column)
  int16_t alteration;     // an accidental, its parentheses, a microtonal mark
  int16_t appogiature;    // per grace note, plus 5 x the score's GraceNoteGap
  int16_t empennage;      // after a note with a flag
  int16_t mesureMin, mesureMax;  // bounds of a measure's raw width under adapt scale
  int16_t mesureVide;     // raw width of a measure without content
  int16_t paroles;        // lyric widths (points) are multiplied by paroles × 5 / 28
};
#pragma pack(pop)
static_assert(sizeof(ReglagesGraveur) == 33);

// The built-in defaults (engraver off).
void InitReglagesGraveur(ReglagesGraveur* r);
// The built-in defaults, the engraver switched on or off.
void InitReglagesGraveurEtat(ReglagesGraveur* r, bool on);
// The global default of the preferences: the built-in values with the engraver on until the
// preferences file is read.
ReglagesGraveur* ReglagesGraveurDefaut();
void ResetReglagesGraveurDefaut();
// The score's settings get the built-in defaults.
void InitReglagesGraveurPartition(PartitionHandle score);
// Copies the global default into the score; the active flag cleared unless keepActive.
void CopieReglagesGraveurDefaut(PartitionHandle score, bool keepActive);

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

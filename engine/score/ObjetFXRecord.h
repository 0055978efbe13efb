// The records of effect objects: the settings of their effect sections and the object placed
// at a time position on a staff or in a range list's row.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "engine/synth/Synthe.h"  // ParamFx

enum : int32_t { kLongueurNomFX = 200, kTailleIconeFX = 1024 };

struct ObjetFX {
  char Title[kLongueurNomFX];
  char Comments[kLongueurNomFX];
  TextStyleRecord style;      // of the title (Font, Face, Size)
  int32_t AreaLeft;           // written time span, ticks
  int32_t AreaRight;
  int32_t AreaTop;            // on a staff: points from its top; in a range list: the row
  int32_t AreaBottom;
  int16_t decalageGauche;     // display offsets in points of the rectangle's left and right edges
  int16_t decalageDroite;
  uint8_t shown;              // shows its name and icon; the hit test finds shown objects only
  uint8_t iconeCouleurs[kTailleIconeFX];  // the icon's 256 colours: red, green, blue, used
  uint8_t iconePixels[kTailleIconeFX];    // 32 x 32 indexes into the colours, row by row
  ParamFx paramFx;
  uint8_t IsSelected;
  uint8_t pris;               // a band entry already copied in this generation pass
  int32_t ancrage;            // measure anchor and its offset while bars are edited
  int32_t decalageAncrage;
};

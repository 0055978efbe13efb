// Measure records: one entry per measure in the measure table and in each
// view's layout table.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Ticks per whole note and per quarter note.
constexpr int32_t kTicksRonde = 161280;
constexpr int32_t kTicksNoire = 40320;

#pragma pack(push, 1)

// Time-signature block, copied as one unit by the signature operations.
struct SignatureMesure {
  int16_t ActualTimeSignatureNumerator;
  int16_t ActualTimeSignatureDenominator;
  int16_t DisplayedTimeSignatureNumerator;
  int16_t DisplayedTimeSignatureNumerator2;
  int16_t DisplayedTimeSignatureDenominator;
  uint8_t IsAbbreviatedTimeSignature;
  uint8_t IsBeamedTuplets;
  uint8_t IsBeamEighthsByFour;
  uint16_t BeamMask[8];
};

// Names of the layout fields. The measure table, the page layout and the time geometry
// each have their own words for them:
//   field               measure table        page layout              time geometry
//   Scale               width factor         width                    stretch setting
//   IsEndOfLine         -                    system break             -
//   DontBreakLine       -                    keep with next           -
//   IsEndOfPage         -                    page break               -
//   IsSplitMultiRest    -                    run end                  -
//   IsIgnoredForNumbering -                  uncounted                -
//   regleZoneDebut      start-area rule      repeat clef              -
//   echelleNotes        note-area scale      stretch                  stretch
//   xDebut              x start              x start                  start x
//   largeurActions      lead width           opening signature        first header part
//   largeurZoneDebut    start-area width     courtesy with clef       second header part
//   largeurChangements  change width         courtesy without clef    -
//   reserve             spare word           courtesy reserve         -
//   decalageNotes       notes offset         fixed part               header width
//   largeurNotes        note-area width      note area                content width
//   espaceFin           end space            further stretch          trailing width
//   largeurTotale       total width          total width              total width
//   IsFirstOfLine       begins a line        begins system            -
//   reserveFlag         spare flag           begins page              -
//   invisible           invisible word       display state            -
// The header width holds both header parts and the left margin (and, on the first bar, the
// score's indent); the third header part is header width - first part - second part.
struct MesureRecord {
  int16_t Scale;
  uint8_t IsDisplayedTimeSignature;
  uint8_t IsEndOfLine;
  uint8_t DontBreakLine;
  uint8_t IsEndOfPage;
  uint8_t IsSplitMultiRest;
  uint8_t IsIgnoredForNumbering;
  uint8_t IsForcedDisplay;
  uint8_t IsDisabledDisplay;
  uint8_t notesNonCoupees;   // 1: notes not split at the bar line
  int16_t ForcedNumbering;
  SignatureMesure signature;
  int16_t LeftMargin;
  int16_t RightMargin;
  uint8_t regleZoneDebut;    // start-area rule
  float echelleNotes;        // note-area scale, per mille
  int32_t tempsDebut;        // start tick
  int32_t xDebut;            // x start in view units
  int32_t largeurActions;    // lead width (bar actions)
  int32_t largeurZoneDebut;  // start-area width
  int32_t largeurChangements;
  int32_t reserve;
  int32_t decalageNotes;     // notes offset from the x start
  int32_t largeurNotes;      // note-area width
  int32_t espaceFin;         // end space
  int32_t largeurTotale;
  uint8_t IsFirstOfLine;
  int32_t invisible;
  int16_t DisplayedBarNumber;
  uint8_t reserveFlag;
  uint32_t valeurMiseEnPage;
  int32_t largeurGravee;     // engraved width of the measure's notes, engraver units
  uint8_t hasTarget;         // a jump target lies on the measure
};

#pragma pack(pop)

static_assert(sizeof(SignatureMesure) == 29);
static_assert(sizeof(MesureRecord) == 108);

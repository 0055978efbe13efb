// The graphic setup every score carries: the engraving values of its symbols, lines and
// texts, and the process-wide default that new scores copy. Thicknesses are in quarter
// points, the ...Scale fields in percent.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"

struct GraphicSetup {
  uint8_t IsInitialised;                  // 1 once filled or read
  uint8_t DisplayGhostRests;
  uint8_t AccidentalAppliesToAllOctaves;
  uint8_t OldQuarterRest;                 // the second quarter-rest glyph
  uint8_t OldAccidentalCancellation;
  uint8_t HorizontalMirror;               // right-to-left notation
  int16_t SpaceBetweenAccidentalAndNote;
  int16_t SpaceBetweenAccidentalOnNotes;            // sixteenths of a line spacing
  int16_t MinimumVerticalSpacingBetweenAccidental;  // sixteenths of a line spacing
  int16_t SpaceBetweenDotAndNote;                   // sixths of a point
  int16_t SpaceBetweenDotAndRest;
  int16_t SpaceBetweenDotAndDot;
  int16_t HorizontalDotAdjustementForUpstemFlag;
  int16_t VerticalDotOffset;
  int16_t DotScale;
  int16_t BreakSymbolHeavyLineThickNess;
  int16_t BreakSymbolThinLineThickNess;
  int16_t BreakSymbolSpaceBetweenDoubleBarlines;
  int16_t BreakSymbolSpaceBetweenHeavyLineAndThinLine;
  int16_t BreakSymbolDashLineLength;
  int16_t BreakSymbolDashSpaceLength;
  int16_t BreakSymbolBracket;
  int16_t SpaceBeforeClef;
  int16_t SpaceBeforeKeySignature;
  int16_t SpaceAfterKeySignature;
  int16_t SpaceBeforeTimeSignature;
  int16_t SpaceAfterTimeSignature;
  int16_t SpaceBetweenKeySignatureAccidentals;
  int16_t SpaceAfterCancelledKey;
  int16_t GraceNoteSize;
  int16_t StemLineThickNess;
  int16_t StemOffsetLength;                         // stem units
  int16_t BeamSplitOnHalfBeat;
  int16_t TupletLineThickNess;                      // the pen of tuplet brackets
  int16_t SlurGraceThickNess;
  int16_t GraceNoteGap;
  // Multi-measure rests: the bar form's margin at each end (points), its offsets, the bar's
  // thickness and end strokes (sixteenths of a line spacing), the number's size and style.
  int16_t SpaceBeforeMultiRest;
  int16_t VerticalOffsetMultiRest;
  int16_t VerticalOffsetMultiRestNumber;
  int16_t MultiRestLineWidth;
  int16_t MultiRestEdgeLineHeight;
  int16_t MultiRestTextSize;
  TextStyleRecord MultiRestTextStyle;               // font 0: no style set
  // The symbol forms (measure repeats, the rest glyph): horizontal offset (points), vertical
  // offsets, number size (sixteenths of a line spacing), glyph size and number style.
  int16_t SpaceBeforeMultiBar;
  int16_t VerticalOffsetMultiBar;
  int16_t VerticalOffsetMultiBarNumber;
  int16_t MultiBarTextSize;
  int16_t MultiBarSymbolScale;
  TextStyleRecord MultiBarTextStyle;                // font 0: font 20, bold
  int16_t StaffLineThickNess;
  int16_t StaffEndingLineThickNess;                 // 0..255: the line at a system's start, 0 none
  int16_t StaffRightLineThickNess;                  // 0..255: the line at a system's end, 0 none
  int16_t LedgerLineThickNess;
  int16_t LyricDashLineThickNess;
  int16_t LyricUnderLineThickNess;
  int16_t LyricDashLineLength;
  int16_t LyricSpaceBetweenDashLineAndLetter;
  int16_t LyricSpaceBetweenMelismaAndLetter;
  int16_t LyricMinimalSpaceBetweenSyllable;
  int16_t LyricMaximalSpaceBetweenDashLine;
  int16_t StaffTabLineThickNess;
  int16_t TabAccordionPushPullLineThickNess;
  int16_t TabHarmonicaTriangleLineThickNess;
  int16_t TabHarmonicaArrowLineThickNess;
  int16_t DownwardTieWidth;                         // 0..255
  int16_t DownwardTieTension;                       // 0..255
  int16_t DownwardTieDeltaXStart, DownwardTieDeltaYStart, DownwardTieDeltaXEnd, DownwardTieDeltaYEnd;
  int16_t DownwardTieDeltaXCurve, DownwardTieDeltaYCurve;
  int16_t UpwardTieWidth;                           // 0..255
  int16_t UpwardTieTension;                         // 0..255
  int16_t UpwardTieDeltaXStart, UpwardTieDeltaYStart, UpwardTieDeltaXEnd, UpwardTieDeltaYEnd;
  int16_t UpwardTieDeltaXCurve, UpwardTieDeltaYCurve;
  int16_t EffectWidth;
  int16_t StaccatoWidth;
  int16_t SlurMinimalBend;
  int16_t SlurMaximalBend;
  int16_t SlurBendModerator;
  int16_t ChordDiagramLineThickNess;
  int16_t ChordDiagramNutSize;
  int16_t ChordDiagramFingerTextScale;
  int16_t ChordDiagramFingerCircleScale;
  int16_t ChordDiagramFingerBarreScale;
  int16_t ChordDiagramBarreFretNumberTextScale;
  int16_t ChordDiagramNameTextScale;
  TextStyleRecord ChordDiagramFont;                 // ChordDiagramFontName, ...Face, ...Size, ...Color
  int16_t TextFrameThickness;
  int16_t TextFrameMargin;
  int16_t BraceWidth;                               // staves-group brace
  int16_t BraceCenterOffset;
  int16_t BracketWidth;                             // staves-group bracket
  int16_t BracketEdgeOffset;
  int16_t HairPinWidth;
  int16_t ReminderScale;
  uint8_t IsHairPinAfterText;
  uint8_t JoinParts;
  uint8_t ExtendParts;
  // The drum grid: hits as filled rounded rectangles (1) or outlined triangles, the
  // triangles' outline, beat lines, the bar line and sub-lines (0 none).
  uint8_t DrumAsRect;
  int16_t DrumGridTriangleLineSize;
  int16_t DrumGridTimeBarLineSize;
  int16_t DrumGridBarLineSize;
  int16_t DrumGridCellBarLineSize;
  TextStyleRecord EventGridTextStyle;
  uint8_t IsAmbitusEnabled;
  int32_t AmbitusLineStyle;                         // an item of string list 1088
  int16_t AmbitusLineThickness;
  int16_t AmbitusHorizontalSize;
  int16_t AmbitusHorizontalOffset;
  int16_t VoiceColors[8];                           // 0..255: palette indexes of voices 1 to 8
};
static_assert(sizeof(GraphicSetup) == 288);

// Fills the record with the defaults (every byte cleared first).
void InitGraphicSetup(GraphicSetup* r);
// The process-wide default that new scores and scores being read start from.
GraphicSetup* GetGraphicSetupDefaut();
// Copies the default into the record.
void CopieReglagesGraphiques(GraphicSetup* r);
// The default back to the built-in values.
void ResetGraphicSetupDefaut();

// The graphic setup of a score: the engraving values that the drawing reads, as the
// process-wide current copy (lengths in quarter points unless named).
#pragma once

#include <cstdint>

struct StyleChiffreRepetition {
  int16_t font;  // 0: font 20, bold
  uint8_t face;
  int16_t size;
};

struct GraphicSetup {
  uint8_t IsInitialised;
  uint8_t OldQuarterRest;                           // the second quarter-rest glyph
  int16_t SpaceBetweenAccidentalAndNote;
  int16_t SpaceBetweenAccidentalOnNotes;            // sixteenths of a line spacing
  int16_t MinimumVerticalSpacingBetweenAccidental;  // sixteenths of a line spacing
  int16_t SpaceBetweenDotAndNote;                   // sixths of a point
  int16_t SpaceBetweenDotAndRest;
  int16_t SpaceBetweenDotAndDot;
  int16_t VerticalDotOffset;
  int16_t DotScale;                                 // percent
  int16_t StemOffsetLength;                         // stem units
  int16_t VerticalOffsetMultiBar;                   // points
  int16_t VerticalOffsetMultiBarNumber;             // points
  int16_t MultiBarTextSize;                         // sixteenths of a line spacing
  int16_t MultiBarSymbolScale;                      // percent
  StyleChiffreRepetition MultiBarTextStyle;
  int16_t MultiBarHorizontalMargin;                 // points, bar form, at each end
  int16_t MultiBarHorizontalOffset;                 // points, symbol form
  int16_t MultiBarThickness;                        // sixteenths of a line spacing
  int16_t MultiBarOverhang;                         // sixteenths of a line spacing, end strokes
  int16_t StaffLineThickNess;
  int16_t StaffEndingLineThickNess;                 // the line at a system's start, 0 none
  int16_t StaffRightLineThickNess;                  // the line at a system's end, 0 none
  int16_t BreakSymbolThinLineThickNess;             // the thin bar line
  int16_t LedgerLineThickNess;
  int16_t TupletLineThickNess;                      // the pen of tuplet brackets
  int16_t BeamLineThickNess;                        // the pen of beam lines, 0 none
  int16_t BraceWidth;                               // staves-group brace
  int16_t BraceCenterOffset;
  int16_t BracketWidth;                             // staves-group bracket
  int16_t BracketEdgeOffset;
  // The drum grid: beat lines and sub-lines (0 none), the outline of a hit, and the hit
  // style (1 a filled rounded rectangle, otherwise an outlined triangle).
  int16_t DrumBeatLineThickNess;
  int16_t DrumSubLineThickNess;
  int16_t DrumHitOutlineThickNess;
  uint8_t DrumHitStyle;
};

// The current copy that the drawing reads; a score's values are copied in before it is drawn.
GraphicSetup* GetGraphicSetupCourant();
// Fills the record with the defaults.
void InitGraphicSetup(GraphicSetup* r);
// The current copy back to the defaults.
void ResetGraphicSetup();

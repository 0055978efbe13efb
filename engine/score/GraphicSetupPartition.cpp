/*
 * Fills a graphic setup with built-in values and keeps one shared default, which callers get by
 * pointer or by copy. The default is built on the first request, so the font lookup does not run
 * during static initialisation. Changes made through the pointer reach later copies until a reset
 * writes the built-in values back.
 */
#include "engine/score/GraphicSetupPartition.h"

#include "toolkit/resources/IxelResources.h"

namespace {

// Made at first use: it asks the fonts.
GraphicSetup gDefaut;
// Set after the first fill and never cleared: a reset rewrites the record but leaves this at true.
bool gDefautPret = false;

GraphicSetup& Defaut() {
  if (!gDefautPret) {
    InitGraphicSetup(&gDefaut);
    gDefautPret = true;
  }
  return gDefaut;
}

}  // namespace

void InitGraphicSetup(GraphicSetup* r) {
  if (r == nullptr) return;
  *r = GraphicSetup{};
  // Starts at 0 so that both font fields below get a defined number even if the lookup writes
  // nothing.
  int16_t police = 0;
  GetFNum("Za Doduzu", &police);
  r->IsInitialised = 1;
  r->SpaceBetweenAccidentalOnNotes = 4;
  r->MinimumVerticalSpacingBetweenAccidental = 35;
  // In sixths of a point: 12 puts the dot 2 points away.
  r->SpaceBetweenDotAndNote = 12;
  r->SpaceBetweenDotAndRest = 12;
  r->SpaceBetweenDotAndDot = 12;
  r->HorizontalDotAdjustementForUpstemFlag = 24;
  r->DotScale = 100;
  // In quarter points: 14 is 3.5 points, and the thin line's 3 is 0.75.
  r->BreakSymbolHeavyLineThickNess = 14;
  r->BreakSymbolThinLineThickNess = 3;
  r->BreakSymbolSpaceBetweenDoubleBarlines = 9;
  r->BreakSymbolSpaceBetweenHeavyLineAndThinLine = 8;
  r->BreakSymbolDashLineLength = 2;
  r->BreakSymbolDashSpaceLength = 2;
  r->SpaceBeforeClef = 4;
  r->SpaceBeforeKeySignature = 2;
  r->SpaceAfterKeySignature = 2;
  r->SpaceBeforeTimeSignature = 2;
  r->SpaceAfterTimeSignature = 5;
  r->SpaceBetweenKeySignatureAccidentals = 1;
  r->SpaceAfterCancelledKey = 2;
  r->GraceNoteSize = 60;
  r->StemLineThickNess = 3;
  r->BeamSplitOnHalfBeat = 2;
  r->TupletLineThickNess = 2;
  r->SlurGraceThickNess = 6;
  r->GraceNoteGap = 2;
  r->SpaceBeforeMultiRest = 16;
  r->MultiRestLineWidth = 16;
  r->MultiRestEdgeLineHeight = 8;
  r->MultiRestTextSize = 32;
  r->MultiBarTextSize = 32;
  r->MultiBarSymbolScale = 100;
  r->StaffLineThickNess = 3;
  r->StaffEndingLineThickNess = 3;
  r->LedgerLineThickNess = 3;
  r->LyricDashLineThickNess = 4;
  r->LyricUnderLineThickNess = 4;
  r->LyricDashLineLength = 4;
  r->LyricSpaceBetweenDashLineAndLetter = 4;
  r->LyricSpaceBetweenMelismaAndLetter = 4;
  r->LyricMinimalSpaceBetweenSyllable = 1;
  r->LyricMaximalSpaceBetweenDashLine = 120;
  r->StaffTabLineThickNess = 3;
  r->TabAccordionPushPullLineThickNess = 3;
  r->TabHarmonicaTriangleLineThickNess = 3;
  r->TabHarmonicaArrowLineThickNess = 2;
  r->DownwardTieWidth = 10;
  r->UpwardTieWidth = 10;
  r->EffectWidth = 7;
  r->StaccatoWidth = 10;
  r->SlurMinimalBend = 25;
  r->SlurMaximalBend = 40;
  r->SlurBendModerator = 50;
  r->ChordDiagramLineThickNess = 2;
  r->ChordDiagramNutSize = 3;
  r->ChordDiagramFingerTextScale = 100;
  r->ChordDiagramFingerCircleScale = 80;
  r->ChordDiagramFingerBarreScale = 60;
  r->ChordDiagramBarreFretNumberTextScale = 100;
  r->ChordDiagramNameTextScale = 100;
  r->ChordDiagramFont.font = police;
  r->TextFrameThickness = 4;
  r->TextFrameMargin = 2;
  r->BraceWidth = 30;
  r->BracketWidth = 10;
  r->BracketEdgeOffset = 4;
  r->HairPinWidth = 3;
  r->ReminderScale = 75;
  r->IsHairPinAfterText = 1;
  r->JoinParts = 1;
  r->ExtendParts = 1;
  r->DrumAsRect = 1;
  r->DrumGridTriangleLineSize = 3;
  r->DrumGridTimeBarLineSize = 6;
  r->DrumGridBarLineSize = 6;
  r->DrumGridCellBarLineSize = 2;
  r->EventGridTextStyle.font = police;
  r->EventGridTextStyle.size = 12;
  r->AmbitusLineThickness = 12;
  r->AmbitusHorizontalSize = 32;
  constexpr int16_t kCouleursVoix[8] = {235, 35, 225, 17, 96, 239, 229, 95};
  for (int i = 0; i < 8; ++i) r->VoiceColors[i] = kCouleursVoix[i];
}

// Gives the live record, not a copy: a write through the pointer changes what
// CopieReglagesGraphiques hands out next.
GraphicSetup* GetGraphicSetupDefaut() { return &Defaut(); }

void CopieReglagesGraphiques(GraphicSetup* r) {
  if (r != nullptr) *r = Defaut();
}

// Overwrites the record in place, so pointers already handed out stay valid and see the built-in
// values. If this is the first use, Defaut fills the record and it is then filled again, with the
// same values.
void ResetGraphicSetupDefaut() { InitGraphicSetup(&Defaut()); }

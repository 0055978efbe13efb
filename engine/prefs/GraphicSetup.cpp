#include "engine/prefs/GraphicSetup.h"

namespace {

GraphicSetup gCourant = [] {
  GraphicSetup r{};
  InitGraphicSetup(&r);
  return r;
}();

}  // namespace

void InitGraphicSetup(GraphicSetup* r) {
  if (r == nullptr) return;
  *r = GraphicSetup{};
  r->IsInitialised = 1;
  r->SpaceBetweenAccidentalAndNote = 0;
  r->SpaceBetweenAccidentalOnNotes = 4;
  r->MinimumVerticalSpacingBetweenAccidental = 35;
  r->SpaceBetweenDotAndNote = 12;
  r->SpaceBetweenDotAndRest = 12;
  r->SpaceBetweenDotAndDot = 12;
  r->DotScale = 100;
  r->MultiBarTextSize = 32;
  r->MultiBarSymbolScale = 100;
  r->MultiBarHorizontalMargin = 4;
  r->MultiBarThickness = 12;
  r->MultiBarOverhang = 8;
  r->StaffLineThickNess = 3;
  r->StaffEndingLineThickNess = 3;
  r->StaffRightLineThickNess = 0;
  r->BreakSymbolThinLineThickNess = 3;
  r->LedgerLineThickNess = 3;
  r->TupletLineThickNess = 2;
  r->BraceWidth = 30;
  r->BracketWidth = 10;
  r->BracketEdgeOffset = 4;
  r->DrumBeatLineThickNess = 4;
  r->DrumSubLineThickNess = 2;
  r->DrumHitOutlineThickNess = 4;
  r->DrumHitStyle = 1;
}

// Least form: only the fields the staff symbols and group signs read, at their defaults; scores keep no record of their own and nothing is read from or written to files.
GraphicSetup* GetGraphicSetupCourant() { return &gCourant; }

void ResetGraphicSetup() { InitGraphicSetup(&gCourant); }

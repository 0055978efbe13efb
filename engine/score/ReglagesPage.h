// Page setups of a document and the paper information of an output device: what the
// page layout reads to turn a score into pages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

// One running header or footer: three styled texts (a style block and the plain UTF-8
// text, zero-terminated) with a style each, its rules and its margins in tenths of a
// millimetre. Copied whole wherever it is duplicated; it owns no pointers.
struct PageHeader {
  uint8_t kind;  // 1 footer, 0 header
  char LeftTextString[512];
  char MiddleTextString[512];
  char RightTextString[512];
  TextStyle LeftTextStyle;
  TextStyle MiddleTextStyle;
  TextStyle RightTextStyle;
  uint8_t AlternateOddEven;  // left and right texts swap sides on even printed pages
  uint8_t LineAbove;
  uint8_t LineBelow;
  int16_t LeftMargin, RightMargin, VerticalMargin;
  uint8_t DontPrintOnFirstPage;
};
static_assert(sizeof(TextStyle) == 14);
static_assert(sizeof(PageHeader) == 1592);

enum : uint8_t {
  MultiRestBar = 0x1,
  MultiRepeatBar = 0x2,
};

// Lengths in tenths of a millimetre; bars 1-based. Packed by two: `PaperOrientation` lies at
// byte 3238 of the 3244-byte record.
#pragma pack(push, 2)
struct PageSetup {
  uint32_t kind;             // 0 main, 1 custom graphic export, 2, 3 chord grid, 5 lyrics and diagrams
  float Scale;               // 1.0 = 100 %
  int16_t LeftMargin, TopMargin, RightMargin, BottomMargin;
  int16_t FirstGroupOffset;
  int16_t DistanceBetweenGroup;
  PageHeader BottomPageHeader;
  PageHeader TopPageHeader;
  int16_t FirstBar, LastBar;
  int16_t firstMeasure, endMeasure;  // written by the layout: 0-based, end exclusive
  uint8_t InfosOnFirstPage;
  uint8_t AddLyrics, AddChordDiagrams, AddStavesChordGrid, AddChordGrid;
  uint8_t PrintRuler, PrintChordGrid, PrintRythmsMatrix, PrintAccompanimentsMatrix;
  uint8_t DontCutStaffGroup;
  uint8_t JustifyBars;
  uint8_t multiRest;         // MultiRestBar, MultiRepeatBar
  int16_t NumberOfMultiRestBar;
  uint8_t JumpAndTargetOnAllStaves;
  uint8_t RepeatClef;
  uint8_t ClefOnPreviousLine;
  uint8_t RemoveEmptyStaves, EmptyStavesOnFirstGroup;
  uint8_t JustifyGroup, JustifyGroupButNotLastPage;
  uint8_t RemoveEmptyGroups;
  uint8_t JustifyLastSystem;
  uint8_t SwapLeftRightMargin;
  int16_t ReservedPages;     // 0 to 99
  int32_t PaperOrientation;  // 0 to 2
  int16_t NumberOfColumns;
};
#pragma pack(pop)
static_assert(sizeof(PageSetup) == 3244);
static_assert(offsetof(PageSetup, PaperOrientation) == 3238);

// Paper information of an output device: resolutions in dots per inch and the paper
// rectangle in dots.
struct InfoPapier {
  int16_t device;
  int16_t resolutionV;
  int16_t resolutionH;
  Rect paper;
};


// Page setups of a document and the paper information of an output device: what the
// page layout reads to turn a score into pages.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// One text style of a header or footer band.
struct StyleBandePage {
  int16_t font;
  uint8_t face;
  int16_t size;
};

// A header or footer band: left, middle and right styles, then its margins in tenths of
// a millimetre.
struct PageHeader {
  StyleBandePage styles[3];
  int16_t leftMargin, rightMargin, verticalMargin;
};

enum : uint8_t {
  MultiRestBar = 0x1,
  MultiRepeatBar = 0x2,
};

// Lengths in tenths of a millimetre; bars 1-based.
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

// Paper information of an output device: resolutions in dots per inch and the paper
// rectangle in dots.
struct InfoPapier {
  int16_t device;
  int16_t resolutionV;
  int16_t resolutionH;
  Rect paper;
};


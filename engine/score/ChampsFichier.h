// Settings of a score and of a document that the native file stores and that the rest
// of the model does not hold yet: kept as read, written back unchanged.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/synth/Synthe.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

struct ChampsFichierPartition {
  int16_t dpi;                 // CurrentDisplayDpi
  uint8_t viewMode;            // 0 scroll view, 1 page view
  int16_t displayScale;
  int16_t setting5;
  int32_t value8;              // fraction of the base tempo in 65535ths, kept as read
  uint8_t IsMetronomeActive;
  int16_t MetronomeTickAtQuarterNote, MetronomeInstrumentForQuarterNoteTick, MetronomePitchForQuarterNoteTick;
  int16_t MetronomeInstrumentForBarTick, setting15, MetronomePitchForBarTick;
  uint8_t IsPlayAccompanimentsActive, IsChordGridLeftAligned, IsLoopPlayActive, IsPlayRythmsActive, IsPlayViewActive;
  int32_t value22;
  uint8_t IsChordGridDisplayDiagrams, ChordGridComputationMode, IsAmbitusEnabled;
  int32_t ChordGridDiagramNeck;
  uint8_t IsForcedPlayedBarsList;
  Handle forcedList;           // int16 measure numbers ('tcvt'), null when none
  TextStyleRecord chordGridStyle;
  uint8_t setting40;
  uint8_t soundingPitch;
  Collection StorageArea;      // null when none
  uint8_t setting44;
  uint8_t AutomaticTargetCaptions;
  int16_t TargetCaptionsMode;
  uint8_t FrameTargetCaptions;
  TextStyleRecord TargetCaptionsTextStyle;
  int16_t TargetCaptionsHorizontalShift, TargetCaptionsVerticalShift;
  Handle chordDiagrams;        // AccordRecord list, null when none
};

struct TitreDocument {
  char text[1025];
  TextStyleRecord style;
  int8_t placement;
  int16_t layout[5];
};

// Page setups in a document's `pageSetups` block.
constexpr int kNbReglagesPage = 5;

struct ChampsFichierDocument {
  int32_t versionRead;         // version of the file read, 0 for a new document
  uint8_t origin, product;
  int16_t soundBank;
  TitreDocument titles[3];     // Title, Composer, Remarks
  int16_t viewIndex;           // the view index of the file's views block
  Handle viewRecords;          // the views as read (VueFichier, 'vue '): blocks the views keep no record of
  uint8_t protection[7];
  int32_t protectionCode;
  int32_t values[3];
  char AuthorWebPage[129];
  char AuthorEmail[65];
  char AlbumName[256];
  uint8_t tempoStaffShown, IsRulerDisplayed, IsChordGridDisplayed, IsRythmMatrixDisplayed;
  Handle pageSetups;           // five page setups (Print, Export, StreetOrgan, ChordGrid, Text), null before a load
  uint8_t pageToggle, IsDisplayControlHandles, PaperMode;
  Rect paper[2];
  uint8_t IsKeepFirstPageAside, IsRelatePageTwoByTwo;
  Rect window;
  uint8_t graphicFramesHidden;
  int32_t graphicMode;
  uint8_t clavierPremiereOctave;  // the keyboard palette's first octave (3; a stored 0 reads as 3)
  int16_t clavierCible;           // its instrument shown, -1 all
  uint8_t IsAccompaniementsMatrixDisplayed;
  uint8_t IsDisplayComments;
  uint32_t CreationDate, ModificationDate;
  int64_t timeSpentMs;
  int64_t usageClockMs;        // clock at the last usage count, 0 none yet
  int16_t openCount;
  int32_t backgroundFormat;
  Handle backgroundPicture;    // the picture file's bytes, null when none
  int32_t mark;
  ReglagesPostTraitement postTraitement;  // the document's post-processing (GeneralVolume first)
  int16_t generalList[11];
  int32_t lastValue;
  int16_t undoMode;            // 0 none, 1 embedded in the file, 2 side file
  uint64_t historyId;          // random id the side history file must carry, 0 none yet
  uint32_t historySaves;       // saves with a side history since the id was given
  uint8_t damaged;             // a record failed to read: the next save asks for a name
  uint8_t olderVersionAccepted;  // the user agreed to save in an older version
  // Lock of a protected document: salt, iteration count and key derived from the password
  // (iterations 0: an old file with only protectionCode).
  uint8_t protectionSalt[16];
  int32_t protectionIterations;
  uint8_t protectionKey[32];
  // A copy of the page setups taken when a file was imported, and its mark (kept in memory).
  Handle pageSetupsCopy;
  uint8_t pageSetupsCopied;
};

// The settings of a new score and of a new document.
void InitChampsFichierPartition(ChampsFichierPartition* f);
void InitChampsFichierDocument(ChampsFichierDocument* f);
// Frees the blocks the record owns and clears them.
void LibereChampsFichierPartition(ChampsFichierPartition* f);
// Gives the copy blocks of its own; false (the copy's blocks cleared) when memory runs out.
bool DupliqueChampsFichierPartition(ChampsFichierPartition* copy);
void LibereChampsFichierDocument(ChampsFichierDocument* f);

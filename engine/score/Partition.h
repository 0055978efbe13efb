// Score record: creation, copy, move and free of its content.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/collections/IxelCollections.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/score/ReglagesAccords.h"
#include "engine/score/ReglagesMarques.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/SortieSon.h"

struct InstrumentRecord;

// A repeat or volta mark of the chord grid: the bar (0-based), its kind (3 a text at the top
// right; 5 a start repeat, 6 with its dots; 7 an end repeat, 8 with its dots) and its text
// (the first-time and second-time texts).
struct RepriseGrille {
  int16_t bar;
  int16_t kind;
  char text[16];
};
constexpr int16_t kMaxReprisesGrille = 32;

// Content mask: parts of a score selected for freeing, copying and moving.
enum : uint32_t {
  ContenuActionsMesure = 0x1,
  ContenuAccompagnements = 0x2,
  ContenuPlages0 = 0x4,
  ContenuInstruments = 0x8,
  ContenuGrilleAccords = 0x10,
  ContenuMatriceRythmes = 0x20,
  ContenuPlages1 = 0x40,
  ContenuOrdreLecture = 0x100,
  ContenuPortees = 0x200,
  ContenuMesures = 0x400,
  ContenuPages = 0x1000,
  ContenuCartesTempo = 0x4000,
  ContenuObjetsGraphiques = 0x8000,
  ContenuCollections = 0x10000,
  ContenuTout = 0xFFFFFFFFu & ~0x40000u,
  ContenuToutSansInstruments = ContenuTout & ~0x8u,
};

// Indexes into playbackOptions
enum : int {
  OptionAccompagnementsActifs = 1,
  OptionModePlageLecture = 2,
  OptionBoucleLecture = 3,
  OptionRythmesActifs = 4,
};

struct PartitionRecord {
  uint8_t selectionShown;            // a selection is active
  uint8_t audioSelection;
  int32_t audioSelectionPos[2];
  int32_t selectionStart, selectionEnd;
  int32_t firstSelectedStaff, lastSelectedStaff;
  uint8_t selectionKind;
  uint8_t selectionFullHeight;       // the hilite runs from the top of the score area
  uint8_t measureSelection;          // the selection was made on whole measures
  uint8_t objectSelection;           // objects, not symbols, are selected
  uint8_t rebeam;
  Collection properties[2];
  int16_t tempo;
  Handle tempoTable;
  int16_t measureTableCount;         // entries of measureTables[0]
  uint16_t recalcCounter;            // suspension counter
  uint16_t recalcDisabled;
  uint16_t recalcPending;
  int32_t viewKind;                  // 0 to 3
  ReglagesGraveur engraverSettings;
  ReglagesGraphiques tieSlurSettings;  // tie and slur values
  GraphicSetup graphicSetup;
  int32_t engraverDataCount;
  Handle engraverData;
  ReglagesNomsAccords chordNaming;
  // [0] the measure table TabEltMesure ('T110'); [1..3] the layout tables of view kinds 1-3
  Handle measureTables[4];
  int16_t widestHeader;
  int16_t measureCount;              // number of measures, at most 7999
  int16_t playStartMeasure;          // -1 none
  int16_t playStartPass;             // pass of that measure, -1 none
  int16_t barActionCount;
  int16_t barActionLastMeasure;
  Handle barActions;                 // 'T098'
  int16_t playOrderValue;
  int16_t playOrderCount;
  Handle playOrder;                  // 'T099'
  void* playOrderLink;               // not owned
  Handle pageList;
  uint8_t generationOption;
  int16_t playbackValues[5];
  uint8_t playbackOptions[6];
  uint8_t settingsA[24];
  uint8_t settingsB[24];
  uint8_t settingsC[14];
  uint8_t accompanimentChanged;
  int16_t accompanimentCount;
  Handle accompaniments;             // AccompagnementRecord, 'T087'
  Handle rangeList0;
  int16_t resolutionH;               // current zoom (72 = 100 %): 72
  int16_t resolutionV;               // page resolution, dots per inch of view modes 2 and 3: 72
  float resolution;                  // page-view zoom, remembered for view mode 1: 72.0
  float viewScale;                   // scale factor applied by the zoom resolution: 1.0
  int16_t scrollZoom;                // zoom remembered for view mode 0: 72
  float scrollScale;                 // scale remembered for view mode 0: 1.0
  int16_t instrumentCount;
  InstrumentRecord* instruments;     // pointer block
  // metronome: on, mode (0 mutes the click), click and bell instrument slots (-1 none) and notes
  uint8_t metronomeActif;
  int16_t metronomeMode;
  int16_t instrumentClic, noteClic;
  int16_t instrumentCloche, noteCloche;
  uint8_t mixerChanged;
  int16_t mixerValue;
  int16_t staffCount;
  PorteeHandle* staves;              // pointer block, 'T060' or 'T066'
  int16_t chordGridCount;
  int16_t chordGridValue;
  Handle chordGrid;
  int16_t chordGridValue2;
  Handle chordGrid2;
  uint8_t rhythmChanged;
  int16_t rhythmCount;
  Handle rhythmMatrix;
  Handle rangeList1;
  Handle tempoMapPlayed;             // SegmentTempo in played order
  Handle tempoMap;                   // SegmentTempo plain
  Handle graphicObjects;             // 'objl'
  Handle jumpTargets;                // 'cibl', CibleSaut records, null when none
  uint8_t targetsChanged;            // the measures' hasTarget must be recomputed
  ReglagesMarquesTexte textMarks;
  Handle staffGroups;                // 'grou'
  DocumentPartition* document;       // null for a score of no document
  uint8_t firstMeasureIndentOn;      // the first measure is indented
  int16_t firstMeasureIndent;        // points at 72 per inch
  int16_t xOffset;                   // horizontal offset of the score in its window
  uint8_t printing;                  // set while a page is drawn for printing
  uint8_t displayFlags;              // what the view shows besides the music
  int32_t linkCounter;               // last tie, slur or beam link id given
  ChampsFichierPartition fichier;    // stored settings kept for the native file
  uint16_t graphicAnchorNesting;     // nesting of the graphic-object anchor saves
  uint16_t diagramAnchorNesting;     // nesting of the chord-diagram anchor saves
  uint8_t chordGridChanged;          // set by chord changes, cleared once the band is invalidated
  uint8_t chordGridUpToDate;         // the grid's automatic slots were named since the last edit (not stored)
  int16_t chordGridRowHeight;        // pixels, at least 16
  MiseEnPageGrilleRecord grillePage; // the grid on its page (not stored)
  // The grid's repeat and volta marks, bar by bar, as the grid's computation gives them (not
  // stored).
  RepriseGrille chordGridRepeats[kMaxReprisesGrille];
  int16_t chordGridRepeatCount;
  uint8_t horizontalMirror;          // drawn right to left in the page modes
  int16_t couleursSuperposees;       // non-zero: the staves that share a band take their own colours
  int16_t couleursPortees[8];        // palette entries of those colours, by place in the band
  // ambitus column of the first system (switch in fichier.IsAmbitusEnabled)
  int16_t ambitusWidth;              // points
  int32_t ambitusLineStyle;          // 0: style 5
  int16_t ambitusLineThickness;      // points
  int16_t ambitusHalfGap;            // screen units between the column centre and each note
  uint8_t IsPlaySelectionActive;     // playback plays the selection (the follow keeps it in view)
  uint8_t jeuPorteesVisibles;        // only the staves the view shows play
  uint8_t modeSolo;                  // the solo staves dialog's mode, taken at its next opening
  uint8_t AffichageSonsReels;        // shown at sounding pitch
  uint8_t voixEnCouleurs;            // coloured voices: bit 0 shown, bit 1 printed (not in the file)
  uint8_t basseChiffreeRealisee;     // the figured-bass staves are realised; clear: rebuilt at the end of updates
  uint8_t porteesMicrotonalesFaites; // the microtonal staves are made; clear: rebuilt at the end of updates
  int32_t anticipation;              // lead of the early notes from the play start, 5 ms units
  // Where every staff stands at the start of some measures ('T042'): per record the measure
  // (i16), then per staff its event index (i16) and that event's start (i32).
  Handle etatsMesures;
  int16_t nbEtatsMesures;
  int16_t nbPorteesEtats;            // staves each record was sized for
  ValeursEffets valeursEffets;       // the score-level curves' values
  // While bits 1 or 2 are pending: the ticks an edit changed (recalcRange 1, or 3 for a
  // refresh), or all of them (0); with nothing pending, 2: the ticks the last layout was of.
  uint8_t recalcRange;
  int32_t recalcFirstTime, recalcLastTime;
  uint8_t hasRanges;                 // some staff holds a range (rangeFlag)
};

// Base tempo of a new score; a file without one (0) reads it too.
inline constexpr int16_t kTempoNouvellePartition = 60;

PartitionHandle NouvellePartition(DocumentPartition* doc);
PartitionHandle NouvellePartitionChargement(DocumentPartition* doc);
PartitionHandle DupliquePartition(PartitionHandle score, uint32_t mask);
void CopieReglagesPartition(PartitionHandle src, PartitionHandle dst);
bool CopieContenuPartition(PartitionHandle src, PartitionHandle dst, uint32_t mask);
void TransfereContenuPartition(PartitionHandle src, PartitionHandle dst, uint32_t mask);
void LibereContenuPartition(PartitionHandle score, uint32_t mask);
void LiberePartition(PartitionHandle score);
bool DetacheContenuPartition(PartitionHandle score);

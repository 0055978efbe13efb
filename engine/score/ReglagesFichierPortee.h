// Settings of a staff that only its native-file record and its dialogs use: titles,
// chord, lyrics, display, piano-roll, beam and spoken-voice settings. Plain data, copied
// with the staff.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "toolkit/core/IxelTypes.h"

struct CouleurOptionPortee {
  uint8_t enabled;
  RGBColor color;
};

// The symbol sizes of a staff that its dialog offers and its drawing supports.
constexpr int16_t kTailleSymbolesMin = 10;
constexpr int16_t kTailleSymbolesMax = 400;

// A symbol size from outside held to that range; 0 or less, which counts as 72, gives 72.
constexpr int16_t BorneTailleSymboles(int32_t size) {
  if (size <= 0) return 72;
  return static_cast<int16_t>(size < kTailleSymbolesMin ? kTailleSymbolesMin
                              : size > kTailleSymbolesMax ? kTailleSymbolesMax : size);
}

// The most a staff's height reaches with its spacing tool, in points, and the most its base
// line and chord line reach inside it; the drawing supports them from 0 to there.
constexpr int16_t kHauteurPorteeMax = 9999;
constexpr int16_t kLigneInterieurePorteeMax = kHauteurPorteeMax - 12;

// A staff's vertical length from outside held to 0 .. maximum.
constexpr int16_t BorneHauteurPortee(int32_t points, int16_t maximum = kHauteurPorteeMax) {
  return static_cast<int16_t>(points < 0 ? 0 : points > maximum ? maximum : points);
}

struct ReglagesFichierPortee {
  // Titles
  TextStyleRecord titleStyle, shortTitleStyle;
  int16_t TitlePrintMode;
  int16_t TitleXOffset, TitleYOffset, TitleRotation;
  int16_t ShortTitleXOffset, ShortTitleYOffset, ShortTitleRotation;
  uint8_t TitleOrigin;
  uint8_t IsPlayed;
  int16_t ReglageAuxiliaire;
  uint8_t IndicateurPortee;
  uint8_t ReglageQuartetBas, ReglageQuartetHaut;  // group marks of old files
  uint8_t InChordGrid;
  uint8_t AutoChordNumberOfNotes;
  // Chords
  uint8_t IsAutoChord, IsDrawChordDiagram, IsDrawChordDiagramAbove, IsDrawChordName;
  uint8_t AutoChordComputationMode, IsAutoChordOnePerBar, IsPlayChord;
  int16_t ParamAccords5;
  int16_t ChordArpeggioDelay;
  int32_t ParamAccords32;
  uint8_t IsAutoTranspose;
  TextStyleRecord chordStyle, chordStyle2;
  uint8_t IsChord, IsChordFrame, ChordFrequencyType;
  int16_t ChordFrequencyValue;
  char ChordTitle[256];
  TextStyleRecord chordTitleStyle;
  // Bar numbers and appearance
  TextStyleRecord barNumberStyle;
  int32_t ChordDiagramNeck;
  uint8_t ShapeNoteType;
  int16_t DefaultDrumDivision;
  int16_t ChordYPosition;
  int16_t SymbolDefaultSize;
  uint8_t DiagramColor;
  CouleurOptionPortee BackgroundColor, LineColor, SymbolDefaultColor, CouleurOption4, BreakSymbolColor;
  // Lyrics and display flags
  uint8_t IsLyricsAutoFormat;
  uint8_t UnbreakableSpaceSlurWidth;
  char LyricsTitle[256];
  TextStyleRecord lyricsTitleStyle;
  int16_t ReglageParoles;
  uint8_t IsHideLyric, IsHideChord, IsHideText, IsHideChordDiagram, IsHideGraphic, IsHideDynamic,
      IsHideFXProcessor;
  uint8_t GhostRestsDisplayMode;
  uint8_t HeldChords;
  uint8_t IsComputeInvertChords;
  // Piano roll and further chord settings
  uint8_t PianoRollActif;
  int16_t PianoRollNoteBasse, PianoRollNoteHaute;
  uint8_t PianoRollOption1, PianoRollOption2, PianoRollOption3, PianoRollOption4, PianoRollOption5,
      PianoRollOption6;
  int32_t PianoRollMode;
  int32_t PianoRollValeurs[5];
  CouleurOptionPortee PianoRollCouleur1, PianoRollCouleur2;
  int16_t ParamAccords1, ParamAccords2, ParamAccords3;
  uint8_t ParamAccords4;
  uint8_t OptionParoles;
  // Texts and lyrics
  TextStyleRecord StyleTextes;
  TextStyleRecord lyricsStyle, lyricsStyle2;
  uint8_t LyricsAlignment;
  uint8_t LyricsNumberOfLines;
  int16_t LyricsYPosition;
  // Staff lines and rests (the voice mode is the staff's group role)
  int16_t LowerBarlineLimit, UpperBarlineLimit;
  uint8_t IsHideBarlines, IsUncutNotes, IsHideRests;
  uint8_t IsDisplayWholeRests, AutoSizeLyrics, BeamFlag, IsRestCentered, FiguredBass, IsLyricsFrame;
  uint8_t LedgerLineSize;
  uint8_t IsDrawLeftLimit, IsDrawRightLimit, IsDrawOrnaments;
  char CharSet[32];
  // Beams and stems
  uint8_t IsNoteBeamAligned, IsGraceNoteStemsAligned;
  uint8_t IsStemCenteredOnHead, DefaultStemDirection;
  uint8_t ChordAlignment, TitleAlignment;
  int16_t MaximumBeamTilt;
  uint8_t BeamGap, BeamThickness;  // 5 bits each
  int8_t ExtraSpaceBetweenLyricLines, SecondaryBeamMaxSize;
  int32_t ValeurPortee32;
  uint8_t NeverHide;
  uint8_t IsAmbitusEnabled;
  uint8_t IsAutoChordFromTablature;
  // Spoken voice
  uint8_t SpokenVoiceEnabled;
  char SpokenVoiceName[100];
  int16_t SpokenVoiceKind;
  char SpokenVoiceLanguage[100];
  int16_t SpokenVoiceGender, SpokenVoiceRate, SpokenVoiceMaximumRate, SpokenVoicePitchOffset;
  int32_t SpokenVoiceId;
};

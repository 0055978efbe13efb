// Staff record: layout, defaults, copy, emptying and freeing.
#pragma once

#include "toolkit/core/IxelLongRect.h"

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/collections/IxelCollections.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/SortieSon.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/ReglagesFichierPortee.h"
#include "engine/score/EtatChant.h"
#include "engine/score/LigneTextePortee.h"

struct InstrumentRecord;
struct EvenementRecord;

constexpr int16_t SignaturePortee = 0x1234;
constexpr int NbNotesJouees = 1024;

// One note the sequencer scheduled or started for a staff: an ornament, grace note or plain
// note of one event, from its start to its end on the play clock.
struct NoteJouee {
  int16_t evenement;  // event index, -1 free
  int16_t code;       // 0 the plain note, else the ornament's sub-note code (handed to the output)
  uint8_t sonne;      // handed to the output and sounding
  uint8_t explicite;  // pitch and velocity below replace the event's
  int8_t hauteur;     // -1: the event's pitch
  int8_t velocite;    // -1: the event's velocity
  int32_t debut;      // clock ticks
  int32_t fin;        // clock ticks
};
static_assert(sizeof(NoteJouee) == 16);

// The application-wide display-option block, copied into each staff.
#pragma pack(push, 1)
struct OptionsAffichage {
  uint8_t octets[8];
  int16_t mot;
};
#pragma pack(pop)
static_assert(sizeof(OptionsAffichage) == 10);
// The application's block (the shell sets it).
extern OptionsAffichage gOptionsAffichage;

// How the staff prints measure numbers.
struct ReglagesNumerotationMesures {
  int32_t type;                 // 0 none, 1 numbers, 2 letters
  StyleTexte style;
  int16_t firstBar;             // numbers below it are not drawn
  int16_t offset;               // added to the shown number
  uint8_t startPage;            // only on measures that begin a system
  uint8_t prefix;               // character drawn before the number, 0 none
  int16_t placeToPlace;         // every n-th measure
  uint8_t frame;                // in a white framed box
  uint8_t afterKey;             // right of the measure's start area
  uint8_t onlyFirstOfGroup;     // read by the page layout
  int16_t yPosition;            // box below the staff frame top, document units
};

// Drawing settings of an audio-track staff.
struct AffichagePisteAudio {
  uint8_t frame;                // frame each measure band
  int16_t fillColour;           // palette index, 0 none
  int16_t frameColour;          // palette index, 0 for 254
  uint8_t waveform;             // draw the samples
  int16_t waveformColour;       // palette index, 0 the default
  uint8_t timeLabel;            // elapsed time of each measure
  StyleTexte timeLabelStyle;
  uint8_t sungLineShown, chordLineShown;
  int16_t sungLineHeight, chordLineHeight;  // points
};

// Screen (current zoom) and view (the score's view resolution) forms of the band's vertical
// values, kept in step with the stored document units by their setters.
struct FormesBandePortee {
  int16_t hauteurEcran, hauteurVue;      // staffHeight
  int16_t ligneBaseEcran, ligneBaseVue;  // baseLine
  int16_t yAccordsEcran, yAccordsVue;    // fichier.ChordYPosition
  int16_t yParolesEcran, yParolesVue;    // fichier.LyricsYPosition
};

// The staff's metrics in view units at the score's zoom, written by SetViewMusicFontSizes,
// its band in the stack of staves, and the screen-unit stroke widths of MajMetriquesEcranPortee.
struct MetriquesVuePortee {
  float echelle;                 // line spacing: staff size x S / 864 (/ 648 on plainchant staves)
  float largeurTete;             // head width
  int16_t traitA, traitB;        // an eighth and a fifteenth of the music size
  int16_t traitEcranA, traitEcranB;
  LongRect bande;                // left, right, top, bottom in the stack of staves
};

// What a piano-roll staff (kind 11) keeps of its rows and of the view's display settings.
// One queued key change: key -1 and change 0 a free entry, change 1 key down, 2 key up.
// change is written last by producers and cleared last by the consumer.
struct ClePianoRoll {
  int16_t key;
  int32_t change;
};
constexpr int32_t NB_KEY_PIANO_ROLL = 32;
struct ReglagesPianoRoll {
  uint8_t rollFreeTime;         // event extents follow the played timing
  uint8_t rollShowKeyboard;     // the keyboard is shown left of the rows (read on the group head)
  uint8_t rollShowPalette;      // the micro-icon palette is shown
  uint8_t rollStillWhilePlaying;  // the palette is not redrawn while the document plays
  uint8_t rollPlainWhilePlaying;  // notes are plain boxes while the document plays
  uint8_t rollFollowLeft;       // playback follow keeps the play position at the left edge
  uint8_t rollAutoColours;      // tracks take their colours from the track-colour table
  int32_t rollBackground;       // 0 one fill, 1 rows by pitch parity, 2 rows like piano keys
  float rollLineWidths[5];      // row, octave, sub-beat, beat and bar lines, quarter points
  CouleurOptionPortee rollFillWhite, rollRowLineColour, rollFillBlack, rollGridColour;
  // The track's note fill and label colours (the enabled byte: set by the user).
  CouleurOptionPortee trackColour, trackTextColour;
  int16_t niveauOutils;         // 5
  int32_t hautZone, basZone;    // the staff area, view units
  int16_t limiteHaute, limiteBasse;  // highest - mid and lowest - mid - 1
  int16_t nbItemsCommuns;       // staff-menu items the lyrics and common sections appended
  uint8_t rollKeyPending;       // rollKeyQueue holds changes
  ClePianoRoll rollKeyQueue[NB_KEY_PIANO_ROLL];
  uint8_t rollKeyDown[128];     // key-down flag per key number
};

// How figured bass is realised: program-wide, copied into each new staff.
struct ReglagesBasseChiffree {
  int16_t propres;        // non-zero: the staff's copy is used instead of the program's
  int16_t style;          // 2, 3 (rising), 4 (falling); any other value the rolled chord
  int16_t retourBasse;    // styles 3 and 4: with two upper notes the bass sounds again
  int16_t vitesseArpege;  // rolled chord: offset added per upper note
  int16_t delaiDebut;     // rolled chord: offset of the bass and base of the upper notes
};
static_assert(sizeof(ReglagesBasseChiffree) == 10);

struct PorteeRecord {
  int16_t signature;            // SignaturePortee
  int16_t index;                // position in the owning score's list
  Collection collection;
  uint8_t shown;
  uint8_t playbackSwitch1;
  int32_t origin;               // 0 user-made; else the generating feature
  int16_t value16a;             // -1
  int16_t sourceIndex;          // staff a generated staff derives from, -1 none
  uint8_t value8a;
  int32_t kind;
  uint8_t playbackSwitch2;
  uint8_t hidden;               // hidden in the current view
  uint8_t nonJoue;              // left out of the play (computed at play start and after edits)
  int16_t instrumentIndex;
  // playback block
  InstrumentRecord* instrument; // entry of the owning score's instrument array
  SortieSonOps sortieSon;
  int32_t sortieKind;           // kind of the playback output: 3 the metronome staff
  uint8_t sounds;               // the staff sounds in the play being rendered
  int32_t curseurIndex;         // next event to play
  int32_t curseurTemps;         // its start, in ticks from the current measure's start
  uint8_t sortieOuverte;        // the output was opened for this play
  uint8_t pedaleBaissee;        // the sustain pedal is down
  int16_t nbNotesJouees;        // entries of notesJouees in use (free ones among them)
  ValeursEffets valeursEffets;  // the staff's curves' values at the last step
  NoteJouee notesJouees[NbNotesJouees];
  // chord-line settings
  uint8_t chordLineA, chordLineB;              // 1, 1
  int16_t chordLineC, chordLineD, chordLineE;  // 2, 4, 8
  uint8_t chordLineF, chordLineG;              // 3, 1
  uint8_t editingState;
  uint8_t mixerSelection;       // the staff's strip is selected in the mixing console
  uint8_t strictExempt;         // exempt from strict measure editing
  Handle staffChords;           // AccordRecord list
  Handle chordCache;            // CelluleAccord cells of the chord-name line
  int32_t textLineSetting;      // 2
  StyleTexte textStyleA;        // style preference 11
  StyleTexte textStyleB;        // copy of A
  // display settings
  uint8_t displayA;             // 255
  uint8_t displayB;             // 1
  int32_t displayC;             // 2
  int16_t displayD;             // 1
  uint8_t displayE;             // 1
  int32_t (*chordLineDraw)(PorteeHandle staff, int32_t x, int32_t y, int32_t width);
  uint8_t chordLineSwitchA, chordLineSwitchB;  // 0, 1
  int16_t gridSubdivision;      // 4
  int16_t value16b;             // 0; 2 for kind 11
  Handle staffEventsIndex;      // 10-byte time-keyed staff events
  uint8_t chordGridFlag;
  Rect frame;
  // vertical layout values
  int16_t baseLine;
  int16_t lineSpacing;
  float layoutValues[4];
  int16_t headerWidth;
  // What the styled full and short names measure beyond their plain text (files before 2320).
  int16_t largeurNom, largeurNomCourt;
  float layoutScale;
  int16_t layoutTrailing;
  float liensBarres[4];         // bar line top and bottom, styled bar line top and bottom (view units)
  int32_t value32a;             // 1
  int32_t value32b;             // 3
  uint8_t value8b;              // 1
  int16_t fontChoice;           // -2
  char name[256];
  StyleTexte textStyles[2];     // style preference 2
  int32_t value32c;             // 2
  int16_t staffHeight;          // 72; 200 for kind 11
  uint8_t singingSwitch;
  // staff drawing settings
  uint8_t drawA;                // 1
  int32_t drawB;                // 3
  uint8_t drawC[4];             // 1
  uint8_t drawD[4];             // 1
  uint8_t drawE[2];             // 1
  uint8_t drawF;                // 1
  int16_t drawG;                // 6
  uint8_t lineVisible[16];      // staff lines -5 to 10
  int16_t lineCount;            // 5 on the plain kinds
  uint8_t keySignatureShown;    // the kind draws key signatures
  uint8_t headerIcons;          // the header icons are drawn
  int16_t headerButtonLevel;    // how many buttons the header column shows, 0 to 5
  int16_t restLine;             // line spacings above line 0 of multi-measure rests
  // tablature marks
  int16_t tabMarkA, tabMarkB, tabMarkC;  // 0, 4, 3: first and last marked line, knob 1
  uint8_t tabMarkSizes[4];               // 12, 12, 6, 20: knobs 2 to 5 of the lines dialog
  uint8_t tremoloEpaisseur;              // tremolo strokes: thickness 12 (0: never set, the defaults)
  uint8_t tremoloEcart;                  // and gap 6
  uint8_t lineCheck1, lineCheck2, lineCheck3;  // check boxes of the lines dialog
  uint8_t beamingMode;                   // 0, 2 or 1
  PoliceInterface fontRecord;
  ReglagesNumerotationMesures barNumbering;
  uint8_t lyricsFlag;
  uint8_t secondTextLine;
  int32_t eventCount;
  Handle events;                // EvenementRecord array ('T061')
  int32_t lookupCacheIndex;     // start-time lookup cache
  int32_t lookupCacheTime;
  int32_t cachedEndTime;        // -1 unknown
  Handle partRecord;            // TablatureRecord, null when none
  int16_t textBlockCount;       // 68-byte entries owning a handle
  Handle textBlocks;
  int16_t graphicObjectCount;   // ObjetGraphique entries owning a handle
  Handle graphicObjects;
  int16_t chordDiagramCount;    // 128-byte entries
  Handle chordDiagrams;
  int16_t dynamicsCount;
  Handle dynamics;
  int16_t effectCount;          // ObjetFX records
  Handle effects;
  int16_t ruleCount;            // 860-byte rule entries
  Handle rules;
  int16_t interfaceFont;
  uint8_t value8c;              // 0
  int64_t value64;              // 12
  int16_t settingsCount;        // PorteeDescription entries
  Handle settings;
  int16_t settingsCacheMeasure; // -1
  int16_t settingsCacheIndex;
  uint8_t joinToNext;
  int32_t groupRole;            // 0 none, 1 inactive member, 2 active member
  int16_t streamNumber;         // sample stream, 0 none
  int32_t sampleRate;
  int16_t sampleBits;
  int16_t pan;                  // 64
  int16_t volume;               // 127
  int16_t markerCount;          // sorted 32-bit marker positions
  Handle markers;
  Handle recordedData;
  int32_t recordedLength;
  uint8_t recordedFlag;
  PorteeOps ops;
  int16_t objectSlotCount;      // 456-byte ObjetPortee slots
  int16_t slotLibreDepuis;      // no slot below it was free at the last allocation (a hint)
  Handle objectSlots;
  PartitionHandle score;        // owning score
  int32_t horsVues;             // non-zero: left out of the views dialog and generated views
  uint8_t sung;
  int16_t lyricLineCount;       // lines of lyrics sung over the play order
  uint8_t synthesisUpToDate;
  uint8_t voiceParamsMade;
  Handle voiceParams;           // ParamVoixRecord
  int16_t renduChant;           // 256: the sung audio is to be rendered again
  Handle effectCurves;          // ParamEffetRecord entries (curve list, null when none)
  float floatValue;             // 1.0
  Handle timeCache;             // 24-byte entries, never shared by a copy
  uint8_t modified;
  int16_t webValue;             // 1
  uint8_t metricsRequest;       // 1
  uint8_t metricsRequest2;      // 0
  EtatChantPortee singingState;
  uint8_t kind11Option;
  int16_t pitchLow;             // 48
  int16_t pitchHigh;            // 71
  void* groupPort;              // offscreen port of a group head
  OptionsAffichage displayOptions;
  int32_t id;                   // unique in the document, 1 to 32767; 0 none
  int16_t outputTrack;          // audio track of the web export, 1 to 16; 0 none
  char shortName[256];
  uint8_t selected;             // the staff lies in the score's selection
  TextStyleRecord lastTextStyle; // style of the last text entered
  ReglagesFichierPortee fichier; // the settings only its file record and dialogs use
  Handle eventTable;            // EntreeTableEvenements ('evth'), null when none
  // selection editing
  int32_t cutLength;            // time the last deletion took from the staff, -1 nothing cut
  uint8_t inactive;             // editing commands leave the staff alone
  uint8_t selectedSymbols;      // some of its symbols carry the individual selection
  int16_t displayMode;          // 1 drawn greyed, never edited
  int32_t curveKey;             // non-zero: the staff holds a parameter curve
  int32_t pedaleTick;           // next sustain-pedal change in ticks, -1 none
  int16_t pedaleNiveau;         // its level, 0-100
  int16_t pedaleEnvoye;         // last level sent
  int32_t graphicLinkCounter;   // last graphic-object link id given
  uint8_t ambitusCached;        // the group's range below is up to date
  int16_t ambitusLow, ambitusHigh;
  AffichagePisteAudio audioDisplay;  // how an audio-track staff (kind 10) draws its measures
  // scrolled view
  int16_t hauteurPortee;        // vertical extent of the staff in the scrolled view
  int32_t evenementSurligne;    // event highlighted by playback, -1 none
  LigneTextePortee lignesTexte[2];  // lyrics line, chord-name line
  FormesBandePortee formesBande;
  MetriquesVuePortee metriquesVue;
  uint8_t graveType3;           // kind 3: the engraver spaces the staff
  ReglagesPianoRoll pianoRoll;
  int32_t valueView;            // 1: piano-roll labels show velocities, notes take velocity colours
  // effects
  int32_t outputMode;           // performance display: 0 none, 1 velocities, 2 played timing
  OSType currentEffect;         // code of the curve the lane shows (the current effect), 0 none
  ReglagesBasseChiffree basseChiffree;
  int16_t resteTransposition;   // semitones of the instrument moved into the notes at sounding pitch
  // dynamics for playback
  Handle enveloppeNuances;      // PointEnveloppe entries ('tevc'), null until built; never shared by a copy
  int32_t lienPortee;           // the staff mirrors the staff of index indexLienPortee
  int16_t indexLienPortee;
  int32_t nuancesGroupe;        // its dynamics apply to its whole multi-staff instrument
  int16_t cleImport;            // order key set per staff by the MIDI readers
  // Written range of the staff's part, as an imported file gives it (kept in memory).
  int16_t rangeFlag;            // 1: the two pitches below hold
  int16_t rangeLow, rangeHigh;
  // Time map of the last quantization ('tqph' pairs {played, written}), null when none; never
  // shared by a copy. Its lookup cache: the last time asked and its segment.
  Handle carteTempsQuantif;
  int32_t carteTempsDernier;
  int32_t carteTempsSegment;
  // Staves split by their rules (origin 4): the rule that made the staff (-2 the standard
  // staff, -1 none), whether playback mixes it into its source's stream, and on a source
  // whether it was split since the last preparation.
  int16_t loiGeneree;
  uint8_t melangeSource;
  uint8_t eclateeParLois;
  // Made by converting the rhythm matrix into staves of their own (reused by a later
  // conversion; kept in memory).
  uint8_t rythmePermanent;
  // Its chord-grid page as last drawn (not stored).
  MiseEnPageGrilleRecord grillePage;
};

// The scrolled view's band sharing follows the staff groups, as the page view does: a staff
// joined to the next lends its band to the staves after it, each member joined to the next
// passing it on; the first member that is not ends the run.
inline bool PartageBande(const PorteeRecord* s) { return s->joinToNext != 0; }

PorteeHandle NouvelEnregistrementPortee();
// The slots of a staff's sound output (`SortieSonOps`) and their types.
// The block argument is the staff's record, whose playback block the back end uses.
typedef bool (*SlotOuvreSortie)(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* evenements,
                                int32_t nbEvenements);
// Pitch and velocity with bit 15 set take the event's own.
typedef void (*SlotJoueNote)(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* evenement, int32_t cle,
                             int16_t hauteur, int16_t velocite, uint8_t nouvelleNote, int32_t dureeMs);
typedef void (*SlotArreteNote)(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* evenement,
                               int32_t cle, uint8_t force, int32_t heureFin);
typedef bool (*SlotFinPas)(PorteeHandle staff, PorteeRecord* bloc);
typedef bool (*SlotFermeSortie)(PorteeHandle staff, PorteeRecord* bloc);
typedef void (*SlotParPas)(PorteeHandle staff, PorteeRecord* bloc, int32_t positionPartition);
typedef void (*SlotPedale)(PorteeHandle staff, PorteeRecord* bloc, int16_t pourcent);
typedef void (*SlotReserve)(PorteeHandle staff, PorteeRecord* bloc);

enum : int {
  kSlotOuvre = 0,
  kSlotJoueNote = 1,
  kSlotArreteNote = 2,
  kSlotFinPas = 3,
  kSlotFerme = 4,
  kSlotParPas = 5,
  kSlotPedale = 6,
};

// The staff's slot n as its type; null when the slot is empty.
template <typename T>
T SlotSortie(const PorteeRecord* bloc, int n) {
  return bloc == nullptr ? nullptr : reinterpret_cast<T>(bloc->sortieSon.ops[n]);
}
template <typename T>
void SetSlotSortie(PorteeRecord* bloc, int n, T proc) {
  bloc->sortieSon.ops[n] = reinterpret_cast<void (*)(void)>(proc);
}

// The figured-bass option of the staff's group (held by its first staff); 0 for no staff.
uint8_t GetBasseChiffreePortee(PorteeHandle staff);
// Sets the option on every staff of the group; nothing when the first staff already has it.
void SetBasseChiffreePortee(PorteeHandle staff, uint8_t flag);
int16_t InitPorteeDefauts(PartitionHandle score, PorteeHandle staff, int32_t kind,
                          int16_t clefKind);
void MarquePorteeModifiee(PorteeHandle staff);
// The staff's settings of text line `kind` (1 lyrics, 2 chord names), set up at first use: its mode,
// a row height of 14 points, UTF-8 text and, on the lyrics line, bars widened for the syllables.
LigneTextePortee* PrepareLigneTexte(PorteeHandle staff, int32_t kind);
int16_t GetIndexPortee(PartitionHandle score, PorteeHandle staff);
PorteeHandle GetPorteeSuivante(PorteeHandle staff);
PorteeHandle GetPorteePrecedente(PorteeHandle staff);
void CopieMetriquesPortee(PorteeHandle from, PorteeHandle to);
PorteeHandle DupliquePortee(PartitionHandle score, PorteeHandle staff, int16_t streamFlag);
void VideSymbolesPortee(PorteeHandle staff);
void VideContenuPortee(PorteeHandle staff);
int16_t LiberePortee(PorteeHandle staff);

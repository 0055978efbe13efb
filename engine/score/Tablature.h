// Part record of a staff (fretted, harmonica or accordion part) and its operation table.
#pragma once

#include <cstddef>
#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesFichierPortee.h"

enum : uint8_t {
  DrapeauTablatureNotation = 0x02,
  DrapeauTablatureEtaitPianoRoll = 0x40,
};

constexpr int kCordesAccordageImport = 16;
constexpr int32_t kAccordagePersonnalise = 1001;

enum : int32_t {
  PartieFrettee = 0,      // every value below 2000
  PartieHarmonica = 2000, // 2000 to 2999
  PartieAccordeon = 3000, // 3000 and above
};

// Event flag bit: the event's tablature position is shown highlighted.
constexpr uint8_t DrapeauAffichageTablature = 0x20;

// Every slot has one form: arguments are passed as integers (pointers cast) and the
// first one is the staff, except for slots 15 (the document first) and 26 (the units first).
// A point is passed packed by PointTablature: view units, x in the low 32 bits, y above.
typedef intptr_t (*OpTablature)(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3,
                                intptr_t a4, intptr_t a5, intptr_t a6);

enum : int {
  OpTabEntete = 0,              // (staff, header rect, time, y, draw-time flag, measure + 1 or 0): the system-start header
  OpTabChiffrage = 1,           // (staff, measure, x): a later measure's time signature
  OpTabLignes = 2,              // (staff, area rect, band rect, y, left-edge flag): the staff body
  OpTabBarres = 3,              // (staff, measure, x): after a bar line
  OpTabDessineEvenement = 4,    // (staff, x, measure x or -32768, n, event, link): one event in the tablature
  OpTabApresMesure = 5,         // (staff, measure rect, measure, top, bottom)
  OpTabMiseEnPage = 6,          // (staff): brings the tablature's own layout up to date
  OpTabHauteurEcran = 7,        // (staff, 1) -> the tablature's height in screen units
  OpTabDoigtes = 8,             // (staff, value): the positions of the notes
  OpTabMenuCase = 9,            // (staff, point, n or -1, 0, EvenementRecord* in/out) -> 1 when no note was clicked
  OpTabSaisie = 10,             // (staff, point, EvenementRecord* new or null) -> the pitch entered
  OpTabPosition = 11,           // (staff, 0, n, event, int8_t* out, record)
  OpTabPosition2 = 12,          // (staff, a, n, event, int32_t* out, record)
  OpTabDecalageX = 13,          // (staff, n, out)
  OpTabRetourSaisie = 14,       // (staff, point, EvenementRecord* new, styled): the entry's feedback
  OpTabDialogue = 15,           // (document, staff, flag, int32_t* accepted, int32_t* value)
  OpTabCasePalette = 16,        // (staff) -> the palette's fret
  OpTabCordePalette = 17,       // (staff) -> the palette's string
  OpTabSetCasePalette = 18,     // (staff, fret)
  OpTabSetCordePalette = 19,    // (staff, string)
  OpTabGeometrie = 20,          // (staff, n, out)
  OpTabZone = 21,               // (staff, int32_t rect[4]: left, right, top, bottom)
  OpTabZone16 = 22,             // (staff, Rect* out, x)
  OpTabHauteur = 23,            // (staff, fret byte, string byte, event offset) -> pitch
  OpTabOctets = 24,             // (staff, n, int8_t* string, int8_t* fret)
  OpTabNotesSupplementaires = 25,  // (staff, x, 0, y, flags, event)
  OpTabPlaceMarque = 26,        // (units, staff, event, mark, int32_t* x, int32_t* y): a mark's anchor
  OpTabAccepteAccord = 27,      // (staff, fret, string, new fret, new string) -> 1 when allowed
  NbOpsTablature = 28,
};

inline intptr_t PointTablature(int32_t x, int32_t y) {
  return static_cast<intptr_t>(static_cast<uint64_t>(static_cast<uint32_t>(x)) |
                               (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32));
}
inline int32_t XPointTablature(intptr_t p) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(p) & 0xFFFFFFFFu));
}
inline int32_t YPointTablature(intptr_t p) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(p) >> 32));
}

struct TablatureOps {
  OpTablature slots[NbOpsTablature];
};
static_assert(sizeof(TablatureOps) == 28 * sizeof(void*));

// What the tablature dialog edits beside the display flags, styles and stems.
struct AffichageTablature {
  uint8_t capo;             // draws "Capo %d" with the capo's fret
  uint8_t ornaments, slurs;
  uint8_t eraseBackground;  // erases the lines behind each figure
  int8_t symbolOffset;      // vertical offset of the figures
  uint8_t unused;
  CouleurOptionPortee lineColor;
};
static_assert(sizeof(AffichageTablature) == 14);

struct TablatureRecord {
  int32_t partKind;        // below 2000 fretted, 2000 harmonica, 3000 accordion
  uint8_t upToDate;
  int16_t extraSpace;      // document units
  int16_t screenExtra, screenValue;
  float screenScale;
  int16_t pointExtra, pointValue;
  float pointScale;
  StyleTexte styles[3];    // style preferences 3, 1 and 4
  uint8_t flags;
  uint8_t switches[4];
  uint8_t followSwitches[2];
  // kind-specific data
  int16_t storedTop;       // top line position when not shown as notation
  uint8_t stemCentred;     // beamed stems at the heads' centre
  uint8_t stemHalfLeft;    // lone stems down start half a head width left of the head
  int16_t stemOffset;      // points the stems move away from the heads
  AffichageTablature affichage;
  int16_t stringCount;     // fretted parts: strings
  int16_t notationKind;    // fretted parts: 1 letters, 4 a single line
  int16_t reserve;         // keeps the kind data aligned
  uint8_t kindData[3611];
  uint8_t servesGroup;
  TablatureOps ops;
  // Open-string tuning given by an imported file (kept in memory): kind 1001 custom, 0 none.
  int32_t tuningKind;
  int16_t tuningStrings;
  int16_t tuningPitch[kCordesAccordageImport];  // MIDI keys, highest string first; -1 not given
  // The staff's height (document units) when the record was made, given back when the
  // tablature is removed; 0 unknown (a record read from a file).
  int16_t heightBefore;
  // The place of the staff's chord line (document units) when the record was made, given back
  // with the height; known only for a record made here.
  int16_t chordYBefore;
  uint8_t chordYKnown;
};
static_assert(offsetof(TablatureRecord, styles) == 24);
static_assert(offsetof(TablatureRecord, flags) == 66);

constexpr int kCordesFretteesMax = 16;

struct CordeFrettee {
  int16_t pitch;      // open string, MIDI
  int16_t fretCount;  // positions on the string
  int16_t firstFret;  // nonzero for a short string starting up the neck
};

// The fretted fields of a part record, kept in its kind data. The string count and the
// notation mode are the record's own `stringCount` and `notationKind`; its display flags,
// capo display, erase option, extra offset and metrics are the record's too.
struct DonneesFrettees {
  int32_t tuningId;          // below 2000
  uint8_t fingeringDone;
  uint8_t harmonicsPresent;  // enables harmonic labels
  uint8_t transposition;
  uint8_t showTuningNames;
  uint8_t showTAB;
  uint8_t spanFingering;     // dynamics spans of kinds 18-21 clear fingeringDone
  int16_t textSize;          // points; 0 the default
  int16_t capo;              // semitones; diatonic steps in mode 2
  int16_t fingering[6];      // automatic fingering parameters
  CordeFrettee strings[kCordesFretteesMax];
  uint8_t arpeggio;          // IsArpeggio of the settings dialog and the files
};
static_assert(sizeof(DonneesFrettees) <= sizeof(TablatureRecord::kindData));
// The fretted data of a record below 2000; null for a harmonica or accordion part.
DonneesFrettees* DonneesFretteesPartie(TablatureRecord* record);
const DonneesFrettees* DonneesFretteesPartie(const TablatureRecord* record);

// One left-hand button side: the chord name and its notes as text.
struct CoteBoutonBasse {
  char nom[12];
  char notes[36];
};
struct BoutonBasse {
  CoteBoutonBasse pousse, tire;
};
static_assert(sizeof(BoutonBasse) == 96);

// An accordion model: its names and labels, the left-hand lines of buttons and the notes each
// right-hand button gives on the push and on the pull (MIDI keys, 0 none).
struct DefinitionAccordeon {
  char NomFr[64];
  char NomGb[64];
  char Comment[255];
  char LibPousse[32];
  char LibTire[32];
  char LibMainGauche[255];
  int16_t BaseNum;              // number shown for the first right-hand column
  int16_t NbRangeesMainDroite;  // 1 to 3
  int16_t NbRangeesMainGauche;  // buttons used in each left-hand line, 0 to 3
  BoutonBasse mainGauche[8][3];
  uint8_t mainDroite[16][3][2];  // column, row, push then pull
  char NomRangee[3][32];
};
static_assert(sizeof(DefinitionAccordeon) == 3204);

// The accordion fields of a part record of kind 3000 and above, kept in its kind data.
struct DonneesAccordeon {
  int32_t IsDisplayModePushPull;   // 0 one line per row, 1 push and pull lines
  uint8_t IsDisplayLines;
  int16_t PushPullChange;          // quarter notes before the bellows prefers to turn
  uint8_t StackChords;
  uint8_t ComputeRightHandAlongLeftHand;
  int32_t LeftHandChordDuration;   // ticks; -1 the first chord symbol at or after the note
  DefinitionAccordeon definition;
};
static_assert(sizeof(DonneesAccordeon) <= sizeof(TablatureRecord::kindData));
static_assert(offsetof(TablatureRecord, kindData) % alignof(DonneesAccordeon) == 0);
// The accordion data of a record of kind 3000 and above; null for another kind.
DonneesAccordeon* DonneesAccordeonPartie(TablatureRecord* record);
const DonneesAccordeon* DonneesAccordeonPartie(const TablatureRecord* record);

constexpr int kTrousHarmonicaMax = 20;

// A harmonica model: the pitch of every hole blown and drawn, with the slide pressed (chromatic
// models) and bent by its valves (valved models), written in the key of its base note; a pitch
// 0 is no note. The built-in models, a staff's own model and the custom-model dialog share it;
// files write it field by field.
struct ModeleHarmonica {
  int32_t identifier;        // built-in model number, -1 the staff's own model
  int16_t baseNote;
  char nameFR[32];
  char nameEN[32];
  int16_t holeCount;         // 1 to 20
  int16_t chromatic;         // a slide button: slide rows, no bends or over-notes
  uint8_t bends;             // offer bent notes (diatonic models)
  uint8_t overNotes;         // offer overblows and overdraws (diatonic models)
  uint8_t blow[kTrousHarmonicaMax];
  uint8_t draw[kTrousHarmonicaMax];
  uint8_t blowSlide[kTrousHarmonicaMax];
  uint8_t drawSlide[kTrousHarmonicaMax];
  uint8_t primeCount;        // p > 0: holes 1 to p - 1 primed, the next renumbered from 1
  uint8_t valved;
  uint8_t valves[5][kTrousHarmonicaMax];  // draw -1, blow -1, draw -2, blow -2, draw -3
};

// The harmonica fields of a part record of kind 2000 to 2999, kept in its kind data. Text size,
// line colour, display flags, row labels (the record's capo switch) and extra offset are the
// record's own.
struct DonneesHarmonica {
  int32_t modelId;           // a built-in identifier, -1 the custom model
  int16_t baseNote;          // the key the staff's harmonica is in
  uint8_t bends, overNotes;  // the staff's options for diatonic models
  uint8_t optimiseMoves;     // smooth single notes towards their neighbours
  uint8_t chromatic;         // the model's chromatic flag, set by the assignment
  uint8_t fingeringDone;
  ModeleHarmonica custom;
  int32_t notationStyle;     // 0 signs, 1 line arrows, 2 filled arrows, 3 outlined arrows, 4 position only
  int32_t layout;            // 0 one line, 1 two lines (slide line), 2 blow line and draw line
  uint8_t reversed;          // the lines laid out upward from the bottom of the area
  uint8_t circleSlide;       // a chromatic slide-in note's number framed instead of the slide mark
  uint8_t markUnplayable;    // "?" for a note without a hole
  uint8_t lines;             // tab lines and bar lines drawn
  uint8_t beatTicks;         // a tick at every beat
  uint8_t initialised;       // 0 for a record that has not taken the defaults yet
};
static_assert(sizeof(DonneesHarmonica) <= sizeof(TablatureRecord::kindData));
// The harmonica data of a record of kind 2000 to 2999; null for another kind.
DonneesHarmonica* DonneesHarmonicaPartie(TablatureRecord* record);

// Record lookups.
TablatureRecord** GetPartStaffRecord(PorteeHandle staff);
bool HasStaffTable(PorteeHandle staff);
bool AUneTablature(PorteeHandle staff);
bool PorteeAPartiePropre(PorteeHandle staff);
// The vertical extent of a part's tablature in drawing units: 0 without a part; for a fretted
// part, the line spacing times the strings less one (at most 5) in the letter notation, one
// line spacing in the single-line notation; else the height its metrics stored.
int32_t GetHauteurTablaturePartie(TablatureRecord** part);
// The record pitch of open string i of the staff's part (its MIDI key + 12), -1 outside
// its strings.
int32_t GetHauteurCordeTablature(PorteeHandle staff, int16_t corde);
// The staff's vertical places (slots 3 and 4) through its own record's position entries;
// 0 without them.
int32_t PositionParPartie(PorteeHandle staff, int32_t time, int32_t mode, EvenementRecord* ev, int8_t* out);
int32_t Position2ParPartie(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* ev, int32_t* out);
PorteeHandle GetPorteeDePartie(PartitionHandle score, TablatureRecord** record);
// Event n of the staff, null outside its event array.
EvenementRecord* EvenementPartie(PorteeHandle staff, int32_t n);
// The tablature position of event n through the part record that serves the staff (slot 11);
// 0 without that slot.
int32_t GetPositionTablatureSymbole(PorteeHandle staff, int32_t n);

// Making, installing and freeing.
TablatureRecord** GetStaffTable(PorteeHandle staff, int32_t partKind);
void InstalleRappelsTablature(PorteeHandle staff);
void InstallePartiePortee(PorteeHandle staff, int32_t partKind);
void LibereTablaturePortee(PorteeHandle staff);
Handle DupliqueTablaturePortee(PorteeHandle staff);
void SupprimeTablatureGroupe(PorteeHandle staff);
void ReinitPartie(TablatureRecord** record);
void LibereContenuPartie(TablatureRecord** record, bool reinit);
void UpdatePartStaffRecord(PorteeHandle staff);
void InvalidePartieApresNuances(PorteeHandle staff);

// Tablature text.
void InitStylesTablature(PorteeHandle staff);

// Event flag bit: the event's tablature position is shown highlighted.
constexpr uint8_t EvtAffichage = DrapeauAffichageTablature;

// The staff's part is a strum-pattern part.
bool EstPartieMotifGrattage(PorteeHandle staff);

// Display flag of events.
void SetDisplayFlag(PorteeHandle staff, int32_t event);
void ClearDisplayFlag(PorteeHandle staff, int32_t event);
void ClearDisplayFlags(PorteeHandle staff);
void RafraichitDockTablature();

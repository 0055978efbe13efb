// Mechanical organ definitions: the pipes that read the tracks of a punched book, the book's
// measures and printing options, their file (extension "org") and the last definition used,
// kept as "OrgStd.prf" in the user data folder.
#pragma once

#include <cstdint>
#include <string>

#include "engine/score/PorteeOps.h"

struct PageSetup;
struct InfoPapier;

constexpr int32_t kNbTuyauxOrgue = 512;
constexpr int16_t kVersionFichierOrgue = 4099;
// The organ files' kind: their dialogs start in Settings/Organs.
constexpr OSType kTypeFichierOrgue = FourCC("ORGA");

// One track of the book; a note of 0 means no pipe on it.
struct TuyauOrgue {
  uint8_t note;       // 60 = C4
  float position;     // mm, the track's centre across the book
  float largeur;      // mm, the hole width across
  uint8_t trousRonds;  // 0 one long slot per note, else a row of round punches
};

struct DefinitionOrgue {
  char nom[64];
  char commentaire[256];
  TuyauOrgue tuyaux[kNbTuyauxOrgue];  // by track
  float longueurPli;    // mm; 1 or less: the whole printable page
  float largeurCarton;  // mm, at least 10
  float vitesse;        // mm of book per second, at least 1
  uint8_t regulier;     // 1 tracks equally spaced, 0 each pipe's own position and width
  float premierePiste, ecartPistes, largeurTrou;  // mm, the regular layout
  float longueurNote;   // percent, at least 1
  float pontMinimum;    // mm of uncut book between two holes of a track
  uint8_t bords, reperes, nomsTuyaux, remplissage, barresMesure, couleurNotes;
  uint8_t orientation;  // bit 0 the book runs backwards, bit 1 across the page
  uint8_t notesSansTuyau, trousRonds;
  float avanceParoles;  // mm
};

// The defaults: a 27-key organ when avecGamme, else no pipe set.
void InitDefinitionOrgue(DefinitionOrgue* d, bool avecGamme);
// The bounds the dialog keeps: first track, spacing, hole width and bridge at least 0, speed at
// least 1, book width at least 10, note length at least 1; positions and widths that are not
// numbers get their defaults.
void BorneDefinitionOrgue(DefinitionOrgue* d);

// The program's current definition, and the copy the book printing reads.
DefinitionOrgue* DefinitionOrgueCourante();
DefinitionOrgue* DefinitionOrgueImpression();

// Reads an organ file from the current stream and closes it (a memory stream is left to its
// opener): 1, or 0 with *d unchanged for a version above 4099, a hole width of 0 or less, or
// a file cut short.
int16_t LitFichierOrgue(DefinitionOrgue* d);
// Reads the organ file at path into *d as LitFichierOrgue does; the current stream is kept.
bool LitFichierOrgueChemin(const char* path, DefinitionOrgue* d);
// Writes the definition to the current stream.
void EcritDefinitionOrgue(const DefinitionOrgue& d);
// Writes the current definition to path; false when the file cannot be written.
bool EcritFichierOrgue(const char* path);

// "OrgStd.prf" of the user data folder into the current definition (the 27-key defaults when
// it is missing or refused; false then), and the current definition into it.
bool ChargeOrgueStandard();
bool EnregistreOrgueStandard();

// The pipe's name: the note's letter, '#' for a pitch class written sharp, the octave (60 is
// "C4"); text holds 12 bytes.
void NomTuyauOrgue(uint8_t note, char* text);

// ---- The organ book: its pages, their preview edits and the punch grid ----------------------

// One entry of the page being drawn: a hole, or a lyric syllable placed along the book.
struct TrouCarton {
  Rect r;             // page units
  int16_t couleur;    // palette index of the note
  char* texte;        // the syllable (owned), null for a hole
  uint8_t ronds;      // a row of round punches
  PorteeHandle staff;
  int16_t evenement;
};
int32_t NbTrousCarton();
const TrouCarton* TrousCarton();
// The "Aucun tuyau pour %s." lines of the last page drawn.
const std::string& NotesSansTuyauCarton();
void LibereTrousCarton();

// Gives every event of the score its number (staff by staff, event by event, from 0).
void NumeroteEvenementsCarton(PartitionHandle score);
// Page `index` of the book of the printing definition into the current port (9999 the
// preview's page count: nothing drawn); the next page, or the complement of the last page's
// index after the last one.
int32_t DessinePageCarton(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index, int16_t number,
                          int16_t count, const InfoPapier* paper);
// The document's print settings (the printed measures, the margins) at a scale of 1.
PageSetup* ReglagesImpressionDocument(DocumentPartition* doc, int16_t page);

// A change of one hole from the preview: mode 0 moves the note, 1 drags its start edge, 2 its
// end edge, by mm along the book; the first change of a drag keeps the note's values for undo
// (page: the page shown). False when the hole is not a note's.
bool RetoucheTrouCarton(DocumentPartition* doc, int32_t hole, int16_t mode, double mm, int32_t page, bool first);
// A click at a point of page `number` of the preview (page units): over a hole, the drag that
// `suivant` follows moves the note, or changes its length within 3 units of the hole's start or
// end edge; true when a note changed (it is heard when the preference plays clicked notes).
bool SourisApercuCarton(DocumentPartition* doc, const InfoPapier* paper, Point page, int32_t number,
                        bool (*suivant)(Point* page));
// The preview's cursor over a hole: 12 where a drag moves the note, at its start or end edge
// 27 or 15 for a book that runs down the page, 48 or 42 for one that runs across it; 0 elsewhere.
int16_t CurseurApercuCarton(DocumentPartition* doc, const InfoPapier* paper, Point page, int32_t number);
int32_t NbRetouchesTrous();
void LibereRetouchesTrous();
// The preview's key: Command-Z gives the last changed note its values back and answers the
// page it was changed on; -1 for other keys, an empty list or a note that is gone
// ("PopSigneBak err").
int32_t AnnuleRetoucheTrou(DocumentPartition* doc, int16_t key, bool command);

// The punch grid of the document for the printing definition: one line of '.' and 'O' a row,
// a column a pipe. 0 written, 1 overflow ("Overflow : internal error SPRTBARB #1001", no file),
// 2 no memory, 3 the file cannot be written.
int16_t GrilleCarton(DocumentPartition* doc, std::string* out);
int16_t ExporteGrilleCarton(DocumentPartition* doc, const char* path);

// ---- Adapting a score to the organ (the current definition) -------------------------------

// The track of the pipe that plays the pitch: the same pitch, or (not exact) the nearest pipe
// of its pitch class, the first listed on a tie; -1 for none.
int32_t TuyauPourNote(const DefinitionOrgue& d, int32_t pitch, bool exact);
// The notes of the staff no pipe plays. With apply and colour >= 0 they take the colour (each
// logged, message 654) and 0 is answered; with apply and colour -1 the staff is rebuilt of its
// playable notes moved to their pipes, at their times. A silent staff gives 0.
int32_t AdaptePorteeOrgue(PartitionHandle score, PorteeHandle staff, bool apply, int16_t colour, bool exact);
// Logs each pair of same-pitch notes of two staves that sound together (message 655); the count.
int32_t RapportNotesSuperposees(PartitionHandle score);
// The transposition from -36 to 35 semitones that leaves the fewest notes of the staff (null:
// every staff that sounds) without pipe, the first of equals; *count gets their number.
int32_t TranspositionOrgue(PartitionHandle score, PorteeHandle staff, bool exact, int32_t* count);
// The lines the adaptation wrote to the program's log since the last clear.
const std::string& JournalAdaptationOrgue();
void VideJournalAdaptationOrgue();

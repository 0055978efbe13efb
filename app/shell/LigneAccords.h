// The chord-name line of a staff: its line records, its cells at a time and per measure, the
// chord diagrams it lists and draws, its settings copied between staves, editing it by hand,
// and the commands of its section of the staff popup menu.
#pragma once

#include <cstdint>

#include "engine/chords/Chords.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"

struct EngineHooks;

// The 1-based number over the whole staff of the chord-line cell in force at the time (0
// before the first); 0 without a chord line.
int32_t IndexCelluleAccordAuTemps(PorteeHandle staff, int32_t time);
// A new 'diag' handle of the staff's chord records, each key once: the diagrams its cells
// show, then its own chords.
Handle ListeDiagrammesPortee(PorteeHandle staff);

// One measure of TableCellulesParMesure.
constexpr int32_t kCellulesParMesure = 16;
#pragma pack(push, 1)
struct CelluleMesureAccord {
  PartieAccord accord;  // its neck is the staff's diagram kind
  int32_t valeur;
};
struct CellulesMesureAccords {
  uint8_t nb;           // cells of the measure, 1 when it has none
  CelluleMesureAccord cellules[kCellulesParMesure];
};
#pragma pack(pop)
// A new cleared 'xxxx' handle with one entry per measure of the score.
Handle TableCellulesParMesure(PorteeHandle staff);

// Draws the diagram of the cell at the pen's x and the vertical position v (screen units);
// 1 and nothing drawn when the staff shows no diagrams or the cell is missing, else 0.
int32_t DessineDiagrammeCellule(PorteeHandle staff, int32_t mesure, int32_t indice, int32_t v);
// The chord-line height and layout after the line was made, loaded or changed; without a
// line its text blocks go.
void MajLigneAccords(PorteeHandle staff);
// Copies the chord-line settings; the target's line follows the source's presence, but the
// chord-line flag is never set here.
void CopieReglagesLigneAccords(PorteeHandle source, PorteeHandle target);
// A new staff below the staff's group and braces carrying a copy of its text line of the
// kind (1 lyrics, 2 chord names, with the chord-line settings); null when the staff has no
// such line or no staff was made.
PorteeHandle CopieLigneTexteNouvellePortee(PorteeHandle staff, int16_t kind, int16_t flag);
// The chord line's text edited by hand; 1 when confirmed.
int32_t EditeLigneAccords(PorteeHandle staff);
// The commands of the chord-name line's section of the staff popup menu, by item.
constexpr int32_t kCmdChordLineInstrument = 1;
constexpr int32_t kCmdChordLineClear = 2;
constexpr int32_t kCmdChordLineEdit = 3;
constexpr int32_t kCmdChordLineCopyToNewStaff = 4;
constexpr int32_t kCmdChordLineExport = 5;
constexpr int32_t kCmdChordLineImport = 6;
constexpr int32_t kCmdChordLineMakeChordStaff = 7;
constexpr int32_t kCmdChordLineChooseInversions = 8;
constexpr int32_t kCmdChordLinePlayChords = 9;
// Runs command n (1 to 9) of the section of the staff popup menu.
void CommandeLigneAccords(PorteeHandle staff, int32_t n);

// The engine hooks of the chord-name line, and the staff's diagram drawing.
void RemplitHooksLigneAccords(EngineHooks* hooks);
void InstalleServicesLigneAccords();

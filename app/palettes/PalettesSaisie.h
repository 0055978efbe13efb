// What the note palettes give a note entered at the cursor.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct MarqueRecord;

// The accidental code chosen for the next note (2: none).
uint8_t GetAlterationSaisie();
void SetAlterationSaisie(uint8_t code);
// Applies the palettes' shape, colour, scale, inverted head and stem type to the event and
// fills up to four mark records (an empty record ends them); true when the stem is automatic.
bool AppliqueReglagesPaletteNote(PorteeHandle staff, EvenementRecord* ev, int32_t index, MarqueRecord* marks);
// The marks alone (steps of AppliqueReglagesPaletteNote that fill the records).
void AppliqueMarquesPalettes(PorteeHandle staff, EvenementRecord* ev, int32_t index, MarqueRecord* marks);
// The Enregistre palette's keyboard-recording option is on.
bool EnregistreClavier();
// The Edite palette (6000): the tool buttons set the raw mode (saved as "ModeEdite"), the
// loupe shows the front score's zoom and, held, zooms it; four service buttons.
void InstallePaletteEdite();
// Button item (2 to 11) into any rectangle: its face, pressed for the raw mode's tool.
void DessineItemEdite(int16_t item, const Rect* r);
void RedessineZoomEdite();
// A palette choosing what the next note becomes: back to note input (but while applying the
// palettes, mode 3), the single choices of the symbol palettes cleared.
void ReprendModeInsertion();
struct DocumentPartition;
// The smallest stored width of the front score's measures; 1000 without any.
int16_t LargeurMesureMin(DocumentPartition* doc);
// Every measure width scaled so that the smallest becomes target (each held to 20..8000).
void EchelonneLargeursMesures(DocumentPartition* doc, int16_t target);
// For tests: the clock of the loupe's press (null: TickCount).
void SetHorlogeEdite(uint32_t (*clock)());
// The effective edit mode: the raw mode (0 none, 1 note input, 2 erase, 3 applying the
// palettes, 4 selecting, 5 listening, 11 zoom) as the modifier keys and, in note input, the
// other palettes' choices change it (12, 13, 14, 21 the clef palette, 10 the link tool, 17
// grace notes).
int16_t GetModeEditionCourant();
// The raw mode.
int16_t GetModeEditionBrut();
// The objects palette ("Divers", 6006): in note input its text, chord diagram, graph, line,
// effect and free-object switches give modes 6, 7, 8, 9, 15 and 16, its link tool (slurs, or
// beams) mode 10. Its choices are exclusive with every other palette's.
void InstallePaletteObjets();
bool GetChoixEffet();
bool GetChoixTexte();
bool GetChoixDiagramme();
bool GetChoixGraphe();
bool GetChoixLigne();
bool GetChoixObjetLibre();
// The link tool: 0 off, 1 waiting for a start, 2 a link started.
int16_t GetChoixPaletteDivers();
void SetChoixPaletteDivers(int16_t n);
bool IsLiaisonPoutre();
// Every choice of the objects palette cleared.
void ResetChoixDivers();
// Button item (2 to 9) into any rectangle at the zoom (percent).
void DessineItemDivers(int16_t item, const Rect* r, int16_t zoom);
// The dynamics (6017) and octave-line (6020) palettes: one chosen symbol kind (0 none) each;
// the octave-line palette's, when chosen, is in force.
void InstallePalettesNuances();
int32_t GetDynamiqueCourante();
void SetDynamiqueCourante(int32_t type);
void SetTypeOttava(int32_t type);
void DessineItemDynamique(int16_t item, const Rect* r, int16_t zoom);
void DessineItemOttava(int16_t item, const Rect* r, int16_t zoom);
void SetModeEditionCourant(int16_t mode);
// The engine's copy of the mode in force without the modifier keys (the range bands read it).
void ActualiseModePaletteEdition();

// Accordion tablatures: the band of button lines below or in place of a staff, the button
// figures of its notes, the automatic choice of their buttons and bellows directions, and the
// user's saved default part.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Tablature.h"
#include "toolkit/dialogs/IxelDialogs.h"

// A note's position on an accordion staff: the button byte in the low byte of its second link,
// the row byte (row in bits 0-3, 0x10 for the pull) in the high byte; 255 none.
uint8_t BoutonEvenement(const EvenementRecord& ev);
uint8_t RangeeEvenement(const EvenementRecord& ev);
void SetPositionEvenement(EvenementRecord* ev, uint8_t button, uint8_t rowByte);

// The accordion operations in the staff's own record.
void InstalleOpsAccordeon(PorteeHandle staff);
// The operations and metrics of a staff that has an accordion part (after a load).
void InstallePartieAccordeon(PorteeHandle staff);
// A new accordion part: its defaults, the installation's default model, the operations and the
// metrics, the staff's band made room for.
void InstalleRappelsAccordeon(PorteeHandle staff);
// The user's saved default part, when there is one.
void ChargeDefAccordeon(TablatureRecord** part);
// Back to the defaults of a new part (its definition emptied).
void LibereDonneesAccordeon(TablatureRecord** part);

// "Accordeon.def" in the user data folder: a big-endian format version, then the part as the
// score file writes it. Reading needs a version the score reader knows and a whole accordion
// body; otherwise (or without the file) the record stays as it was and false is returned.
bool LitDefautsAccordeon(TablatureRecord** part);
bool EcritDefautsAccordeon(PorteeHandle staff);

// Lines of the band: 2 when push and pull have lines of their own, else the right-hand rows.
int32_t LignesAccordeon(TablatureRecord** part);
// The line of a note's figure (0 the top line); the last line for a note without a button.
int32_t LigneEvenementAccordeon(TablatureRecord** part, const EvenementRecord& ev);
// Line spacing (text size + 4 points) and band heights in screen and view units; the band's
// height in screen units.
int32_t MetriquesAccordeon(PorteeHandle staff);
// The figure of a note (text: 16 bytes): its button number ("?" without one), followed in the
// push and pull display by one apostrophe per row.
void TexteFigureAccordeon(TablatureRecord** part, const EvenementRecord& ev, char* text);

// The figure list: one figure per note to show, collected while a staff is drawn or measured.
struct FigureAccordeon {
  int32_t n;          // the note's index
  EvenementRecord ev;  // a copy of the note
  float x;            // the chord's x
  bool tire;          // a pull
  float y;            // the bottom of its line's cell
  int32_t rangee, bouton, ligne;
  bool noteAccord;    // a chord entry's figure
  bool secondGenre;   // a chord entry of the second kind
  int32_t entree;     // the chord entry's index, -1 for a main note
  bool ecran;         // collected in screen units, else in view units
};
// Frees the list; the last x drawn becomes -1.
void ResetFiguresAccordeon();
// Appends the figure of note n (none without pitch) at the chord's x.
void CollecteFiguresNote(PorteeHandle staff, float x, int32_t n, const EvenementRecord* ev, bool screen);
// The list's order: by x, at equal x main-kind figures first, chord-entry figures before main
// ones, then by button and by chord entry.
bool ComparFiguresAccordeon(const FigureAccordeon& a, const FigureAccordeon& b);
// Lays the list out: figures of one x follow one another on their line after a "," ("." for a
// chord entry). For note n the offset of its number from x is returned (its width in width),
// drawn when asked, and the walk stops there; with n -1 every figure is drawn when asked. The
// list is freed.
int32_t DessineFiguresAccordeon(PorteeHandle staff, int32_t n, int32_t* width, bool draw);

// The pitch of the palette's button on the band line under a view point (packed as the
// tablature operations pack it), the palette's row or direction taken from that line,
// written into ev when given; -1 when none.
int32_t NoteDePositionVerticale(PorteeHandle staff, intptr_t point, EvenementRecord* ev);
// The pitch of a position of the staff's definition; -1 when none.
int32_t NoteDePosition(PorteeHandle staff, uint8_t rowByte, uint8_t button);
// The first position that gives the pitch (both bytes 255 when none); the pitch or -1.
int32_t PremierePosition(PorteeHandle staff, int16_t pitch, uint8_t* rowByte, uint8_t* button);
// The staff's definition walked from the given position to the next one giving the pitch
// (PositionSuivanteDefinition, PositionSuivanteSensDefinition); 0 without change for a staff
// that is no accordion part.
int32_t PositionSuivante(PorteeHandle staff, int16_t pitch, uint8_t* rowByte, uint8_t* button);
int32_t PositionSuivanteSens(PorteeHandle staff, int16_t pitch, int32_t direction, uint8_t* rowByte, uint8_t* button);
// The pop-up menu of a note's position at the pointer (a view point of the band; n the clicked
// note, else the note whose figure is under the point): the next position, the position to the
// selection, the fixed switch, the palette's row or direction and button, and the note's other
// positions its chord can follow. A choice places the note there by hand (and its chord the
// same way). 1 when no note was clicked and a position was chosen for a new one, else 0.
int32_t MenuPositionNote(PorteeHandle staff, int32_t x, int32_t y, int32_t n, EvenementRecord* ev);
// The buttons and directions of every note not placed by hand: the bellows kept for tied notes
// and within the part's change span, a chord's notes in its first note's direction.
void AssigneBoutonsPortee(PorteeHandle staff);

// ---- Settings dialog 1134

constexpr int16_t kDialogueReglagesAccordeon = 1134;
// The dialog's items into the part: the display of the band, the bellows change, the notes shown
// above the band (display flag 0x02), the chord options and the window of the chord symbols.
void AppliqueReglagesAccordeon(DialogPtr dialog, TablatureRecord** part, int16_t staffKind);
// The staff's accordion settings: OK takes them (an undo step first with recordUndo) and shows the
// staff as a tablature or a normal staff; Remove takes the tablature away; Cancel changes nothing.
// The model comes from the Accordions folder's chooser; "Save as default" writes the user's
// default part after a confirmation. True when closed with OK or Remove.
bool DialogueReglagesAccordeon(DocumentPartition* doc, PorteeHandle staff, bool recordUndo);

// The accordion definition editor (dialog 8100, tabs 1004: general, left hand, right hand) on a
// copy of the definition; true, the definition replaced, when confirmed.
bool EditeAccordeon(DefinitionAccordeon* definition);
// A tab's items from the definition, and back: false (the note's text selected, "Bad input"
// shown, the record unchanged) for a right-hand note that is no note name.
void RemplitOngletAccordeon(DialogPtr dialog, int16_t tab, const DefinitionAccordeon& definition);
bool ValideOngletAccordeon(DialogPtr dialog, int16_t tab, DefinitionAccordeon* definition);
// The name the save proposes: the French name with the extension "acc".
void NomFichierAccordeonPropose(const DefinitionAccordeon& definition, char* out, int32_t size);

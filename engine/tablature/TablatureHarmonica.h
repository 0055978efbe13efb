// Harmonica tablatures: the tab area's lines and hole numbers with their breath marks, entry at a
// click and the hole menu, the staff's operations, the settings dialog and the user's defaults.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Tablature.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct TrousHarmonica;

constexpr int16_t kDialogueHarmonica = 1081;
// The custom model's name in the model pop-up.
constexpr int16_t kMessageModelePersonnel = 881;

// ---- The staff
// Spacing (text size + 4 points) and the area's height (3 spacings) in drawing and view units;
// the drawing height.
int32_t MetriquesHarmonica(PorteeHandle staff);
// The four lines of the area (reference, first row, second row, number line) in view or drawing
// units; side is the note's blow bit (-1 none), which in style 4 puts the number line on the
// blow or draw line. +1 laid out downward, -1 upward, 0 without a harmonica part.
int32_t GetLignesHarmonica(PorteeHandle staff, bool view, int32_t side, float lines[4]);
// The label of a 0-based hole (text: 8 bytes): "n", or with the custom model's prime count p
// "n'" below p and n - p + 1 from p; "?" outside 0..19.
void LibelleTrouHarmonica(TablatureRecord** record, int32_t hole, char* text);
// A breath mark of a notation style at x on the line y (its baseline): a sign, an arrow, or
// nothing in style 4; bend strokes for levels 1 to 6, a ring for level 7, the slide mark first.
// size is the spacing in drawing units (halved with `half`).
void DessineSouffleHarmonica(int32_t style, float size, bool blow, bool slide, int32_t level, bool upward, float x,
                             float y, bool half);
// The palette's hole: its box (1 to 20) minus 1, a box at 0 the first hole.
int32_t TrouPaletteHarmonica();
// The y of an event's number (a rest: one staff spacing below the area's top); in view units
// in layout 2 the blow or draw line.
int32_t GetYTabSymboleHarmonica(PorteeHandle staff, const EvenementRecord* ev, bool view);
// A click at view y (slot 10): in layout 2 the breath from the line clicked, then the pitch of
// the palette's hole, breath and level, stored with the position in `ev` (may be null); -2 for
// a palette hole outside 1..20 or a position the model does not play.
int32_t SaisieHarmonicaAuPoint(PorteeHandle staff, int32_t y, EvenementRecord* ev);
// Two notes of one chord (slot 27): on a tablature staff they need different holes and the same
// breath; elsewhere always.
bool AccepteNoteAccordHarmonica(PorteeHandle staff, int32_t hole, int32_t code, int32_t newHole, int32_t newCode);
// The next position after the event's own that plays its pitch, through the holes and then the
// rows (4 chromatic, 7 valved, else 2); false when none.
bool PositionSuivanteHarmonica(const TrousHarmonica* table, const EvenementRecord& ev, int32_t* row, int32_t* hole);
// One extra note (grace or ornament note) of a harmonica event: its hole label ("?" when no
// row of the model holds its pitch) and the row code and hole found.
struct NoteSupplementaireHarmonica {
  char label[8];
  int32_t row;   // -1 when not found
  int32_t hole;
};
// The extra notes of event n before it (after false) or after it, 16 at most: for each, the
// hole nearest the event's hole in the first row holding its pitch, the event's own row first,
// then the same breath's other row, on a chromatic harmonica then the other breath's rows (the
// one of the note's own slide state last). Their count.
int32_t NotesSupplementairesHarmonica(PorteeHandle staff, int32_t n, bool after, NoteSupplementaireHarmonica* out);
// Slot 25: event n's extra notes written as hole labels left and right of its number at x,
// each at its row's number line with a half-size breath mark.
void DessineNotesSupplementairesHarmonica(PorteeHandle staff, int32_t n, float x);
// The hole pop-up menu (slot 9) on event n (-1 none); `ev` (may be null) the event afterwards.
// 1 when a hole was chosen without a note, else 0.
int32_t MenuTrouHarmonica(PorteeHandle staff, int32_t n, EvenementRecord* ev);
// The note whose number lies under a view point of the area; -1 none.
int32_t NoteHarmonicaAuPoint(PorteeHandle staff, int32_t x, int32_t y);
// The rectangle of event n's number (slot 20), view units: a single or last chord note from the
// reference line to the number line, an earlier chord note one spacing at its stacked place, a
// rest with its value shown the area's first spacing; -1 on every side for another rest. False
// without a harmonica part or event n.
bool RectNumeroHarmonica(PorteeHandle staff, int32_t n, LongRect* out);
// A technique mark's anchor beside a hole number (slot 26); units 0 view units.
void PlaceMarqueHarmonica(int32_t units, PorteeHandle staff, const EvenementRecord* ev, const MarqueRecord* mark,
                          int32_t* x, int32_t* y);

// ---- Installing
// The harmonica operations in the staff's record (a record that never took them first gets the
// defaults), the metrics computed.
void InstalleRappelsHarmonica(PorteeHandle staff);
void InstallePartieHarmonica(PorteeHandle staff);
// The defaults of a new harmonica part: model 0, base 48, style 0, layout 2, bends on,
// over-notes off, mark unplayable on, lines on (the custom model kept).
void InitPartieHarmonica(TablatureRecord* record);
// The defaults, the operations and the metrics.
void InitHarmonicaPortee(PorteeHandle staff);
// Back to the defaults, the custom model emptied.
void LibereDonneesHarmonica(TablatureRecord** record);

// ---- Settings dialog 1081 and Harmonica.def
// The base note a model chosen in the pop-up puts in the dialog: 48 for the 16-hole chromatic,
// else 60.
int32_t NoteBaseChoixHarmonica(int32_t id);
// The built-in model's name in the interface language; null for another identifier.
const char* NomModeleHarmonicaLangue(int32_t id);
void DessineMenuModeleHarmonica(DialogPtr dialog, int16_t item);
void DessineLegendeHarmonica(DialogPtr dialog, int16_t item);
// The dialog's controls into the record: model, chromatic flag, style, layout and options.
void LitDialogueHarmonica(DialogPtr dialog, int32_t model, TablatureRecord** record, int16_t staffKind);
// "Harmonica.def" of the user data folder: a big-endian version word, then the record as score
// files write it. Reading leaves the record as it was (false) without a readable harmonica record.
bool LitHarmonicaDef(TablatureRecord** record);
bool EcritHarmonicaDef(const TablatureRecord* record);
void ChargeDefHarmonica(TablatureRecord** record);
// The staff's harmonica settings; true when closed with OK or with the removal of the tablature.
bool DialogueHarmonica(DocumentPartition* doc, PorteeHandle staff, bool recordUndo);

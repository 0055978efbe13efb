// Marks of the bar actions on the staves.
#pragma once

#include <cstdint>
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// ---- Placement (PlacementActionsMesure.cpp). Rectangles are relative to the action's anchor
// (the start of bar `Bar`, or of the next bar for position 3) and to the staff's base line,
// y growing downwards; view units (`vue`) or page units.
// Barline and text rectangles (either may be null; the staff too, for a normal staff). With
// `aligneDroite` a text at position 3 ends at the anchor.
void CalculeRectsActionMesure(bool vue, bool aligneDroite, PartitionHandle score, PorteeHandle staff,
                              const ActionMesure* action, LongRect* barre, LongRect* texte);
// The same in view units, clamped into 16-bit rectangles.
void GetRectsActionMesure(PartitionHandle score, PorteeHandle staff, const ActionMesure* action, Rect* barre,
                          Rect* texte);
// The text rectangle in the window coordinates of a staff view: x from the staff's left plus
// the bar's start less `scroll` (the view x drawn at the staff's left), y from its base line.
void GetRectTexteActionMesure(PartitionHandle score, PorteeHandle staff, int32_t scroll, const ActionMesure* action,
                              int32_t bar, LongRect* rect);
// Both rectangles of action `index` of the document's score in page coordinates (the text
// right-aligned at position 3); empty rectangles for an index out of the list. True.
bool GetRectsActionMesurePage(DocumentPartition* doc, PorteeHandle staff, int32_t index, LongRect* barre,
                              LongRect* texte);
// Stacks the texts at the boundary of action `index`.
void AligneTextesActionsMesure(PartitionHandle score, int32_t index);
// Whether the staff shows bar actions in the page being drawn (always outside page drawing).
bool MontreActionsMesure(PartitionHandle score, PorteeHandle staff);
// The page drawing's view of the system drawn: a page is drawn, the system shows bar actions
// on all staves, else the staff indexes that carry them.
void SetPageActionsMesure(bool pages, bool toutesPortees, const int16_t* porteuses, int32_t n);
void ResetPlacementActionsMesure();
// Index of the bar action (jump or target, not of kind 1) at the measure; an action of
// kind 3 counts at the measure after its own. -1 when none.
int16_t TrouveActionMesure(PartitionHandle score, int16_t measure);
// The same for measures first..first+n-1 into out[0..n-1], in one pass over the actions.
void TrouveActionsMesures(PartitionHandle score, int32_t first, int32_t n, int16_t* out);

// The predefined bar action of `type` (0..21); false for another type.
bool ModeleActionMesure(int32_t type, ActionMesure* out);
// Class of an action inside its bar, -1..5.
int32_t ClasseActionMesure(const ActionMesure* action);
// Appends a zero-filled action; its index, or -1 when the list cannot grow.
int32_t AjouteActionMesure(PartitionHandle score);
// Adds an action of a predefined type at a bar; its index after sorting, or -1.
int32_t AjouteActionMesureType(PartitionHandle score, int32_t type, int32_t bar, bool firstHalf, bool snap);
// The same from a time in ticks; type 21 toggles the barline at the nearest boundary.
int32_t AjouteActionMesureATemps(PartitionHandle score, int32_t type, int32_t time, bool snap);
// The predefined type an action reads as (0..21), derived from its code, activation and
// barline; -1 for none.
int32_t TypeActionMesure(const ActionMesure* action);
// Set the action or trigger parameter, keeping the $N and $P codes of the text in step.
void SetParametreAction(ActionMesure* action, int16_t value);
void SetParametreDeclencheur(ActionMesure* action, int16_t value);
// The room the barline of action `index` needs at its bar.
void AjusteEspaceBarreAction(PartitionHandle score, int32_t bar, int32_t index);
// First index >= from at the left boundary of `bar`: its Bar is `bar`, or `bar`-1 at the end
// of the bar (position 3); -1.
int32_t ChercheActionMesure(PartitionHandle score, int32_t from, int32_t bar);
// First action at the left boundary of `bar` (as above) whose barline kind is not 1; -1.
int32_t ChercheBarreMesure(PartitionHandle score, int32_t bar);
// First index with that Bar and that class (ClasseActionMesure); -1.
int32_t ChercheActionMesureClasse(PartitionHandle score, int32_t classe, int32_t bar);
// First index >= from with that Bar at the end of the bar (mode 1), elsewhere (mode 0) or
// anywhere (mode -1); -1.
int32_t ChercheActionMesurePosition(PartitionHandle score, int32_t from, int32_t bar, int32_t mode);
// For bar > 0: the actions at the end of `bar` move to the end of bar-1 / bar+1.
void DeplaceActionsFinMesureAvant(PartitionHandle score, int32_t bar);
void DeplaceActionsFinMesureApres(PartitionHandle score, int32_t bar);

// ---- Drawing (DessinActionsMesure.cpp), in view units at the current port.
// One action: in a staff (inStaff) (x, y) is the origin of its rectangles and the lines run
// from `haut` to `bas`; as insertion feedback the barline rectangle's bottom-left goes to
// (x, y), and its own top and bottom serve when `haut` equals `bas`.
void DessineActionMesure(PartitionHandle score, PorteeHandle staff, const ActionMesure* action, bool inStaff,
                         int32_t x, int32_t y, int32_t haut, int32_t bas);
// The actions at the boundary at the start of `bar` for one staff (only the bar's own at its
// start with `debutSeul`); true when one of them draws a barline there. `remplacee` (or null)
// tells that the previous bar's closing barline is replaced.
bool DessineActionsMesurePortee(PartitionHandle score, PorteeHandle staff, int32_t bar, bool debutSeul,
                                bool* remplacee, int32_t x, int32_t y);
// The volta brackets of the staff meeting the time range c..d.
void DessineVoltasPortee(PorteeHandle staff, const Rect* clip, int32_t scroll, int32_t decalage, int32_t c, int32_t d);
// One bracket from the volta start to its end (either index -1 for an open side).
void DessineVolta(DocumentPartition* doc, PorteeHandle staff, int32_t scroll, int32_t decalage, int32_t debut,
                  int32_t fin);
// Barline pairs drawn (with `draw`) from `haut` to `bas` in r; their width in view units.
int32_t DessineBarreEpaisseFine(const Rect* r, bool draw, int32_t haut, int32_t bas);
int32_t DessineBarreFineEpaisse(const Rect* r, bool draw, int32_t haut, int32_t bas);
// Repeat dots of a size at `dx` in r, `distance` from the middle (and the quarters).
void DessinePointsReprise(const Rect* r, int32_t dx, bool quatre, int32_t taille, int32_t distance);

// ---- Dragging (DeplacementActionsMesure.cpp).
struct PointPartition;
// Drags action `index` while the button is held, by its barline (`barre`) or by its text,
// from the click in page coordinates; `rect` is the rectangle hit. Copy mode (text drags): 1
// the vertical offset into every other action, 2 into those of the same Action, 3 both
// offsets into those. One undo step. True.
bool DeplaceActionMesureSouris(DocumentPartition* doc, PorteeHandle staff, int32_t index, PointPartition clic,
                               bool barre, const LongRect* rect, int16_t copie);
// Deletes bar action `index` clicked in deletion mode, as one undo step; false when none.
bool SupprimeActionMesureClic(DocumentPartition* doc, PorteeHandle staff, int32_t index);

// The dynamics objects of a staff: their view rectangles, moves, time cuts, hit test, drawing
// layer, selection and clipboard entry 'DYNA'.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct PositionPortee;

struct DialogRecord;
struct DocumentPartition;
struct NuanceRecord;
typedef Handle ListeRects;  // the drawing's rectangle lists

constexpr int32_t kDureeMinNuance = 10080;  // a sixteenth note
constexpr int32_t kHauteurMinNuance = 8;    // points

// Record n of the staff's list, null outside it.
NuanceRecord* GetNuance(PorteeHandle staff, int32_t n);
int32_t NbNuances(PorteeHandle staff);

// What a removal did.
enum ResultatSuppressionNuance : int32_t {
  kNuanceSupprimee = 0,
  kTempoSupprime = 1,      // the record was a tempo mark
  kIndexNuanceInvalide = -1,  // nothing removed; the internal error was reported
};
// Removes record n; with `update` the tempo maps are rebuilt after a tempo mark.
ResultatSuppressionNuance SupprimeNuance(PorteeHandle staff, int32_t n, bool update);
inline void DeleteNuance(PorteeHandle staff, int32_t n, int16_t flag) { SupprimeNuance(staff, n, flag != 0); }

// The window y the records' tops and bottoms count from: the staff's base line.
int32_t OrigineNuances(PorteeHandle staff);
// The view rectangle (the x of its times, points below the base line down), at least as wide as
// high.
void GetRectNuance(DocumentPartition* doc, PorteeHandle staff, int32_t n, LongRect* out);
// The same of a mark record not in the staff's list.
void RectVueNuance(PorteeHandle staff, const NuanceRecord* mark, LongRect* out);
// The inverse: at least 10080 ticks long and 8 points high; the adjustments keep the remainders.
void SetRectNuance(PorteeHandle staff, int32_t n, const LongRect* rect);
// Moves record n to `target` (another staff or its own) with the rectangle; the new index.
int32_t DeplaceNuance(PorteeHandle staff, PorteeHandle target, int32_t n, const LongRect* rect);
// Top and bottom of every record times the factor.
void EchelleNuances(PorteeHandle staff, float factor);
inline void EchelleDynamiquesPortee(PorteeHandle staff, float factor) { EchelleNuances(staff, factor); }
// Every start and end at or after `time` moves by `shift` ticks.
void DecaleNuancesTemps(PorteeHandle staff, int32_t time, int32_t shift);
// The time range [a, b) is removed: later objects move back, objects inside it are emptied (or,
// with `versDebut`, moved to a), a hairpin cut at its start keeps the level it had at b; emptied
// objects are removed, and the tempo maps rebuilt when one was a tempo mark. True then.
bool CoupeNuancesTemps(PorteeHandle staff, int32_t a, int32_t b, bool versDebut);
// The same for measures first to first + n - 1 of the staff's score.
bool SupprimeNuancesMesures(PorteeHandle staff, int32_t first, int32_t n);
bool NuanceDansIntervalle(const NuanceRecord* object, int32_t first, int32_t last);

// The point turned back by `angle` degrees around the rectangle's centre.
void TournePointNuance(int32_t* x, int32_t* y, const LongRect& r, int16_t angle);
// 0 none, else 1 right, 2 bottom, 4 left, 8 top (summed) within `tolerance` of the turned point.
int32_t CodeBordRect(int32_t x, int32_t y, const LongRect& r, int16_t angle, int32_t tolerance);
// In the page view, the window rectangle as the staff's line of the system draws it (of an object
// that crosses systems, its part on the first); false when the start is on no line.
bool GetRectNuancePage(DocumentPartition* doc, PorteeHandle staff, int32_t n, LongRect* out);
// In the page view, one window rectangle per system the object's ticks meet, each the part drawn
// there, at most `room`; the count (0 when its start is on no line).
inline constexpr int32_t kPartiesNuanceMax = 64;
int32_t GetRectsNuancePage(DocumentPartition* doc, PorteeHandle staff, int32_t n, LongRect* out, int32_t room);
// The first object whose turned rectangle holds the point, -1 when none; its edges. The point is
// score x and window y, the window point in the page view (`GetRectNuancePage`).
int32_t NuanceAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y, int32_t* outEdges);

// The staff's dynamics layer: the objects meeting [from, to] drawn in `clip`, their view
// rectangles moved by xOffset; selected ones framed.
void DessineNuancesPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t from, int32_t to);
// The document's current view draws tempo marks (the general view always does).
bool VueMontreTempos(DocumentPartition* doc);

// The object's window rectangles: in one view (`view` 0 or more) or, with -1, one per bar
// piece its time range covers; appended to `out` (may be null), or with `invalidate`
// invalidated (each at least 2 wide). True when any was found.
bool RectsNuance(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t view, bool invalidate,
                 ListeRects out);
// The document pass after the staves: the selection frame and handles of every selected
// object (state not 2) of the staves showing dynamics, turned by its angle.
void DessineSelectionNuances(DocumentPartition* doc);
// Kinds 18 to 21 written along the staff's tablature: it is asked for a new fingering.
void DemandeDoigteNuance(PorteeHandle staff, int32_t kind);

// Selection: the flag, whether an object counts as selected (its flag or a range selection
// over its staff and time), by groups (mask 0xFF all, 1 kinds 0-10, 2 kinds 18-21, 4 kind 22,
// 8 kinds 23-24).
void SetSelectionNuance(PorteeHandle staff, int32_t n, bool value);
inline void SetEtatSelectNuance(PorteeHandle staff, int32_t n, uint8_t value) { SetSelectionNuance(staff, n, value != 0); }
bool NuanceSelectionnee(PartitionHandle score, PorteeHandle staff, int32_t n);
void SelectionneNuances(PartitionHandle score, uint32_t mask, bool select, bool onlyInRange);
bool NuancesSelectionnees(PartitionHandle score);

// Clipboard entry 'DYNA': the chosen objects copied; the reader's count (0 when absent or not
// valid), its records in turn (false after the last or on a damaged one, which closes it).
void CopieNuances(PartitionHandle score);
int32_t OuvreNuancesPressePapiers();
bool LitNuancePressePapiers(int16_t* staffOffset, NuanceRecord* record);
void FermeNuancesPressePapiers();
// Pastes at the paste position; records whose staff does not exist end the paste. The count pasted.
int32_t ColleNuances(PartitionHandle score);
void SupprimeNuancesSelection(PartitionHandle score);
void SetCouleurNuancesSelection(PartitionHandle score, int16_t colour);

// The played level in force on the staff at `time` (the last played mark or hairpin of kinds up
// to 17 starting at or before it), -1 when none.
int32_t NiveauEnVigueur(PorteeHandle staff, int32_t time);
// A new hairpin's levels after that level: start at it, end at x1.25 (crescendo) or x0.8.
void NiveauxSouffletApres(NuanceRecord* hairpin, int32_t level);

// The editor of object n (dialog 1099, or the tempo-mark dialog for kind 22): stored, redrawn
// and the layout marked when accepted (true).
bool EditeNuance(PartitionHandle score, PorteeHandle staff, int32_t n, int16_t fromTool);
// Dialog 1099 on a record: written on OK (true), left on Cancel.
bool DialogueNuance(PartitionHandle score, PorteeHandle staff, NuanceRecord* record);
// The fixed-level marks' names ("??" for another kind) and the kind pop-up's order.
const char* NomNuance(int32_t kind);
constexpr int16_t kNbTypesMenuNuance = 24;
extern const int32_t kOrdreMenuNuances[kNbTypesMenuNuance];
// The dialog's angle: 0-359, 91 to 179 held at 90 and 181 to 269 at 270; one step of the arrow
// keys stops at 90 going up and at 270 going down.
int16_t NormaliseAngleNuance(int32_t angle);
int16_t PasAngleNuance(int16_t angle, int16_t step);
// An arrow key on the dialog's angle dial: up or right one degree more, down or left one less,
// held at the dial's stops; false for another key.
bool ToucheItemAngleNuance(DialogRecord* dialog, char key);
// A hairpin's levels from the dialog: a crescendo ending below its start becomes a decrescendo
// and the other way round.
void ValideNiveauxSoufflet(NuanceRecord* hairpin, int16_t start, int16_t end);

// The Dynamics palette's kind (0 none) and colour.
int32_t GetChoixPaletteNuances();
void SetChoixPaletteNuances(int32_t kind);
int16_t GetCouleurPaletteNuances();
// The tool's template: the record copied, and its scope remembered (kinds 23-24 apart).
void MemoriseModeleNuance(const NuanceRecord* record);
// A dynamic mark or hairpin met by the staff, its notes or their down stems moves below them,
// a space clear; one centred above the top line stays.
void PlaceSousNotes(PorteeHandle staff, NuanceRecord* r);
// The staff's lyric line moves down clear of the mark or hairpin above it; true when it moved.
bool LibereParolesSous(PorteeHandle staff, const NuanceRecord* r);
// The staff's lyric line moves down clear of the heads and down stems over its syllables and
// of the marks and hairpins below the staff (a text typed after them); true when it moved.
bool LibereParolesPortee(PorteeHandle staff);
// A new record of the palette's kind at the click (window point): template, size, start time,
// hairpin levels after the level in force, aligned top and clear of the notes without Shift,
// remembered scope, least length; false without a kind chosen.
bool NouvelleNuanceAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click, bool shift, NuanceRecord* out);
// The staff's first event at or after the time (after), else its last at or before it; -1 none.
int32_t TrouveEvenementProche(PorteeHandle staff, int32_t time, bool after, bool notesOnly);
// Connectors of a mark to the notes it attaches to: the nearest note at or after its start and,
// for hairpins, lines and gradual tempo changes, at or before its end. The anchors come from
// positions (two) when given, else from r's top corners, else from the mark's ticks; the
// bounds drawn are united into out when given.
void DessineLiensNuance(PorteeHandle staff, const PositionPortee* positions, const Rect* r,
                        const NuanceRecord* mark, Rect* out);
// Draws the mark of that kind a click at the point would insert (the point the dynamics tool
// takes, packed by PackPoint), with its connectors; out receives what was drawn. False when
// nothing was drawn.
bool ApercuNuance(PorteeHandle staff, int32_t kind, int32_t point, int32_t value, Rect* out);
// The dynamics tool on a click: an object under it is dragged (double click or menu: its
// dialog), else a new object of the palette's kind is placed unless `hitsOnly`.
bool OutilNuance(DocumentPartition* doc, PorteeHandle staff, Point click, bool secondButton, bool hitsOnly);
// The object's context menu (lists 1115 and 1117); true when it changed the object.
bool MenuNuance(DocumentPartition* doc, PorteeHandle staff, Point click);
// Items 3 to 7 of those menus applied to object n; false for another item.
bool AppliqueMenuNuance(PartitionHandle score, PorteeHandle staff, int32_t n, int16_t item);
// Drags the rotation of the object under the click (0-359 degrees).
bool TourneNuanceAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click);

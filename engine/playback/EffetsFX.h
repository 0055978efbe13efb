// Effect objects placed at time positions on a staff or in a range list's rows.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetFXRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "engine/playback/ReglagesFx.h"
#include "toolkit/core/IxelTypes.h"

// A "DebutParamFx" settings text (the sound bank's 'FXpr' resources) into an instrument's
// effect-processor block, over the defaults.
void LitParamFx(Handle settings, ParamFx* block);

// The effect presets for an imported score's staves (by instrument sound, or the voice reverb
// for sung staves), and with postTraitement the document's fixed post-processing settings.
void AppliqueEffetsImport(PartitionHandle score, bool postTraitement);

// Index of a new cleared effect object appended to the staff's list, negative on failure.
int16_t AjouteFX(PorteeHandle staff);
int16_t AjouteFXListe(int16_t* count, Handle* list);
// One effect object on the current stream by its version / read back into a cleared entry.
void WriteObjetFX(const ObjetFX* fx);
bool ReadObjetFX(ObjetFX* fx);

// The effect objects of a staff: count, entry (null outside the list), removal, selection.
int16_t NbFX(PorteeHandle staff);
ObjetFX* GetFX(PorteeHandle staff, int16_t n);
void DeleteFX(PorteeHandle staff, int16_t n);
void SetEtatSelectFX(PorteeHandle staff, int16_t n, uint8_t state);
// Removes object n (a bad index is an internal error and changes nothing); the last one
// leaves an empty list, not a freed one.
void SupprimeFX(PorteeHandle staff, int16_t n);
void SupprimeFXListe(int16_t n, int16_t* count, Handle* list);
void LibereFXPortee(PorteeHandle staff);
// A copy of the staff's list ('dfx1'), null for none.
Handle CopieFXPortee(PorteeHandle staff);
// Object n moved to the target staff (placed at the view rectangle); its index there.
int16_t DeplaceFXPortee(PorteeHandle source, PorteeHandle target, int16_t n, const LongRect* rect);
// The taken marks of a band's entries cleared; the entries of the line not yet taken copied
// onto the staff, each 100800 ticks long with the default height.
void EffaceMarquesPlagesFX(int16_t count, Handle list);
void CopieFXPlagesVersPortee(int16_t count, Handle list, int32_t line, PorteeHandle staff);
// Equal in the fields the active variant of every unit uses.
bool ParamsFXEgaux(const ParamFx* a, const ParamFx* b);
// Every start and end at or after the measure's start moved by delta (negative: the length
// of the count measures from it).
void DecaleFX(PorteeHandle staff, int32_t measure, int32_t count, int32_t delta);
void DecaleFXListe(PartitionHandle score, int16_t count, Handle list, int32_t measure, int32_t measures, int32_t delta);
// The span [from, to) taken out of the objects: without collapse each tick in it goes to
// from (objects left empty are removed), later ticks move back; with collapse an object
// starting in it moves to from keeping its length. Band lists never lose entries.
void SupprimeIntervalleFX(PorteeHandle staff, int32_t from, int32_t to, bool collapse);
void SupprimeIntervalleFXListe(int16_t count, Handle list, int32_t from, int32_t to, bool collapse);
void SupprimeMesuresFX(PorteeHandle staff, int32_t measure, int32_t count);
void SupprimeMesuresFXListe(PartitionHandle score, int16_t count, Handle list, int32_t measure, int32_t measures);
// The object's box in score coordinates (x from the score's start, y in the stack of
// staves), and the object moved or sized to a box given so.
void GetRectFX(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out);
// Adds object n's window area to a rectangle list (ListeRects): with inRegion, the rectangles of
// the system pieces it covers (layout < 0) or its rectangle on the staff from the x origin
// layout; without, its one symbol rectangle (layout < 0) or its rectangle from that origin. True
// when the list grew.
bool ZoneFX(DocumentPartition* doc, PorteeHandle staff, int16_t n, int32_t layout, bool inRegion, Handle list);
void SetRectFX(PorteeHandle staff, int16_t n, const LongRect* rect);
// The object drawn in the rectangle: its 32 x 32 icon at the top-left corner and its name
// beside it in its style; nothing when it is hidden and handles are not shown.
void DessineNomIconeObjet(PorteeHandle staff, const ObjetFX* fx, const Rect* r);
// The staff's objects overlapping [from, to], their score rectangles moved by xOffset.
void DessineFXPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t from, int32_t to);
// The first object of the staff whose box holds the score point, -1 when none; only on a shown
// staff showing its effects, and only objects shown or every one while handles show. part gets
// the edges under the point within 3 units (0 inside; 1 right, 2 bottom, 4 left, 8 top).
int16_t FXSousSouris(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y, int16_t* part);

// Drawing, hit-testing and editing of a staff's part (tablature) and its upkeep after
// its events changed.
#pragma once

#include "engine/score/Tablature.h"

struct DocumentPartition;

// Tablature text.
void SetStyleDessinTablature(PorteeHandle staff, const EvenementRecord* ev);
void SetStyleDessinTablature2(PorteeHandle staff, const EvenementRecord* ev);
void SetStyleDessinTablature3(PorteeHandle staff);
void DessineTexteTablature(const char* text);

// Operations through the serving record.
int32_t GetPositionTablatureSymbole2(PorteeHandle staff, int32_t n);
int32_t GetGeometrieTablatureSymbole(PorteeHandle staff, int32_t n, void* out);
int32_t GetPositionTablatureTemps(PorteeHandle staff, int32_t a, int32_t b, void* out,
                                  void* p, int32_t x, int32_t y);
// A point carries x in its low 32 bits and y in its high 32 bits.
bool PointDansZoneTablature(PorteeHandle staff, int64_t point);
bool PointDansZonePartie(PorteeHandle staff, int64_t point, PorteeRecord* staffRecord,
                         int32_t x);
int16_t ClicZoneTablature(PorteeHandle staff, int64_t point, int8_t state, int32_t flag);
void MajCaseTablaturePalette(PorteeHandle staff, int32_t n);
void AppliquePositionTablatureSelection(PorteeHandle staff, const EvenementRecord* model);
int16_t ChoisitTypeTablature(DocumentPartition* doc, PorteeHandle staff);
void ChangeAffichageTablature(PorteeHandle staff, bool toTablature);


// A pasted note whose string and fret no longer give its pitch loses its fret and, when the
// record chooses strings, takes the one the record chooses for it.
void VerifieCordeCollee(PorteeHandle staff, int32_t n);
// On a tablature staff: places inserted note n on the string and fret; the other notes of its
// chord that are marked for deletion or that the record refuses beside it are deleted. `shown`
// sets or clears the note's display flag. Returns n corrected for the notes deleted before it.
int32_t ChoisitCordeInseree(PorteeHandle staff, int32_t n, int32_t string, int32_t fret, bool shown);

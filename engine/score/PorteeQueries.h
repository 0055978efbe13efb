// Staff kind families, shown staves, staff ids and names, and staff-level upkeep.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Kind families (kinds above 11 belong to none).
bool IsPorteeTablature(PorteeHandle staff);
bool IsPorteeGregorienne(PorteeHandle staff);
bool IsPorteeNormale(PorteeHandle staff);
bool IsPorteeNotesStandard(PorteeHandle staff);
bool PorteeAvecArmure(PorteeHandle staff);
bool PorteeAvecClef(PorteeHandle staff);
bool IsPorteeNotesOuBatterie(PorteeHandle staff);
bool IsPorteeNotesBatterieOuType3(PorteeHandle staff);
bool EstPorteeDansMixeur(PorteeHandle staff);
// A normal staff that is the first staff of its multi-staff group.
bool IsPorteeNormaleTeteGroupe(PorteeHandle staff);
// Kind 2, or a normal staff first of its group.
bool IsPorteeTeteGroupeOuBatterie(PorteeHandle staff);
// True for the staves whose singing the document renders.
bool IsScoreKindDocument(PorteeHandle staff);
// Staff filter form of IsScoreKindDocument.
bool RappelIsScoreKindDocument(PorteeHandle staff);

// Shown staves.
bool IsPorteeAffichee(PartitionHandle score, int16_t n);
int16_t NbPorteesAffichees(PartitionHandle score, int16_t from, int16_t to);
int16_t GetIndexNiemePorteeAffichee(PartitionHandle score, int16_t start, int16_t n);

// Index of the user-made staff a generated staff derives from.
int16_t GetIndexPorteeOrigine(PartitionHandle score, PorteeHandle staff);
int16_t GetNbLoisPortee(PorteeHandle staff);
// The pitch plus the transposition of the staff's instrument.
int16_t AjouteDecalageInstrument(PartitionHandle score, PorteeHandle staff, int16_t pitch);
int16_t GetMaxLargeurDebutMesures(PartitionHandle score);

// Names. GetNomPortee and GetNomAbregePortee share one static buffer.
const char* GetNomPortee(PorteeHandle staff);
const char* GetNomAbregePortee(PorteeHandle staff);
void CopieNomPortee(PorteeHandle staff, char* buffer);  // buffer of 256 characters
void SetNomPortee(PorteeHandle staff, const char* text);
void SetNomPorteeH(PorteeRecord* staff, const char* text);
void SetNomAbregePortee(PorteeHandle staff, const char* text);
void SetNomAbregePorteeH(PorteeRecord* staff, const char* text);
void CalculeNomAbregePortee(PorteeHandle staff);

// Unique ids for the current score's staves.
void RenumeroteIdsPortees(DocumentPartition* doc);
// Every staff's index becomes its position.
void RenumeroteIndexPortees(PartitionHandle score);
// Rebuilds the event array; a non-zero mode turns every event into a 64th note.
void ReconstruitEvenements(PorteeHandle staff, int32_t mode);

// The score's view mode (0 without a score): 0 score view, 1 page view, 2 page rendering,
// 3 page layout in progress; the page view; the two page modes.
int32_t GetVueMode(PartitionHandle score);
bool IsVueMode1(PartitionHandle score);
bool IsPartitionVueModePage(PartitionHandle score);
// True when the staff is shown in the score's current view.
bool IsPorteeVisibleDansVue(PartitionHandle score, PorteeHandle staff);

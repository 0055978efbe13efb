// Staff models: naming the staves and staff groups that come from model files, their short
// names, and the instrument names of a model merged into a score.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/score/PorteeOps.h"
#include "engine/score/Armure.h"

struct DocumentPartition;
struct EntreeNavigateur;

// One measure of a score's key table: its concert key and, over the shown staves that carry
// key signatures, the flag and parameter bits (1, 2, 4) that at least half of them have there.
// The closing record holds the measure count and the last measure's key.
struct ArmureModele {
  int32_t measure;
  ArmureRecord key;
  int32_t flags;
  int32_t parameter;
};
static_assert(sizeof(ArmureModele) == 140);

// The key table of a score, one record per measure and the closing one.
std::vector<ArmureModele> TableArmuresModele(PartitionHandle score);
// Gives the model's key-carrying staves the keys and flag words of the table, last record
// first.
void AppliqueArmuresModele(PartitionHandle model, const std::vector<ArmureModele>& table);
// Deletes the staves made by a feature (origin not 0) and the staves of kind 4, last first.
void RetirePorteesGenerees(PartitionHandle score);
// Brings the instruments of a model score read from a file up to date.
void MetAJourInstrumentsModele(PartitionHandle model);

// Staff properties of the naming ('Name', 'Snam', 'Sgrp', 'Usnm'), UTF-8 text.
bool GetProprieteNomPortee(PorteeHandle staff, OSType tag, char* out);  // out: 256 bytes
void SetProprieteNomPortee(PorteeHandle staff, OSType tag, const char* text);

// Names one staff from its model name (its short name rebuilt with 5 letters); a staff
// the user named ('Usnm') is left alone.
void NommePorteeModele(PartitionHandle score, PorteeHandle staff);
// Every staff, then staves of equal names become "name 1", "name 2" ... in staff order.
void NommePorteesModele(PartitionHandle score);
// Every staff group from its first staff's 'Sgrp', then equal names made distinct.
void NommeGroupesModele(PartitionHandle score);
// Gives the model's instruments in use names free in the model and the target:
// "name-2", "name-3" ...
void RenommeInstrumentsModele(PartitionHandle model, PartitionHandle target);
// Every staff takes one TitlePrintMode: 0 when zeros outnumber ones and twos, else 2 when
// twos are at least as many as ones, else 1.
void UniformiseModesTitres(PartitionHandle score);
// Where staves added after staff `after` go (-1: at the end): after its multi-staff group, and
// after every brace that holds that group and the next staff, so that a grand staff stays whole.
int16_t PointInsertionModele(PartitionHandle score, int16_t after);
// Merges the staves of a model score into the target at `PointInsertionModele` of staff `after`: model measures brought up to the target's, its keys from the target's key
// table (when given), generated and kind-4 staves left out, the target's bar numbering when
// half its single-voice and layer staves number their bars, instruments given free names, staves copied with their instruments, properties,
// font set and title styles, groups copied, and the staves named now (naming 1) or the
// model's staves and groups before the copy (naming 0). The index of the last staff added,
// -1 when none was.
int16_t AjouteModelePortees(PartitionHandle target, PartitionHandle model, const char* shownName, int16_t after,
                            int16_t naming, const std::vector<ArmureModele>* keys = nullptr);
// The same from a model file read into a hidden document; the target document's layout is
// recomputed. -1 when the file cannot be loaded (the target unchanged).
int16_t AjouteModelePorteesFichier(DocumentPartition* target, const char* path, int16_t after, int16_t naming,
                                   const std::vector<ArmureModele>* keys = nullptr);
// A model file read into a new hidden document (null when it cannot be read), and its closing.
DocumentPartition* ChargeModeleCache(const char* path);
void FermeModeleCache(DocumentPartition* doc);
// The shown name of a model file: its stored title, the name of its first staff for a title
// starting with "*", else the file name without extension; through the interface dictionary.
std::string NomModele(const char* path);
// The staff list of the model dialog: one row per staff heading its group, with the staff's
// name, else its 'Name' property, else "<...>", control characters shown as blanks; rows
// gives the staff index of each row when not null.
std::vector<std::string> LignesListePortees(PartitionHandle score, std::vector<int16_t>* rows = nullptr);
// The model browser's file filter: true for the extensions "mus", "vor", "mu3" and "sta" (any
// case); name (256 bytes) gets the shown name (NomModele); the browser's entry is left as given.
bool FiltreFichierModele(const char* path, EntreeNavigateur* entry, char* name);
// A duplicated staff without properties gets them, with 'Snam' its plain name.
void NommeCopiePortee(PartitionHandle score, PorteeHandle staff);
// Duplicates the multi-staff group of `staff` at `PointInsertionModele`, each copy named by
// NommeCopiePortee; the index of the first copy, -1 when nothing was copied.
int16_t DupliqueGroupeModele(PartitionHandle score, int16_t staff);

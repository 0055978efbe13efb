// Staff models: naming the staves and staff groups that come from model files, their short
// names, and the instrument names of a model merged into a score.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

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
// A duplicated staff without properties gets them, with 'Snam' its plain name.
void NommeCopiePortee(PartitionHandle score, PorteeHandle staff);

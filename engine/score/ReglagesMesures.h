// Flag, option and parameter words of the per-measure staff settings, the
// lyric-pass tables, and the setters of these words.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

struct PorteeDescription;

// Flag word of the setting starting at measure n, else the measure's default
// (4 when its time signature shows in the current layout table).
int32_t GetFlagsPortee(PorteeHandle staff, int32_t n);
int32_t GetFlagsPorteeAtTemps(PorteeHandle staff, int32_t time);
int32_t GetParamReglageMesure(PorteeHandle staff, int16_t measure);
uint16_t GetOptionReglageMesure(PorteeHandle staff, int16_t measure);
bool IsPorteeVisibleMesure(PorteeHandle staff, int16_t measure);

// Lyric-pass tables: the line shown on each pass through a measure.
int16_t* GetTableLignesParoles(PorteeHandle staff, int16_t measure);
int16_t GetLignePassageParoles(PorteeHandle staff, int16_t measure, int16_t pass);
// The line of the pass by the table in force (GetTableLignesParoles, null for none).
int16_t LignePassageTable(const int16_t* table, int16_t pass);
int16_t GetPassageLigneParoles(PorteeHandle staff, int16_t measure, int16_t line);
bool EstPassageActifMesure(PorteeHandle staff, int16_t measure, int16_t pass);

bool EgaliteReglagesPortee(const PorteeDescription* a, const PorteeDescription* b);

// Setters (a null staff: every staff the setter's kind test accepts).
void AppliqueAuxPortees(PartitionHandle score, PorteeHandle staff, int16_t measure,
                        int32_t bits, int32_t mask);
void SetBit1FlagsReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                               Boolean on);
void SetBit2FlagsReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                               Boolean on);
void SetBit4FlagsReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                               Boolean on);
void SetParamReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                           int32_t value, int32_t mask);
void SetOptionReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                            uint16_t value);

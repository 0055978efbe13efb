// Clefs: the record, the pitch of a staff's bottom line, the clef in force
// and the clef setters.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Clef types.
enum : int32_t {
  ClefAucune = 0,
  ClefSol = 1,
  ClefFa = 2,
  ClefUt = 3,
  ClefPercussion = 4,
  ClefTablature = 5,
};

#pragma pack(push, 1)
struct ClefRecord {
  int32_t type;          // 0 none, 1 G, 2 F, 3 C, 4 percussion, 5 tablature
  int8_t lineOffset;     // lines up from the standard line
  int8_t octaveOffset;
  int8_t baseNote;       // pitch of the bottom line
  uint8_t scale;
  int16_t staffHidden;   // low byte nonzero: staff not shown from here on
};
#pragma pack(pop)
static_assert(sizeof(ClefRecord) == 10);

// G clef at its line: the clef of a staff without a setting.
void InitClefDefaut(ClefRecord* clef);
void GetClefPortee(PorteeHandle staff, int16_t measure, ClefRecord* out);
int16_t GetNoteBaseClef(PorteeHandle staff, int16_t measure);
int16_t GetNoteRefPortee(PorteeHandle staff, int32_t time);
int8_t GetHauteurClef(const ClefRecord* clef);
void CalcPositionClef(int32_t type, ClefRecord* clef);
int16_t EgaliteClefs(const ClefRecord* a, const ClefRecord* b);

void ChangeClefPortee(PartitionHandle score, PorteeHandle staff, int16_t measure,
                      ClefRecord* clef, int16_t transposition);
void ChangeClefPorteeEntiere(PartitionHandle score, PorteeHandle staff, ClefRecord* clef);
void SetClefPartition(PartitionHandle score, ClefRecord* clef, Boolean boundary);

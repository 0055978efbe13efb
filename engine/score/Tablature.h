// Part record of a staff (fretted, harmonica or accordion part).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/prefs/StylesPref.h"
#include "engine/score/PorteeOps.h"

enum : uint8_t {
  DrapeauTablatureNotation = 0x02,
  DrapeauTablatureEtaitPianoRoll = 0x40,
};

struct TablatureRecord {
  int32_t partKind;        // below 2000 fretted, 2000 harmonica, 3000 accordion
  uint8_t upToDate;
  int16_t extraSpace;      // document units
  int16_t screenExtra, screenValue;
  float screenScale;
  int16_t pointExtra, pointValue;
  float pointScale;
  StyleTexte styles[3];
  uint8_t flags;
  uint8_t switches[4];
  uint8_t followSwitches[2];
  int16_t storedTop;       // top line position when not shown as notation
  uint8_t servesGroup;
  void (*ops[28])(void);
};

// Part record of the staff, made when missing (tag 'tabl').
Handle GetStaffTable(PorteeHandle staff, int16_t option);
// The part record that serves the staff (its own, or its group head's); null when none.
TablatureRecord** GetPartStaffRecord(PorteeHandle staff);
void InstalleRappelsTablature(PorteeHandle staff);

// The program's numbered mouse cursors and the cursor update of each event-loop pass.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/cursors/IxelCursors.h"

struct PortRecord;

constexpr int16_t kNombreCurseurs = 97;  // numbers 0 to 96

struct EntreeCurseur {
  PortRecord* image;  // colour cursor image, null when none
  Point hotSpot;
  bool aCurs;         // a 'CURS' resource was found
  CursorRecord curs;
};

// Fills the table from 'CURS' 200 + n and the files crsr200.png to crsr296.png.
void ChargeCurseurs();
// null outside 0..96.
const EntreeCurseur* GetEntreeCurseur(int16_t n);
// Nothing while the application is in the background; above 96 (or negative) means 0.
int16_t SetCurseurNum(int16_t n);
// The same without the application-active test.
int16_t SetCurseurNumInterne(int16_t n);
// The number last set, -1 before any and after OublieCurseurCourant.
int16_t GetCurseurNum();
void OublieCurseurCourant();
// Cursor number of a resize handle code (bit 0x80 ignored).
int16_t CurseurPoignee(int16_t code);
// Once per event-loop pass (follow-mouse 1) and after each score redraw (0).
void UpdateCurseurSouris(uint8_t followMouse);
// Lets the score view refresh its cursor state: forgets the current cursor and sets it
// again; the count of refreshes.
void ActualiseCurseurVue();
int32_t GetNbActualisationsCurseurVue();

// Whether the application is in front; the shell reports its activation.
bool IsAppActive();
void SetAppActive(bool active);

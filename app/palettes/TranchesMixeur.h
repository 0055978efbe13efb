// The mixing console's strip lookups: the console of a window in the table of open consoles,
// its multi-selection of strips, the play switches of the selected staves, the menu of curve
// kinds and the writing of a curve value.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// A strip's level meter: LEDs 5 pixels apart upwards from the first.
constexpr int16_t kMaxLedsMixeur = 63;
struct VumetreMixeur {
  Rect premiere;     // the bottom LED
  int16_t allumees;  // LEDs lit at the last update
  int32_t finCrete;  // tick at which the peak goes out; -1 none
  int16_t crete;     // the peak LED; -1 none
  uint8_t etats[64]; // per LED: 0 unknown, 1 drawn dark, 2 drawn lit
};

struct TrancheMixeur {
  PorteeHandle portee;
  uint8_t redessine;  // 1: the strip is to be redrawn
  VumetreMixeur vu[2];  // left and right
};

struct ConsoleMixeur {
  WindowPtr fenetre;
  DocumentPartition* doc;
  int16_t nbTranches;
  TrancheMixeur* tranches;
  VumetreMixeur vuMaitre[2];
  int16_t rangees;  // 1 to 3 rows of strips; 0 before the first layout
  int16_t nbLeds;
  RGBColor leds[kMaxLedsMixeur];
  Rect zone;  // the strip or stage area (item 3)
  void* barre;    // the scroll bar (a control)
  void* molette;  // the wheel handler's reference
  OSType axeH, axeV;  // the stage's axis codes in live mode
};

constexpr int16_t kMaxConsolesMixeur = 8;
struct TableMixeurs {
  int16_t nb;
  ConsoleMixeur consoles[kMaxConsolesMixeur];
};

// The open consoles.
TableMixeurs* TableMixeursOuverts();

void DeselectionneTranchesMixeur(WindowPtr window);
// For 0 <= n < the strip count only.
void SetSelectionTrancheMixeur(WindowPtr window, int16_t n, uint8_t selected);
uint8_t IsTrancheMixeurSelectionnee(WindowPtr window, int16_t n);
// The n-th staff (from 0) of the document's current score shown in the mixer; null past them.
PorteeHandle GetPorteeTrancheMixeur(WindowPtr window, int16_t n);
// Both play switches of the staff, copied to its generated staves and its group.
void SetLecturePorteeMixeur(WindowPtr window, PorteeHandle staff, uint8_t on);
// The play switches of the selected strips' staves, while the full console palette is open.
void SetLectureTranchesSelectionnees(WindowPtr window, uint8_t on);

// The codes of the curve menu's lines after its first ("no curve"): the curve table's kinds
// up to its first zero kind; their count.
int16_t CodesMenuCourbe(OSType* codes, int16_t max);
// The kind a choice of the curve menu gives: line 1 0, line k the (k - 1)-th code, current
// when dismissed (line 0) or out of the menu.
OSType ResultatMenuCourbe(int16_t line, OSType current);
// The curve popup's menu id.
constexpr int16_t kMenuCourbes = 323;
// Pops up menu 323 at the console's first or second curve selector.
OSType ChoisitTypeCourbeMixeur(ConsoleMixeur* console, bool second, OSType current);
// toCurve: removes the kind's points after start up to end (when 0 <= start < end) and writes
// the value at end. Otherwise 'Volu', 'Ster' and 'Fadr' set the strip's volume, pan or fader
// to value x 127 / 1000.
void SetValeurCourbeMixeur(WindowPtr window, PorteeHandle staff, int32_t end, int32_t start, bool toCurve, OSType kind,
                           int32_t value);
// The console's strip parameter (0 volume, 1 pan, 2 fader) of the staff.
void SetParametreTranche(WindowPtr window, int16_t parameter, PorteeHandle staff, int16_t value, bool flag);
// The rectangle of the console's first (horizontal axis) or second (vertical axis) curve
// selector of the stage's live mode, as wide as its curve's name and 16 more; empty without a
// stage.
void RectMenuCourbe(ConsoleMixeur* console, bool second, Rect* out);
// A curve kind's name (0: "no curve").
void NomCourbeMixeur(OSType code, char* out, int32_t size);

// The last call of SetParametreTranche (tests).
struct ParametreTrancheEnvoye {
  WindowPtr fenetre;
  int16_t parametre;
  PorteeHandle portee;
  int16_t valeur;
  bool drapeau;
  int32_t appels;
};
ParametreTrancheEnvoye DernierParametreTranche();

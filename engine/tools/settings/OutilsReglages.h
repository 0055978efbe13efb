// The clef, key and time-signature tools of the score view: the dialog tools, their popups of
// toggles and the removals, at the bar under a view x.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// How notes follow a change (0 alone, 1 up, 2 down, 3 kept on their staff positions) and
// which staves take it: clef scope 0 the clicked staff's group, else every normal staff; key
// scope low 7 bits 0 group, 1 every staff, 2 every staff by interval, 3 the selected staves,
// 4 the selected staves by interval, bit 0x80 up to the end of the score.
struct EtatOutilsReglages {
  int16_t modeClef = 3;
  int16_t porteeClef = 0;
  int16_t modeArmure = 3;
  int16_t porteeArmure = 2;
};
EtatOutilsReglages& OutilsReglages();

// The dialog tools and popups at the bar under view x of the staff.
void OutilClef(DocumentPartition* doc, PorteeHandle staff, int32_t x);
void MenuClef(DocumentPartition* doc, PorteeHandle staff, int32_t x);
void OutilArmure(DocumentPartition* doc, PorteeHandle staff, int32_t x);
void MenuArmure(DocumentPartition* doc, PorteeHandle staff, int32_t x);
void OutilSignature(DocumentPartition* doc, PorteeHandle staff, int32_t x);
void MenuSignature(DocumentPartition* doc, PorteeHandle staff, int32_t x);
// The key and the time signature of bar m in one dialog, each stored as its tool stores it
// when the dialog changed it; the notes keep their pitches.
void OutilArmureSignatureMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m);

// The removals at the bar under x on the staff, or with none on every standard-notes staff;
// nothing at bar 0.
void OutilSupprimeClef(DocumentPartition* doc, PorteeHandle staff, int32_t x);
void OutilSupprimeArmure(DocumentPartition* doc, PorteeHandle staff, int32_t x);
void OutilSupprimeSignature(DocumentPartition* doc, PorteeHandle staff, int32_t x);
// The same at bar m of one staff; the halves of a split measure join again.
void SupprimeChangementClefMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m);
void SupprimeChangementArmureMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m);
void SupprimeChangementSignatureMesure(DocumentPartition* doc, PorteeHandle staff, int16_t m);

// The graphic settings of the staff's entry at the bar under x (written first when the bar
// has none).
void DialogueGraphismeReglage(DocumentPartition* doc, PorteeHandle staff, int32_t x);

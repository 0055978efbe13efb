// Sustain-pedal marks: dynamics marks of kind 23 (down) and 24 (up), played staff by
// staff, added from a MIDI file's controller 64, and made from the pedal signs of old files.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"

constexpr int32_t kNuancePedaleBas = 23;
constexpr int32_t kNuancePedaleHaut = 24;
// Marks of one kind closer than this are one mark; a new mark lasts one tick less.
constexpr int32_t kFenetrePedale = 10080;

// The level of a controller-64 value (0-127) on the 0-100 scale.
int16_t NiveauPedaleControleur(int32_t value);
void ChercheProchainePedale(PartitionHandle score, PorteeHandle staff, int32_t from);
// The step's share: every change due by the tick goes to the staff's sound output (its pedal
// slot) and to the scripts' MIDI hook. A tick earlier than the last one, or another score,
// places the staves' next changes again from it.
void JouePedales(PartitionHandle score, int32_t tick);
// The next step places the staves' changes again (a play prepared anew).
void OubliePositionPedales();
// The changes each staff plays over a play from tick 0, in order (one list a staff, by index):
// what JouePedales sends, found once for the whole score.
struct ChangementPedale {
  int32_t tick;
  int16_t niveau;
};
void CollecteChangementsPedale(PartitionHandle score, std::vector<std::vector<ChangementPedale>>* out);
// Index of the new mark, -1 when one of its kind within the window took the level,
// below -1 when it cannot be added.
int32_t AjoutePedale(PorteeHandle staff, int32_t tick, int32_t level, int32_t top, uint8_t flag);
// The same, its scan from mark `first` on: for a caller that knows the marks before it lie
// too early to meet the new one.
int32_t AjoutePedaleDepuis(PorteeHandle staff, int32_t first, int32_t tick, int32_t level, int32_t top,
                           uint8_t flag);
// Old files (below 1552): pedal signs (marks 47 and 48) of the notes become pedal marks.
void ConvertitAnciennesPedales(PartitionHandle score);

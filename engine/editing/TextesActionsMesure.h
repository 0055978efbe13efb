// Texts of the bar actions: the $-codes expanded into runs of plain text, music signs, pass
// numbers and volta corners, measured or drawn at the pen; the ordinal suffixes of the passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/PorteeOps.h"

// Room of one expanded piece, the terminating zero included.
constexpr int32_t kTailleTexteActionDeveloppe = 512;

enum GenreMorceauAction : int16_t {
  MorceauTexte = 0,    // plain characters in the action's text style
  MorceauSigne = 1,    // characters of the staff's music set
  MorceauPasses = 2,   // pass numbers of the music set, raised
  MorceauCoinDebut = 3,
  MorceauCoinFin = 4,
};

struct MorceauActionMesure {
  int16_t genre;
  int16_t taille;  // symbol size of signs and corners (72 the normal size)
  char texte[kTailleTexteActionDeveloppe];
};

// The pieces of the action's text for a staff of that size; with `miroir` the pass lists run
// from the highest pass down.
void DevelopeTexteActionMesure(const ActionMesure* action, int16_t size, bool miroir,
                               std::vector<MorceauActionMesure>* out);
// Draws the text at the pen (draw) or measures it; the width in screen units when measuring.
int32_t DessineTexteActionMesure(PartitionHandle score, PorteeHandle staff, const ActionMesure* action,
                                 int16_t size, bool draw, bool inStaff);
// The ordinal suffix that follows the number in the interface language (UTF-8), "" for 0.
void GetSuffixeOrdinal(int32_t number, char* out, size_t size);

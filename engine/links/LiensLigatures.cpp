#include "engine/links/LiensLigatures.h"

// Beam chains are not reordered yet: the link keeps its direction.
void TrieChaineLigature(PorteeHandle, int32_t, PorteeHandle, int32_t) {}

// The levels of the default block stay.
void CalculeNiveauxLigature(PorteeHandle, int32_t, PorteeHandle, int32_t, BlocLigature*) {}

// Beam links: ordering of a beam chain and the levels of a new beam link.
#pragma once

#include <cstdint>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"

// A beam link from symbol i to symbol f of `autre` that runs backwards in time.
void TrieChaineLigature(PorteeHandle staff, int32_t i, PorteeHandle autre, int32_t f);
// Split position and beam counts at both ends of a new beam link a -> b, into `bloc`.
void CalculeNiveauxLigature(PorteeHandle staffA, int32_t a, PorteeHandle staffB, int32_t b,
                            BlocLigature* bloc);

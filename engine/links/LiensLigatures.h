// Beam links: the chain of a beam, its line, the beam levels of each link, the order of
// a chain and the player's tests of marked links.
#pragma once

#include <cstdint>

#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"

// Beams of a duration in ticks (tuplet ratio applied first): -3 for 645120 and more,
// 7 below 630.
int32_t GetNbCrochetsDuree(int32_t duree);
// The same for event n of the staff, its ratio byte applied.
int32_t GetNbCrochetsSymbole(const EvenementRecord* ev);

// Walks the chain through symbol n; the count of members. The tuplet flag is set when a
// member has a tuplet ratio.
int32_t GetChaineLigature(PorteeHandle staff, int32_t n, PorteeHandle* premierePortee,
                          int32_t* premier, PorteeHandle* dernierePortee, int32_t* dernier,
                          bool* triolet);
// y of the stem tip of symbol n with its anchor at y.
int32_t GetYBoutHampe(PorteeHandle staff, int32_t n, bool tablature, bool dessin, int32_t y);
// The beam line of n's chain; false for a chain of fewer than 2 members.
bool GetLigneLigature(PorteeHandle staff, int32_t n, bool piece, bool tablature, bool dessin,
                      int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
// The three points of the beam link leaving n (slot `slot` when >= 0).
bool CalculePointsLigature(bool dessin, PorteeHandle staff, int32_t n, bool tablature, int32_t slot,
                           PointLiaison* debut, PointLiaison* controle, PointLiaison* fin);

// Levels of the link a -> b and of its neighbours: k, r, d of the link itself, p, q of the
// link arriving at a, s, t of the link leaving b. -2 and 0 mean "nothing to write".
struct NiveauxLigature {
  int32_t k, r, d, p, q, s, t;
};
void CalculeNiveauxLigature(PorteeHandle staffA, int32_t a, PorteeHandle staffB, int32_t b,
                            NiveauxLigature* out);
// Writes the levels into the blocks of a, of the symbol after it and of the one before.
void AjusteLigaturesSymbole(PorteeHandle staff, int32_t a);
// Re-links the chain through n left to right; true when it did.
bool TrieChaineLigature(PorteeHandle staff, int32_t n);

bool EstDebutLigatureMarquee(PorteeHandle staff, int32_t n);
bool EstFinLigatureMarquee(PorteeHandle staff, int32_t n);

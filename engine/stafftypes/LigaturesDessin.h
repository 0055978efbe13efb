// Beams and tuplet signs: a run of the stem list gets one beam line, its stems and beams
// (or the flags of a lone stem); the run's tuplet entries are filed in the tuplet list and
// drawn afterwards as numbers with their brackets or curves. Screen units throughout.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/EntreesHampes.h"

struct TablatureRecord;

// One filed tuplet entry (tag 'tpll').
struct EntreeNolet {
  uint8_t fait;
  uint8_t premier;         // first of a run
  uint8_t groupeLigature;  // filed from a beamed run
  int32_t decalageX;       // the staff's head width on an entry ending an unbeamed group, else 0
  uint8_t inverse;         // the tuplet's inverted-symbol flag
  int32_t hauteur;         // sign height: 5 for a curve, else the tuplet's vertical size
  uint8_t tension;
  EntreeHampe hampe;
};

int32_t NbEntreesNolets();
// Entry i, null outside the list.
EntreeNolet* GetEntreeNolet(int32_t i);
// Frees the tuplet list.
void VideEntreesNolets();
// The tuplet list and the pending beam back as at start.
void ResetLigaturesDessin();

// Beams (or flags) of stem entries first..last. full: stems are drawn and tuplet entries
// filed; otherwise stems show as grey carets outside the page views. part may be null.
void DessineLigaturesGroupe(PorteeHandle staff, int32_t first, int32_t last, bool full,
                            const TablatureRecord* part);

// The pending beam: consecutive segments at one level are drawn as one line. A segment at a
// new level first draws the pending one up to its start.
void AjouteSegmentLigature(int32_t level, int32_t direction, bool draw, float x1, float y1,
                           float x2, float y2);
// Draws what is pending and forgets it.
void FinSegmentsLigature(bool draw);

struct TraitsLigature {
  int32_t niveaux;  // count - direction
  float hauteur;    // the lines' total height
};
// count parallel lines from the ends, upwards for direction 1 and downwards otherwise;
// thickness and gap in quarter points. A count of 0 draws one thin line, a negative count
// nothing.
TraitsLigature TraceLignesLigature(int32_t count, int32_t direction, float thickness, float gap,
                                   float x1, float y1, float x2, float y2);

// The tuplet sign over stem entries first..last.
void DessineNoletGroupe(bool beamed, int32_t xOffset, int32_t first, int32_t last, bool inverted,
                        int32_t height);
// One tuplet number with its bracket or curve between (x1, y1) and (x2, y2), below or above.
void DessineSigneNolet(bool beamed, bool below, int32_t xOffset, const NoletEntree* tuplet,
                       float x1, float y1, float x2, float y2);

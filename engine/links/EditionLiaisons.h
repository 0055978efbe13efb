// Mouse editing of ties, slurs and beam links: the link tool's two clicks, the hit test of
// a link's body and handles, the drags of its handles, its popup, and the handles shown.
#pragma once

#include <cstdint>

#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The miscellaneous palette's choice: 0 none, 1 link tool waiting for a start, 2 a link
// started and waiting for its end; the palette's beam option makes the tool's links beam links.
extern int16_t ChoixPaletteDivers;
extern bool OptionLigaturePaletteDivers;
// The editing palette's mode (2 erase, 5 listen, 15 effect insertion), set by the palettes.
extern int16_t ModePaletteEdition;
// The link set of the tool: 1 (beam links) with a choice and the beam option, else 0.
int16_t JeuOutilLiaison();

// A click of the link tool on symbol n; 1.
int16_t GesteLiaison(DocumentPartition* doc, int32_t n, PorteeHandle staff, int16_t set);
void AnnuleLiaisonEnCours();
void ValideGesteLiaison();
void AnnuleGesteLiaisonDocument(DocumentPartition* doc);
void RedessineGesteLiaison();
// The rubber band from the started link's symbol to the mouse, drawn into the current port
// of the gesture document's window.
void DessineGesteLiaison(DocumentPartition* doc, int32_t mouse);
// The shape a new tie or slur from c (on start) to n (on staff) takes, both on one staff: a
// tie between two notes of one pitch takes the score's tie offsets.
void FormeNouvelleLiaison(PorteeHandle start, int32_t c, PorteeHandle staff, int32_t n);

// Parts of a link under the mouse.
enum : int16_t { PartieCorps = 0, PartieDebut = 1, PartieControle = 2, PartieFin = 3 };
// The symbol whose link lies under the mouse (view units), -1 when none; the part, the
// handle's point and the link set.
int32_t ChercheLiaisonAuPoint(DocumentPartition* doc, PorteeHandle staff, Point mouse, int16_t* part,
                              PointLiaison* point, int16_t* set);
float DistancePointSegment(PointLiaison p, PointLiaison a, PointLiaison b);
// Drags the part of the link leaving n until the mouse is released, or opens its popup.
void EditeLiaisonSouris(DocumentPartition* doc, PorteeHandle staff, Point mouse, int32_t n, int16_t part,
                        int16_t set, bool popup);
void PopupLiaison(DocumentPartition* doc, PorteeHandle staff, int32_t n);

// Handles: 7 x 7 squares inverted at points packed as x in the high half and y in the low.
inline int32_t PackPoint(int32_t x, int32_t y) {
  return static_cast<int32_t>((static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFF));
}
void InversePoignee(int32_t packed);
void InversePoigneesCourbe(int32_t debut, int32_t controle, int32_t fin);
// Shows the handles of the links under the resting mouse until a button is pressed or the
// mouse moves.
void SurvolLiaisons(DocumentPartition* doc, Point mouse);
// Inverts the handles of every link whose bounding box holds the mouse; true when any.
bool InversePoigneesLiaisonsSouris(DocumentPartition* doc, Point mouse);

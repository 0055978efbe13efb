// Shape of ties and slurs: their three points, the default block, the automatic
// shape, the automatic-shaping option and the setters of single block fields.
#pragma once

#include <cstdint>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"

struct PointLiaison {
  int32_t x;
  int32_t y;
};

// Anchor of a link end at symbol n: a = 1 left of the head, 0 right of it; `piece`
// anchors a note cut at bar lines at its last piece; `dessin` works in drawing units.
bool GetPointAccrocheSymbole(PorteeHandle staff, int32_t n, int16_t a, bool piece, bool accord,
                             bool tablature, bool dessin, int32_t* x, int32_t* y);
// Start, control and end points of the tie or slur leaving n (from slot `slot` when
// >= 0). False when there is none, its end is missing or an anchor fails; the end
// staff and symbol are given even then (-1 for a missing end).
bool CalculePointsLiaison(bool dessin, PorteeHandle staff, int32_t n, bool tablature,
                          int32_t slot, PointLiaison* debut, PointLiaison* controle,
                          PointLiaison* fin, int32_t* style, int16_t set,
                          PorteeHandle* finPortee, int32_t* finSymbole);
// The control point's y of the tie or slur leaving n, as CalculePointsLiaison gives it in
// layout units without tablature, its xs not computed; the end staff even when false.
bool CalculeYControleLiaison(PorteeHandle staff, int32_t n, int32_t slot, int32_t* y, PorteeHandle* finPortee);
// Gives n's block of the set the default shape, keeping its ids and partners.
void SetLiaisonCouleeDefaut(PorteeHandle staff, int32_t n, int16_t set);
// Automatic shape of the tie or slur leaving n on the given side; a manual one only
// when forced.
void CalculeFormeLiaison(PorteeHandle staff, int32_t n, bool dessus, bool force);

// The default shapes that new ties, slurs and beams take (the automatic shaping settings).
struct ReglagesLiaisons {
  BlocLiaison liaison;
  BlocLigature ligature;
};
// Their defaults: beam sizes from the staff, or 12 and 6 without one.
void InitReglagesLiaisons(PorteeHandle staff);
// A copy of the settings (given their defaults on first use), and the copy put back.
void SauveReglagesLiaisons(ReglagesLiaisons* out);
void RestaureReglagesLiaisons(const ReglagesLiaisons* in);

// Automatic shaping after edits (kept in the general settings).
bool GetAjusteCouleAutomatiques();
void SetAjusteCouleAutomatiques(bool on);

void AjusteLiaisonsAutourSymbole(PorteeHandle staff, int32_t n, bool force);
// Reshapes the automatic ties and slurs that touch or span the event.
void AjusteLiaisonsSymbole(PorteeHandle staff, int32_t n);
// For each event marked for deletion, from the last: `avant` (when given) on it, then
// AjusteLiaisonsSymbole on it, the staff's ties and slurs found once for all.
void AjusteLiaisonsSymbolesMarques(PorteeHandle staff, void (*avant)(PorteeHandle staff, int32_t n));
// The same for every event of a staff that loses them all, in one pass.
void AjusteLiaisonsTousSymboles(PorteeHandle staff);
void AjusteLiaisonsPlage(PorteeHandle staff, int32_t a, int32_t b, bool force);
void AjusteLiaisonsAutoSelection(PartitionHandle score);
void AjusteLiaisonsAutomatiques(PartitionHandle score);

// Side of the tie or slur leaving n: offsets -8 above, 8 below; the height takes the sign.
void SetSensLiaison(PorteeHandle staff, int32_t n, bool dessus);
void SetParamsLiaisonCoulee(PorteeHandle staff, int32_t n, int8_t debutDx, int8_t debutDy,
                            int16_t positionControle, int16_t hauteur, int8_t finDx,
                            int8_t finDy);
void SetDecalageDebutLiaison(PorteeHandle staff, int32_t n, int8_t dx, int8_t dy);
void SetDecalageFinLiaison(PorteeHandle staff, int32_t n, int8_t dx, int8_t dy);
void SetTypeLiaison(PorteeHandle staff, int32_t n, int32_t type);
void SetValeurLiaisonCoulee(PorteeHandle staff, int32_t n, int8_t epaisseur);
void SetParamCourbeLiaison(PorteeHandle staff, int32_t n, int16_t pourcent);
void SetCouleurLiaison(PorteeHandle staff, int32_t n, int16_t couleur);
int8_t GetValeurLiaisonCoulee(PorteeHandle staff, int32_t n);
int16_t GetHauteurLiaisonCoulee(PorteeHandle staff, int32_t n);
// The technique labels of event n's marks at the slur's label point (x, y), drawing units:
// above the point for a slur curving up, 3 points under it for one curving below.
void DessineLabelsLiaisonCoulee(PorteeHandle staff, int32_t n, const EvenementRecord* event, float x, float y);

// The process-wide default tie and slur block.
void GetModeleLiaison(BlocLiaison* out);
void SetModeleLiaison(const BlocLiaison* block);
void SetModeleLiaisonCoulee(const BlocLiaison* block);
void InitModeleLiaison(PorteeHandle staff);

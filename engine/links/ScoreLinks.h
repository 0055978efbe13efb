// Range lists, graphic objects, clipboard and anchors of scores and staves.
//
// Public headers of engine/links/:
//   BandesPlages.h DessinLiaisons.h EditionLiaisons.h FichiersLois.h FusionNotes.h Hampes.h Liens.h
//   LigaturesAuto.h NiveauxNuances.h NuancesVelocites.h OrnementsEcrits.h OstLiaison.h
//   OstLiaisonCoule.h OstLois.h Plages.h ScoreLinks.h Voix.h
#pragma once

#include "engine/text/TexteStyle.h"
#include "engine/links/Plages.h"
#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"




// Duplicates a staff (or every staff of its group) after its group, each copy with a copy
// of its instrument and its own links; the last copy or null.
PorteeHandle DupliquePorteeDansDocument(DocumentPartition* doc, PorteeHandle staff,
                                        int16_t wholeGroup, int16_t withUndo, int16_t label);
// The same without undo and redraw, the copies from index `point` on (after the group when
// negative), each copy passed to the callback (staff models).
PorteeHandle DupliquePorteeModele(PartitionHandle score, PorteeHandle staff, int16_t wholeGroup, int16_t point,
                                  void (*callback)(PorteeHandle copy));
// Kinds of content copied and pasted (255 and 0xFFFF select every kind): a view of the
// setting ModeCopierColler, so reading and assigning it read and change that setting.
struct FiltreContenu {
  operator uint16_t() const;
  FiltreContenu& operator=(uint16_t masque);
};
extern FiltreContenu FiltreContenuPressePapiers;
// Anchors of the score's text blocks and dynamics, tied to events (event id plus offset).
void PreserveAncragesNuances(PartitionHandle score, int16_t flag);
void RestaureAncragesNuances(PartitionHandle score, int16_t flag);

// The earliest start a paste in progress has used, -9999 when none: a paste sets it
// to -9999 when it begins and lowers it for each kind it pastes.
void SetDebutCollageEnAttente(int32_t temps);
void AbaisseDebutCollageEnAttente(int32_t temps);
int32_t GetDebutCollageEnAttente();
// Adds the time range and staff of every selected text block to the box (time across,
// staff index down); a box with left > right is empty.
void UnionSelectionTextes(PartitionHandle score, LongRect* rect);
// Staff index and time where a paste or insertion starts.
void GetPositionDepart(PartitionHandle score, int16_t* staff, int32_t* temps);

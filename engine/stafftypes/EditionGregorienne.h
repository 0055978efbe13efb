// Editing plainchant staves with the mouse and the menu: finding the neume under a point,
// entering, changing, erasing and dragging notes, the help text, and turning the selection
// into neumes or back into single notes. Every edit ends by repairing the link chain: a
// link start is followed by its end before the next start. Points are in view units.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/PlainChant.h"
#include "toolkit/core/IxelTypes.h"

// One note of a measure as the measure-item collection of the score tools keeps it.
struct NotePositionRecord {
  int32_t temps;       // start from the measure's start
  int16_t xVue;        // view x from the measure's content start
  int16_t largeurVue;  // to the next item's x, or to the content width
  int16_t xDoc;        // document x from the measure's note area start
  int16_t largeurDoc;  // to the next item's, or to the note area's width
  int16_t zero;
};

// 1 with the neume whose box (heads, extended by `above` and `below` staff spaces) holds
// the point; 0 with the neume before (count 0 after a rest) when the point lies left of a
// neume, or at the end of the symbols.
int32_t TrouveNeumeAuPoint(PorteeHandle staff, Point p, NeumeRecord* neume, float above, float below);
// Symbol index of note i of the neume, -1 when it has none.
int32_t IndexNoteNeume(PorteeHandle staff, const NeumeRecord* neume, int32_t i);
// The note whose head centre lies nearest the point, at most 7 view units away; -1 none.
int32_t NoteProcheGregorienne(PorteeHandle staff, Point p);
// The index of the inserted symbol or -1.
int32_t InsereNoteNeume(DocumentPartition* doc, PorteeHandle staff, Point p, bool asRest, bool hStroke,
                        bool vStroke, int32_t duration, uint8_t accidental, int16_t stemType, bool keepX,
                        int16_t colour);
void ClicPorteeGregorienne(DocumentPartition* doc, PorteeHandle staff, Point p);
void EffaceAuPointGregorien(DocumentPartition* doc, PorteeHandle staff, Point p);
// The note under the point, the first note of a neume with a stroke mark near it, or the
// rest (bar) right of it; -1 otherwise. 1 when the eraser would act there.
int32_t NoteGregorienneAuPoint(DocumentPartition* doc, PorteeHandle staff, Point p);
int32_t IsObjetGregorienAuPoint(DocumentPartition* doc, PorteeHandle staff, Point p);
// The help text for the point (inserting: what adding a note there makes) in the help line.
void AideNeumeAuPoint(DocumentPartition* doc, PorteeHandle staff, Point p, bool inserting);
// Drags the note under the point; 1 when a note was taken.
int32_t DeplaceNoteGregorienne(DocumentPartition* doc, PorteeHandle staff, Point p);
// Deletes note `index` of a neume, keeping the chain.
void SupprimeNoteNeume(PorteeHandle staff, int32_t index);
// The selected symbols [first, end) of the staff, widened to whole neumes.
void GetPlageSelectionGregorienne(DocumentPartition* doc, PorteeHandle staff, int32_t* first, int32_t* end);
void LieSelectionGregorienne(DocumentPartition* doc);
void DelieSelectionGregorienne(DocumentPartition* doc);
void NettoieLiaisonsPorteeGregorienne(PorteeHandle staff);
void NettoieLiaisonsGregoriennes(PartitionHandle score);
// The neumes' first notes starting in the measure (at most 256); the count.
int32_t CollectePositionsNotesMesure(NotePositionRecord* items, PorteeHandle staff, int32_t measure,
                                     bool withPositions, bool withTimes);
// Called by note input; does nothing.
void SaisieStub();

// Score tools on staves: text-block copies, per-measure tool actions, group ports, staff
// selection highlight, kind-11 groups, event numbering, staff texts.
//
// Public headers of engine/tools/:
//   AmbitusPianoRoll.h EtiquettesMesures.h EvenementsAuPoint.h GrillePortee.h Hampes.h
//   ItemsMesure.h NotesPianoRoll.h OutilsSouris.h PorteesAuPoint.h RythmesTexte.h SymbolesAuPoint.h
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

struct ArmureRecord;
struct ClefRecord;

// Copy (tag 'dpt1') of the staff's text-block list, each entry's handle copied (tag 'dpt2').
Handle DupliqueBlocsTexte(PorteeHandle staff);
void* ClonePortGroupe(PorteeHandle staff);
void LiberePortGroupe(PorteeHandle staff);
void InitRangeesHauteurs(PorteeHandle staff);

// Redraws the selection highlight of a staff at a time.
void HiliteStaffSelection(DocumentPartition* doc, int16_t staff, int32_t time);
// Gives a menu item a swatch of the staff's colour.
void SetItemCouleurPortee(void* menu, int16_t item, PorteeHandle staff);
// Numbers the events of every staff 1..n (per staff) in their event-id field.
void NumeroteEvenementsPartition(PartitionHandle score);

// Sort order of text blocks: start, then top, then bottom, then position (a, b indexes).
int32_t CompareBlocsTexte(PorteeHandle staff, int16_t a, int16_t b);
// Index of a new free text block holding a copy of the text (zeroed, view -2).
int16_t AjouteBlocTexte(PorteeHandle staff, const char* text);
// Index of the entry of text line `kind` whose box holds the middle of the bar at the
// pass's row; -1 when none.
int16_t TrouveEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass);

// The text-block table: replacing a block's text, the count, and a block against a range.
void SetTexteBloc(PorteeHandle staff, int16_t index, const char* text);
int16_t NbBlocsTexte(PorteeHandle staff);
// True when the block starts or ends in [from, to], or spans from (from before to).
bool PlageRencontre(int32_t start, int32_t end, int32_t from, int32_t to);
bool BlocTexteDansPlage(PorteeHandle staff, int16_t index, int32_t from, int32_t to);


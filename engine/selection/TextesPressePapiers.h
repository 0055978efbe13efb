// The selected text blocks of a score: whether the selection holds some, their colour,
// and their cut, copy and paste through the clipboard entry 'TXTS'.
#pragma once

#include <cstdint>

#include "engine/text/OSTTEXT.h"
#include "engine/score/PorteeOps.h"

// With a time selection: a block of the selected staves starts or ends in it or spans its
// start; without one: some block is selected.
bool SelectionContientTextes(PartitionHandle score);
// The palette colour goes to the chosen blocks and to the style runs of their texts.
void ChangeCouleurTextesSelection(PartitionHandle score, int16_t colour);

// Copies the chosen blocks to the clipboard; nothing when none qualifies.
void CopieTextesSelection(PartitionHandle score);
// Deletes the chosen blocks.
void SupprimeTextesSelection(PartitionHandle score);
// Pastes the clipboard's blocks at the paste position.
void ColleTextes(PartitionHandle score);

// Reading the clipboard's blocks: the count (0 when the data is not ours), then each block
// in turn: its text (a new handle the caller owns) or null after the last one or on a
// damaged block, which closes the reader. staffOffset counts shown staves from the copy
// origin's staff.
int32_t OuvreLectureTextesPressePapiers();
Handle LitTexteSuivant(int16_t* staffOffset, BlocTexte* block);
void FermeLectureTextesPressePapiers();
int32_t NbTextesPressePapiers();

// The handlers of the staves (1003), score and playback (1004), instruments (1007), display
// options (151) and audio-track (144) menus on the front score document.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"

void CommandeMenuPortees(DocumentPartition* doc, int16_t item);
void CommandeMenuPartition(DocumentPartition* doc, int16_t item);
void CommandeMenuInstruments(DocumentPartition* doc, int16_t item);
void CommandeMenuAffichage(DocumentPartition* doc, int16_t item);
void CommandeMenuAudio(DocumentPartition* doc, int16_t item);
// Staves menu item 1: a new staff after the current one.
void AjoutePorteeCommande(DocumentPartition* doc);

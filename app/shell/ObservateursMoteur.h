// The engine's answers to the score model's change notifications.
#pragma once

#include "engine/score/Observateurs.h"

// Sets the members of the table that layout, drawing, tools and playback answer.
void RemplitObservateursMoteur(ObservateursModele* table);

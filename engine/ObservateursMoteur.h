// The engine's answers to the score model's change notifications.
#pragma once

#include "engine/score/Observateurs.h"

// Sets the members of the table that layout, drawing, tools and playback answer.
void RemplitObservateursMoteur(ObservateursModele* table);
// Installs them over the members installed now (part of the engine's start-up call).
void InstalleObservateursMoteur();

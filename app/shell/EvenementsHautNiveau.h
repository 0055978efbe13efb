// High-level events: the handlers of open application, open documents, print documents
// and quit application, and the events waiting at start.
#pragma once

#include <cstdint>

struct EventRecord;

// True when the four handlers were installed.
bool InstalleEvenementsHautNiveau();
// Clears the document-opened byte, processes the event and returns the byte.
bool TraiteEvenementHautNiveau(const EventRecord* event);
// Tests: the message of the last high-level event processed.
uint64_t GetDernierEvenementHautNiveau();
// Serves the high-level events already waiting (once, at start).
void TraiteEvenementsEnAttente();
// The quit-accepted byte.
void AutoriseQuitter(bool on);
bool QuitterAutorise();

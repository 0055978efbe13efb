// High-level events: the handlers of open application, open documents, print documents
// and quit application, and the events waiting at start.
#pragma once

#include <cstdint>

#include "toolkit/windows/IxelWindows.h"

struct EventRecord;

// True when the four handlers were installed.
bool InstalleEvenementsHautNiveau();
// Clears the document-opened byte, processes the event and returns the byte.
bool TraiteEvenementHautNiveau(const EventRecord* event);
// Tests: the message of the last high-level event processed.
uint64_t GetDernierEvenementHautNiveau();
// Serves the high-level events already waiting (once, at start).
void TraiteEvenementsEnAttente();
// Kinds whose files hold code or wait for a subsystem not built (scripts, archives,
// jukebox lists, sound banks): refused with message 795, which names the file.
bool EstGenreRefuse(const char* path);
void RefuseFichier(const char* path);
// The quit-accepted byte.
void AutoriseQuitter(bool on);
bool QuitterAutorise();

// A picture file dropped at the window point (local coordinates) becomes a picture object of
// the page under it; only score windows in page view take one. With test, only whether it
// would be taken. True when taken.
bool InserePictureDeposee(WindowPtr window, Point where, const char* path, bool test);
// The drop handler of score windows, set and removed.
void InstalleDepotFenetreDocument(WindowPtr window);
void RetireDepotFenetreDocument(WindowPtr window);

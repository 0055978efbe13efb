// Event dispatch: each toolkit event of the loop or of a modal loop goes to the code that owns
// it; with the window and document helpers the engine calls.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

// Sends the event on; item and finished only reach the content-click handler. Returns 1.
int16_t DispatchEvent(EventRecord* event, int16_t* item, uint8_t* finished);
// Draws the window's content (update events, the resize hook).
void DrawWindowUpdate(WindowPtr window);
// The toolkit's hook after it moved or resized a window: a score window of kind 0 is laid out
// again for its size, and every window but the help balloon is drawn again at once.
void RedessineApresRedimension(WindowPtr window);
// A suspend (bit 0 of the message clear) or resume OS event.
void TraiteSuspendReprise(const EventRecord* event);
// The same after checking that bits 24 to 31 of the message are 1 (modal loops).
void TraiteSuspendRepriseMessage(const EventRecord* event);
// The activate handling of score windows for modal loops; returns 1.
int16_t TraiteActivationModale(const EventRecord* event);
// Activates or deactivates the scroll bars and tool items of every pane of a score window.
void ActiveControlesDocument(const EventRecord* event);
// The front document window's controls and status strip drawn active again: the toolkit posts
// no activate event when a box over it closes, and it may have been drawn inactive meanwhile.
void ReactiveControlesDocumentDevant();
// Drags the window with the mouse inside the desktop less the dock bars.
void DeplaceFenetreBureau(WindowPtr window, Point where);

// The document of a score window ('SDoc'), null for any other window.
DocumentPartition* DocumentDeFenetre(WindowPtr window);
bool IsDocumentFenetre(WindowPtr window);
bool EstDocumentPrincipal(const DocumentPartition* doc);
bool EstDocumentGenre2(const DocumentPartition* doc);
// Always true: the accompaniment generator asks it before each generated staff.
bool AccompagnementDisponible();
bool EstDocumentAuxiliaire(const DocumentPartition* doc);
bool EstFenetreDocumentPrincipal(WindowPtr window);
bool EstFenetreDocumentGenre1(WindowPtr window);
bool EstFenetreDocumentAuxiliaire(WindowPtr window);
// Brings the window to front among the floating ones and refreshes the palettes; returns 1.
int16_t SelectFenetreEtPalettes(WindowPtr window);
// Pops up the path menu of the document's file at the mouse.
int16_t MenuCheminDocument(DocumentPartition* doc);

// The shell's forms of the engine's document calls that this dispatch owns.
void InstalleServicesEvenements();

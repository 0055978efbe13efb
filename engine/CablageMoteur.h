// The engine's own hook members: every member whose function is the engine's, installed at
// engine start, before the shell installs the members of the layers above over them.
#pragma once

// Installs them all; called at start-up beside ResetEngineGlobals, and by the engine's test
// programs before their tests.
void InstalleHooksMoteur();

// The tables one at a time (tests that put one back after changing it).
// The music-font services of the staff symbol drawing.
void CableSymbolesPortee();
// The spelling, clicks, bar lines and undo steps of the note staves.
void CablePorteeNotes();
// The links and drawing services the beams, stems and tuplet signs draw through.
void CableLigatures();
// The link ends, text blocks and audio tracks the staff drawing draws through.
void CableDessinPortee();
// The grid, editing, spelling and lyrics services of the drum and plainchant staves.
void CableTypesPortee();
// The piano-roll view's members and the links and deletions of plainchant editing.
void CablePianoRoll();
// The staff, text, link and background drawing that pages and the page view draw through.
void CableDessinPage();
// The play cursor's and the follow-up's services.
void CableCurseurLecture();
// The measure ruler's mouse, drawing and commands.
void CableRegle();
// The staff dialogs and conversions of the particular staves.
void CablePorteesParticulieres();
// The engine's members of the engine hooks: scrolling, the score area, selection settings.
void CableEngineHooks();
// The engine's warning and confirmation boxes in the modules' tables.
void CableAlertesModules();
// The engine's dialogs that the score tools open from a click: bar actions, chord grid.
void CableDialoguesOutils();
// The print protection, the page count and the fitting of pages.
void CableAjustementPages();
// The view modes' redrawing, the views' contents, the mirror's link curves and the score
// area's click.
void CableVues();
// The interface language's first-run chooser and right-to-left re-layout.
void CableLangue();
// The MIDI driver's services (the busy cursor; the play engine's clock once it plays) and its
// senders.
void CableServicesMidi();
// The staves' rules the instrument list walks when it counts and deletes instruments.
void CableListeInstruments();

// Reports of the application shell.
#pragma once

#include "toolkit/core/IxelTypes.h"

// An internal inconsistency: formats the text, logs "Collapse : '<text>'" and shows it in a
// modal alert (in the online-search mode the debug log has it instead), then returns: the
// caller decides what to abandon. Nothing during a silent load; a report made while one is
// under way reaches only the toolkit's last-resort report, or nothing while its dialog is up.
void Collapse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Collapse with the message as written; the toolkit's report hook.
void ShowCollapse(const char* message);

// Installs the application's toolkit hooks (reports, file selector, image decoding, printable
// pages, engine settings) and the shell's members of the engine's tables, over those the
// engine's start-up call (InstalleHooksMoteur) installed before it.
void InstallShellHooks();

// Internal error of a source: the journal line "BigBadError 'Fichier '<source>' : erreur
// <code>'", then alert 138 with that text; the windows it uncovered are redrawn.
void BigBadError(const char* source, int32_t code);

// Puts the shell's process-wide state (alerts, dialogs, palettes) back as at start; 0.
int32_t ResetShellGlobals();
// Every module from the state its reset gives (the state tests start from): the program's first step.
void DemarreEtatsModules();

// The single-document mode: no warnings are shown while it is on.
bool IsKioskModeOn();
void SetKioskMode(bool on);

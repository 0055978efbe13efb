// The diagnostic report: the machine, the installation, the usage counters, the main
// preferences and the sound and MIDI devices as plain text between "!!INFO_BEGIN" and
// "!!INFO_END", and the one-line machine description.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Appends the report to the text (no terminating zero; a null handle makes it a no-op);
// context is a short text of the caller (possibly empty). The single-document mode gives the
// short form with the last script error.
void AjouteRapportDiagnostic(Handle text, const char* context);
// The machine description into buffer (1 KB at least).
void GetDescriptionMachine(char* buffer);

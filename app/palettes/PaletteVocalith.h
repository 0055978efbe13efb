// The singing module's palette ("Vocalith", 6025): without the module's resources, or with
// the module disabled by VCDisable.txt, it shows the install page: message 423 on the stage and
// a button that re-enables the module or opens its product page.
#pragma once

#include <cstdint>

#include "engine/score/Score.h"
#include "toolkit/dialogs/IxelDialogs.h"

void InstallePaletteVocalith();
// VCDisable.txt's text: the number 1 (spaces around it allowed) disables the module; any other
// text, or none, does not.
bool TexteDesactiveVocalith(const char* text, int64_t size);
// Reads VCDisable.txt of the user data folder: disabled turns singing off. The state read.
bool LitDesactivationVocalith();
bool EstVocalithDesactive();
// Deletes the marker and reads it again.
void ReactiveVocalith();
// The module's resources opened; false while disabled or not installed.
bool OpenVocalithResources(bool silent);
void CloseVocalithResources();
// The palette shows its install page (else the stage of singers).
bool EstPageInstallationVocalith();
// The product page opened by the install button: French for a French interface.
const char* PageProduitVocalith();
// When open: redraws the stage and the slider / invalidates the slider / its whole window.
void RafraichitPaletteVocalith();
void InvalCurseurVocalith();
void InvalidePaletteChant();

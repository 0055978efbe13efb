// The singing module's palette ("Vocalith", 6025): the sung staves of the front document as
// singers on a stage (pan left to right, depth front to back), dragged to change both, and the
// singing switch. Without the module's resources, or with the module disabled by
// VCDisable.txt, it shows the install page: message 423 on the stage and a button that
// re-enables the module or opens its product page.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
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
// The singer's figure and its colours chosen for a sung staff; true when one was chosen.
bool ChoisitSilhouette(PorteeHandle staff);
bool ChoisitCouleursSilhouette(PorteeHandle staff);
// The palette shows its install page (else the stage of singers).
bool EstPageInstallationVocalith();
// The product page opened by the install button: French for a French interface.
const char* PageProduitVocalith();
// When open: redraws the stage and the slider / invalidates the slider / its whole window.
void RafraichitPaletteVocalith();
void InvalCurseurVocalith();
void InvalidePaletteChant();
// A staff the singers' stage shows.
bool EstPorteeChantanteVocalith(PorteeHandle staff);
// Singer geometry on a stage rectangle: the figure of a staff of that pan and depth (factor
// 0.75 + depth / 508), and the pan and depth a drag to the mouse (with its grip offset from the
// figure's bottom centre) gives, each 0..127.
Rect RectChanteur(const Rect& scene, int16_t pan, int16_t profondeur);
double FacteurChanteur(int16_t profondeur);
void PlaceChanteurSouris(const Rect& scene, Point souris, Point prise, int16_t profondeur, int16_t* pan, int16_t* prof);
// The singing on/off switch at the stage's top-left.
Rect RectInterrupteurVocalith(const Rect& scene);
// The window at that size, at least 216 x 244: the stage above the 33-pixel slider.
void PlaceFenetreVocalith(DialogPtr d, int16_t largeur, int16_t hauteur);

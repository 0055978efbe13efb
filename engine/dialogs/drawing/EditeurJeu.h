// The character-set editor: a modal dialog that creates or changes a character set, one
// music character at a time (replacement font and glyph, size on a knob, offset by drag).
//
// Public headers of engine/dialogs/drawing/:
//   EditeurJeu.h
//   NombrePages.h
#pragma once

#include <cstdint>

#include "engine/drawing/JeuxCaracteres.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueEditeurJeu = 1151;
constexpr int32_t kNbCaracteresSansPoliceCommune = 37;
extern const uint8_t CaracteresSansPoliceCommune[kNbCaracteresSansPoliceCommune];

// True when the set was stored with OK; the name buffer (32 bytes) receives its name.
bool EditeJeu(char* name);
bool NouveauJeu();
void AfficheCaractereEditeur(DialogPtr dialog, int16_t row);
void LitChampsCaractereEditeur(DialogPtr dialog);
void ActionPotardEchelle(DialogPtr dialog, int16_t item);
void DessineLigneCaractere(const Rect* cell, int16_t row, bool selected);
void DessineCelluleGlyphe(const Rect* cell, int16_t glyph, bool selected);
void DessineApercuCaractere(DialogPtr dialog, int16_t item);
void DessineNomPoliceCaractere(DialogPtr dialog, int16_t item);
void RedessineListeCaracteres(DialogPtr dialog, int16_t item);
void RedessineListeGlyphes(DialogPtr dialog, int16_t item);

// The working copy while the editor is open (null otherwise), for callbacks and tests.
JeuCaracteres* GetJeuEdite();

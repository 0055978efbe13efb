// The speaker layout dialog (1186): a listener in a round room with nine speakers to switch on
// and off, and a test that plays a generated score whose first staff circles the listener.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// The speakers in drawing and hit order: bit, the bits a click on it switches, rectangle as
// fractions of the picture (left, top, right, bottom) and palette colour when on.
struct HautParleurDessin {
  uint32_t bit;
  uint32_t bascule;
  float gauche, haut, droite, bas;
  int16_t couleur;
};
constexpr int kNbHautParleurs = 9;
extern const HautParleurDessin kHautParleurs[kNbHautParleurs];

// Speaker i's rectangle in the picture r (fractions truncated).
Rect RectHautParleur(const Rect& r, int i);
// The mask after a click at the point of picture r: the first speaker holding it switches its
// bits; a click beside every speaker changes nothing.
uint32_t CliqueHautParleurs(const Rect& r, Point click, uint32_t mask);
// Draws the room, the listener and the speakers of the mask in r.
void DrawSpeakerLayout(const Rect* r, uint32_t mask);
void DrawSpeakerLayoutItem(DialogPtr dialog, int16_t item);
// Runs dialog 1186: the edited mask after OK, the given one after Cancel.
uint32_t SpeakerLayoutDialog(uint32_t mask);
// The test's angle of the circling staff at play tick p: a quarter turn at the start, one turn
// clockwise every four whole notes; and its pans (left to right, front to back).
float AngleTestHautParleurs(int32_t tick);
void PanoramiquesTestHautParleurs(float angle, int16_t* pan, int16_t* frontBack);

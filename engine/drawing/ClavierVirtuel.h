// The on-screen piano keyboard: the keys' regions laid out in a rectangle, each key drawn in
// its lighting state, the key under a point, and resetting or freeing the keyboard.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

constexpr int16_t kEtatsClavier = 100;
constexpr int16_t kMaxTouchesClavier = 109;

// One lit key (key -1: a free entry).
#pragma pack(push, 2)
struct EtatToucheClavier {
  int16_t touche;       // index of the key on the keyboard
  int32_t debut;        // play position at which the key lights, -1 once it has faded
  int32_t fin;          // play position at which it starts to fade
  int32_t echeance;     // tick count after which it fades without a note-off (0 none)
  int32_t etat;         // 0 normal, 1 lit, 2 lit and settling, 3 fading out
  int32_t debutPhase;   // tick count at which the state began
  int32_t dureePhase;   // ticks the current fade lasts
  int8_t doigt;         // finger number shown, negative for none
  int32_t couleur;      // the key's own colour 0xRRGGBB, 0 for the defaults
  int16_t portee;       // staff that sounds the note
  int16_t reserve;
};
#pragma pack(pop)
static_assert(sizeof(EtatToucheClavier) == 36);

// Owned by the caller. Key i plays note i + 12 x first octave.
struct Clavier {
  int16_t nbTouches;
  int16_t premiereOctave;
  int16_t nbOctaves;
  int16_t etiquettesTouches;  // show the computer key that plays each key
  int16_t nomsNotes;          // show the note name on lit keys
  uint8_t couleursVelocite;   // lit keys coloured by velocity
  int32_t couleurDouce, couleurForte;  // 0xRRGGBB for velocities below 64 and from 64 up
  EtatToucheClavier etats[kEtatsClavier];
  uint8_t etiquettes[kMaxTouchesClavier];
  RgnHandle* regions;  // one per key (pointer block 'FLTC'), null when not built
};

// Builds the key regions for the rectangle (nothing when they exist); false when the pointer
// block cannot be allocated. The octave shift of the computer-keyboard note input places the
// labels only.
bool CreeRegionsClavier(const Rect* rect, int16_t decalageOctave, Clavier* clavier);
// Draws the entry's key in its state, the regions moved by (dh, dv) meanwhile.
void DessineClavierVirtuel(RgnHandle* regions, const uint8_t* etiquettes, bool couleursVelocite, const Rect* rect,
                           const EtatToucheClavier* etat, int32_t couleurDouce, int32_t couleurForte,
                           int16_t velocite, int16_t dh, int16_t dv, bool nomsNotes, const char* nomTonalite);
// The first key whose region holds the point, -1 when none.
int16_t ChercheToucheClavier(const Clavier* clavier, Point p);
// Every entry in use fades out.
void RazTouchesClavier(Clavier* clavier);
void LibereRegionsClavier(Clavier* clavier);
// The foreground between two 0xRRGGBB colours at (now - start) / length, clamped to 0..1.
void FonduCouleur(int32_t de, int32_t vers, int32_t debutPhase, int32_t dureePhase);
// A lamp: a green filled oval when on, white when off, framed in black.
void DessineVoyant(const Rect* rect, bool allume);

// Key kind by semitone from C: 2 white, 1 black; and the white key's index within the
// octave (for a black key, the white key on its left).
int16_t GenreToucheClavier(int16_t demiTon);
int16_t IndexBlancheClavier(int16_t demiTon);

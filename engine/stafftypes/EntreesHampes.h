// The stem list of a drawing pass: one entry per drawn stem, filled by the chord drawing and
// read by the stem, flag and beam drawing. At most 256 entries (tag 'queu').
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct EvenementRecord;

// A symbol's tuplet record as the stem list keeps it.
#pragma pack(push, 1)
struct NoletEntree {
  uint8_t ratio;      // low nibble TupletMult, high nibble TupletDiv
  uint8_t drapeaux;   // bits 0-5: full, bracket, slur, no number, no beam, inverted symbol
  uint8_t decalageH, decalageV, tailleV, tension, decalageValeur;
  uint8_t inverseDessine;  // the sign was drawn inverted
  uint8_t reserve[2];
};
#pragma pack(pop)
static_assert(sizeof(NoletEntree) == 10);

struct EntreeHampe {
  float x;                 // stem x (screen units)
  float decalageX;         // stem x offset
  float largeurTete;
  int16_t nbCrochets;      // flags of the value; 0 or below for stemless values, -20 rests
  int32_t valeur;          // notated value in ticks
  float haut, bas;         // stem top and bottom (start at 999999 and -999999)
  uint8_t versBas;         // 1: stem down, flags at the bottom end
  uint8_t debutSubdivision;
  uint8_t ligature;        // beamed to the next entry
  uint8_t ligatureMesure;
  uint8_t debutLien, finLien;  // second link set
  uint8_t suiteLiee;       // continues in a tied piece
  int32_t zero;
  NoletEntree nolet;
  float indexSymbole;
  RGBColor couleur;
  int16_t echelle;         // percent
  float yLigature;         // written by the beam drawing
  EvenementRecord* symbole;  // valid during the drawing pass
};

constexpr int32_t kMaxEntreesHampes = 256;

// Appends an entry; its index, or -1 when the list holds 256 entries or memory runs out.
int32_t AjouteEntreeHampe(const EntreeHampe& entree);
// Entry i, null outside the list.
EntreeHampe* GetEntreeHampe(int32_t i);
int32_t NbEntreesHampes();
// Frees the list; the count becomes 0.
void VideEntreesHampes();

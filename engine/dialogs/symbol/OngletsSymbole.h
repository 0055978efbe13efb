// Inside the symbol properties dialog: the tabs' fill, item and read steps and what they share.
#pragma once

#include <cstdint>

#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/score/AccesEvenements.h"

using acces_evenements::Evts;
// The staff's symbol count, 0 without symbols.
inline int32_t NbSymboles(PorteeHandle staff) { return staff != nullptr ? acces_evenements::Nb(staff) : 0; }

// Item numbers every tab shares.
enum : int16_t { kItemEcouteSymbole = 6, kItemApercu = 7, kItemNumero = 8 };

// Kept between openings.
struct MemoireReglagesSymbole {
  int16_t onglet;              // tab shown last
  Rect fenetre;                // window bounds
  // grace-note defaults as last read from tab 4
  int16_t dureeJeu;
  uint8_t valeurAffichee;
  uint8_t ligature, liaison, barree;
};
MemoireReglagesSymbole& MemoireSymbole();

// Each tab: fill from the working copies, an item, and the read back into them (0, or the
// text item holding a value out of range, which is then left unread).
void RemplitOngletGeneral(DialogPtr d);
void ItemOngletGeneral(DialogPtr d, int16_t item, Point where);
int16_t LitOngletGeneral(DialogPtr d);
void RemplitOngletAlteration(DialogPtr d);
void ItemOngletAlteration(DialogPtr d, int16_t item);
int16_t LitOngletAlteration(DialogPtr d);
void RemplitOngletDisposition(DialogPtr d);
void ItemOngletDisposition(DialogPtr d, int16_t item);
int16_t LitOngletDisposition(DialogPtr d);
void RemplitOngletAppogiatures(DialogPtr d, int16_t row);
void ItemOngletAppogiatures(DialogPtr d, int16_t item, Point where);
int16_t LitOngletAppogiatures(DialogPtr d);
void QuitteOngletAppogiatures(DialogPtr d);
void RemplitOngletLiaison(DialogPtr d);
void ItemOngletLiaison(DialogPtr d, int16_t item);
int16_t LitOngletLiaison(DialogPtr d);
void RemplitOngletLigature(DialogPtr d);
void ItemOngletLigature(DialogPtr d, int16_t item);
int16_t LitOngletLigature(DialogPtr d);

// The preview score is the one playing: edits are applied at once.
bool ApercuJoue();
// The staff of the preview is a piano roll (kind 11).
bool PorteePianoRoll();
// The working symbol's pitch is above 0.
bool SymboleHauteur();
// A text item read as a number in min..max: false when empty or unreadable, or out of range
// (clamp false) ; with clamp the value is brought to the nearer bound.
bool LitNombreItem(DialogPtr d, int16_t item, int32_t min, int32_t max, bool clamp, int32_t* out);
// Redraws the preview item.
void RedessineApercu(DialogPtr d);

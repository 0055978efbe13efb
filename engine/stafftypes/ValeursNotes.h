// Written note values: a duration in ticks as a note value with dots and tuplet ratio, and
// the cutting of symbols and spans of time into pieces that can be written.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct EvenementRecord;

// A symbol's tuplet record: the ratio byte (low nibble the notes shown, high nibble the
// normal notes in whose time they play; 0x11 none, 0x23 the triplet) and its display flags.
#pragma pack(push, 1)
struct NoletRecord {
  uint8_t ratio;
  uint8_t affichage;  // bits 0-3: full, bracket, slur, number hidden
};
#pragma pack(pop)
static_assert(sizeof(NoletRecord) == 2);

constexpr uint8_t kRatioSansNolet = 0x11;
constexpr uint8_t kRatioTriolet = 0x23;
inline int32_t NoletMult(uint8_t ratio) { return ratio & 0x0F; }
inline int32_t NoletDiv(uint8_t ratio) { return ratio >> 4; }

// The written form of a duration.
struct ValeurNoteRecord {
  int32_t valeurBase;     // the value without dots or tuplet, in ticks; -1 for repeat signs
  float largeurTete;      // set by the symbol drawing
  int16_t nbPoints;       // augmentation dots, 0 to 2
  int32_t xPoint, yPoint; // where the first dot was drawn
  NoletRecord nolet;      // the ratio the written value uses
  int32_t dureeCouverte;  // ticks this value stands for, never more than asked
  int16_t nbCrochets;     // flags or beams of valeurBase; -20 for anything not a note
};

// Flag count of a written value (645120 >> k), -20 for other lengths.
int16_t NbCrochetsValeur(int32_t valeurBase);

// Fits duration d into a span s, walking the values from the longa down while halving s;
// fills valeurBase, dureeCouverte and nbCrochets and tells whether the fit is final.
bool AjusteValeurSurDuree(int32_t d, int32_t s, ValeurNoteRecord* valeur);

// Writes min(limite, duree) as a note value of a symbol of kind `genre` (its pitch byte).
// pExact (may be null) gets 1 when the value covers limite; nolet (may be null) is the
// symbol's tuplet record.
void DureeVersValeurNote(int32_t limite, int32_t duree, uint8_t* pExact, const NoletRecord* nolet,
                         ValeurNoteRecord* valeur, int8_t genre);

// Augmentation dots of a symbol's own duration: 0, 1 or 2; 0 for kinds below -1 and for
// rests on a staff that hides them.
int16_t NbPointsSymbole(PorteeHandle staff, const EvenementRecord* rec);

// The tied pieces of symbol n (whole event records, tag 'nlnl'): cut at the bar lines of the
// measures that split notes and at its split duration; empty for a null staff, an index out
// of range or no duration, the symbol alone for kinds below -1, null when memory runs out.
// The caller frees it.
Handle DecoupeNoteEnLiees(PorteeHandle staff, int32_t n);
// What DecoupeNoteEnLiees would give, without building it: the number of pieces, the first's
// duration and the last's start.
struct ApercuPieces {
  int32_t nb;
  int32_t dureePremiere;
  int32_t debutDerniere;
};
ApercuPieces ApercuDecoupe(PorteeHandle staff, int32_t n);
// Duration of the last piece DecoupeNoteEnLiees would give (0 when none).
int32_t DureeDernierePartie(PorteeHandle staff, int32_t n);
// True when a piece list can be made.
bool DecoupeNoteEnLieesPossible(PorteeHandle staff, int32_t n);

// The written pieces of symbol n seen as a member of its chord (ValeurNoteRecord, tag 'afco'):
// the first cut at the chord's split duration and at the end of the run of measures from
// `mesure` (negative: none) that do not split notes; the symbol starts at debut. Null for an
// index out of range.
Handle DecoupeSymboleEnValeurs(PorteeHandle staff, int32_t n, int32_t debut, int32_t mesure);

// Piece durations (int32, tag 'Scg1') that together make duree from time debut, cut at the
// beat groups of each measure; null for a null staff or when memory runs out.
Handle DecoupeDureeMesures(PorteeHandle staff, int32_t debut, int32_t duree);

// Links between two symbols of a score: ties and slurs (set 0) and beam links
// (set 1). A link is its id stored at both ends, in the object slots of the start
// symbol (outgoing) and of the end symbol (incoming), each beside the index of the
// staff that holds the other end.
#pragma once

#include <cstdint>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"

enum : int16_t {
  JeuLiaisons = 0,   // ties and slurs
  JeuLigatures = 1,  // beam links
};

// Counter + 1, stored and returned.
int32_t NouvelIdLiaison(PartitionHandle score);

// Owner of the staff's used slot with this outgoing (incoming) id and, when a partner
// staff is given, with that staff's index as partner; -1 when none or id is 0.
int32_t ChercheLiaisonDebut(PorteeHandle staff, int32_t id, PorteeHandle partner, int16_t set);
int32_t ChercheLiaisonFin(PorteeHandle staff, int32_t id, PorteeHandle partner, int16_t set);

// Outgoing (incoming) id of symbol n, 0 when none; `out` receives the partner staff,
// null when the id is 0 or the partner index is outside the score.
int32_t GetLiaisonDebut(PorteeHandle staff, int32_t n, PorteeHandle* out, int16_t set);
int32_t GetLiaisonFin(PorteeHandle staff, int32_t n, PorteeHandle* out, int16_t set);
// The same from a slot index (-1 gives 0).
int32_t GetLiaisonDebutObjet(PorteeHandle staff, int32_t slot, PorteeHandle* out, int16_t set);

// Writes the outgoing (incoming) id of symbol n with its partner staff (null: the same
// staff), giving the symbol a slot when the id is not 0 and freeing it when empty.
void SetLiaisonDebut(PorteeHandle staff, int32_t n, int32_t id, PorteeHandle partner,
                     int16_t set);
void SetLiaisonFin(PorteeHandle staff, int32_t n, int32_t id, PorteeHandle partner,
                   int16_t set);

// Copies of the whole blocks; true when the symbol has a slot and an outgoing id > 0
// in that set. Writing to a symbol without slot is reported and writes nothing.
bool GetDonneesLiaison(PorteeHandle staff, int32_t n, BlocLiaison* out);
bool GetDonneesLiaison2(PorteeHandle staff, int32_t n, BlocLigature* out);
void SetDonneesLiaison(PorteeHandle staff, int32_t n, const BlocLiaison* block);
void SetDonneesLiaison2(PorteeHandle staff, int32_t n, const BlocLigature* block);

// Links a (on staff A) to b (on staff B); a or b negative only unlinks the other.
// False for a symbol with itself.
bool RelieSymboles(PorteeHandle staffA, int32_t a, PorteeHandle staffB, int32_t b,
                   int16_t set);
// Removes the outgoing link of n and its end, then repairs the current score's links.
void SupprimeLiaisonSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t n,
                            int16_t set);

// Repairs every link of the score: pairs checked, backward ties and slurs reversed,
// copied links given fresh ids, ids renumbered 1..N. Returns the staff count when the
// score has no staff, else 1.
int32_t RelieLiaisons(PartitionHandle score);
// Finds every partner staff again by id, then RelieLiaisons.
void RecalculePorteesLiaisons(PartitionHandle score);
// A freshly copied staff: links inside it are kept (negated, under the new index),
// links to other staves are dropped.
void PrepareLiaisonsCopie(PorteeHandle staff, int16_t newIndex);
// Id translation while pasting: both ends of a pasted link get one new id.
int32_t TraduitIdLiaison(PartitionHandle score, int32_t oldId);
void LibereTableIdsLiaisons();

// Each used slot learns the index of the symbol that refers to it.
void RenumeroteObjetsSymboles(PartitionHandle score);
void RenumeroteObjetsPortee(PorteeHandle staff);
// Index of the symbol that refers to the staff's slot, -1 when none does. The slot's recorded
// owner is checked against the events and found again when an edit moved it.
int32_t ProprietaireObjet(PorteeHandle staff, int32_t slot);
// Clears the tie and slur ends whose other end cannot be found.
void NettoieLiaisonsOrphelines(PorteeHandle staff);

// Two notes of one pitch, b starting where a ends.
bool SymbolesContigusMemeHauteur(PorteeHandle staff, int32_t a, int32_t b);
// n is tied (type 2, style 0) to a contiguous note of the same pitch on its staff.
bool EstTenueVersSuivante(PorteeHandle staff, int32_t n);
// As EstTenueVersSuivante; *fin gets the link's end on the staff when it was looked up (-1 when
// not found), else stays as it was.
bool EstTenueVersSuivanteFin(PorteeHandle staff, int32_t n, int32_t* fin);
// First note of the chain of ties through n, -1 when n is in none.
int32_t DebutChaineTenues(PorteeHandle staff, int32_t n);
// n has an outgoing tie or slur of non-zero type.
bool ALiaisonTypee(PorteeHandle staff, int32_t n);
// Stem length of n when its first piece cut at bar lines is shorter than a whole
// note, else 0.
int32_t GetLongueurHampeVisible(PorteeHandle staff, int32_t n);

// Two-note tremolos: a beam link whose start object has its tremolo byte set
// (`ligature.marque`). Debut: symbol n's object starts one (outgoing id above 0). Fin: symbol
// n ends the incoming beam link of such a start.
bool TremoloDeuxNotesDebut(PorteeHandle staff, int32_t n);
bool TremoloDeuxNotesFin(PorteeHandle staff, int32_t n);

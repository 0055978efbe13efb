// Figured bass: the figures of a bass staff's notes (text marks of kind 99), the accompaniment
// staves realised from them (origin 9) in four styles, and the extension figure "_".
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

constexpr int kNbChiffres = 6;

struct Chiffre {
  char texte[10];        // the token, at most 9 characters
  int16_t intervalle;    // 0 or less: empty
  int16_t alteration;    // 1 raised, -1 lowered, 0 none
};
struct ListeChiffres {
  Chiffre chiffres[kNbChiffres];
};

// Deletes the realised staves (origin 9); the score is no longer realised.
void SupprimeRealisationsBasseChiffree(PartitionHandle score);
// Appends one realised staff for each figured-bass staff of the score; returns 1.
int16_t RealiseBasseChiffree(PartitionHandle score, int16_t flag);

// One mark's figures, with the implied ones, largest interval first.
void AnalyseChiffrage(const char* text, ListeChiffres* out);
// Each digit of the text into the first empty slot, while one remains.
void AjouteChiffresImplicites(ListeChiffres* list, const char* digits);
// The pitch of the note `interval` degrees above the bass in the key at the time (raised or
// lowered by the accidental), never below the bass; 0 when there is none.
int32_t HauteurIntervalle(PorteeHandle staff, int32_t time, const EvenementRecord* bass, int16_t interval,
                          int16_t accidental);
// Adds the notes of one chord over the duration, in the staff's realisation style.
void RealiseAccord(PorteeHandle staff, int32_t time, const EvenementRecord* bass, const ListeChiffres* figures,
                   int32_t duration);

// Continuation states of the notes of a figured-bass staff.
void MarqueExtensionsChiffrage(PorteeHandle staff);
// False only for a "_" note of a figured-bass staff (its figures are not drawn).
bool AfficheChiffrageNote(PorteeHandle staff, const EvenementRecord* note);
// For a note holding its figures, the extension line to the next note that ends the run.
void DessineLigneExtension(PorteeHandle staff, int32_t index, const EvenementRecord* note, int16_t x, int16_t y);

// The realisation as the document services' origin-9 members.
void InstalleServicesBasseChiffree();

// Sound substitution: the dialog (1163) in which a sound of the instrument sound list is
// given a replacement, and the file of each sound bank that keeps the choices ("%d %d"
// lines in the user data folder, named after the bank with the extension "cfg").
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

// One installed bank entry of the left list.
struct LigneBanqueSubstitution {
  int16_t entree;      // index in the bank's entries
  int16_t son;         // 20000 + 125 x its number
  int16_t remplacant;  // -1 for none
};
static_assert(sizeof(LigneBanqueSubstitution) == 6);

// The dialog; true when it ended with OK (the file is then written, or deleted after a
// Revert that nothing followed).
bool EditeSubstitutionSons();

// The working state the dialog runs on, for the dialog and its tests: taken from the
// instrument sound list (a backup kept), the rows of both lists and the choices.
bool PrepareSubstitution();
// Cancel: the list as it was taken back; otherwise the backup is dropped.
void TermineSubstitution(bool annule);
int16_t NbLignesRemplacees();   // plain general sounds, then installed bank sounds
int16_t NbLignesRemplacantes(); // every general sound, then every bank entry
// The right row showing the replacement of the left row.
int16_t LigneRemplacante(int16_t gauche);
// The right row chosen as the replacement of the left row.
void ChoisitRemplacant(int16_t gauche, int16_t droite);
// Clear all: no sound has a replacement.
void EffaceSubstitutions();
// Revert: the bank's own sounds back (the file goes on OK).
void RevientSubstitutionsBanque();
// The file's text for the current choices.
std::string TexteSubstitution();
// The file's name for the current bank ("<bank name>.cfg").
std::string NomFichierSubstitution();

void DessineLigneSonsRemplaces(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t offset,
                               int16_t length, ListHandle list);
void DessineLigneSonsRemplacants(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t offset,
                                 int16_t length, ListHandle list);
// Draws the list of item 5 or 6.
void DessineListesSubstitution(DialogPtr dialog, int16_t item);

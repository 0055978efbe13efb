// The Files and Messages pages of the online library window: the tree loaded from the space,
// the messages of one score sent back, a message edited, the space line, a new folder and the
// folder a new item goes into.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dialogs/common/NavigateurFichiers.h"
#include "online/userspace/Drel.h"

// The folder record of that id, or null.
const DossierNavigateur* DossierIdDrel(const NavigateurFichiers* browser, int16_t id);
// Sends the open states of the browser's folders (nothing without folders).
void EnvoieEtatsDossiersDrel(const NavigateurFichiers* browser, uint8_t tilde);
// Sends every folder's priority (the root left out).
void EnvoiePrioritesDossiersDrel(const NavigateurFichiers* browser, uint8_t tilde);
// Rebuilds the browser from the space: the old folders' open states sent, the old browser
// freed, the tree read ("getusertree"), with messages the scores' messages added, then sorted.
// False when the space gave no tree.
bool ChargeArbreDrel(NavigateurFichiers* browser, DialogPtr dialog, int16_t item, bool messages, uint8_t tilde);
// The messages of one folder record (a score), numbered 1, 2 ... in the browser's order, sent.
bool EnregistreMessagesDrel(const NavigateurFichiers* browser, int16_t folderId, uint8_t tilde);
// The table text EnregistreMessagesDrel sends for that folder.
std::string TexteMessagesDrel(const NavigateurFichiers* browser, int16_t folderId);
// The markup editor on the entry's text (a block made when missing), titled with message 622
// (sender, folder); true when the text changed.
bool EditeMessageDrel(NavigateurFichiers* browser, int16_t index);
// The space line (message 605): counts, size and the percentage of spaceMaxSize; empty when
// the entries hold no byte.
std::string TexteEspaceDrel(const NavigateurFichiers* browser, int32_t spaceMaxSize);
// Writes the space line into the dialog's item.
void AfficheEspaceDrel(DialogPtr dialog, int16_t item, const NavigateurFichiers* browser, int32_t spaceMaxSize);
// The folder a new item placed at the row goes into (row -1: none): its id, path and depth.
int16_t DossierCibleDrel(const NavigateurFichiers* browser, int16_t rowId, std::string* path, int16_t* depth);
// "* . / : ? \" made spaces, runs of spaces shrunk to one.
std::string NettoieNomDossierDrel(const char* name);
// A new folder in the space and in the browser at the row's target folder, placed after the
// clicked folder, every folder's priority sent. The new folder's id, or -1 when it exists
// (nothing sent) or the space refused ("Can't create folder, server error").
int16_t CreeDossierDrel(NavigateurFichiers* browser, const char* name, int16_t rowId, std::string* path,
                        uint8_t tilde);

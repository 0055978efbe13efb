// The settings-files menu (1009), the help menu (1011) and the internet menu (142).
#pragma once

#include "app/shell/TableCommandes.h"

#include <cstdint>

constexpr int16_t kMenuReglages = kMenuSettings;
constexpr int16_t kMenuAide = kMenuHelp;
constexpr int16_t kMessageCompteEspace = 683;

// The settings menu's item, and the help menu's.
void CommandeMenuConfiguration(int16_t item);
void CommandeMenuAide(int16_t item);
// A settings item: its dialog (none when the row's parameter is 0) with the settings menu
// disabled while it is open; the menus are as before afterwards.
void CommandeReglages(const ContexteCommande& c);

void CommandeIndexAide(const ContexteCommande& c);
void CommandeRechercheAide(const ContexteCommande& c);
void CommandeTutorielsVideo(const ContexteCommande& c);
void CommandeLigneAide(const ContexteCommande& c);
void CommandeBullesAide(const ContexteCommande& c);
void CommandeDossierDocuments(const ContexteCommande& c);
void CommandeDossierReglages(const ContexteCommande& c);

// The internet menu's item.
void CommandeMenuInternet(int16_t item);
// Pages of the maker's site ("fr" pages in French, "en" otherwise) and the user space.
void CommandePageSite(const ContexteCommande& c);
// A page of the maker's site in the interface's language folder, through the web opener.
void OuvrePageSiteLangue(const char* page);
// The support mail.
void CommandeRapport(const ContexteCommande& c);
// Internet > Search scores online (the search window) and Check for updates.
void CommandeRechercheEnLigne(const ContexteCommande& c);
void CommandeMiseAJour(const ContexteCommande& c);
// Publishing the front score to the user space (Log in and publish logs in first): refused
// with a message when the account query fails.
void CommandePublieEspace(const ContexteCommande& c);
// My page and Edit my page (the space's public and private pages), Read from the user space,
// Log in and read and the online score library.
void CommandeEspaceUtilisateur(const ContexteCommande& c);

// Where the dialogs of menu 1009 are run (tests put a recording stand-in); null puts the
// program's back.
void SetDialogueConfiguration(void (*dialogue)(int16_t item));
// The maker's site and the user space's, ending with '/' (settings of the program).
void SetAdressesSiteWeb(const char* site, const char* espace);
// The user-space name of the user ("" when none is known).
void SetNomUtilisateurEspace(const char* nom);
// Where the account query of the user space is sent (tests); null puts the program's back.
void SetRequeteCompteEspace(bool (*requete)(const char* nom));

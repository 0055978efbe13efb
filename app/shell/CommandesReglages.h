// The settings-files menu (1009), the help menu (1011) and the internet menu (142).
#pragma once

#include <cstdint>

constexpr int16_t kMenuReglages = 1009;
constexpr int16_t kMenuAide = 1011;
constexpr int16_t kMenuInternet = 142;
constexpr int16_t kMessageCompteEspace = 683;

// Menu 1009: the item's dialog with menu 1009 disabled while it is open; the menus are as
// before afterwards.
void CommandeMenuConfiguration(int16_t item);
// Menu 1011.
void CommandeMenuAide(int16_t item);
// Menu 142: pages of the maker's site ("fr" pages in French, "en" otherwise), the support
// mail and the user space.
void CommandeMenuInternet(int16_t item);

// Where the dialogs of menu 1009 are run (tests put a recording stand-in); null puts the
// program's back.
void SetDialogueConfiguration(void (*dialogue)(int16_t item));
// The maker's site and the user space's, ending with '/' (settings of the program).
void SetAdressesSiteWeb(const char* site, const char* espace);
// The user-space name of the user ("" when none is known).
void SetNomUtilisateurEspace(const char* nom);
// Where the account query of the user space is sent (tests); null puts the program's back.
void SetRequeteCompteEspace(bool (*requete)(const char* nom));

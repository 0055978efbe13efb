// Temporary popup menus built on the spot, and dialog user items drawn as popup buttons.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenus.h"

// Building, tracking and disposing (one popup at a time).
MenuRef NewPopupTemp(const Rect* anchor, int16_t id);
MenuRef NewPopupTempSouris();
int16_t TrackPopupTemp(MenuRef menu, int16_t item);
void DisposePopupTemp(MenuRef menu);
int16_t GetMenuChoixPopup();
bool EstItemPopupActif(MenuRef menu, int16_t n);
void DesactiveItemMenu(MenuRef menu, int16_t n);
void DesactiveDernierItemMenu(MenuRef menu);
void FondPopup();
// The top at which the last popup was tracked, and its line height.
int16_t GetHautPopup();
int16_t GetHauteurLignePopup();

// Filling menus from string lists.
int16_t AjouteListeChainesMenu(MenuRef menu, int16_t listId, int16_t current);
int16_t AjouteListeChainesMenuMasque(MenuRef menu, int16_t listId, int16_t current, uint32_t mask);
int16_t AjouteListeChainesMenuCoches(MenuRef menu, int16_t listId, uint32_t mask);
int16_t LargeurListeChaines(int16_t listId);
void CochePopupSuivant(int16_t n);
void VideListeItemsCoches();
void AjouteItemMenuInactif(int16_t n);
void VideListeItemsInactifs();
void AppliqueListesItems(MenuRef menu);
void EffaceMarquesMenu(MenuRef menu, bool checks, bool styles);

// Popups at the mouse: the chosen item, 0 for none.
int16_t PopupListeChaines(int16_t listId, int16_t currentOrFlags);
int16_t PopupListeChainesMasque(int16_t listId, int16_t current, uint32_t mask);
// Entries 1 to count of the list only.
int16_t PopupListeChainesPremieres(int16_t listId, int16_t current, int16_t count);
int16_t PopupListeChainesCoches(int16_t listId, uint32_t mask);
int16_t PopupListeChainesOctet(int16_t listId, uint32_t mask);
// -1 when no menu has that id.
int16_t PopupCopieMenu(int16_t menuId);

// Dialog user items as theme popup buttons.
void DessineTexteItem(const Rect* r, const char* text, int16_t value, bool themeText);
// DessineItemTheme, DessineItemPopup, the items drawn as such buttons:
// engine/dialoghelpers/ItemsDialogue.h.
void DessineTexteThemeCentre(const Rect* r, const char* text);
void SetTexteItemMenuCF(MenuRef menu, const char* utf8, int16_t n);

// Menu event handlers and the Preferences item.
void InstalleAideSurvolMenu(MenuRef menu);
void InstalleGestionMenu(int16_t menuId);
bool EstItemPreferences(int16_t menuId, int16_t item);

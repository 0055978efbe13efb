// Scrolling one-column lists in user items of dialogs: 16-pixel rows in alternating colours,
// a vertical scroll bar inside the item, type-ahead, and a table of the lists that exist.
#pragma once

#include <cstdint>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/lists/IxelLists.h"

// The list's user handle ('ludl').
struct CouleursListe {
  RGBColor pair;
  RGBColor impair;
  RGBColor texte;
  RGBColor selection;
  int32_t taille;  // 0 keeps size 10
  int32_t style;   // 0 keeps plain
  void* donnees;
};

// Creation and disposal. Null procedures take the defaults.
ListHandle CreeListeItem(DialogPtr dialog, int16_t item, DialogItemProc draw, ListDefProc row,
                         const RGBColor* pair, const RGBColor* impair, void* donnees);
// One row per entry of the 'STR#' list.
ListHandle CreeListeItemSTR(DialogPtr dialog, int16_t item, int16_t strId, DialogItemProc draw, ListDefProc row,
                            const RGBColor* pair, const RGBColor* impair);
void DisposeListe(ListHandle* list);
void ReinitCouleursListe(ListHandle list);
void SetMoletteListe(ListHandle list, bool on);
// The first list registered for the dialog, or null.
ListHandle GetListeDialogue(DialogPtr dialog);
// Lists registered; the wheel flag of the list's entry (false when not registered).
int32_t NbListesDialogue();
bool GetMoletteListe(ListHandle list);
// The first list of the dialog that takes the wheel and whose view holds the local point, or null.
ListHandle ListeMoletteSousPoint(DialogPtr dialog, Point where);
// Installs the dialog's mouse-wheel handler; its target in reference (null when refused).
OSStatus InstalleMoletteListe(DialogPtr dialog, EventTargetRef* reference);
void RetireMoletteListe(EventTargetRef reference);
// The wheel delta of a wheel event's parameters, and its mouse location in the dialog's local
// coordinates.
int32_t LitMoletteDialogue(DialogPtr dialog, Collection parameters, Point* local);

// Rows and cells. A cell is packed: row in the low 16 bits, column in the high 16 bits.
void AjouteListeTexte(ListHandle list, uint32_t cell, const char* text);
void AjouteListeTexteConv(ListHandle list, uint32_t cell, const char* text);
void AjouteListeLigne(ListHandle list, const char* text);
void AjouteListeLigneConv(ListHandle list, const char* text);
void SetListeLigneTexte(ListHandle list, int16_t row, const char* text);
void AjouteListeNombre(ListHandle list, uint32_t cell, int16_t value);
void AjouteListeNombreLong(ListHandle list, uint32_t cell, int32_t value);
void AjouteListeLigneNombre(ListHandle list, int16_t value);
// Ids as base-26 letters, least significant first (1 B, 26 AB); 0 is an empty text.
void TexteIdListe(int16_t id, char* out);
int16_t IdTexteListe(const char* text);
void AjouteIdListe(ListHandle list, int16_t id);
int16_t GetIdCelluleListe(ListHandle list, uint32_t cell);
// Buffers of 255 bytes.
void GetListeCelluleTexte(ListHandle list, uint32_t cell, char* out);
void GetListeLigneTexte(ListHandle list, int16_t row, char* out);
bool IsListeLigneVide(ListHandle list, int16_t row);
void GetListeLigneRect(ListHandle list, int16_t row, Rect* out);
int16_t GetListeCelluleVal(ListHandle list, uint32_t cell);
int32_t GetListeCelluleValLong(ListHandle list, uint32_t cell);
int16_t NbLignesListe(ListHandle list);

// Selection (rows; -1 for none).
int16_t GetListeSelection(ListHandle list);
int16_t NbSelectionsListe(ListHandle list);
void SelectListeCellule(ListHandle list, int16_t row);
void SelectTouteListe(ListHandle list);
void DeselectTouteListe(ListHandle list);
void SetListeSelection(ListHandle list, int16_t row);
void DeplaceSelectionListe(ListHandle list, int16_t delta);
void AutoScrollListe(ListHandle list);

// Events.
bool ClicListe(ListHandle list, int16_t item, bool garde, Point where);
bool GereClavierListe(ListHandle list, const EventRecord* event);
bool GereFlechesListe(ListHandle list, const EventRecord* event);
bool SelectListeParFrappe(ListHandle list, char c);
bool TrouveCelluleListe(ListHandle list, Point where, uint32_t* cell);
// Called while a row is dragged, with the row under the pointer (-1 above the first).
typedef void (*SuiviLigneListeProc)(ListHandle list, int16_t row, int32_t value);
// Drags a row vertically; true when it was dropped on another row (dest, at least 0;
// above set when dropped above the first row).
bool GlisseLigneListe(ListHandle list, Point where, int16_t* source, int16_t* dest, bool* above,
                      SuiviLigneListeProc suivi, int32_t value);
// The drop row of a drag from where that moved by dv: -1 above the first row, else the row
// under the point, the last row below the rows; -9999 for no row.
int16_t LigneDeDepot(ListHandle list, Point where, int16_t dv);

// Drawing: a list with its row colours (DessineListe draws through DessineListeCouleurs).
void DessineListe(DialogPtr dialog, ListHandle list);
void DessineListeCouleurs(DialogPtr dialog, ListHandle list);
void DessineLigneListeStd(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                          int16_t dataLength, ListHandle list);
// Two-state rows: a text starting with '0' or '1' shows icon 98 or 99 before the rest of it.
void DessineLigneListeCoche(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                            int16_t dataLength, ListHandle list);
// Marked rows: the first character is not drawn; a row beginning with '*' is drawn in blue
// (classic colour 409), the others in the list's text colour, cut with " ..." when too long.
void DessineLigneListeMarquee(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                              int16_t dataLength, ListHandle list);
void DessineCelluleListe(ListHandle list, uint32_t cell, bool selected);
void FondLigneListe(ListHandle list, int16_t row);
void CouleurMoyenneListe(ListHandle list, RGBColor* out);
void* GetDonneesListe(ListHandle list);
void MontreBarresListe(ListHandle list, bool show);
void DessineTexteCoupe(const char* text, const Rect* rect);
// The text fitted to the rectangle less margin, " ..." marking the cut; keepStart shows the
// beginning, else the end.
void DessineTexteAjuste(int16_t margin, const char* text, const Rect* rect, bool keepStart);
int16_t LargeurTexteInterface(const char* utf8);
// Saves the port's font and size (when saved is not null) and sets the interface font,
// plain, size 10; the restore also sets the background white and the foreground black.
struct PoliceSauvee {
  int16_t police;
  int16_t taille;
};
void SauvePoliceInterface(PoliceSauvee* saved);
void RestaurePoliceInterface(const PoliceSauvee* saved);

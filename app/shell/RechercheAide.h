// The help search window: a modeless dialog in which the words typed are looked for, in
// idle slices, in the help index of the manual or of the interface; each hit is a row of
// the result list with an excerpt, opened in the browser or shown in the interface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

constexpr int16_t kDialogueRechercheAide = 1127;
constexpr int32_t kMaxLignesRechercheAide = 500;
constexpr int32_t kFenetreMotsAide = 380;

// The options kept between openings (and in search.cfg).
struct OptionsRechercheAide {
  int16_t dansDocumentation;  // 1 the manual, 0 the interface
  int16_t rechercheEt;        // 1 all words, 0 any word
  int16_t rechercheMotEntiers;
  int16_t unResultatParPage;
};

void OuvreRechercheAide(WindowPtr window);
void FermeRechercheAide();
void RouvreRechercheAide();
void IdleRechercheAide();
void ItemRechercheAide(int16_t item, Point where);
bool ToucheRechercheAide(EventRecord* event);
void AgranditRechercheAide(Point where);
void DisposeItemsRechercheAide(DialogPtr dialog);
void RedessineRechercheAide();
void MontreRechercheAide();
bool IsRechercheAideOuverte();
bool IsFenetreRechercheAide(WindowPtr window);
DialogPtr GetDialogueRechercheAide();
// True while a search runs (the event loop then waits no tick).
bool IsRechercheAideEnCours();

// Builds the index of the interface (true) or the manual and makes it the one searched; its
// size in bytes.
int32_t ConstruitIndexAide(bool interface);
// Reads the next entry of the index and lists its hits; false at the end of the index or
// when the list is full.
bool ChercheEntreeSuivante(DialogPtr dialog, ListHandle list);
// The first match of a query word in the text with the current whole-word option; -1 when
// none.
int32_t TrouveMotDansTexte(const char* text, const char* word);
void OuvreResultatAide();
void MontreElementAide();
// Draws the arcs of an oval around the item, then erases them.
void EntoureItemDialogue(DialogPtr dialog, int16_t item);

// search.cfg: read into the options and the window rectangle (nothing changes when the
// file is missing), and written from them.
void LitRechercheCfg();
void EcritRechercheCfg();
// The reading of an open settings file, which it closes.
void LitRechercheCfgDe(FILE* file);
// The options and the window's content rectangle as read or to be written.
OptionsRechercheAide* GetOptionsRechercheAide();
Rect* GetAireRechercheAide();
// The rectangle is applied only when it is not empty and its top-left lies on a screen.
bool AireRechercheAideValide(const Rect* r);

// The search without its window: an index in a slot made the one searched, the query set
// (the change restarts the search as typing does), the rows found so far.
void InstalleIndexRechercheAide(int16_t slot, int32_t size);
// False when only the letter case changed (the search goes on).
bool SetRequeteRechercheAide(const char* query);
void RedemarreRechercheAide();
// One idle slice of the search (at most about 12 ms); true while it goes on.
bool TrancheRechercheAide();
int32_t NbLignesRechercheAide();
// Column 0 title, 1 page name, 2 page anchor, 3 command anchor.
const char* ColonneRechercheAide(int32_t row, int16_t column);
std::string ExtraitRechercheAide(int32_t row);
// The text of item 10: "----", the row count or ">499".
const char* CompteRechercheAide();
int32_t CaracteresLusRechercheAide();
// Adds a row as a hit does (the full-list tests).
void AjouteLigneRechercheAide(const char* title, const char* page);
void SelectLigneRechercheAide(int32_t row);

void ResetRechercheAide();

// The object list of a score: a sortable table of the dynamics, free texts, chord diagrams,
// effect objects, shapes and pictures of its staves, with the objects that look wrong
// flagged and repaired, in a resizable dialog (1187).
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

// Problem bits of an entry.
enum : int32_t {
  kProblemeHorsPortee = 1,  // outside its staff
  kProblemeInutile = 2,     // without effect
  kProblemeValeur = 4,      // value out of range
};

// One row: kind 1 to 10 (1-5 the dynamics categories, 6 free texts, 7 chord diagrams,
// 8 effect objects, 9 shapes, 10 pictures), the staff and the index in its list.
struct EntreeListeObjets {
  int32_t kind;
  int32_t staff;
  int32_t index;
  int32_t time;       // ticks
  int32_t anchoring;  // 2 for none
  char text[256];
  LongRect rect;      // in the document view
  int32_t problems;
};
static_assert(sizeof(EntreeListeObjets) == 296);

// What the list keeps while the program runs.
struct ReglagesListeObjets {
  int32_t kindFilter;   // 0 all kinds
  int32_t staffFilter;  // -1 all staves, else an ordinal among the staves whose group role is not 1
  int32_t sortColumn;   // 0 to 4
  bool ascending;
  bool selectInScore;   // item 10
  int16_t widths[4];
  Rect window;          // last content rectangle, empty until closed once
};
ReglagesListeObjets* GetReglagesListeObjets();

// True as soon as a staff holds one listable object (filters ignored).
bool PartitionAObjetsListables(PartitionHandle score);

// Rebuilds the entries of the document's current score for the filters, sorted.
void CollecteObjetsPartition(DocumentPartition* doc);
int32_t NbEntreesListeObjets();
const EntreeListeObjets* GetEntreeListeObjets(int32_t row);  // null outside the list
int32_t NbProblemesListeObjets();
void LibereListeObjets();

// Sort order of the sort column and direction; column 4 keeps the collection order.
int CompareEntreesListeObjets(const EntreeListeObjets* a, const EntreeListeObjets* b);
// The row's five tab-separated fields (out of 600 bytes at least).
void TexteLigneListeObjets(DocumentPartition* doc, const EntreeListeObjets* e, char* out, int32_t size);

// The per-row actions on the collected entries. Editing: true when the editor changed it.
void SelectionneObjetListe(DocumentPartition* doc, int32_t row);
bool EditeObjetListe(DocumentPartition* doc, int32_t row);
void SupprimeObjetListe(DocumentPartition* doc, int32_t row);
void CorrigeObjetListe(DocumentPartition* doc, int32_t row);
// Deletes (repair false) or repairs every row from the last to the first, collecting again
// after each.
void TraiteToutesLignesListeObjets(DocumentPartition* doc, bool repair);

// Drawing procedures of the dialog's user items and of the list's rows.
void DessineFiltreGenre(DialogPtr dialog, int16_t item);
void DessineFiltrePortee(DialogPtr dialog, int16_t item);
void DessineEnteteListeObjets(DialogPtr dialog, int16_t item);
void DessineListeObjets(DialogPtr dialog, int16_t item);
void DessineLigneListeObjets(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                             int16_t dataLength, ListHandle list);
void RemplitListeObjets(DialogPtr dialog);
void AjusteItemsListeObjets(DialogPtr dialog);

// The dialog on the document's current score; true when closed with OK.
bool DialogueListeObjets(DocumentPartition* doc);

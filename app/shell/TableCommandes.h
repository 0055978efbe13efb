// The table of commands: one row per menu command (or run of like items) with its handler,
// its enabled test, its edit codes, whether Repeat records it and the dialogs it opens.
#pragma once

#include <cstdint>

#include "workspace/Workspace.h"
#include "toolkit/windows/IxelWindows.h"

struct DocumentPartition;

// Menus that the program makes without a resource, and menus named by edit codes whose
// resources are not written yet.
constexpr int16_t kMenuLangues = 127;
constexpr int16_t kMenuCodes153 = 153;
constexpr int16_t kMenuCodes162 = 162;

// What a handler gets: the front window, its root document (null when none), the choice and
// the row's parameter.
struct ContexteCommande {
  WindowPtr front;
  DocumentPartition* doc;
  ItemMenu choix;
  int16_t parametre;
};
using ExecuteurCommande = void (*)(const ContexteCommande& c);

// What the menu update knows when it asks a row's enabled test.
struct ContexteMenus {
  WindowPtr front;
  DocumentPartition* doc;
};

struct LigneCommande {
  ItemMenu commande;
  int16_t dernierItem;  // the last item of a run served by the row; 0: the item alone
  ExecuteurCommande execute;
  bool (*actif)(const ContexteMenus& m);  // null: the menu update's general rules decide
  int16_t codesEdition[2];                // negative edit codes of the key dispatcher (0: none)
  bool repetable;                         // Edit > Repeat runs it again
  int16_t parametre;
  int16_t dialogues[8];                   // the dialogs it opens (help pages), 0 ends
};

// The row of a choice; null when the table has none.
const LigneCommande* LigneDeCommande(int16_t menuId, int16_t item);
// The row of a negative edit code; null when the code stands for none.
const LigneCommande* LigneDeCodeEdition(int16_t code);
// The row that opens the dialog; null when none does.
const LigneCommande* LigneDeDialogue(int16_t dialogId);
// Every row, for the menu update and the tests.
const LigneCommande* LignesCommandes(int32_t* count);

// Whether the choice waits for its subsystem: no row, or a row with no handler.
bool CommandeEnAttente(ItemMenu choix);
// Disables every menu item whose command waits for its subsystem (docs/pending.md), so that
// no item is chosen to do nothing.
void DesactiveCommandesEnAttente();

// Runs the choice's row (through its menu's common steps) on the document, with no check
// that a document is there; an item without a row goes to its menu's script item.
void LanceCommande(WindowPtr front, DocumentPartition* doc, ItemMenu choix);

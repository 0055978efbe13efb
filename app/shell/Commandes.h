// The command dispatcher: every menu choice, key equivalent, edit code, popup and script
// reaches ExecuteCommandeMenu (app/shell/Menus.h) as a pair (menu id, item); the last
// repeatable command is kept for Edit > Repeat.
#pragma once

#include <cstdint>

// The last command that Repeat runs again: its pair and "<menu title>><item text>".
struct DerniereCommande {
  int16_t menu;
  int16_t item;
  char texte[256];
};
static_assert(sizeof(DerniereCommande) == 260);

// Runs the choice (menu id << 16 | item), then records it as the last command unless it
// is an undo, a redo, a repeat, an undo-history item or menu 0.
void ChoixMenu(int32_t choice);
// Shows the menu as a popup at the mouse and runs the chosen item.
void MenuSurgissantCommande(int16_t menuId);
// Edit > Clear (the Delete key).
void EffaceCommande();

// Runs the command a negative edit code of the key dispatcher stands for (its row of the
// table of commands); false for a code that stands for none.
bool ExecuteCodeEdition(int16_t code);
// The pair of a negative edit code; false when it stands for none.
bool CommandeDeCodeEdition(int16_t code, int16_t* menuId, int16_t* item);

const DerniereCommande& GetDerniereCommande();
// Runs the last command again; nothing when there is none.
void RepeteDerniereCommande();

// Registers the menu commands' and the edit codes' handlers with the workspace.
void InstalleExecuteursCommandes();

// The dispatcher's state as at start.
void ResetCommandes();

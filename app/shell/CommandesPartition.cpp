#include "app/shell/CommandesPartition.h"

#include "script/MenusScripts.h"

// Least form: every item goes to the script items of its menu; the menu's own commands are not written.
void CommandeMenuPortees(DocumentPartition*, int16_t item) { CommandeItemScript(1003, item); }
// Least form: every item goes to the script items of its menu; the menu's own commands are not written.
void CommandeMenuPartition(DocumentPartition*, int16_t item) { CommandeItemScript(1004, item); }
// Least form: every item goes to the script items of its menu; the menu's own commands are not written.
void CommandeMenuInstruments(DocumentPartition*, int16_t item) { CommandeItemScript(1007, item); }
// Least form: every item goes to the script items of its menu; the menu's own commands are not written.
void CommandeMenuAffichage(DocumentPartition*, int16_t item) { CommandeItemScript(151, item); }
// Least form: every item goes to the script items of its menu; the menu's own commands are not written.
void CommandeMenuAudio(DocumentPartition*, int16_t item) { CommandeItemScript(144, item); }

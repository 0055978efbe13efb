// The tables through which the engine calls the layers above it (shell, palettes, player,
// voice, scripts, dialogs). A table is a record of function pointers, each member with a
// default of its own; installing a table takes the members it gives and keeps the default
// of the others. The shell installs them at start-up (InstallShellHooks).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelFunctionTables.h"

// One table as a whole: its name, its installed members and its defaults, sizeof(Table)
// bytes each.
struct TableHooks {
  const char* nom;
  const void* courante;
  const void* defauts;
  size_t taille;
};

// Every table of engine/hooks; their count.
int32_t GetTablesHooks(const TableHooks** tables);
// Member i of a table (i below taille / sizeof(HookSlot)).
HookSlot GetMembreTableHooks(const void* table, size_t i);

// The tables through which the engine calls the layers above it (shell, palettes, player,
// voice, scripts, dialogs). A table is a record of function pointers, each member with a
// default of its own; installing a table takes the members it gives and keeps the default
// of the others. The engine installs its own members at start-up (InstalleHooksMoteur), then
// the shell those of the layers above (InstallShellHooks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The members a table holds now, as a record of its type: an installer of a layer above the
// engine changes its own members in it and keeps those the engine installed.
template <typename Table>
Table MembresInstalles(const TableHooks& table) {
  Table t{};
  if (table.taille == sizeof(Table)) std::memcpy(&t, table.courante, sizeof(Table));
  return t;
}

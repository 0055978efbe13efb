// The tables through which the engine calls the layers above it (shell, palettes, player,
// voice, scripts, dialogs). A table is a record of function pointers, each member with a
// default of its own; installing a table takes the members it gives and keeps the default
// of the others. The shell installs them at start-up (InstallShellHooks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

using HookSlot = void (*)();

// current becomes installed where a member is given, the default elsewhere.
template <typename Table>
void InstalleTableHooks(Table& current, const Table& installed, const Table& defaults) {
  static_assert(std::is_trivially_copyable_v<Table> && sizeof(Table) % sizeof(HookSlot) == 0,
                "a hook table holds function pointers only");
  constexpr size_t n = sizeof(Table) / sizeof(HookSlot);
  HookSlot given[n];
  HookSlot fallback[n];
  std::memcpy(given, &installed, sizeof(Table));
  std::memcpy(fallback, &defaults, sizeof(Table));
  for (size_t i = 0; i < n; i++) {
    if (given[i] == nullptr) given[i] = fallback[i];
  }
  std::memcpy(&current, given, sizeof(Table));
}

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

// Tables of function pointers installed over their defaults: a member left null keeps its
// default.
#pragma once

#include <cstddef>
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

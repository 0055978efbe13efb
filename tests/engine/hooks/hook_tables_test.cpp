// The engine's hook tables: a default behind every member, and an engine test program starts
// with every table at its defaults (nothing of the shell's is installed).
#include <gtest/gtest.h>

#include "engine/hooks/HookTables.h"

namespace {

TEST(HookTables, EveryMemberHasADefaultAndTheProgramStartsWithThem) {
  const TableHooks* tables = nullptr;
  const int32_t n = GetTablesHooks(&tables);
  ASSERT_GT(n, 0);
  for (int32_t t = 0; t < n; t++) {
    ASSERT_EQ(tables[t].taille % sizeof(HookSlot), 0u) << tables[t].nom;
    for (size_t i = 0; i < tables[t].taille / sizeof(HookSlot); i++) {
      EXPECT_NE(GetMembreTableHooks(tables[t].defauts, i), nullptr) << tables[t].nom << " member " << i;
      EXPECT_EQ(GetMembreTableHooks(tables[t].courante, i), GetMembreTableHooks(tables[t].defauts, i))
          << tables[t].nom << " member " << i;
    }
  }
}

}  // namespace

// Who installs each hook member: the engine's start-up call its own functions, the shell
// only functions of the shell or of the middle layers, read from the shared library that
// holds each function.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/HookTables.h"
#include "support/CouchesHooks.h"

namespace {

// Tables nothing installs yet, each waiting for its subsystem (docs/pending.md).
const std::set<std::string> kTablesEnAttente = {};

TEST(CouchesHooks, TheEngineInstallsItsOwnFunctionsAndTheShellTheOthers) {
  if (testsupport::BibliothequeDe(reinterpret_cast<HookSlot>(InstalleHooksMoteur)) != "libtessaro_engine.so")
    GTEST_SKIP() << "the libraries are not shared";
  const testsupport::TablesHooksSauvees avant;
  testsupport::RemetDefautsHooks();
  InstalleHooksMoteur();
  const testsupport::TablesHooksSauvees moteur;
  InstallShellHooks();

  const TableHooks* tables = nullptr;
  const int32_t n = GetTablesHooks(&tables);
  for (int32_t t = 0; t < n; t++) {
    for (size_t i = 0; i < tables[t].taille / sizeof(HookSlot); i++) {
      const HookSlot defaut = GetMembreTableHooks(tables[t].defauts, i);
      const HookSlot parMoteur = GetMembreTableHooks(moteur.copies[static_cast<size_t>(t)].data(), i);
      const HookSlot f = GetMembreTableHooks(tables[t].courante, i);
      if (parMoteur != defaut) {
        EXPECT_TRUE(testsupport::FonctionDuMoteur(parMoteur)) << tables[t].nom << " member " << i;
        // Installing its own table, the shell keeps the engine's members.
        EXPECT_NE(f, defaut) << "the shell puts back the default of " << tables[t].nom << " member " << i;
      }
      if (f == parMoteur) continue;
      EXPECT_FALSE(testsupport::FonctionDuMoteur(f))
          << "the shell installs an engine function in " << tables[t].nom << " member " << i;
    }
  }

  // Every table gets members from the engine or the shell, or waits for its subsystem.
  for (int32_t t = 0; t < n; t++) {
    const bool installee = std::memcmp(tables[t].courante, tables[t].defauts, tables[t].taille) != 0;
    EXPECT_NE(installee, kTablesEnAttente.count(tables[t].nom) == 1) << tables[t].nom;
  }
}

}  // namespace

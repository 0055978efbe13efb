// The layer of a hook member's function, from the shared library that holds it (the shared
// test build); every table's members saved and put back around a test that installs them.
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/HookTables.h"

namespace testsupport {

// The file name of the library that holds the function ("" when none is known).
inline std::string BibliothequeDe(HookSlot f) {
  Dl_info info{};
  if (f == nullptr || dladdr(reinterpret_cast<void*>(f), &info) == 0 || info.dli_fname == nullptr) return "";
  std::string nom = info.dli_fname;
  const size_t slash = nom.rfind('/');
  return slash == std::string::npos ? nom : nom.substr(slash + 1);
}

// True for a function of the engine or the toolkit.
inline bool FonctionDuMoteur(HookSlot f) {
  const std::string lib = BibliothequeDe(f);
  return lib == "libtessaro_engine.so" || lib == "libtessaro_toolkit.so";
}

// True when the engine is a shared library of its own (the layer of a function can be told).
inline bool BibliothequesPartagees(HookSlot fonctionDuMoteur) {
  return BibliothequeDe(fonctionDuMoteur) == "libtessaro_engine.so";
}

// Every table as it is; Remet puts them back.
struct TablesHooksSauvees {
  std::vector<std::vector<char>> copies;
  TablesHooksSauvees() {
    const TableHooks* tables = nullptr;
    const int32_t n = GetTablesHooks(&tables);
    for (int32_t t = 0; t < n; t++) {
      const char* p = static_cast<const char*>(tables[t].courante);
      copies.emplace_back(p, p + tables[t].taille);
    }
  }
  void Remet() const {
    const TableHooks* tables = nullptr;
    const int32_t n = GetTablesHooks(&tables);
    for (int32_t t = 0; t < n && t < static_cast<int32_t>(copies.size()); t++)
      std::memcpy(const_cast<void*>(tables[t].courante), copies[t].data(), tables[t].taille);
  }
  ~TablesHooksSauvees() { Remet(); }
};

// Every member back to its default.
inline void RemetDefautsHooks() {
  const TableHooks* tables = nullptr;
  const int32_t n = GetTablesHooks(&tables);
  for (int32_t t = 0; t < n; t++) std::memcpy(const_cast<void*>(tables[t].courante), tables[t].defauts, tables[t].taille);
}

}  // namespace testsupport

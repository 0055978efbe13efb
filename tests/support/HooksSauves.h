// The engine's hook tables and the toolkit's hooks as a test found them, put back after it,
// so that the program's other tests run without what the test installed.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/hooks/HookTables.h"
#include "toolkit/core/IxelHooks.h"

namespace testsupport {

struct HooksSauves {
  std::vector<std::vector<uint8_t>> tables;
  IxelAppHooks ixel{};

  void Sauve() {
    tables.clear();
    const TableHooks* t = nullptr;
    const int32_t n = GetTablesHooks(&t);
    for (int32_t i = 0; i < n; i++) {
      const auto* octets = static_cast<const uint8_t*>(t[i].courante);
      tables.emplace_back(octets, octets + t[i].taille);
    }
    ixel = IxelHooks();
  }
  void Restaure() const {
    const TableHooks* t = nullptr;
    const int32_t n = GetTablesHooks(&t);
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < tables.size(); i++)
      std::memcpy(const_cast<void*>(t[i].courante), tables[static_cast<size_t>(i)].data(), t[i].taille);
    InstallIxelHooks(ixel);
  }
};

}  // namespace testsupport

#include "engine/hooks/HookTables.h"

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"

int32_t GetTablesHooks(const TableHooks** tables) {
  static const TableHooks kTables[] = {
      TableEngineHooks(),
      TableDialogHooks(),
  };
  if (tables != nullptr) *tables = kTables;
  return static_cast<int32_t>(sizeof(kTables) / sizeof(kTables[0]));
}

HookSlot GetMembreTableHooks(const void* table, size_t i) {
  HookSlot slot;
  std::memcpy(&slot, static_cast<const char*>(table) + i * sizeof(HookSlot), sizeof(HookSlot));
  return slot;
}

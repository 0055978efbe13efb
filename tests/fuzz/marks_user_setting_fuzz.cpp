// Fuzz entry point of the MarksUserSetting.dat reader: the bytes as the file. A refused file
// gives no table; a table read is written back to the same bytes less any remainder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle table = nullptr;
  const int32_t resultat = LitOctetsReglagesMarques(data, size, &table);
  FUZZ_CHECK((resultat == kReglagesMarquesLus) == (table != nullptr));
  if (table == nullptr) return 0;
  const std::string octets = OctetsReglagesMarques(table);
  FUZZ_CHECK(octets.size() <= size);
  FUZZ_CHECK(octets.compare(12, std::string::npos, reinterpret_cast<const char*>(data) + 12, octets.size() - 12) == 0);
  Handle relu = nullptr;
  FUZZ_CHECK(LitOctetsReglagesMarques(reinterpret_cast<const uint8_t*>(octets.data()), octets.size(), &relu) ==
             kReglagesMarquesLus);
  FUZZ_CHECK(IxelGetHandleSize(relu) == IxelGetHandleSize(table));
  IxelDisposeHandle(relu);
  IxelDisposeHandle(table);
  return 0;
}

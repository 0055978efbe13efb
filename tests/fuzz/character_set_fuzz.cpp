// Fuzz entry point of the character-set (.set) reader: from bytes, then from a file of
// the current folder through the list of loaded sets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/drawing/JeuxCaracteres.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto* set = reinterpret_cast<JeuCaracteres*>(IxelNewPtrClear(sizeof(JeuCaracteres), FourCC("fset")));
  if (set == nullptr) return 0;
  JeuFrais(set);
  LitJeuOctets(data, static_cast<int32_t>(size), set);
  for (const CaractereJeu& e : set->entrees)
    if (e.fnt[31] != 0) abort();  // every name kept is terminated
  VerifiePolicesJeu(set);
  IxelDisposePtr(reinterpret_cast<Ptr>(set));

  std::string path = fuzzsupport::HomeFile("fuzzed.set");
  if (fuzzsupport::WriteFile(path, data, size)) {
    ChangeToFolderPath(fuzzsupport::Home().c_str());
    int16_t index = ChargeFichierJeu("fuzzed.set");
    if (index < 0 || ChercheJeu("fuzzed") != index) abort();
  }
  return 0;
}

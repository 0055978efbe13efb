// Fuzz entry point of the lyrics importer and assembly: the first byte picks lyrics (even)
// or chord names (odd) and a repeat of the first two measures (bit 1), the rest is a text
// file's bytes read into a staff of four measures, then assembled in both forms.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/editing/LignesParoles.h"
#include "engine/score/OrdreJeu.h"
#include "engine/editing/EditionParoles.h"
#include "engine/text/OSTTEXT.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"
#include "support/TexteParoles.h"
#include "toolkit/text/IxelTextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  const uint8_t choix = in.Byte();
  int16_t kind = (choix & 1) ? BlocTexteAccords : BlocTexteParoles;
  fuzzsupport::FuzzScore fs(4);
  PorteeHandle staff = fs.AddStaff(0, {{60, 40320}});
  (*staff)->lyricsFlag = 1;
  (*staff)->secondTextLine = 1;
  if (choix & 2) {
    const int32_t mesures[] = {0, 1, 0, 1, 2, 3};
    Handle h = IxelNewHandleClear(sizeof(EntreeOrdreJeu) * 6, FourCC("T099"));
    for (int i = 0; i < 6; ++i) HandleData<EntreeOrdreJeu>(h)[i].mesure = mesures[i];
    (*fs.score)->playOrder = h;
    (*fs.score)->playOrderCount = 6;
  }
  FUZZ_CHECK(ImporteParolesOctets(staff, kind, in.data, static_cast<int32_t>(in.size)));
  FUZZ_CHECK((*fs.score)->measureCount <= 7999);
  const std::string texte = testsupport::TexteParoles(staff, kind, true);
  FUZZ_CHECK(texte != "<none>");
  // The normal form with a map: one entry per visited bar, offsets within the text.
  Handle map = IxelNewHandle(0, FourCC("tkar"));
  TEHandle normal = AnalyseParoles(staff, kind, false, (choix & 4) != 0, map, 0, 0, 0, false);
  FUZZ_CHECK(normal != nullptr);
  const int32_t longueur = (*normal)->length;
  const int32_t n = IxelGetHandleSize(map) / static_cast<int32_t>(sizeof(EntreeParoles));
  for (int32_t i = 0; i < n; ++i) {
    EntreeParoles e;
    std::memcpy(&e, *map + static_cast<size_t>(i) * sizeof e, sizeof e);
    FUZZ_CHECK(e.offset >= 0 && e.offset <= longueur);
    FUZZ_CHECK(ChercheParolesParIndex(e.indexJoue, map) == i);
  }
  TEDispose(normal);
  IxelDisposeHandle(map);
  // What was read is read again (its encoding guessed anew).
  PorteeHandle autre = fs.AddStaff(0, {});
  (*autre)->lyricsFlag = 1;
  (*autre)->secondTextLine = 1;
  ImporteParolesOctets(autre, kind, reinterpret_cast<const uint8_t*>(texte.data()), static_cast<int32_t>(texte.size()));
  TEHandle encore = AnalyseParoles(autre, kind, true, true, nullptr, 0, 0, 0, false);
  FUZZ_CHECK(encore != nullptr);
  TEDispose(encore);
  DisposeTextBlocks(staff);
  DisposeTextBlocks(autre);
  IxelDisposeHandle((*fs.score)->playOrder);
  (*fs.score)->playOrder = nullptr;
  return 0;
}

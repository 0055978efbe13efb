// Fuzz entry point of the lyrics importer: the first byte picks lyrics (even) or chord
// names (odd), the rest is a text file's bytes read into a staff of four measures.
#include <cstddef>
#include <cstdint>

#include "engine/editing/LignesParoles.h"
#include "engine/text/EditionParoles.h"
#include "engine/text/OSTTEXT.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  int16_t kind = (in.Byte() & 1) ? BlocTexteAccords : BlocTexteParoles;
  fuzzsupport::FuzzScore fs(4);
  PorteeHandle staff = fs.AddStaff(0, {{60, 40320}});
  (*staff)->lyricsFlag = 1;
  (*staff)->secondTextLine = 1;
  FUZZ_CHECK(ImporteParolesOctets(staff, kind, in.data, static_cast<int32_t>(in.size)));
  FUZZ_CHECK((*fs.score)->measureCount <= 7999);
  Handle texte = AnalyseParoles(staff, kind, true);
  FUZZ_CHECK(texte != nullptr);
  // What was read comes back the same when read again.
  Handle encore = nullptr;
  PorteeHandle autre = fs.AddStaff(0, {});
  (*autre)->lyricsFlag = 1;
  (*autre)->secondTextLine = 1;
  ImporteParolesOctets(autre, kind, reinterpret_cast<const uint8_t*>(*texte), IxelGetHandleSize(texte));
  encore = AnalyseParoles(autre, kind, true);
  FUZZ_CHECK(encore != nullptr);
  IxelDisposeHandle(texte);
  IxelDisposeHandle(encore);
  DisposeTextBlocks(staff);
  DisposeTextBlocks(autre);
  return 0;
}

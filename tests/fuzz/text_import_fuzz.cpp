// Fuzz entry point of the text editor's file import: arbitrary bytes as a text file read
// with its encoding detected into a UTF-8 and a MacRoman styled edit record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/dialogs/common/EditeurTexte.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  const std::string path = fuzzsupport::HomeFile("fuzzed.txt");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  for (bool utf8 : {true, false}) {
    Rect r{0, 0, 300, 500};
    TEHandle te = TEStyleNew(&r, &r);
    if (te == nullptr) return 0;
    TESetUTF8Mode(te, utf8);
    TEInsert("kept", 4, te);
    const bool ok = ImporteFichierTexte(path.c_str(), te);
    // A refused file leaves the text; a read one is whole, with its lines laid out.
    if (!ok && (*te)->length != 4) abort();
    if ((*te)->length < 0 || (*te)->length > IxelGetHandleSize((*te)->hText)) abort();
    TECalText(te);
    TESetSelect(0, (*te)->length, te);
    TEDispose(te);
  }
  return 0;
}

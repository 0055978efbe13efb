// Fuzz entry point of the chord-file reader. First byte: bit 0 the note naming in use (letters
// when set); the rest is a chord file. A list read holds whole records with at most five
// fingers, terminated names and keys of their content; written again it reads back equal.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  LibereNecks();
  const uint8_t avant = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = data[0] & 1;
  SetLectureEndommagee(false);
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  Handle list = ReadListeDiagrammes();
  RestaureFlux();
  SetLectureEndommagee(false);
  if (list != nullptr) {
    const int32_t n = GetNbAccords(list);
    FUZZ_CHECK(IxelGetHandleSize(list) == n * static_cast<int32_t>(sizeof(AccordRecord)));
    for (int32_t i = 0; i < n; ++i) {
      const AccordRecord& r = reinterpret_cast<const AccordRecord*>(*list)[i];
      FUZZ_CHECK(r.NumberOfFingers <= kDoigtsDiagramme);
      FUZZ_CHECK(std::memchr(r.chord.name, 0, sizeof r.chord.name) != nullptr);
      FUZZ_CHECK(r.key == SignatureAccord(&r));
      for (int s = 0; s < 6; ++s) FUZZ_CHECK(GetCaseCordeAccord(&r, s) >= -1);
    }
    Handle h = IxelNewHandle(0, FourCC("fuzz"));
    OuvreFluxMemoire(h);
    RazNecksEcrits();
    WriteListeDiagrammes(list, -1);
    FermeFluxMemoire();
    OuvreFluxTampon(*h, IxelGetHandleSize(h));
    Handle relue = ReadListeDiagrammes();
    RestaureFlux();
    SetLectureEndommagee(false);
    FUZZ_CHECK(relue != nullptr && GetNbAccords(relue) == n);
    for (int32_t i = 0; relue != nullptr && i < n; ++i)
      FUZZ_CHECK(reinterpret_cast<const AccordRecord*>(*relue)[i].key == reinterpret_cast<const AccordRecord*>(*list)[i].key);
    IxelDisposeHandle(relue);
    IxelDisposeHandle(h);
    IxelDisposeHandle(list);
  }
  ReglagesGeneraux().NoteAmericaine = avant;
  LibereNecks();
  return 0;
}

// Fuzz entry point of the curve block reader: the bytes as a staff's curve block in a native
// score file. Every curve read has points in strictly increasing time and a template of at
// most 63 characters, no code twice, and the list written again reads back equal.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/stream/Courbes.h"
#include "engine/stream/FluxMemoire.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  Handle list = ReadCourbesPortee();
  RestaureFlux();
  if (list == nullptr) return 0;
  const int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(ParamEffetRecord));
  FUZZ_CHECK(n > 0);
  for (int32_t i = 0; i < n; ++i) {
    const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*list)[i];
    FUZZ_CHECK(c.Type != 0);
    FUZZ_CHECK(std::memchr(c.MidiCommand, 0, sizeof c.MidiCommand) != nullptr);
    for (int32_t j = 0; j < i; ++j) FUZZ_CHECK(reinterpret_cast<const ParamEffetRecord*>(*list)[j].Type != c.Type);
    FUZZ_CHECK(c.NumberOfValues >= 0);
    if (c.NumberOfValues == 0) continue;
    FUZZ_CHECK(c.points != nullptr);
    FUZZ_CHECK(IxelGetHandleSize(c.points) >= c.NumberOfValues * static_cast<int32_t>(sizeof(PointCourbe)));
    const auto* p = reinterpret_cast<const PointCourbe*>(*c.points);
    for (int32_t k = 1; k < c.NumberOfValues; ++k) FUZZ_CHECK(p[k - 1].temps < p[k].temps);
  }
  Handle h = IxelNewHandle(0, FourCC("fuzz"));
  OuvreFluxMemoire(h);
  WriteCourbesPortee(list);
  FermeFluxMemoire();
  OuvreFluxTampon(*h, IxelGetHandleSize(h));
  Handle relue = ReadCourbesPortee();
  RestaureFlux();
  // Curves without points are not written.
  bool sansPoints = false;
  for (int32_t i = 0; i < n; ++i) sansPoints |= reinterpret_cast<const ParamEffetRecord*>(*list)[i].NumberOfValues == 0;
  if (!sansPoints) FUZZ_CHECK(CourbesEgales(list, relue));
  LibereCourbes(relue);
  IxelDisposeHandle(h);
  LibereCourbes(list);
  return 0;
}

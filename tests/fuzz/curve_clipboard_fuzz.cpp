// The curves' clipboard entry ('Curv') pasted onto a generated score: any data leaves every
// curve sorted, inside its range, on existing staves.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/playback/Playback.h"
#include "engine/stream/Courbes.h"
#include "engine/playback/CourbesEffets.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// Pastes the input as 'Curv' scrap data onto a score whose three staves already have a curve, then
// checks and frees the curves of each staff. Verifie works out record and point counts from handle
// sizes and compares each stored count with them before reading points.
void Verifie(PorteeHandle staff) {
  Handle h = (*staff)->effectCurves;
  const int32_t n = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(ParamEffetRecord)) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*h)[i];
    const int32_t nb = c.points ? IxelGetHandleSize(c.points) / static_cast<int32_t>(sizeof(PointCourbe)) : 0;
    // Without a points handle nb is 0, so a count that passes keeps the loop below from using the
    // null p.
    FUZZ_CHECK(c.NumberOfValues <= nb);
    const auto* p = c.points ? reinterpret_cast<const PointCourbe*>(*c.points) : nullptr;
    for (int32_t k = 0; k < c.NumberOfValues; ++k) {
      FUZZ_CHECK(p[k].valeur >= c.MinValue && p[k].valeur <= c.MaxValue);
      FUZZ_CHECK(p[k].temps >= 0);
      // Strict order: two points both at time 1000 fail.
      if (k > 0) FUZZ_CHECK(p[k - 1].temps < p[k].temps);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keeps the cast to int32_t below from changing the size.
  if (size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore f(4);
  const OSType codes[] = {FourCC("Volu"), FourCC("Pano"), FourCC("Volu")};
  for (OSType code : codes) {
    PorteeHandle s = f.AddStaff(0, {{60, 40320}, {62, 40320}});
    (*s)->shown = 1;
    (*s)->currentEffect = code;
    EcritPointCourbe(s, code, 1000, 20);
  }
  (*f.score)->selectionStart = 5000;
  (*f.score)->selectionEnd = 90000;
  (*f.score)->firstSelectedStaff = 1;
  (*f.score)->lastSelectedStaff = 2;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("Curv"), data);
  // The paste must report success even for empty or malformed data; the staves are judged
  // afterwards.
  FUZZ_CHECK(ColleCourbesPressePapiers(f.score));
  for (PorteeHandle s : f.staves) {
    Verifie(s);
    LibereCourbesPortee(s);
  }
  // The scrap outlives the call, so it is emptied for the next run.
  ZeroScrap();
  return 0;
}

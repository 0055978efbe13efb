// The effect objects' clipboard entry ('FXPR') read one object at a time and pasted onto a
// generated score: any data gives objects whose area is a span, on existing staves only.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/playback/EffetsFX.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore f(4);
  for (int i = 0; i < 3; ++i) {
    PorteeHandle s = f.AddStaff(0, {{60, 40320}, {62, 40320}});
    (*s)->shown = i != 1 ? 1 : 0;
  }
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("FXPR"), data);
  // The reader alone: no more objects than announced, each a span.
  const int32_t annonce = DebutLectureFXPressePapiers();
  FUZZ_CHECK(annonce >= 0 && annonce <= static_cast<int32_t>(size));
  ObjetFX* fx = reinterpret_cast<ObjetFX*>(IxelNewPtrClear(sizeof(ObjetFX), FourCC("fuzz")));
  int16_t decalage = 0;
  int32_t lus = 0;
  while (fx != nullptr && LitFXPressePapiers(&decalage, fx)) {
    FUZZ_CHECK(fx->AreaLeft <= fx->AreaRight);
    ++lus;
  }
  FUZZ_CHECK(lus <= annonce);
  IxelDisposePtr(reinterpret_cast<Ptr>(fx));
  FinLectureFXPressePapiers(false);
  // Pasted at the selection.
  (*f.score)->selectionStart = 5000;
  (*f.score)->selectionEnd = 90000;
  (*f.score)->firstSelectedStaff = 0;
  (*f.score)->lastSelectedStaff = 2;
  FUZZ_CHECK(ColleFXPressePapiers(f.score));
  int32_t colles = 0;
  for (PorteeHandle s : f.staves) {
    for (int16_t i = 0; i < NbFX(s); ++i) {
      const ObjetFX* o = GetFX(s, i);
      FUZZ_CHECK(o->AreaLeft >= 0 && o->AreaLeft <= o->AreaRight);
      ++colles;
    }
    LibereFXPortee(s);
  }
  FUZZ_CHECK(colles <= annonce);
  ZeroScrap();
  return 0;
}

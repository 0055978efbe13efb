// The note-list reader ('Note' scrap data, signature 'Not3'): the input is the list as it
// stands. Reading ends within the count the data can hold; every record read has a duration,
// an offset and staff numbers in range; damaged data closes the list.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/drawing/ObjetGraphique.h"
#include "engine/links/OstLois.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/files/PartitionFichier.h"
#include "toolkit/memory/IxelMemory.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzzsupport::FuzzScore s(4);
  PorteeHandle staff = s.AddStaff(TypePorteeNotation, {{60, 40320}});
  Handle h = fuzzsupport::HandleOf(data, size);
  const int32_t n = OuvreLectureNotes(h);
  FUZZ_CHECK(n >= 0);
  FUZZ_CHECK(n <= static_cast<int32_t>(size / 48 + 1));
  int32_t lus = 0;
  NotePressePapiers note;
  ObjetPortee slot;
  auto loi = std::make_unique<LoiRecord>();
  for (;;) {
    std::memset(&slot, 0, sizeof slot);
    std::memset(loi.get(), 0, sizeof(LoiRecord));
    if (!LitNoteSuivante(staff, &note, &slot, loi.get())) break;
    FUZZ_CHECK(++lus <= n);
    FUZZ_CHECK(note.symbole.duration >= 0);
    FUZZ_CHECK(note.porteeRelative >= 0 && note.porteeRelative < kMaxPorteesPartition);
    FUZZ_CHECK(note.portee >= 0 && note.portee < kMaxPorteesPartition);
    if (note.symbole.objectSlot == 0) LibereObjetData(&slot);
    if (note.aLoi) LibereDonneesLoi(loi.get());
  }
  FermeLectureNotes(true);
  LibereObjetsPortee(staff);
  LibereObjetsGraphiquesListe((*staff)->graphicObjects, (*staff)->graphicObjectCount);
  (*staff)->graphicObjects = nullptr;
  return 0;
}

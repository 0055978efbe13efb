// Pasting and adding the symbol clipboard ('Selc', 'Note' and 'TXTS' entries): input is a
// mode byte, a length byte and that many 'Selc' bytes, a 16-bit big-endian length and that
// many 'Note' bytes, then the 'TXTS' bytes. Damaged data changes no staff; accepted data
// leaves staves whose symbols have durations and ordered starts.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include <string>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/links/OstLiaison.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// Writes a staff's events as text for comparison before and after a paste: pitch 60, duration
// 40320 and flags 0 give "60/40320/0 ". Other fields are not compared.
std::string Contenu(PorteeHandle staff) {
  std::string s;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    s += std::to_string(e.pitch) + "/" + std::to_string(+e.duration) + "/" + std::to_string(+e.flags) + " ";
  }
  return s;
}

// Takes up to n bytes off the front of the input and moves it on; a short input gives fewer bytes,
// down to none.
std::vector<uint8_t> Prend(fuzzsupport::Input& in, size_t n) {
  n = std::min(n, in.size);
  std::vector<uint8_t> v(in.data, in.data + n);
  in.data += n;
  in.size -= n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  if (in.size > INT32_MAX) return 0;
  // Bits 0 to 5 give the kinds of the three staves, two bits each, bit 6 the selection start and
  // bit 7 add or paste. With 0xC4 the staves are notation, drums and notation, the selection
  // starts at 40320 and the clipboard is added.
  uint8_t mode = in.Byte();
  std::vector<uint8_t> selc = Prend(in, in.Byte());
  // Bytes 0x01 0x2C ask for 300 bytes; if only 10 are left, 'Note' gets those and 'TXTS' is empty.
  size_t n = static_cast<size_t>(in.Byte()) << 8;
  n |= in.Byte();
  std::vector<uint8_t> note = Prend(in, n);
  std::vector<uint8_t> txts = Prend(in, in.size);

  static const int32_t kKinds[] = {TypePorteeNotation, TypePorteeBatterie, TypePorteePianoRoll, TypePorteeTempo};
  fuzzsupport::FuzzScore s(8);
  for (int k = 0; k < 3; ++k) {
    PorteeHandle staff = s.AddStaff(kKinds[(mode >> (2 * k)) & 3], {{60, 40320}, {64, 40320}, {-2, 80640}, {-2, 161280}});
    (*staff)->index = static_cast<int16_t>(k);
    (*staff)->shown = 1;
  }
  PartitionRecord* p = *s.score;
  p->selectionShown = 1;
  p->firstSelectedStaff = 0;
  p->lastSelectedStaff = 2;
  // Durations of 40320, 40320, 80640 and 161280 put the event starts at 0, 40320, 80640 and
  // 161280, so the selection begins on the second or the fourth event.
  p->selectionStart = (mode & 0x40) ? 40320 : 161280;
  p->selectionEnd = p->selectionStart + 1;
  // The scrap outlives a run, so entries of the previous input are cleared first. An empty part is
  // not posted, which also exercises a missing entry.
  ZeroScrap();
  if (!selc.empty()) PutScrap(static_cast<int32_t>(selc.size()), FourCC("Selc"), selc.data());
  if (!note.empty()) PutScrap(static_cast<int32_t>(note.size()), FourCC("Note"), note.data());
  if (!txts.empty()) PutScrap(static_cast<int32_t>(txts.size()), FourCC("TXTS"), txts.data());

  std::vector<std::string> before;
  for (PorteeHandle st : s.staves) before.push_back(Contenu(st));
  int32_t span = 0;
  // A trial build of the paste table, before anything is changed, tells whether the data is
  // refused. The table is then disposed, as the paste or add below is given only the score.
  Handle table = ConstruitTableCollage(s.score, LitEtenduePressePapiers(&span, nullptr), &span);
  const bool refuse = table == nullptr || selc.size() < 8;
  IxelDisposeHandle(table);
  if (mode & 0x80)
    AjoutePressePapiers(s.score);
  else
    CollePressePapiers(s.score);
  for (size_t k = 0; k < s.staves.size(); ++k) {
    PorteeHandle st = s.staves[k];
    if (refuse) FUZZ_CHECK(Contenu(st) == before[k]);
    // Restarting from 0 for each staff also rejects a negative first start. Equal starts pass.
    int32_t avant = 0;
    for (int32_t i = 0; i < (*st)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*st)->events)[i];
      FUZZ_CHECK(e.duration >= 0);
      int32_t debut = GetDebutEvenement(st, i);
      FUZZ_CHECK(debut >= avant);
      avant = debut;
    }
  }
  // What the paste may have attached to the staves is released here, and the link table and scrap
  // are emptied for the next input.
  for (PorteeHandle st : s.staves) {
    LibereObjetsPortee(st);
    LibereObjetsGraphiquesListe((*st)->graphicObjects, (*st)->graphicObjectCount);
    (*st)->graphicObjects = nullptr;
    IxelDisposeHandle((*st)->chordCache);
  }
  LibereTableIdsLiaisons();
  ZeroScrap();
  return 0;
}

// Fuzz entry point of the played-note expansion: a staff block of the native score file
// (the first byte picks the file version, as the staff and instrument entry's selector with
// bit 0 clear), then every event expanded into the staff's table (linked notes on, the table
// emptied when full) and into a preview's table. Every call ends, every entry has its start
// before its end and a code of its kind, and no table grows past its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/files/PorteeFichier.h"
#include "engine/playback/Playback.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/playback/ExpansionNotes.h"
#include "FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kVersionsNotes[] = {1551, 2047, 2400, 38000, 38448, 39000, kVersionCourante};

void VerifieTable(const NoteJouee* notes, int16_t nombre) {
  FUZZ_CHECK(nombre >= 0 && nombre <= NbNotesJouees);
  for (int16_t i = 0; i < nombre; ++i) {
    if (notes[i].evenement < 0) continue;
    FUZZ_CHECK(notes[i].debut <= notes[i].fin);
    FUZZ_CHECK(notes[i].code >= 0 && notes[i].code < 7000);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t version = kVersionsNotes[(data[0] >> 1) % (sizeof kVersionsNotes / sizeof kVersionsNotes[0])];
  const int32_t before = SetReadVersion(version);
  SetLectureEndommagee(false);
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  PorteeHandle staff = ReadPortee(nullptr, true, 161280);
  RestaureFlux();
  if (staff != nullptr) {
    static NoteJouee apercu[NbNotesJouees];
    const int32_t n = std::min<int32_t>((*staff)->eventCount, 2000);
    for (int32_t i = 0; i < n; ++i) {
      const EvenementRecord e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
      if ((*staff)->nbNotesJouees >= NbNotesJouees) (*staff)->nbNotesJouees = 0;
      TableNotesJouees t = TableNotesPortee(staff, 0);
      ExpandeEvenement(staff, &t, static_cast<int16_t>(i), &e, 0, true);
      VerifieTable((*staff)->notesJouees, (*staff)->nbNotesJouees);
      int16_t nombre = 0;
      TableNotesJouees p{apercu, &nombre, 0, true};
      ExpandeEvenement(staff, &p, -1, &e, 1 << 22, false);
      VerifieTable(apercu, nombre);
    }
    LiberePortee(staff);
  }
  SetLectureEndommagee(false);
  SetReadVersion(before);
  return 0;
}

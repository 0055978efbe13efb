// 'DIAG' clipboard data (chord diagrams, possibly from another X11 client) pasted onto a
// score: no read past the data, every pasted diagram on a staff of the score, copied back.
#include "FuzzScore.h"
#include "FuzzSupport.h"
#include "engine/chords/Chords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/selection/Selection.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  fuzzsupport::FuzzScore s(8);
  for (int i = 0; i < 3; ++i) (*s.AddStaff(0, {{60, 40320}, {64, 40320}}))->shown = 1;
  // The first byte picks the paste staff and time; the rest is the clipboard data.
  (*s.score)->firstSelectedStaff = (*s.score)->lastSelectedStaff = static_cast<int16_t>(data[0] % 3);
  (*s.score)->selectionStart = (data[0] / 3) * 40320;
  (*s.score)->selectionEnd = (*s.score)->selectionStart + 1;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size - 1), FourCC("DIAG"), data + 1);
  NbDiagrammesPresse();
  ColleDiagrammesPresse(s.score);
  for (PorteeHandle staff : s.staves)
    for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
      DiagrammePortee* d = GetDiagrammePorteeObjet(staff, i);
      FUZZ_CHECK(d != nullptr && d->NumberOfFingers <= kDoigtsDiagramme);
      d->Selectionne = 1;
      RelieDiagrammesAccords(staff);
    }
  (*s.score)->selectionStart = (*s.score)->selectionEnd = 0;
  (*s.score)->firstSelectedStaff = (*s.score)->lastSelectedStaff = -1;
  CopieDiagrammesPresse(s.score);
  ZeroScrap();
  for (PorteeHandle staff : s.staves) {
    LibereDiagrammes(staff);
    (*staff)->staffChords = IxelDisposeHandle((*staff)->staffChords);
  }
  return 0;
}

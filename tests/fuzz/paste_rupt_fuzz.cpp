// Pasting bar actions ('Rupt'): any clipboard data adds actions inside the measure range
// or nothing, and what was pasted copies again.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/files/ActionsMesures.h"
#include "engine/score/Partition.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

// Puts the input on the clipboard, pastes it into a fresh score at a chosen measure and walks the
// resulting action array, then copies from the score's start and pastes that as well. The first
// input byte picks the measure, so 27 gives measure 3, and the rest is the clipboard data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  int16_t at = static_cast<int16_t>(in.Byte() % 12);
  if (in.size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(10);
  s.AddStaff(0, {{60, 40320}});
  (*s.score)->selectionStart = GetTempsDebutMesure(s.score, at);
  (*s.score)->selectionEnd = (*s.score)->selectionStart + 40320;
  (*s.score)->firstSelectedStaff = 0;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(in.size), FourCC("Rupt"), in.data);
  ColleActionsMesure(s.score);
  int16_t n = (*s.score)->barActionCount;
  FUZZ_CHECK(n >= 0);
  if ((*s.score)->barActions) {
    // The handle must hold at least n records before the loop below may index them.
    FUZZ_CHECK(IxelGetHandleSize((*s.score)->barActions) >= n * static_cast<int32_t>(sizeof(ActionMesure)));
    const auto* a = reinterpret_cast<const ActionMesure*>(*(*s.score)->barActions);
    for (int16_t i = 0; i < n; ++i) {
      FUZZ_CHECK(a[i].Bar >= 0 && a[i].Bar < kMaxMesuresPartition);
      // A zero in the last byte means the text ends inside its field, whatever comes before it.
      FUZZ_CHECK(a[i].Text[sizeof a[i].Text - 1] == 0);
    }
  }
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = GetTempsDebutMesure(s.score, 12);
  CopieActionsMesurePressePapiers(s.score);
  ColleActionsMesure(s.score);
  (*s.score)->barActions = IxelDisposeHandle((*s.score)->barActions);
  ZeroScrap();
  return 0;
}

#include "engine/stafftypes/StaffTypes.h"

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelQDRecord.h"

namespace {

// The program's short palette: one index of the 256-entry palette per resource colour
// after the first ('T125'), and the resource's colour count.
struct PaletteCourte {
  Handle indexes = nullptr;
  int16_t count = 0;
};
PaletteCourte gPaletteCourte;

}  // namespace

void InitPaletteCouleurs() {
  if (gPaletteCourte.indexes != nullptr) return;
  Handle palette = GetNewPalette(129);
  if (palette == nullptr) {
    IxelCollapse("RSRC Palette not found");
    return;
  }
  const int16_t count = reinterpret_cast<const QDPaletteMem*>(*palette)->count;
  const int16_t n = count > 1 ? static_cast<int16_t>(count - 1) : 0;
  Handle indexes = IxelNewHandle(static_cast<int32_t>(n > 0 ? n : 1) * 2, FourCC("T125"));
  if (indexes == nullptr) {
    IxelDisposeHandle(palette);
    return;
  }
  const auto* entries = reinterpret_cast<const QDPaletteEntry*>(
      reinterpret_cast<const uint8_t*>(*palette) + sizeof(QDPaletteMem));
  auto* out = reinterpret_cast<int16_t*>(*indexes);
  for (int16_t i = 0; i < n; ++i) out[i] = RGBToIndex(&entries[i + 1].rgb);
  IxelDisposeHandle(palette);
  gPaletteCourte.indexes = indexes;
  gPaletteCourte.count = n > 0 ? count : 0;
}

void LiberePaletteCouleurs() {
  if (gPaletteCourte.indexes != nullptr) IxelDisposeHandle(gPaletteCourte.indexes);
  gPaletteCourte = PaletteCourte{};
}

int16_t NbCouleursListePalette() { return gPaletteCourte.count; }

int16_t GetCouleurListePalette(int16_t i) {
  // An index read from a file may lie outside the list: no colour then.
  if (gPaletteCourte.indexes == nullptr || i < 0 || i >= gPaletteCourte.count - 1) return 0;
  return reinterpret_cast<const int16_t*>(*gPaletteCourte.indexes)[i];
}
